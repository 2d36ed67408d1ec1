// The decoders of the framework and of every page variant fed any reply the
// host may hand a page: a frame from its delimiter, complete or cut short,
// with any byte count.
//
// Input: the table, the command the reply answers, then the reply.
//
// What must hold: nothing is read outside the reply, and nothing outside its
// byte count changes what a table holds.
#include "fuzz_support.h"
#include "reply_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t table = input.Byte();
    const int command = input.Byte();
    fuzz::CheckReplyDecoders(table, command, input.Rest());
    return 0;
}
