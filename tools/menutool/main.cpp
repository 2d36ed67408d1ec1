// menutool: writes the menu files the host reads, from their readable source.
//
//   menutool build <source.menu> <output.men>   write a menu file
//   menutool print <file.men>                   show a menu file as its source
//
// Both use the program's own scramble table (the built-in setting), so a file
// written here is read by the host unchanged.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "menu_source.h"
#include "platform/implementation_settings.h"

namespace {

int Usage() {
    std::cerr << "usage: menutool build <source.menu> <output.men>\n"
                 "       menutool print <file.men>\n";
    return 2;
}

bool ReadWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

int Build(const std::string& sourcePath, const std::string& outputPath) {
    std::string source;
    if (!ReadWhole(sourcePath, source)) {
        std::cerr << "menutool: cannot read " << sourcePath << "\n";
        return 1;
    }
    const korvane::MenuSourceResult parsed = korvane::ParseMenuSource(source);
    if (!parsed.error.empty()) {
        std::cerr << sourcePath << ": " << parsed.error << "\n";
        return 1;
    }
    const korvane::MenuEncodeResult encoded =
        korvane::EncodeMenuFile(parsed.menu, korvane::GetImplementationSettings().menuScrambleTable);
    if (!encoded.error.empty()) {
        std::cerr << sourcePath << ": " << encoded.error << "\n";
        return 1;
    }
    // Write beside the target and rename, so that a failed write never leaves
    // a half file where the host looks.
    const std::string temporary = outputPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(encoded.bytes.data()), static_cast<std::streamsize>(encoded.bytes.size()));
        if (!out) {
            std::cerr << "menutool: cannot write " << temporary << "\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), outputPath.c_str()) != 0) {
        std::cerr << "menutool: cannot write " << outputPath << "\n";
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}

int Print(const std::string& path) {
    std::string stored;
    if (!ReadWhole(path, stored)) {
        std::cerr << "menutool: cannot read " << path << "\n";
        return 1;
    }
    const std::vector<std::uint8_t> bytes(stored.begin(), stored.end());
    const korvane::MenuParseResult parsed =
        korvane::ParseMenuFile(bytes, korvane::GetImplementationSettings().menuScrambleTable);
    switch (parsed.status) {
    case korvane::MenuFileStatus::Ok: break;
    case korvane::MenuFileStatus::TooLarge: std::cerr << path << ": larger than 4096 bytes\n"; return 1;
    case korvane::MenuFileStatus::BadName: std::cerr << path << ": a page library is not a bare file name\n"; return 1;
    default: std::cerr << path << ": check sum does not match\n"; return 1;
    }
    const korvane::MenuSourceText text = korvane::FormatMenuSource(parsed.menu);
    if (!text.error.empty()) {
        std::cerr << path << ": " << text.error << "\n";
        return 1;
    }
    std::cout << text.text;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "print") return Print(args[1]);
    return Usage();
}
