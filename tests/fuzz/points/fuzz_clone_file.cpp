// The clone pages' clone files (*.cf7): a header, the save time, the clone
// block and the sum of its bytes, as a user keeps, copies and edits them.
//
// Input: the file.
//
// What must hold: a file loads whole or is refused with the page's block as
// it was; a loaded block is the file's, its sum matches, it saves back to the
// same bytes after the header and time, and the check before a write takes
// any loaded block.
#include "clone/clone_block.h"
#include "point_file_checks.h"

#include <algorithm>

namespace fuzz_clone_file {

// Every clone page's layout reads the same input.
int LoadAs(const clonepage::Variant& variant, const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string path = fuzz::PointFilePath("cf7");
    fuzz::WriteWholeFile(path, bytes);
    const clonepage::Block before(variant.blockSize, 0x5A);
    clonepage::Block block = before;
    const clonepage::LoadStatus status = clonepage::LoadCloneFile(variant, path, block);
    FUZZ_CHECK(status != clonepage::LoadStatus::CannotOpen, "the scratch file did not open");
    if (status != clonepage::LoadStatus::Loaded) {
        FUZZ_CHECK(block == before, "a refused file changed the block");
        return 0;
    }
    FUZZ_CHECK(size == clonepage::FileSize(variant), "a file of another size loaded");
    FUZZ_CHECK(std::equal(block.begin(), block.end(), bytes.begin() + clonepage::kFileHeadSize),
               "the loaded block is not the file's");
    const std::vector<std::uint8_t> saved = clonepage::FileBytes(variant, block, std::tm{});
    FUZZ_CHECK(saved.size() == size && std::equal(saved.begin() + clonepage::kFileHeadSize, saved.end(),
                                                  bytes.begin() + clonepage::kFileHeadSize),
               "a loaded block saves otherwise");
    (void)clonepage::CheckCloneData(variant, block);
    return 0;
}

}  // namespace fuzz_clone_file

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const clonepage::Variant* variant : {&clonepage::ClonePage03(), &clonepage::ClonePage04(), &clonepage::ClonePage02(),
                                              &clonepage::ClonePage07(), &clonepage::ClonePage08(), &clonepage::ClonePage09(),
                                              &clonepage::ClonePage10(), &clonepage::ClonePage12(), &clonepage::ClonePage01(),
                                              &clonepage::ClonePage11(), &clonepage::ClonePage13()})
        fuzz_clone_file::LoadAs(*variant, data, size);
    for (const clonepage::Variant* variant : {&clonepage::ClonePage05(), &clonepage::ClonePage06()})
        fuzz_clone_file::LoadAs(*variant, data, size);
    return 0;
}
