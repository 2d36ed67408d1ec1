// The private-profile functions: a settings file is parsed once and kept
// while it is unchanged on disk, every write replaces the whole file through
// a temporary file renamed into place, and one lock serialises all of it.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/profile_document.h"
#include "platform/core.h"
#include "platform/profile_snapshot.h"

using korvane::core::ProfileDocument;
using korvane::core::TrimBlanks;

namespace {

// What identifies one version of a file on disk.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

std::optional<FileStamp> Stamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// A file modified this recently may change again without its time stamp
// moving (the file system's clock is coarse): its bytes are compared too.
bool RecentlyModified(const FileStamp& stamp) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - stamp.modified.tv_sec < 2;
}

struct CachedFile {
    FileStamp stamp;
    std::string bytes;
    std::shared_ptr<const ProfileDocument> document;
};

using Document = std::shared_ptr<const ProfileDocument>;

// Parsed settings files, kept while they are unchanged on disk: the
// dictionary compiler reads one large file thousands of times.
class ProfileStore {
public:
    std::mutex mutex;

    // The file's document; nullptr when the file is missing or unreadable.
    // A document parsed for one reading only (`keep` false) is not kept.
    // A settings file the system refused to write is what was last asked
    // of it (Hold), whatever is on disk.  Lock held by the caller.
    Document Load(const std::string& path, bool keep = true) {
        if (const auto held = held_.find(path); held != held_.end()) return held->second;
        const auto stamp = Stamp(path);
        if (!stamp) {
            cache_.erase(path);
            return nullptr;
        }
        const auto it = cache_.find(path);
        if (it != cache_.end() && it->second.stamp == *stamp && !RecentlyModified(*stamp))
            return it->second.document;
        std::string bytes;
        if (!ReadWhole(path, bytes)) return nullptr;
        if (it != cache_.end() && it->second.bytes == bytes) {
            it->second.stamp = *stamp;
            return it->second.document;
        }
        auto document = std::make_shared<const ProfileDocument>(ProfileDocument::Parse(bytes));
        if (keep) Remember(path, *stamp, std::move(bytes), document);
        return document;
    }

    void Remember(const std::string& path, const FileStamp& stamp, std::string bytes, Document document) {
        if (cache_.size() >= kMaxCachedFiles) cache_.clear();
        cache_[path] = CachedFile{stamp, std::move(bytes), std::move(document)};
    }

    void Forget(const std::string& path) { cache_.erase(path); }

    // A settings write the system refused: the document stands for the file
    // for the rest of the run.  True the first time for that file.
    bool Hold(const std::string& path, Document document) {
        cache_.erase(path);
        return held_.insert_or_assign(path, std::move(document)).second;
    }
    bool Held(const std::string& path) const { return held_.count(path) != 0; }
    // Written at last: the file holds it all again.
    void Release(const std::string& path) { held_.erase(path); }

private:
    static constexpr std::size_t kMaxCachedFiles = 16;

    static bool ReadWhole(const std::string& path, std::string& bytes) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        char buffer[16384];
        bool ok = true;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                bytes.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                ok = false;
                break;
            }
        }
        ::close(fd);
        return ok;
    }

    std::map<std::string, CachedFile> cache_;
    std::map<std::string, Document> held_;
};

ProfileStore& Store() {
    static ProfileStore store;
    return store;
}

// Settings files are named by absolute paths; a relative name is taken to
// lie in the program folder, never in the working directory.
// One spelling for each file ("a//b", "a/./b" are "a/b"), so that what is
// kept of a file, and a settings write held for it, is found by every name
// the program gives it.
std::string ProfilePath(const char* fileName) {
    std::string path = NativePath(fileName);
    if (!path.empty() && path.front() != '/') path = GetProgramFolder() + path;
    if (path.empty()) return path;
    return std::filesystem::path(path).lexically_normal().string();
}

// A link is followed so that the file it names is replaced, not the link.
std::string WriteTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string target(real);
            std::free(real);
            return target;
        }
    }
    return path;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the new contents beside the file and renames them over it, so a
// reader (or a crash) sees either the old file or the new one, whole.
bool ReplaceFile(const std::string& path, const std::string& bytes) {
    const std::string target = WriteTarget(path);
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    static unsigned counter = 0;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(++counter);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes);
    if (ok && existed) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    if (ok) ok = ::fdatasync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        errno = error;  // why the write failed, not how the tidying went
    }
    return ok;
}

// Copies a text the way the originals do: at most size - 1 bytes and a NUL;
// returns the count copied.  A text cut short ends before the character the
// cut would split (the originals count a file's GBK bytes, where no cut
// leaves half a character behind either): every text handed on stays UTF-8.
DWORD CopyText(std::string_view text, char* out, DWORD size) {
    std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    for (int back = 0; n < text.size() && n > 0 && back < 3 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80;
         ++back)
        --n;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<DWORD>(n);
}

// Copies a list of names, each NUL-terminated, with a final extra NUL.  A
// list that does not fit is cut, still ends in two NULs, and the result is
// size - 2, as the originals report it.
DWORD CopyList(const std::vector<std::string>& names, char* out, DWORD size) {
    std::string list;
    for (const auto& name : names) {
        list += name;
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        std::memcpy(out, list.data(), list.size());
        out[list.size()] = '\0';
        if (list.empty() && size >= 2) out[1] = '\0';
        return static_cast<DWORD>(list.size());
    }
    if (size < 2) {
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, list.data(), size - 2);
    out[size - 2] = '\0';
    out[size - 1] = '\0';
    return size - 2;
}

// A default loses its trailing blanks, as the originals do.
std::string_view DefaultText(const char* defaultValue) {
    std::string_view text = defaultValue != nullptr ? defaultValue : "";
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<std::string> ReadValue(const char* section, const char* key, const char* fileName) {
    const std::string path = ProfilePath(fileName);
    ProfileStore& store = Store();
    const std::lock_guard lock(store.mutex);
    const Document document = store.Load(path);
    if (!document) return std::nullopt;
    return document->Value(TrimBlanks(section), TrimBlanks(key));
}

// Leading sign and digits; none gives 0; values beyond the int range stop
// at its ends rather than wrapping round to some small number.
int ParseInt(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

}  // namespace

namespace {

Document LoadDocument(const char* fileName, bool keep = true) {
    const std::string path = ProfilePath(fileName);
    ProfileStore& store = Store();
    const std::lock_guard lock(store.mutex);
    return store.Load(path, keep);
}

// GetPrivateProfileString's answer: `named` false when no file was named;
// `document` null when the file is missing or unreadable.
DWORD Answer(bool named, const ProfileDocument* document, const char* section, const char* key,
             const char* defaultValue, char* out, DWORD size) {
    if (out == nullptr || size == 0) return 0;
    if (!named) return section && key ? CopyText(DefaultText(defaultValue), out, size) : CopyList({}, out, size);
    if (section == nullptr) return CopyList(document ? document->SectionNames() : std::vector<std::string>{}, out, size);
    if (key == nullptr) {
        auto keys = document ? document->KeyNames(TrimBlanks(section)) : std::nullopt;
        return CopyList(keys ? *keys : std::vector<std::string>{}, out, size);
    }
    const auto value = document ? document->Value(TrimBlanks(section), TrimBlanks(key)) : std::nullopt;
    return CopyText(value ? std::string_view(*value) : DefaultText(defaultValue), out, size);
}

}  // namespace

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* out,
                              DWORD size, const char* fileName) {
    if (out == nullptr || size == 0) return 0;
    const Document document = fileName != nullptr ? LoadDocument(fileName) : Document{};
    return Answer(fileName != nullptr, document.get(), section, key, defaultValue, out, size);
}

struct ProfileSnapshot::Impl {
    bool named = false;
    Document document;
};

// A snapshot holds its own document for as long as it lives; the store does
// not keep it besides.  The one large file read this way, the dictionary
// source, is read once at start-up, and its parsed lines (several times the
// file's size) would otherwise stay in memory for the whole run.
ProfileSnapshot::ProfileSnapshot(const char* fileName) : impl_(std::make_unique<Impl>()) {
    impl_->named = fileName != nullptr;
    if (fileName != nullptr) impl_->document = LoadDocument(fileName, false);
}

ProfileSnapshot::~ProfileSnapshot() = default;

DWORD ProfileSnapshot::GetString(const char* section, const char* key, const char* defaultValue, char* out,
                                 DWORD size) const {
    return Answer(impl_->named, impl_->document.get(), section, key, defaultValue, out, size);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName) {
    if (section == nullptr || key == nullptr || fileName == nullptr) return static_cast<UINT>(defaultValue);
    const auto value = ReadValue(section, key, fileName);
    // A missing key and an empty value both give the default.
    if (!value || value->empty()) return static_cast<UINT>(defaultValue);
    return static_cast<UINT>(ParseInt(*value));
}

namespace {

// Applies `apply` to the file's document and replaces the file when that
// changed anything: one atomic write however many entries change.
// A held file is written again by any change, so that it may hold all that
// was asked of it once the system lets it.  `hold` set: a refused write is
// held (see ProfileStore::Hold) and *firstRefusal tells whether it is the
// file's first.  errno says why a write failed.
template <class Apply>
BOOL UpdateProfile(const char* fileName, Apply&& apply, bool hold = false, bool* firstRefusal = nullptr) {
    const std::string path = ProfilePath(fileName);
    ProfileStore& store = Store();
    const std::lock_guard lock(store.mutex);
    const bool wasHeld = store.Held(path);
    const Document loaded = store.Load(path);
    const bool existed = loaded != nullptr;
    if (!existed && Stamp(path).has_value()) {  // there but unreadable: leave it alone
        if (errno == 0) errno = EACCES;
        return FALSE;
    }
    ProfileDocument document = existed ? *loaded : ProfileDocument::Parse("");
    const std::string before = existed ? document.Serialise() : std::string();
    const bool changed = apply(document);
    if (!wasHeld && !changed) return TRUE;
    const std::string after = document.Serialise();
    if (!wasHeld && existed && after == before) return TRUE;
    if (!ReplaceFile(path, after)) {
        const int error = errno != 0 ? errno : EIO;
        if (hold) {
            const bool first = store.Hold(path, std::make_shared<const ProfileDocument>(ProfileDocument::Parse(after)));
            if (firstRefusal != nullptr) *firstRefusal = first;
        } else if (!wasHeld) {
            store.Forget(path);
        }
        errno = error;
        return FALSE;
    }
    store.Release(path);
    if (const auto stamp = Stamp(path))
        store.Remember(path, *stamp, after, std::make_shared<const ProfileDocument>(ProfileDocument::Parse(after)));
    return TRUE;
}

// One change; false when it changed nothing.
bool ApplyChange(ProfileDocument& document, std::string_view section, const char* key, const char* value) {
    const std::string_view sectionName = TrimBlanks(section);
    if (key == nullptr) return document.DeleteSection(sectionName);
    if (value == nullptr) return document.DeleteKey(sectionName, TrimBlanks(key));
    document.SetValue(sectionName, TrimBlanks(key), value);
    return true;
}

}  // namespace

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName) {
    if (fileName == nullptr) return FALSE;
    if (section == nullptr) {
        // All three null asks to drop what is held of the file.
        if (key != nullptr || value != nullptr) return FALSE;
        ProfileStore& store = Store();
        const std::lock_guard lock(store.mutex);
        store.Forget(ProfilePath(fileName));
        return TRUE;
    }
    return UpdateProfile(fileName,
                         [&](ProfileDocument& document) { return ApplyChange(document, section, key, value); });
}

namespace {

bool ApplyChanges(ProfileDocument& document, const std::vector<ProfileChange>& changes) {
    bool changed = false;
    for (const ProfileChange& change : changes) {
        const char* key = change.key ? change.key->c_str() : nullptr;
        const char* value = change.key && change.value ? change.value->c_str() : nullptr;
        changed = ApplyChange(document, change.section, key, value) || changed;
    }
    return changed;
}

}  // namespace

BOOL WritePrivateProfileChanges(const char* fileName, const std::vector<ProfileChange>& changes) {
    if (fileName == nullptr) return FALSE;
    errno = 0;
    return UpdateProfile(fileName, [&](ProfileDocument& document) { return ApplyChanges(document, changes); });
}

SettingsWrite WriteSettingsChanges(const char* fileName, const std::vector<ProfileChange>& changes) {
    SettingsWrite result;
    if (fileName == nullptr) {
        result.error = EINVAL;
        return result;
    }
    errno = 0;
    bool first = false;
    result.written =
        UpdateProfile(fileName, [&](ProfileDocument& document) { return ApplyChanges(document, changes); }, true,
                      &first) != FALSE;
    if (!result.written) {
        result.error = errno != 0 ? errno : EIO;
        result.firstRefusal = first;
    }
    return result;
}
