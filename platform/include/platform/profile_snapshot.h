// One settings file as it stood when read, for a caller that asks many
// questions of it at once (the dictionary compiler reads thousands of values
// from one large file): GetString answers as GetPrivateProfileString would
// for that file, without going back to the disk for each question.
#pragma once

#include <memory>

#include "platform/core.h"

class ProfileSnapshot {
public:
    // A relative file name lies in the program folder, as for the profile
    // functions; a missing or unreadable file answers as an empty one.
    explicit ProfileSnapshot(const char* fileName);
    ~ProfileSnapshot();
    ProfileSnapshot(const ProfileSnapshot&) = delete;
    ProfileSnapshot& operator=(const ProfileSnapshot&) = delete;

    // GetPrivateProfileString(section, key, defaultValue, out, size, file).
    DWORD GetString(const char* section, const char* key, const char* defaultValue, char* out, DWORD size) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
