// What the windows layer leaves until it is needed, and what the user sees
// once it is: a static's picture until the static shows or is drawn, a combo
// box's drop-down list until it drops down, and picture files read in the
// format their name says (with a misnamed file still read).
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QTemporaryDir>

#include <memory>

#include "platform/ui/qt_adapter.h"
#include "ui_test_support.h"

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace deferred_setup_test {

enum : int { kPicture = 3101, kCombo };

const DialogTemplate kTemplate{
    710, 200, 120, WS_POPUP, "Deferred",
    {
        {kPicture, ControlKind::Static, 10, 10, 30, 20, SS_BITMAP, ""},
        {kCombo, ControlKind::ComboBox, 10, 40, 80, 80, CBS_DROPDOWNLIST, ""},
    }};

constexpr COLORREF kBannerColour = RGB(0, 90, 160);   // the compiled-in picture 4242

class DeferredSetupTest : public UiTest {};

TEST_F(DeferredSetupTest, AHiddenStaticDrawsItsPictureOnceShownEvenWithTheBitmapGone) {
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kTemplate, nullptr));
    CStatic picture;
    ASSERT_TRUE(picture.SubclassDlgItem(kPicture, &dialog));
    auto banner = std::make_unique<CBitmap>();
    ASSERT_TRUE(banner->LoadBitmap(4242));
    picture.SetBitmap(banner->GetSafeHandle());
    EXPECT_EQ(picture.GetBitmap(), banner->GetSafeHandle());
    banner.reset();   // its owner lets it go before the page shows
    dialog.ShowWindow(SW_SHOW);
    PumpMessages();
    EXPECT_EQ(uitest::PixelAt(&picture, CPoint(2, 2)), kBannerColour);
    dialog.DestroyWindow();
}

TEST_F(DeferredSetupTest, TheLastPictureGivenIsTheOneDrawnAndNoneClearsIt) {
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kTemplate, nullptr));
    CStatic picture;
    ASSERT_TRUE(picture.SubclassDlgItem(kPicture, &dialog));
    CBitmap banner;
    ASSERT_TRUE(banner.LoadBitmap(4242));
    CBitmap black;
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    ASSERT_TRUE(black.CreateCompatibleBitmap(&memory, 3, 2));
    picture.SetBitmap(banner.GetSafeHandle());
    picture.SetBitmap(black.GetSafeHandle());
    // Drawn without being shown (a rendering of the page): the picture is there.
    EXPECT_EQ(uitest::PixelAt(&picture, CPoint(2, 2)), RGB(0, 0, 0));
    picture.SetBitmap(banner.GetSafeHandle());
    dialog.ShowWindow(SW_SHOW);
    PumpMessages();
    EXPECT_EQ(uitest::PixelAt(&picture, CPoint(2, 2)), kBannerColour);
    picture.SetBitmap(nullptr);
    PumpMessages();
    EXPECT_NE(uitest::PixelAt(&picture, CPoint(2, 2)), kBannerColour);
    dialog.DestroyWindow();
}

TEST_F(DeferredSetupTest, APictureFileNamedForAnotherFormatStillLoads) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString misnamed = folder.filePath("banner.bmp");   // PNG bytes
    ASSERT_TRUE(QFile::copy(":/bitmaps/4242.png", misnamed));
    CBitmap banner;
    ASSERT_TRUE(banner.LoadFromFile(misnamed.toUtf8().constData()));
    EXPECT_EQ(banner.GetSize(), CSize(6, 4));
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* old = memory.SelectObject(&banner);
    EXPECT_EQ(memory.GetPixel(2, 2), kBannerColour);
    memory.SelectObject(old);
}

TEST_F(DeferredSetupTest, AComboListBuiltWhenItDropsDownHasTheFontTheBoxWasGiven) {
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kTemplate, nullptr));
    CComboBox combo;
    ASSERT_TRUE(combo.SubclassDlgItem(kCombo, &dialog));
    combo.AddString("one");
    combo.AddString("two");
    CFont large;
    ASSERT_TRUE(large.CreatePointFont(200, "Arial"));
    combo.SetFont(&large);
    auto* box = qobject_cast<QComboBox*>(uiqt::WidgetOf(&combo));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly), nullptr)
        << "a font alone builds no drop-down list";
    dialog.ShowWindow(SW_SHOW);
    PumpMessages();
    box->showPopup();
    PumpMessages();
    EXPECT_EQ(box->view()->font().pixelSize(), box->font().pixelSize());
    EXPECT_EQ(box->view()->font().families(), box->font().families());
    box->hidePopup();
    dialog.DestroyWindow();
}

}  // namespace deferred_setup_test
