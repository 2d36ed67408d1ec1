/*
 * Builds the surroundings in which the tests run the page host, and records what reaches its
 * plug-ins. A probe page calls the exported ProbeHook, which snapshots the call's records into the
 * one ProbeLog and lets a test's action choose the answer. ProgramFolder owns a temporary folder
 * for libraries and menus, and the fixture joins that folder, the simulated instrument, the link
 * and the page host. StartSim has to run before a test connects, since it opens the port.
 */
#include "host_fixture.h"

#include <map>

#include <stdlib.h>

#include <cstring>

// Reports of the test plug-ins come here; the test program exports these.
extern "C" __attribute__((visibility("default"))) int ProbeHook(const char* page, int code, const void* in, int inLen,
                                                                void* out, int outLen, plugin::ExeFunc exe) {
    using pagehost_test::Bytes;
    pagehost_test::ProbeEvent event;
    event.page = page;
    event.code = code;
    event.inLen = inLen;
    event.outLen = outLen;
    event.thread = std::this_thread::get_id();
    auto copy = [](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        return p != nullptr ? Bytes(b, b + n) : Bytes();
    };
    // The size to copy depends on the code: the create input and the device info have their
    // struct's size, an identity or reply input is 4 bytes, and the remaining outputs are outLen
    // bytes. A null pointer gives empty Bytes, and other codes leave both records empty.
    switch (code) {
    case plugin::DFC_CREATE_PAGE:
        event.in = copy(in, sizeof(plugin::PageCreateInfo));
        event.out = copy(out, static_cast<std::size_t>(outLen));
        break;
    case plugin::DFC_DEVICE_INFO: event.out = copy(out, sizeof(plugin::DeviceInfo)); break;
    case plugin::DFC_DEVICE_IDENTITY:
        event.in = copy(in, 4);
        event.out = copy(out, static_cast<std::size_t>(outLen));
        break;
    case plugin::DFC_REPLY_RECEIVED:
        event.in = copy(in, 4);
        event.out = copy(out, static_cast<std::size_t>(outLen));
        break;
    default: break;
    }
    // The snapshots are taken before the action runs, so event.out holds the buffer as it was
    // passed in, while the action writes to the live one.
    return pagehost_test::ProbeLog::Instance().Record(std::move(event), in, out, exe);
}

namespace pagehost_test {

ProbeLog& ProbeLog::Instance() {
    static ProbeLog log;
    return log;
}

// Drops the action along with the events, so that a lambda holding one test's locals cannot run in
// the next.
void ProbeLog::Clear() {
    std::lock_guard hold(mutex_);
    events_.clear();
    action_ = nullptr;
}

void ProbeLog::SetAction(ProbeAction action) {
    std::lock_guard hold(mutex_);
    action_ = std::move(action);
}

std::vector<ProbeEvent> ProbeLog::Events() const {
    std::lock_guard hold(mutex_);
    return events_;
}

// Works on the copy that Events returns, so the lock is not held here. Page Probe1 with code 5
// gives "Probe1:5", unless 5 is in skip.
std::vector<std::string> ProbeLog::Trace(std::vector<int> skip) const {
    std::vector<std::string> trace;
    for (const ProbeEvent& e : Events()) {
        if (std::find(skip.begin(), skip.end(), e.code) != skip.end()) continue;
        trace.push_back(e.page + ":" + std::to_string(e.code));
    }
    return trace;
}

int ProbeLog::Record(ProbeEvent event, const void* in, void* out, plugin::ExeFunc exe) {
    ProbeAction action;
    {
        std::lock_guard hold(mutex_);
        events_.push_back(event);
        // Copied under the lock but called after its release: an action that reads the log, or
        // causes another report through exe, would otherwise deadlock on this non-recursive mutex.
        action = action_;
    }
    return action ? action(event, in, out, exe) : 0;
}

// --- program folder -----------------------------------------------------------

ProgramFolder::ProgramFolder() {
    const char* base = std::getenv("KORVANE_TEST_OUTPUT");
    const fs::path root = base != nullptr ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(root);
    std::string pattern = (root / "pagehost_XXXXXX").string();
    // mkdtemp fills in the six X in place, so pattern then names the new folder. The trailing
    // slash matters, because the other methods append relative names directly to path_.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern + "/";
    fs::create_directories(path_ + "Driver/00000000");
    fs::create_directories(path_ + "Driver/00000001");
    fs::create_directories(path_ + "DeviceConfig");
}

ProgramFolder::~ProgramFolder() {
    // With an error code, remove_all reports a file system error there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

// Replaces an earlier file of the same name. A failed copy throws, for example when the folder
// part of target does not exist.
void ProgramFolder::AddLibrary(const std::string& built, const std::string& target) const {
    fs::copy_file(built, path_ + target, fs::copy_options::overwrite_existing);
}

void ProgramFolder::WriteFile(const std::string& relative, const Bytes& bytes) const {
    std::ofstream(path_ + relative, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ProgramFolder::WriteText(const std::string& relative, const std::string& text) const {
    std::ofstream(path_ + relative, std::ios::binary | std::ios::trunc) << text;
}

Bytes ProgramFolder::EncodeMenu(const std::vector<std::pair<std::string, std::vector<std::string>>>& groups) {
    korvane::MenuDefinition menu;
    menu.seed = 0x37;
    for (const auto& [name, pages] : groups) {
        korvane::MenuGroupDefinition group{name, {}};
        // The title ends before the first dot: "Probe1.dll" gives "Probe1", and a name without a
        // dot is used whole.
        for (const std::string& library : pages) group.pages.push_back({library.substr(0, library.find('.')), library});
        menu.groups.push_back(group);
    }
    const korvane::MenuEncodeResult encoded =
        korvane::EncodeMenuFile(menu, korvane::GetImplementationSettings().menuScrambleTable);
    // ASSERT needs a void function, so a failed encoding is recorded here and the bytes are still
    // returned.
    EXPECT_TRUE(encoded.error.empty()) << encoded.error;
    return encoded.bytes;
}

void ProgramFolder::WriteMenu(const std::string& fileName,
                              const std::vector<std::pair<std::string, std::vector<std::string>>>& groups) const {
    WriteFile("DeviceConfig/" + fileName, EncodeMenu(groups));
}

// --- host ----------------------------------------------------------------------

hart::Timing FastTiming() { return sim::InProcessHostTiming(); }

void LoadTestDictionary(const std::string& language) {
    // The records form one flat list: two for the language header, then key, Chinese and English
    // for each entry. The 14 entries make 2 + 42 = 44 records, with FILE_END last.
    std::vector<std::string> records{"LANGUAGE", "CN"};
    const std::vector<std::array<const char*, 3>> entries = {
        {"error", "错误", "Error"},
        {"note", "提示", "Note"},
        {"err_not_find_file", "找不到文件%s", "File %s not found"},
        {"err_not_load_file", "无法加载文件%s", "Cannot load %s"},
        {"err_file_open", "无法打开文件%s", "Cannot open %s"},
        {"err_menu_file", "菜单文件错误%s", "Bad menu file %s"},
        {"err_link_file", "链接文件错误%s", "Bad link file %s"},
        {"err_menu_library", "菜单库%s错误（%s）", "Bad menu library %s (%s)"},
        {"err_connect_transmitter", "无法连接变送器", "Cannot connect"},
        {"err_set_com", "串口未打开", "Port not open"},
        {"note_program_is_runing", "程序正在运行", "Busy"},
        {"GroupA", "甲组", "Group A"},
        {"Probe1", "探针一", "Probe one"},
        {"FILE_END", "success_end", "SUCCESS_END"},
    };
    for (const auto& e : entries) records.insert(records.end(), {e[0], e[1], e[2]});
    // The dictionary is shared by the whole program, so it starts empty here and keeps no texts
    // from an earlier test.
    korvane::HostDictionary() = korvane::TextDictionary();
    korvane::HostDictionary().LoadRecords(records);
    korvane::HostDictionary().SetLanguage(language);
}

void LoadRuntimeDictionary(const std::string& language) {
    const std::uint8_t shift = korvane::GetImplementationSettings().dictionaryShift;
    // Compiled once per test program: the source does not change while it
    // runs, and compiling it is a good part of opening a page.
    static std::map<std::uint8_t, std::vector<std::uint8_t>> compiled;
    // The compiled bytes depend on the shift, which is therefore the key of the cache.
    auto found = compiled.find(shift);
    if (found == compiled.end())
        found = compiled.emplace(shift, korvane::CompileDictionarySource(KORVANE_RUNTIME_DIR "/standard.dict", shift)).first;
    const auto& bytes = found->second;
    ASSERT_FALSE(bytes.empty());
    korvane::HostDictionary() = korvane::TextDictionary();
    ASSERT_EQ(korvane::LoadCompiledBytes(korvane::HostDictionary(), bytes, shift), korvane::DictStatus::Loaded);
    korvane::HostDictionary().SetLanguage(language);
}

// Members are built in the order the header declares them, so folder_, shell_, busy_ and identity_
// exist before pages_ takes them, and pages_ before exe_ and connector_. Both ends of the line get
// their timing from FastTiming.
HostFixture::HostFixture()
    : sim_(sim::SimTiming::From(FastTiming())),
      pages_(shell_, busy_, identity_, korvane::HostPluginLinks(), folder_.Path()),
      exe_(comm_, shell_, busy_, pages_),
      connector_(comm_, shell_, busy_, identity_, pages_, folder_.Path()) {
    comm_.SetTiming(FastTiming());
    sim::PairWithHost(sim_, comm_);
    korvane::RegisterExeFuncHost(&exe_);
    korvane::RegisterBusyFunctions(&busy_);
    // What the pages keep beside the program (config.ini, point files, data
    // bases) goes into this test's own folder, not the test program's, which
    // the tests running beside this one share.
    SetProgramFolderForTesting(folder_.Path());
    ProbeLog::Instance().Clear();
    LoadTestDictionary();
}

// The pages go first, while the link, the simulator and the busy functions they may still call
// exist. The port closes before the simulator stops, and the log is cleared last so that reports
// made during unloading do not reach the next test.
HostFixture::~HostFixture() {
    pages_.UnloadDriver();
    pages_.FreeDriver();
    SetProgramFolderForTesting("");
    comm_.ClosePort();
    sim::UnpairHost(sim_, comm_);
    sim_.Stop();
    korvane::RegisterBusyFunctions(nullptr);
    ProbeLog::Instance().Clear();
}

// The profile must be one that FindProfile knows, since its result is dereferenced. A failed
// ASSERT leaves only this method, not the calling test.
void HostFixture::StartSim(const char* profile, std::uint8_t polling) {
    sim_.AddDevice(*sim::FindProfile(profile), polling);
    ASSERT_TRUE(sim_.Start()) << sim_.Error();
    ASSERT_TRUE(comm_.OpenDevice(sim_.SlavePath(), "COM1"));
}

// Returns everything received since the start, not just the new requests; after a time-out the
// list may be shorter than atLeast.
std::vector<sim::RecordedRequest> HostFixture::SimRequests(std::size_t atLeast) {
    EXPECT_TRUE(sim_.WaitForRequests(atLeast, 2000));
    return sim_.Requests();
}

}  // namespace pagehost_test
