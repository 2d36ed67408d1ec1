/*
 * Runs the host for tests in two ways, both on a throwaway copy of the built program folder.
 * StartProgram spawns the copied executable as its own process, and WaitProgram collects its exit
 * code or kills it at the deadline. HostApp instead creates the application object inside the test
 * process and connects it to a simulator. There the simulator must be started before com.ini is
 * written, because the file names the simulator's port, and TearDown undoes the steps in reverse.
 */
#include "app_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/serial.h"
#include "platform/ui/test_tools.h"
#include "sim/device_profile.h"

extern char** environ;

namespace app_test {

hart::Timing FastTiming() { return sim::InProcessHostTiming(); }

ProgramCopy::ProgramCopy() {
    // mkdtemp writes the folder's final name over the six X, so this has to be a writable array.
    char pattern[] = "/tmp/korvane-app-XXXXXX";
    path_ = fs::path(::mkdtemp(pattern));
    const fs::path built = fs::path(KORVANE_PROGRAM).parent_path();
    // The program's code (its executable and shared libraries, hundreds of
    // megabytes) is hard-linked, not copied: neither the program nor a test
    // writes it, and copying it for every start was most of a display
    // walk's time.  Everything else (the ini files, the dictionary, the
    // menus) is a copy of its own that a test may change.
    for (auto at = fs::recursive_directory_iterator(built); at != fs::recursive_directory_iterator(); ++at) {
        const fs::path to = path_ / fs::relative(at->path(), built);
        if (at->is_directory()) {
            fs::create_directories(to);
            continue;
        }
        const std::string name = at->path().filename().string();
        // Both plain names such as liba.so and versioned ones such as liba.so.6 count as code.
        const bool code = at->path() == fs::path(KORVANE_PROGRAM) || name.ends_with(".so") ||
                          name.find(".so.") != std::string::npos;
        std::error_code linkFailed;
        // A hard link cannot cross file systems; when it fails, the file is copied like the
        // others.
        if (code) fs::create_hard_link(at->path(), to, linkFailed);
        if (!code || linkFailed) fs::copy_file(at->path(), to, fs::copy_options::overwrite_existing);
    }
    // Each copy starts without a compiled dictionary; it is no error when the build folder had
    // none.
    fs::remove(path_ / "standard.dct");
}

ProgramCopy::~ProgramCopy() {
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void ProgramCopy::WriteFile(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // method returns.
    std::ofstream(path_ / name, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string.
std::string ProgramCopy::ReadFile(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Replaces the whole file: port 3 gives COM=3 under PORT and a COM3 line with the device under
// DEVICES.
void ProgramCopy::WriteComIni(int port, const std::string& device) const {
    WriteFile("com.ini", "[PORT]\nCOM=" + std::to_string(port) + "\n[DEVICES]\nCOM" + std::to_string(port) + "=" +
                             device + "\n");
}

void ProgramCopy::SetLanguage(const std::string& type) const { WriteFile("config.ini", "[LANGUAGE]\nTYPE=" + type + "\n"); }

pid_t StartProgram(const ProgramCopy& copy, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& env, const std::string& launcher) {
    // The map holds each name once and the last assignment wins: inherited values first, then the
    // fixture's own, then the caller's.
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        if (eq != std::string::npos) all[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    all["QT_QPA_PLATFORM"] = "offscreen";
    all["XDG_RUNTIME_DIR"] = copy.Path().string();
    all["KORVANE_MESSAGE_LOG"] = (copy.Path() / "messages.log").string();
    for (const auto& [key, value] : env) all[key] = value;
    std::vector<std::string> envText;
    for (const auto& [key, value] : all) envText.push_back(key + "=" + value);
    std::vector<char*> envp;
    // These pointers lead into envText, which must stay unchanged until the program has been
    // spawned.
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> argText;
    if (!launcher.empty()) {
        argText.push_back(launcher);
        argText.push_back("-a");
    }
    argText.push_back((copy.Path() / "Korvane").string());
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    // Started from another working directory: the program finds its files
    // beside itself.
    const fs::path previous = fs::current_path();
    // The child inherits the working directory, which belongs to the whole test process and is
    // therefore put back right after the spawn.
    fs::current_path("/");
    const int rc = launcher.empty() ? ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data())
                                    : ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data());
    fs::current_path(previous);
    return rc == 0 ? pid : -1;
}

RunResult WaitProgram(pid_t pid, int timeoutMs) {
    RunResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.finished = true;
            // An exit with 3 gives 3; an end by signal 11 gives 128 + 11 = 139, as shells report
            // it.
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    // The killed program is still waited for, so that no zombie process remains.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return result;
}

void HostApp::StartHost(const std::vector<std::pair<std::uint8_t, std::string>>& devices, const std::string& language,
                        const std::string& profileName) {
    EnsureTestApplication();
    copy_ = std::make_unique<ProgramCopy>();
    ::setenv("XDG_RUNTIME_DIR", copy_->Path().c_str(), 1);
    sim_ = std::make_unique<sim::Simulator>(sim::SimTiming::From(timing_));
    for (const auto& [address, tag] : devices) {
        // The profile name must be a known one; the profile is copied, so the changes below stay
        // with this instrument.
        sim::DeviceProfile profile = *sim::FindProfile(profileName);
        profile.tag = tag;
        profile.identity.deviceId += address;   // each instrument its own long address
        sim_->AddDevice(profile, address);
    }
    // A failed ASSERT_TRUE leaves only this method, so TearDown may find later members still unset
    // and checks for that.
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
    copy_->WriteComIni(1, PortDevice(sim_->SlavePath()));
    copy_->SetLanguage(language);

    korvane::StartupOptions options;
    options.programFolder = copy_->Folder();
    options.timing = &timing_;
    // The application shares the test's process, so a quit is merely counted and endProcess does
    // nothing.
    options.quit = [this] { ++quitCalls_; };
    options.endProcess = [](int) {};
    app_ = std::make_unique<korvane::CKorvaneApp>(options);
    ASSERT_TRUE(app_->InitInstance());
    ASSERT_TRUE(app_->Comm().IsOpen());
    sim::PairWithHost(*sim_, app_->Comm());
}

void HostApp::TearDown() {
    // The pairing goes before the link does (frames sent while closing wait
    // out their windows).
    if (sim_ && app_) sim::UnpairHost(*sim_, app_->Comm());
    app_.reset();
    if (sim_) sim_->Stop();
    sim_.reset();
    // Goes last, because destroying the copy deletes the folder the application was running from.
    copy_.reset();
}

}  // namespace app_test
