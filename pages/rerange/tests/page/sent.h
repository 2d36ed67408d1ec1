// Request frames without the link's retries: a frame equal to the one
// before it is the same request sent again after a reply came late under
// load (the sanitizer builds), not a request of the page; no range page
// sequence sends one request twice in a row.
#pragma once

#include "frames.h"

#include <vector>

namespace rerange_test {

inline std::vector<basicset_test::Frame> WithoutRetries(std::vector<basicset_test::Frame> frames) {
    std::vector<basicset_test::Frame> out;
    for (basicset_test::Frame& f : frames)
        if (out.empty() || !(out.back() == f)) out.push_back(std::move(f));
    return out;
}

}  // namespace rerange_test
