// The single-instance lock: the first holder gets a handle, a second holder
// in another process (or this one) learns that the name is taken, and
// closing the handle or ending the process frees the name.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core.h"
#include "scratch_folder.h"

namespace {

enum ChildResult { kGotLock = 10, kAlreadyExists = 11, kOtherFailure = 12 };

// Runs CreateSingleInstanceLock in a forked child and reports what it saw.
int TryInChild(const std::string& name) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        bool exists = false;
        HANDLE lock = CreateSingleInstanceLock(name.c_str(), &exists);
        ::_exit(lock != nullptr ? kGotLock : exists ? kAlreadyExists : kOtherFailure);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SingleInstance : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch_.Path().empty());
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved_ = old;
        ::setenv("XDG_RUNTIME_DIR", scratch_.Path().c_str(), 1);
    }
    void TearDown() override {
        if (saved_.empty()) ::unsetenv("XDG_RUNTIME_DIR");
        else ::setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
    }
    ScratchFolder scratch_;
    std::string saved_;
    // Unique per process, so parallel test runs never meet.
    std::string name_ = "KorvaneTest" + std::to_string(::getpid());
};

TEST_F(SingleInstance, SecondProcessFindsTheNameTakenUntilItIsClosed) {
    bool exists = true;
    HANDLE lock = CreateSingleInstanceLock(name_.c_str(), &exists);
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(exists);
    EXPECT_TRUE(std::filesystem::exists(scratch_ / (name_ + ".lock")));
    EXPECT_EQ(TryInChild(name_), kAlreadyExists);
    EXPECT_EQ(TryInChild(name_ + "Other"), kGotLock);  // another name is free

    EXPECT_EQ(CloseHandle(lock), TRUE);
    EXPECT_EQ(TryInChild(name_), kGotLock);
}

TEST_F(SingleInstance, SecondHolderInTheSameProcessFindsTheNameTaken) {
    bool exists = true;
    HANDLE first = CreateSingleInstanceLock(name_.c_str(), &exists);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CreateSingleInstanceLock(name_.c_str(), &exists), nullptr);
    EXPECT_TRUE(exists);
    CloseHandle(first);
    HANDLE again = CreateSingleInstanceLock(name_.c_str(), &exists);
    EXPECT_NE(again, nullptr);
    EXPECT_FALSE(exists);
    CloseHandle(again);
}

TEST_F(SingleInstance, TheNameIsFreedWhenTheHoldingProcessEnds) {
    // The child takes the lock and ends without closing it.
    EXPECT_EQ(TryInChild(name_), kGotLock);
    bool exists = true;
    HANDLE lock = CreateSingleInstanceLock(name_.c_str(), &exists);
    EXPECT_NE(lock, nullptr);
    EXPECT_FALSE(exists);
    CloseHandle(lock);
}

TEST_F(SingleInstance, ANameNeverLeadsOutOfTheLockFolder) {
    const std::string name = "../" + name_ + "/x";
    HANDLE lock = CreateSingleInstanceLock(name.c_str(), nullptr);
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(std::filesystem::exists(scratch_ / (".._" + name_ + "_x.lock")));
    CloseHandle(lock);
}

TEST_F(SingleInstance, WithoutARuntimeFolderTheLockLiesInTmpPerUser) {
    ::unsetenv("XDG_RUNTIME_DIR");
    bool exists = true;
    HANDLE lock = CreateSingleInstanceLock(name_.c_str(), &exists);
    ASSERT_NE(lock, nullptr);
    const std::string path = "/tmp/" + name_ + "-" + std::to_string(::getuid()) + ".lock";
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(TryInChild(name_), kAlreadyExists);
    CloseHandle(lock);
    std::filesystem::remove(path);
}

}  // namespace
