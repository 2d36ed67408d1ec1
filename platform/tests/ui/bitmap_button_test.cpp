// The picture button: the picture of each state is the one drawn, a missing
// one falls back to the up picture, and the button takes its picture's size.
#include "platform/ui/bitmap_button.h"

#include <functional>

#include "ui_test_support.h"

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace bitmap_button_test {

enum : int { kPicture = 4400, kPlain, kOther };

const DialogTemplate kTemplate{
    4400, 200, 100, WS_POPUP, "Pictures",
    {
        {kPicture, ControlKind::Button, 10, 10, 40, 30, 0, "x"},
        {kPlain, ControlKind::Button, 60, 10, 40, 30, 0, "y"},
        {kOther, ControlKind::Button, 110, 10, 40, 12, 0, "z"},
    }};

class CPictureDlg : public CDialog {
public:
    CBitmapButton picture;
    CBitmapButton plain;
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Control(dx, kPicture, picture);
        DDX_Control(dx, kPlain, plain);
    }
};

class BitmapButtonTest : public UiTest {};

TEST_F(BitmapButtonTest, DrawsThePictureOfItsState) {
    CPictureDlg dialog;
    ShowModeless(dialog, kTemplate);
    // Up, pressed and disabled pictures; the focused one falls back to up.
    ASSERT_TRUE(dialog.picture.LoadBitmaps(nullptr, 4301, 4302, 0, 4304));
    dialog.picture.SizeToContent();
    PumpMessages();
    CRect rect;
    dialog.picture.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 10);
    EXPECT_EQ(rect.Height(), 14);
    dialog.ScreenToClient(&rect);
    const CPoint inside(rect.left + 5, rect.top + 7);

    struct Step {
        const char* what;
        std::function<void()> act;
        CBitmapButton::Face face;
        COLORREF colour;
    };
    const Step steps[] = {
        {"up", [&] { dialog.GetDlgItem(kOther)->SetFocus(); }, CBitmapButton::Face::Up, RGB(200, 0, 0)},
        {"pressed", [&] { dialog.picture.SetState(TRUE); }, CBitmapButton::Face::Down, RGB(0, 200, 0)},
        {"released", [&] { dialog.picture.SetState(FALSE); }, CBitmapButton::Face::Up, RGB(200, 0, 0)},
        {"focused", [&] { dialog.picture.SetFocus(); }, CBitmapButton::Face::Focus, RGB(200, 0, 0)},
        {"disabled", [&] { dialog.picture.EnableWindow(FALSE); }, CBitmapButton::Face::Disabled, RGB(0, 0, 200)},
        {"enabled", [&] { dialog.picture.EnableWindow(TRUE); }, CBitmapButton::Face::Up, RGB(200, 0, 0)},
    };
    for (const Step& s : steps) {
        s.act();
        PumpMessages();
        EXPECT_EQ(dialog.picture.ShownFace(), s.face) << s.what;
        EXPECT_EQ(uitest::PixelAt(&dialog, inside), s.colour) << s.what;
    }
    // A click still reaches the dialog as a command.
    EXPECT_TRUE(uitest::Click(&dialog.picture));
    dialog.DestroyWindow();
}

TEST_F(BitmapButtonTest, MissingPicturesAreReported) {
    CPictureDlg dialog;
    ShowModeless(dialog, kTemplate);
    EXPECT_FALSE(dialog.plain.LoadBitmaps(nullptr, 4999)) << "no up picture";
    EXPECT_FALSE(dialog.plain.LoadBitmaps(nullptr, 4301, 4998)) << "a numbered pressed picture missing";
    dialog.DestroyWindow();
}

}  // namespace bitmap_button_test
