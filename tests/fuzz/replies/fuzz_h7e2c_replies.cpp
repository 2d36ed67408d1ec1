// The device menu library's reply layer fed any copy the host may hand it:
// a byte count, the two status bytes and the data, whatever the count says.
//
// Input: the command, then the host's copy (cut or zero-filled to its 128
// bytes).
//
// What must hold: nothing is read outside the copy; a refused or short
// reply changes nothing; and what lies beyond the byte count never changes
// what is decoded (a copy with other bytes there gives the same variables).
#include <array>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "request.h"

namespace {

std::array<std::uint8_t, 128> copy{};

int Command(int) { return 1; }
void Read(void* out) { std::memcpy(out, copy.data(), copy.size()); }
int Set(unsigned count, const char*) { return static_cast<int>(count); }

h7e2c::DeviceVars Decoded(int command, const std::array<std::uint8_t, 128>& reply, int& result) {
    copy = reply;
    h7e2c::ResetVarsForTesting();
    result = h7e2c::SendCmd(command);
    return h7e2c::Vars();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const int command = input.Byte();
    std::array<std::uint8_t, 128> reply{};
    const auto rest = input.Rest();
    std::memcpy(reply.data(), rest.data(), std::min(rest.size(), reply.size()));
    h7e2c::SetHostCallbacks(&Command, &Read, &Set, nullptr, nullptr);

    int first = 0;
    const h7e2c::DeviceVars vars = Decoded(command, reply, first);
    if (first == 0 && !(vars == h7e2c::DeviceVars{})) std::abort();   // refused, yet something changed
    // The same reply with other bytes behind its count.
    std::array<std::uint8_t, 128> other = reply;
    const std::size_t end = std::min<std::size_t>(3 + (reply[0] >= 2 ? reply[0] - 2 : 0), other.size());
    for (std::size_t i = end; i < other.size(); ++i) other[i] = static_cast<std::uint8_t>(~other[i]);
    int second = 0;
    const h7e2c::DeviceVars again = Decoded(command, other, second);
    if (first != second) std::abort();
    if (vars == vars && !(vars == again)) std::abort();   // (a NaN never equals itself: nothing to compare)
    return 0;
}
