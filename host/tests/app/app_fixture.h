// A program folder of the test's own (a copy of the built one), simulated
// instruments on a pseudo-terminal that com.ini names as COM1, and helpers to
// run the program itself.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/korvane_app.h"
#include "platform/hart_timing.h"
#include "sim/simulator.h"

namespace app_test {

namespace fs = std::filesystem;

hart::Timing FastTiming();

// A temporary copy of the built program folder; removed at the end.
class ProgramCopy {
public:
    ProgramCopy();
    ~ProgramCopy();
    const fs::path& Path() const { return path_; }
    std::string Folder() const { return path_.string() + "/"; }
    void WriteFile(const std::string& name, const std::string& text) const;
    std::string ReadFile(const std::string& name) const;
    // com.ini with PORT/COM and the port's device.
    void WriteComIni(int port, const std::string& device) const;
    void SetLanguage(const std::string& type) const;

private:
    fs::path path_;
};

struct RunResult {
    int exitCode = -1;
    bool finished = false;
};

// Starts the copied program with `args`; the environment gets the offscreen
// platform (unless `qpa` says otherwise), its own runtime folder for the
// single-instance lock and the message log.
pid_t StartProgram(const ProgramCopy& copy, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& env, const std::string& launcher = {});
RunResult WaitProgram(pid_t pid, int timeoutMs);

// The in-process host over a program copy with instruments at the given
// polling addresses (profile "maker5" unless another is named).
class HostApp : public ::testing::Test {
protected:
    void StartHost(const std::vector<std::pair<std::uint8_t, std::string>>& devices, const std::string& language = "CN",
                   const std::string& profileName = "maker5");
    void TearDown() override;
    // The device com.ini names for the simulator's terminal.
    virtual std::string PortDevice(const std::string& slavePath) { return slavePath; }

    std::unique_ptr<ProgramCopy> copy_;
    std::unique_ptr<sim::Simulator> sim_;
    std::unique_ptr<korvane::CKorvaneApp> app_;
    hart::Timing timing_ = FastTiming();
    int quitCalls_ = 0;
};

}  // namespace app_test
