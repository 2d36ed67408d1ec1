// What the decoder tests check of the items a reply fills: one home for the
// decoder test files, which a unity build puts into one translation unit.
#pragma once

#include "common/hart_item.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace testing_support {

using ItemList = std::vector<const page::CHartItem*>;

// Every item is valid (or every one is not); `name` names the failing case.
inline void ExpectAll(const ItemList& items, bool valid, const char* name) {
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->IsValid(), valid) << name << " item " << i;
}

// A reply cut inside its last byte: the `cut` items listed last (those
// ending at that byte) are left unread, every item before them is valid.
inline void ExpectAllButTheLast(const ItemList& items, const char* name, std::size_t cut = 1) {
    const std::size_t whole = items.size() > cut ? items.size() - cut : 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i]->IsValid(), i < whole) << name << " item " << i;
}

}  // namespace testing_support
