// The operating-system services the system was designed on, provided on POSIX:
// events and waits, critical sections, threads, time, loadable modules,
// private-profile settings files, the program folder, a named single-instance
// lock and GBK text.  Names follow the originals so that code written against
// them reads the same; behaviour follows what callers rely on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONGLONG = std::int64_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr int MAX_PATH = 260;

// ---------------------------------------------------------------------------
// Kernel objects: events, threads and mutexes share one handle type so that
// WaitForSingleObject / WaitForMultipleObjects / CloseHandle work on each.
struct KernelObject;
using HANDLE = KernelObject*;

// Manual-reset events stay signalled until ResetEvent; auto-reset events
// release exactly one waiter and reset themselves.
HANDLE CreateEvent(bool manualReset, bool initialState);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// WAIT_OBJECT_0 when signalled (a thread handle is signalled once the thread
// has ended), WAIT_TIMEOUT after `milliseconds`, WAIT_FAILED for a bad handle.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
// Waits until any of `count` objects is signalled (waitAll false) or all of
// them are (waitAll true).  Returns WAIT_OBJECT_0 + index of the lowest
// signalled object, WAIT_TIMEOUT or WAIT_FAILED.  An auto-reset event is
// consumed only by the wait that returns it.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, bool waitAll, DWORD milliseconds);
BOOL CloseHandle(HANDLE object);

// ---------------------------------------------------------------------------
// Critical sections are recursive, like the originals: the owning thread may
// enter again and must leave as often as it entered.
class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    void Enter();
    void Leave();
    bool TryEnter();
private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
using CRITICAL_SECTION = CriticalSection;
inline void InitializeCriticalSection(CRITICAL_SECTION*) {}
inline void DeleteCriticalSection(CRITICAL_SECTION*) {}
inline void EnterCriticalSection(CRITICAL_SECTION* cs) { cs->Enter(); }
inline void LeaveCriticalSection(CRITICAL_SECTION* cs) { cs->Leave(); }

// RAII holder for a critical section.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
    ~CriticalSectionLock() { cs_.Leave(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;
private:
    CriticalSection& cs_;
};

// ---------------------------------------------------------------------------
// Threads.  The returned handle is signalled when `body` returns; its value
// is the thread's exit code.  Returns nullptr when no thread can be started.
HANDLE CreateThread(std::function<DWORD()> body, DWORD* threadId = nullptr);
// STILL_ACTIVE while running.
constexpr DWORD STILL_ACTIVE = 259;
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
DWORD GetCurrentThreadId();

// ---------------------------------------------------------------------------
// Time.
void Sleep(DWORD milliseconds);
// Milliseconds on a monotonic clock (wraps like the original after ~49 days).
DWORD GetTickCount();
BOOL QueryPerformanceCounter(LONGLONG* counter);
BOOL QueryPerformanceFrequency(LONGLONG* frequency);
// Sleeps until the monotonic clock reaches `deadlineNs` (nanoseconds, the same
// clock as MonotonicNanoseconds); never spins.
std::int64_t MonotonicNanoseconds();
void SleepUntil(std::int64_t deadlineNs);
// The same for the line's own pauses, which must end on time: it sleeps to
// just short of the deadline and waits out the last moment awake.
void SleepUntilOnTime(std::int64_t deadlineNs);

// ---------------------------------------------------------------------------
// Loadable modules over dlopen.  Paths may use '\' or '/'; a name ending in
// ".dll" resolves to the same base name with the platform suffix (".so"); a
// relative path is looked up in the program folder first, as the originals do.
// Modules are opened RTLD_NOW | RTLD_LOCAL.
struct ModuleObject;
using HMODULE = ModuleObject*;
using FARPROC = void (*)();
HMODULE LoadLibrary(const char* fileName);
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);
// Text of the last LoadLibrary/GetProcAddress failure on this thread.
std::string GetLastModuleError();
// The path a LoadLibrary name resolves to (exposed for tests and messages).
std::string ResolveModulePath(std::string_view fileName);

// ---------------------------------------------------------------------------
// The program folder: the folder of the running executable, with a trailing
// '/', the same when asked from a plug-in.  A test may override it.
std::string GetProgramFolder();
void SetProgramFolderForTesting(const std::string& folder);
// Turns '\' separators into '/'; the rest of the path is unchanged.
std::string NativePath(std::string_view path);

// ---------------------------------------------------------------------------
// Private-profile settings files.  Section and key names match without regard
// to ASCII case (other bytes exactly); blanks around names and values in the
// file are trimmed; texts are UTF-8 here and GBK in the file.  The file and
// the section are created on write; values are otherwise kept byte-exact,
// and lines a write does not concern (comments, unreadable lines) stay as
// they are.  A relative file name lies in the program folder.  Lookups use
// the first section of a name when a file repeats it.
// section == nullptr: out receives every section name, each NUL-terminated,
// with a final extra NUL.  key == nullptr: likewise every key of the section.
// Returns the number of bytes written to out, not counting the final NUL;
// a value longer than size - 1 is cut to size - 1 bytes (a list that does
// not fit is cut, ends in two NULs and gives size - 2).  The default loses
// its trailing blanks.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* out, DWORD size, const char* fileName);
// The value read as a decimal integer (leading sign and digits; 0 when there
// are none; held within the int range), or defaultValue when the key is
// missing or its value empty.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName);
// value == nullptr deletes the key, key == nullptr the section (from every
// section of that name).  Line breaks in a name or value are written as
// blanks, so a write can never add other entries.  The file is replaced
// whole through a temporary file renamed into place.  All three null: forget
// what is held in memory of the file.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName);
// One change of a batch: value nullopt deletes the key, key nullopt the section.
struct ProfileChange {
    std::string section;
    std::optional<std::string> key;
    std::optional<std::string> value;
};
// Every change applied in order and the file replaced once (temporary file
// renamed into place), so a reader sees all of them or none; other sections
// and keys stay as they are.  FALSE when the file could not be written (it
// is then unchanged, and errno says why: ENOSPC, EROFS, EACCES ...).
BOOL WritePrivateProfileChanges(const char* fileName, const std::vector<ProfileChange>& changes);
// How a settings write ended.
struct SettingsWrite {
    bool written = false;
    // The system refused this file for the first time in this run (a box
    // tells it once, not at every later change).
    bool firstRefusal = false;
    int error = 0;  // errno when not written
};
// A write of the program's own settings (com.ini, config.ini, the files the
// pages keep beside the program): as WritePrivateProfileChanges, but a file
// the system refuses (a read-only folder, a full disk) holds the changes in
// memory for the rest of the run: every later read of that file sees them,
// and every later write of it tries the file again with all of them.  The
// choice a user made holds for the run even where it cannot be kept.
SettingsWrite WriteSettingsChanges(const char* fileName, const std::vector<ProfileChange>& changes);

// ---------------------------------------------------------------------------
// GBK (code page 936) <-> UTF-8.  Never throws; a byte sequence that cannot
// be converted becomes '?' and conversion goes on.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
// Every text inside the program is UTF-8: true when `text` holds no
// malformed sequence, no overlong form and no surrogate (a text cut inside a
// character is malformed).
bool IsValidUtf8(std::string_view text);

// ---------------------------------------------------------------------------
// A named single-instance lock, held until the handle is closed or the
// process ends: a lock file named after `name` in $XDG_RUNTIME_DIR (or in
// /tmp, with the user id in its name) held with flock.  *alreadyExists is
// true (and the result nullptr) when another holder, in this or another
// process, has the name; nullptr with *alreadyExists false means the lock
// file could not be made.
HANDLE CreateSingleInstanceLock(const char* name, bool* alreadyExists);
