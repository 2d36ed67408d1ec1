// A folder the file system refuses to write into for the user the test runs
// as, root included (permissions alone do not stop root): for tests of what
// the program says when it cannot keep a file.
//
// Tried in turn: for another user than root, the folder's permissions; for
// root, a read-only bind mount of the folder over itself in a mount
// namespace of the calling thread's own (the writes must come from that
// thread; the namespace goes with the process), else the immutable flag.
// Where none works here (a container without the capabilities) Made() is
// false and Why() says what was tried: the test skips with that.
#pragma once

#include <string>

namespace test_support {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder);
    ~ReadOnlyFolder();  // writable again
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Made() const { return how_ != How::None; }
    const std::string& Why() const { return why_; }
    // What the system answers a write there: EROFS, EPERM or EACCES.
    int Refusal() const { return refusal_; }

private:
    enum class How { None, Permissions, ReadOnlyMount, Immutable };
    bool Refuses();
    void Undo();

    std::string folder_;
    unsigned mode_ = 0755;  // the folder's own permissions, given back
    How how_ = How::None;
    int refusal_ = 0;
    std::string why_;
};

}  // namespace test_support
