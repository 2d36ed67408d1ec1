// Message boxes and file dialogs through their one function each.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include "platform/ui/file_dialog.h"
#include "platform/ui/msgbox.h"
#include "ui_test_support.h"

namespace {

using MessageBoxTest = UiTest;

// Message boxes and file dialogs would normally wait for a person, so these tests queue answers in
// recorders and afterwards read back what was asked. An answer serves one request; after that a
// box gets its default button and a file dialog counts as cancelled. One test uses no recorder and
// lets real windows run into a short time limit instead. The recorders must exist before the first
// window they are to answer.
TEST_F(MessageBoxTest, BoxesAreRecordedAndAnswered) {
    uitest::MessageBoxRecorder boxes;
    // Before any window exists, with no owner.
    EXPECT_EQ(MessageBox(nullptr, "err_two_program", "Korvane", MB_OK), IDOK);
    boxes.Answer(IDNO);
    EXPECT_EQ(MessageBox(nullptr, "note_backup_to_eeprom", "note", MB_YESNO | MB_ICONEXCLAMATION), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "again", "note", MB_YESNO), IDYES);   // default answer

    const DialogTemplate tpl{1, 100, 50, WS_POPUP, "Owner", {}};
    CDialog owner;
    ShowModeless(owner, tpl);
    EXPECT_EQ(owner.MessageBox("BasicSetPage07", "Note", MB_ICONEXCLAMATION), IDOK);

    const auto requests = boxes.Requests();
    // The size is asserted before indexing, because the checks below read entries 0 to 3.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].owner, nullptr);
    EXPECT_EQ(requests[1].text, "note_backup_to_eeprom");
    EXPECT_EQ(requests[1].caption, "note");
    EXPECT_EQ(requests[1].type, MB_YESNO | MB_ICONEXCLAMATION);
    // The member function passes its own window as owner, unlike the three free calls above.
    EXPECT_EQ(requests[3].owner, owner.GetSafeHwnd());
    EXPECT_EQ(requests[3].caption, "Note");
}

// A dialog that does not go when the user closes it.
class StubbornDialog : public CDialog {
public:
    using CDialog::CDialog;
    // The base version would end the dialog; doing nothing keeps it open when it is asked to
    // close, so the time limit has to end it another way.
    void OnCancel() override {}
};

// A box nobody answers, a file dialog nobody chooses in and a dialog nobody
// ends, in a test, are closed after their limit and fail the test that left
// them open, instead of holding it in their loop for good.
TEST_F(MessageBoxTest, AModalWindowLeftOpenIsClosedAndFailsTheTest) {
    // Short limits keep the test quick. The call returns the limits that were in force, and they
    // are put back after the loop.
    const uitest::ModalLimits before = uitest::SetModalLimits(
        {std::chrono::milliseconds(100), std::chrono::milliseconds(100), std::chrono::milliseconds(100)});
    const DialogTemplate tpl{1, 100, 50, WS_POPUP | WS_CAPTION, "Left open", {}};
    // Each case has a function that opens a window and blocks, the value it must return once
    // closed, and a part of the failure text it must produce.
    struct Case {
        const char* what;
        std::function<std::intptr_t()> show;
        std::intptr_t result;
        const char* failure;
    };
    const Case cases[] = {
        {"a box", [] { return std::intptr_t{MessageBox(nullptr, "Nobody answers", "Note", MB_YESNO)}; }, IDNO,
         "a message box nobody answered was left open: \"Note\" \"Nobody answers\""},
        {"a file dialog",
         [] {
             FileDialogRequest request;
             request.title = "Nobody chooses";
             // An empty result becomes 0, so a dialog with no file chosen fits the same integer
             // comparison as the others.
             return std::intptr_t{ShowFileDialog(request).has_value()};
         },
         0, "a file dialog nobody answered was left open: \"Nobody chooses\""},
        {"a dialog", [&tpl] { return CDialog(tpl).DoModal(); }, IDCANCEL, "a modal window was left open: \"Left open\""},
        {"a dialog that stays when closed", [&tpl] { return StubbornDialog(tpl).DoModal(); }, IDCANCEL,
         "a modal window was left open: \"Left open\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TestPartResultArray failures;
        std::intptr_t result = 0;
        {
            // While this object lives, failures go into the array and do not fail this test. The
            // inner block ends its life before the checks below, so those report in the normal
            // way.
            testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            result = c.show();
        }
        EXPECT_EQ(result, c.result);
        // This has to stop the test on a mismatch, because the next lines read entry 0.
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
        EXPECT_THAT(failures.GetTestPartResult(0).message(), testing::HasSubstr(c.failure));
        // Shows that the window has really gone, which matters most for the dialog that ignores
        // closing.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    uitest::SetModalLimits(before);
}

TEST_F(MessageBoxTest, SaveDialogAddsExtensionAndAsksBeforeOverwriting) {
    const std::string folder = uitest::OutputPath("file-dialog");
    std::filesystem::create_directories(folder);
    const std::string existing = folder + "/clone.cln";
    // The unnamed stream is closed at the end of this statement, so the file is on disk before the
    // dialog looks for it.
    std::ofstream(existing) << "x";

    uitest::FileDialogRecorder dialogs;
    uitest::MessageBoxRecorder boxes;
    dialogs.Answer(folder + "/clone");   // no extension: the default one is added
    boxes.Answer(IDNO);                  // do not replace ...
    dialogs.Answer(folder + "/fresh");   // ... so the dialog asks again
    // FALSE makes this a save dialog. The first answer becomes clone.cln, which exists, so the
    // prompt appears and gets IDNO. The second becomes fresh.cln, which needs no prompt, hence two
    // file requests but one message box.
    CFileDialog save(FALSE, "cln", "clone", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                     "Clone files (*.cln)|*.cln|All files (*.*)|*.*||");
    // This field is a bare pointer into folder, so the string must stay alive and unchanged until
    // DoModal returns.
    save.m_ofn.lpstrInitialDir = folder.c_str();
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), folder + "/fresh.cln");
    EXPECT_EQ(save.GetFileName(), "fresh.cln");
    EXPECT_EQ(save.GetFileExt(), "cln");
    EXPECT_EQ(save.GetFileTitle(), "fresh");

    const auto asked = dialogs.Requests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(asked[0].open);
    EXPECT_EQ(asked[0].defaultExt, "cln");
    EXPECT_EQ(asked[0].initialFolder, folder);
    EXPECT_EQ(asked[0].fileName, "clone");
    EXPECT_EQ(asked[0].filter, "Clone files (*.cln)|*.cln|All files (*.*)|*.*||");
    const auto prompts = boxes.Requests();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, OverwritePromptText(existing));
    // The mask drops the icon and other flags, so only the choice of buttons is compared.
    EXPECT_EQ(prompts[0].type & MB_TYPEMASK, MB_YESNO);

    // Both queued answers are used up by now, so the first DoModal is cancelled. The same object
    // is then run again with a new answer.
    CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "All files (*.*)|*.*||");
    EXPECT_EQ(open.DoModal(), IDCANCEL);   // nothing chosen
    dialogs.Answer(existing);
    EXPECT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName(), existing);
}

}  // namespace
