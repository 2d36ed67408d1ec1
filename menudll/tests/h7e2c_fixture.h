// The library as the program runs it: the built H7E2C copied into a program
// folder's Driver/00000000/ and named by its link file, loaded by the real
// host when the simulated H7E2C transmitter is connected, its pages on a
// real view, talking through the host's callbacks and link to the
// instrument on a pseudo-terminal.  Warning boxes are answered and
// recorded, message boxes too.
#pragma once

#include <fstream>
#include <sstream>

#include "dictionary/dictionary_files.h"
#include "frames.h"
#include "host_fixture.h"
#include "platform/ui/app.h"
#include "platform/implementation_settings.h"
#include "platform/ui/test_tools.h"
#include "sim/h7e2c_profile.h"
#include "warning_answerer.h"

namespace h7e2c_test {

using page_test::Bytes;
using page_test::FloatBytes;
using page_test::Frame;

class LibraryFixture : public pagehost_test::HostFixture {
protected:
    void SetUp() override {
        // The program's own texts, in the language a test chose (English
        // unless it chose): the library tells a refusal in them.
        ASSERT_NO_FATAL_FAILURE(LoadProgramDictionary(language_));
        EnsureTestApplication();
        ASSERT_TRUE(view_.Create(nullptr, "view", WS_POPUP, CRect(0, 0, 1000, 800), nullptr, 0));
        shell_.view = reinterpret_cast<std::intptr_t>(view_.GetSafeHwnd());
        answerer_ = std::make_unique<WarningAnswerer>(&view_);
        folder_.AddLibrary(H7E2C_LIBRARY, "Driver/00000000/H7E2C.so");
        folder_.WriteText("Driver/00000000/device.link", "[5C3DB7200001]\nLIBRARY=H7E2C.dll\n");
        std::ifstream texts(KORVANE_RUNTIME_DIR "/H7E2C.ini", std::ios::binary);
        std::stringstream content;
        content << texts.rdbuf();
        folder_.WriteText("H7E2C.ini", content.str());
        StartSim("h7e2c");
    }
    void TearDown() override {
        pages_.UnloadDriver();
        boxes_.reset();
        answerer_.reset();
        view_.DestroyWindow();
    }
    // `prepare` may change the instrument before the connect.
    void Connect(const std::function<void(sim::DeviceState&)>& prepare = {}) {
        if (prepare) sim_.ModifyState(0, prepare);
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        ASSERT_EQ(pages_.Table().driverKind, korvane::DriverKind::MenuDll);
        Mark();
    }
    void Change(const std::function<void(sim::DeviceState&)>& change) { sim_.ModifyState(0, change); }
    // Chooses the tree item of the 1-based group and item.
    void Choose(int group, int item) {
        Mark();
        pages_.OnMenuItemChosen(korvane::MakeSelection(group - 1, item - 1));
    }
    void Mark() {
        sim_.WaitForRequests(sim_.Requests().size(), 2000);
        mark_ = sim_.Requests().size();
        shell_.Clear();
        answerer_->Clear();
        boxes_.reset();   // the recorder gives back the hook it replaced: one at a time
        boxes_ = std::make_unique<uitest::MessageBoxRecorder>();
    }
    std::vector<Frame> Frames() {
        sim_.WaitForRequests(sim_.Requests().size(), 2000);
        return page_test::FramesSent(sim_, comm_, mark_);
    }
    std::vector<int> Commands() { return page_test::Commands(Frames()); }

    // The shown page's control.
    CWnd* Control(int id) { return uitest::FindControlOnShownChild(&view_, id); }
    // The shown page: found by a control every page or the overview has.
    CWnd* Page() {
        for (int marker : {19000, 19007, 19107, 19161})
            for (CWnd* c : uitest::FindControls(&view_, marker))
                if (uitest::IsShown(c->GetParent())) return c->GetParent();
        return nullptr;
    }
    std::string Text(int id) { return uitest::ReadText(Control(id)); }
    bool Enabled(int id) { return uitest::IsEnabled(Control(id)); }
    void Type(int id, const std::string& text) { Control(id)->SetWindowText(text); }
    void Click(int id) {
        Mark();
        ASSERT_TRUE(uitest::Click(Control(id)));
    }
    void ChooseEntry(int id, int index) {
        Mark();
        ASSERT_TRUE(uitest::ChooseComboEntry(Control(id), index));
    }
    // The ranges the library announced with HartProgress since the mark
    // (the host's own resets set the range 0).
    std::vector<int> Announced() {
        std::vector<int> ranges;
        for (const auto& m : shell_.Only('F'))
            if (m.message == korvane::kMsgSetProgressRange && m.wParam != 0) ranges.push_back(static_cast<int>(m.wParam));
        return ranges;
    }
    std::vector<Warning> Warnings() { return answerer_->Taken(); }
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& r : boxes_->Requests()) texts.push_back(r.caption + ": " + r.text);
        return texts;
    }
    void Screenshot(const std::string& name) {
        ASSERT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("h7e2c/" + name + ".png")));
    }

    void LoadProgramDictionary(const std::string& language) {
        const std::uint8_t shift = korvane::GetImplementationSettings().dictionaryShift;
        const auto bytes = korvane::CompileDictionarySource(KORVANE_RUNTIME_DIR "/standard.dict", shift);
        ASSERT_FALSE(bytes.empty());
        korvane::HostDictionary() = korvane::TextDictionary();
        ASSERT_EQ(korvane::LoadCompiledBytes(korvane::HostDictionary(), bytes, shift), korvane::DictStatus::Loaded);
        korvane::HostDictionary().SetLanguage(language);
    }

    std::string language_ = "EN";
    CWnd view_;
    std::unique_ptr<WarningAnswerer> answerer_;
    std::unique_ptr<uitest::MessageBoxRecorder> boxes_;
    std::size_t mark_ = 0;
};

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The library's text of a line failure, then what failed: `command`
// unanswered, in the program's English.
inline std::string Unanswered(const std::string& text, int command) {
    return text + "\nThe instrument did not answer command " + std::to_string(command) + ".";
}
// What a box says of `command` the transmitter refused with response code 6
// (a device-specific command error), in the program's English.
inline std::string RefusedSix(int command) {
    return "The instrument refused command " + std::to_string(command) +
           ": Device-specific command error (response code 6).";
}
inline Warning CommandRefused(int command) { return {"Warnings", RefusedSix(command), {"OK"}}; }

}  // namespace h7e2c_test
