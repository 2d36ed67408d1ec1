// What every fuzz target shares: the check that stops a run when a property
// of a reader does not hold, the split of an input into choices and bytes,
// and a scratch folder for readers that take a file path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/core.h"

// A property of the reader that must hold for every input.  A failure prints
// what broke and aborts, so libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition, what) \
    ((condition) ? static_cast<void>(0) : ::fuzz::Fail(#condition, (what), __FILE__, __LINE__))

namespace fuzz {

[[noreturn]] void Fail(const char* condition, std::string_view what, const char* file, int line);

// The input read from the front: a few bytes choose what the target does,
// the rest are the reader's bytes.  Past the end a choice reads as 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}
    std::uint8_t Byte() {
        if (bytes_.empty()) return 0;
        const std::uint8_t b = bytes_.front();
        bytes_ = bytes_.subspan(1);
        return b;
    }
    std::span<const std::uint8_t> Rest() const { return bytes_; }

private:
    std::span<const std::uint8_t> bytes_;
};

// A folder of this process's own, made on first use and removed at exit.
const std::string& ScratchFolder();
// Replaces the file at `path` with `bytes`; aborts when it cannot.
void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);
// Dates the file back, as a settings file written long before the program
// reads it: the profile functions then keep it parsed between reads instead
// of reading a file that may still be changing again for every value.  Each
// call gives a time of its own, so every version of a file looks changed.
void DateBack(const std::string& path);

// Every text inside the program is UTF-8 (the platform's own check).
using ::IsValidUtf8;

inline std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace fuzz
