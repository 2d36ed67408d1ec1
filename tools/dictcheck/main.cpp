// dictcheck --dict standard.dict PATH...
// Scans the C++ sources and menu sources (*.menu) under each PATH
// (directories named "tests" are skipped: tests look up keys that must be
// missing) for the text keys they use and checks them, and the dictionary
// itself, against standard.dict.
// Exit code 0 when everything is in order, 1 when a problem was found, 2 when
// the command line or a file cannot be used.

#include "dict_check.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

bool ReadFile(const fs::path& path, std::string& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream buffer;
    buffer << file.rdbuf();
    out = buffer.str();
    return true;
}

bool IsSource(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".cc" || ext == ".menu";
}

void Collect(const fs::path& root, std::vector<fs::path>& files)
{
    std::error_code ec;
    if (fs::is_regular_file(root, ec)) {
        files.push_back(root);
        return;
    }
    if (!fs::is_directory(root, ec)) return;  // a module that does not exist yet has no keys
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory() && it->path().filename() == "tests") {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && IsSource(it->path())) files.push_back(it->path());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string dictPath;
    std::vector<fs::path> roots;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dict" && i + 1 < argc) dictPath = argv[++i];
        else roots.emplace_back(arg);
    }
    if (dictPath.empty()) {
        std::cerr << "usage: dictcheck --dict standard.dict PATH...\n";
        return 2;
    }
    std::string dictBytes;
    if (!ReadFile(dictPath, dictBytes)) {
        std::cerr << "dictcheck: cannot read " << dictPath << "\n";
        return 2;
    }
    const dictcheck::DictFile dict = dictcheck::ParseDictFile(dictBytes);
    std::vector<std::string> problems = dictcheck::CheckDictionary(dictBytes, dict);
    for (std::string& p : problems) p = dictPath + ": " + p;

    std::vector<fs::path> files;
    for (const fs::path& root : roots) Collect(root, files);
    std::vector<dictcheck::SourceUses> sources;
    std::size_t keyCount = 0;
    for (const fs::path& file : files) {
        std::string text;
        if (!ReadFile(file, text)) {
            std::cerr << "dictcheck: cannot read " << file << "\n";
            return 2;
        }
        const bool menu = file.extension() == ".menu";
        sources.push_back({file.string(), menu ? dictcheck::ScanMenuSource(text) : dictcheck::ScanSource(text)});
        keyCount += sources.back().uses.size();
    }
    const auto useProblems = dictcheck::CheckUses(dict, sources);
    problems.insert(problems.end(), useProblems.begin(), useProblems.end());

    for (const std::string& p : problems) std::cerr << p << "\n";
    std::cout << "dictcheck: " << files.size() << " files, " << keyCount << " key uses, " << dict.entries.size()
              << " dictionary sections, " << problems.size() << " problems\n";
    return problems.empty() ? 0 : 1;
}
