// A folder of its own for a test that writes files, removed at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Owns its folder on disk. Copying is deleted because two owners would both remove the same
// folder.
class ScratchDir {
public:
    ScratchDir()
    {
        namespace fs = std::filesystem;
        const char* base = std::getenv("KORVANE_TEST_OUTPUT");
        const fs::path root = base != nullptr ? fs::path(base) : fs::temp_directory_path();
        std::error_code ec;
        fs::create_directories(root, ec);
        // mkdtemp writes the final name over the six X characters, so it needs a writable buffer.
        // If it fails, path_ stays empty and the destructor has nothing to remove.
        std::string pattern = (root / "dict_XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern + "/";
    }
    ~ScratchDir()
    {
        std::error_code ec;
        if (path_.empty()) return;
        // A test may have taken write access away from the folder, which would block the removal.
        // Errors go into ec, so nothing is thrown from the destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes are flushed before
    // the caller reads the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadBytes(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
