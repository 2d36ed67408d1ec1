// Writes the seeds of the reply targets from what the simulated instruments
// answer: for every built-in profile, the reply to each of its commands with
// an empty request, one of each shape (the long frame; command 0 also as a short frame).
//   fuzz_make_seeds <corpus folder>
// The corpus keeps what this wrote; run it again when the profiles grow.
#include "sim/device_profile.h"
#include "sim/sim_device.h"
#include "sim/sim_frame.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path corpus(argv[1]);
    std::filesystem::create_directories(corpus / "hart_reply");
    std::filesystem::create_directories(corpus / "page_decoders");
    // One seed per command, frame format, length and response code: the
    // fuzzer varies the values itself.
    std::set<std::tuple<int, bool, std::size_t, int>> written;
    for (const sim::DeviceProfile& profile : sim::BuiltinProfiles()) {
        sim::SimDevice device(profile, 0);
        const std::array<std::uint8_t, 5> address = device.LongAddress();
        for (const auto& [command, entry] : profile.commands) {
            const sim::CommandReply reply = device.Respond(command, {});
            for (const bool longFrame : {true, false}) {
                if (!longFrame && command != 0) continue;
                const std::vector<std::uint8_t> shortAddress{0x80};
                const std::vector<std::uint8_t> frame =
                    sim::BuildReplyFrame(longFrame, longFrame ? std::span<const std::uint8_t>(address) : shortAddress,
                                         command, reply.responseCode, 0, reply.data, 5);
                // From the delimiter on, as the host hands a reply to a page.
                if (!written.emplace(command, longFrame, reply.data.size(), reply.responseCode).second) continue;
                // Each seed decodes into another table (the nth seed into table n, modulo
                // their number), so the seeds alone reach the tables of every page kind.
                const auto table = static_cast<std::uint8_t>(written.size() - 1);
                std::vector<std::uint8_t> fromDelimiter(frame.begin() + 5, frame.end());
                fromDelimiter.insert(fromDelimiter.begin(), {table, static_cast<std::uint8_t>(command)});
                const std::string name = profile.name + "-" + std::to_string(command) + (longFrame ? "" : "-short");
                Write(corpus / "page_decoders" / name, fromDelimiter);
                // The receiver's input: table, command, polling address, long address, the line.
                std::vector<std::uint8_t> line;
                line.reserve(8 + frame.size());
                line.push_back(table);
                line.push_back(static_cast<std::uint8_t>(command));
                line.push_back(0);
                line.insert(line.end(), address.begin(), address.end());
                line.insert(line.end(), frame.begin(), frame.end());
                Write(corpus / "hart_reply" / name, line);
            }
        }
    }
    std::printf("%zu replies written\n", written.size());
    return 0;
}
