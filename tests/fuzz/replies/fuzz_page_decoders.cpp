// The decoders of the framework and of every page variant fed any reply the
// host may hand a page: a frame from its delimiter, complete or cut short,
// with any byte count.
//
// Input: the command the reply answers, then the reply.
//
// What must hold: nothing is read outside the reply, and nothing outside its
// byte count changes what a table holds.
#include "fuzz_support.h"
#include "reply_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const int command = input.Byte();
    fuzz::CheckReplyDecoders(command, input.Rest());
    return 0;
}
