// A temporary copy of the built program folder, for the benchmarks that run
// the program as shipped and write its com.ini.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

struct ProgramCopy {
    std::filesystem::path path;
    // `program` is the built executable; the copy is of the folder it is in.
    ProgramCopy(const std::filesystem::path& program, const std::string& name) {
        std::string pattern = "/tmp/korvane-" + name + "-XXXXXX";
        path = std::filesystem::path(::mkdtemp(pattern.data()));
        std::filesystem::copy(program.parent_path(), path,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        // The compiled dictionary is made anew from the shipped one.
        std::filesystem::remove(path / "standard.dct");
    }
    ~ProgramCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;
};

}  // namespace bench
