/*
 * Runs dictionary texts through the real user interface layer, without a display. One test writes
 * the serial dialog's caption and control texts into a created dialog and reads them back; the
 * other shows a message box by key and inspects the recorded request. Both use the same small
 * English dictionary and need the offscreen application started first.
 */
#include "dictionary/host_dialog_texts.h"
#include "dictionary/window_texts.h"

#include "platform/ui/dialog.h"
#include "platform/ui/test_tools.h"

#include <gtest/gtest.h>

#include <stdlib.h>

namespace korvane {
namespace {

// No display is needed; a platform given from outside is kept.
void StartOffscreenApplication()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The variable must be set before this call, because Qt reads it when the application object
    // is constructed.
    EnsureTestApplication();
}

// Has no "cancel" entry, which the dialog test uses to see what a missing key does to a button.
TextDictionary Sample()
{
    TextDictionary d;
    d.LoadRecords({"LANGUAGE", "CN",
                   "com_set", "串口设置", "Serial Port Settings",
                   "com_port", "串口", "Serial port",
                   "ok", "确定", "OK",
                   "note", "提示", "Note",
                   "err_set_com", "串口未打开", "The serial port is not open.",
                   "FILE_END", "success_end", "SUCCESS_END"});
    d.SetLanguage("EN");
    return d;
}

TEST(WindowTexts, SerialDialogTextsOnARealDialog)
{
    StartOffscreenApplication();
    // The texts given here differ from the dictionary's, so a control that was not written would
    // show up in the checks below.
    const DialogTemplate tmpl{312, 268, 111, WS_POPUP | WS_CAPTION, "resource caption",
                              {{1005, ControlKind::Button, 29, 10, 210, 67, 0, "group"},
                               {1006, ControlKind::Static, 54, 39, 54, 12, 0, "label"},
                               {1001, ControlKind::Button, 57, 85, 53, 17, 0, "b1"},
                               {1002, ControlKind::Button, 159, 85, 53, 17, 0, "b2"}}};
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(tmpl, nullptr));
    ApplyDialogTexts(Sample(), kSerialDialogTexts, DialogTextSetter(&dialog));
    EXPECT_EQ(dialog.GetWindowText(), "Serial Port Settings");
    EXPECT_EQ(dialog.GetDlgItemText(1005), "Serial Port Settings:");
    EXPECT_EQ(dialog.GetDlgItemText(1006), "Serial port:");
    EXPECT_EQ(dialog.GetDlgItemText(1001), "OK");
    // A missing key still overwrites the control: the button loses its "b2" and ends up blank.
    EXPECT_EQ(dialog.GetDlgItemText(1002), "");  // "cancel" is not in this dictionary
    dialog.DestroyWindow();
}

TEST(WindowTexts, MessageBoxByKeyReachesTheWindowsLayer)
{
    StartOffscreenApplication();
    // Must be in place with its answer before the message box is asked for, so that the call
    // returns IDOK without a user.
    uitest::MessageBoxRecorder recorder;
    recorder.Answer(IDOK);
    EXPECT_EQ(LangMessageBox(Sample(), "err_set_com", "note", MB_ICONWARNING, WindowMessageBox(nullptr)), IDOK);
    const auto requests = recorder.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, "The serial port is not open.");
    EXPECT_EQ(requests[0].caption, "Note");
    EXPECT_EQ(requests[0].type, MB_ICONWARNING);
}

}  // namespace
}  // namespace korvane
