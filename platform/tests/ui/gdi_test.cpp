// Painting: a window that paints itself through a memory context, fonts by
// face name, text measuring and bitmaps.
#include <fstream>

#include "platform/ui/gdi.h"
#include "platform/ui/resources.h"
#include "ui_test_support.h"

namespace {

// Paints a green line and a red filled rectangle into an off-screen bitmap,
// then copies it to the window, as the trend graph does.
class CBufferedView : public CWnd {
public:
    // Counts calls of OnPaint, so the test can tell that the window was really asked to paint.
    int paints = 0;
protected:
    void OnPaint() {
        ++paints;
        // Constructing this context begins the paint and marks the window as up to date; its
        // destructor ends the paint. Without it the window would keep being asked to paint.
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap bitmap;
        // The bitmap is as large as the client area, so the copy at the end covers every pixel of
        // the window.
        bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
        CBitmap* previous = memory.SelectObject(&bitmap);
        memory.FillSolidRect(client, RGB(28, 28, 49));
        CPen green(PS_SOLID, 1, RGB(0, 255, 0));
        CPen* oldPen = memory.SelectObject(&green);
        const POINT line[] = {{0, 10}, {50, 10}, {99, 10}};
        // The line runs along y = 10 from x = 0 towards 99, which is why the test finds green at
        // (70, 10), on the second segment.
        memory.Polyline(line, 3);
        // The green pen is destroyed before the memory context, so it must be selected out first.
        // The same goes for the bitmap at the end.
        memory.SelectObject(oldPen);
        CBrush red(RGB(255, 0, 0));
        // The right and bottom edges are not filled, so this covers 20 to 39 both ways, and (30,
        // 30) is well inside.
        memory.FillRect(CRect(20, 20, 40, 40), &red);
        EXPECT_EQ(memory.GetPixel(30, 30), RGB(255, 0, 0));
        // Without this the text would bring its own background box and cover part of the dark
        // fill.
        memory.SetBkMode(TRANSPARENT);
        memory.SetTextColor(RGB(255, 255, 255));
        memory.TextOut(50, 50, "20.000");
        dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
        memory.SelectObject(previous);
    }
    // OnPaint covers the whole client area, so erasing first would add only flicker.
    BOOL OnEraseBkgnd(CDC*) { return FALSE; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBufferedView, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

const DialogTemplate kHost{1, 200, 150, WS_POPUP, "Paint", {{24005, ControlKind::Static, 10, 10, 60, 20, SS_LEFT, ""}}};

using GdiTest = UiTest;

TEST_F(GdiTest, MemoryContextPaintsThroughToTheWindow) {
    CDialog host;
    ShowModeless(host, kHost);
    // Put the view where the placeholder was, as CreateFromStatic does.
    CWnd* placeholder = host.GetDlgItem(24005);
    // The rectangle must be read before the placeholder is destroyed. It comes in screen
    // coordinates and is converted, because a child window is placed in its parent's client
    // coordinates.
    CRect r;
    placeholder->GetWindowRect(&r);
    host.ScreenToClient(&r);
    // This frees the id 24005 for the view, so the lookup below can find only the new window.
    placeholder->DestroyWindow();
    CBufferedView view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(r.left, r.top, r.left + 100, r.top + 80),
                              &host, 24005));
    EXPECT_EQ(host.GetDlgItem(24005), &view);
    EXPECT_EQ(uitest::PixelAt(&view, CPoint(30, 30)), RGB(255, 0, 0));
    EXPECT_EQ(uitest::PixelAt(&view, CPoint(70, 10)), RGB(0, 255, 0));
    // This point lies below the line and left of the rectangle and the text, so it shows the plain
    // fill.
    EXPECT_EQ(uitest::PixelAt(&view, CPoint(5, 70)), RGB(28, 28, 49));
    EXPECT_GT(view.paints, 0);
    EXPECT_TRUE(view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW));
}

TEST_F(GdiTest, FontsResolveByFaceAndHeight) {
    EXPECT_EQ(ResolveFontFamily("宋体"), "WenQuanYi Micro Hei");
    EXPECT_EQ(ResolveFontFamily("黑体"), "WenQuanYi Micro Hei");
    EXPECT_NE(ResolveFontFamily("Times New Roman"), "");
    EXPECT_NE(ResolveFontFamily("Arial"), ResolveFontFamily("Times New Roman"));
    EXPECT_NE(ResolveFontFamily("no such face"), "");

    CFont small, large;
    // A positive height means the whole cell and a negative one the characters alone, so -28 gives
    // a font more than twice as tall as this one.
    ASSERT_TRUE(small.CreateFont(14, 0, 0, 0, 100, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
    ASSERT_TRUE(large.CreateFont(-28, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体"));
    LOGFONT lf;
    ASSERT_GT(large.GetLogFont(&lf), 0);
    // The font reports the face that was asked for, not the family it resolves to.
    EXPECT_STREQ(lf.lfFaceName, "宋体");
    EXPECT_EQ(lf.lfWeight, FW_BOLD);

    CDC dc;
    dc.SelectObject(&small);
    const CSize smallSize = dc.GetTextExtent("主变量");
    dc.SelectObject(&large);
    const CSize largeSize = dc.GetTextExtent("主变量");
    EXPECT_GT(smallSize.cx, 0);
    EXPECT_GT(largeSize.cx, smallSize.cx);
    EXPECT_GT(largeSize.cy, smallSize.cy);
    CRect calc(0, 0, 1000, 0);
    // DT_CALCRECT measures without drawing, and the return value is the text height. The large
    // font is still selected, so one line is as high as the text measured above, whatever its
    // letters.
    EXPECT_EQ(dc.DrawText("PV", &calc, DT_CALCRECT | DT_SINGLELINE), largeSize.cy);
    EXPECT_GT(calc.Width(), 0);
}

TEST_F(GdiTest, CompiledInImagesAreFoundByNumber) {
    EXPECT_EQ(FindBitmapResource(4242), ":/bitmaps/4242.png");
    CBitmap banner;
    ASSERT_TRUE(banner.LoadBitmap(4242));
    EXPECT_EQ(banner.GetSize(), CSize(6, 4));
    CDC memory;
    // A bitmap's pixels can be read only through a context it is selected into.
    memory.CreateCompatibleDC(nullptr);
    CBitmap* old = memory.SelectObject(&banner);
    EXPECT_EQ(memory.GetPixel(2, 2), RGB(0, 90, 160));
    memory.SelectObject(old);
    HCURSOR cursor = LoadCursor(nullptr, 12001);   // the program's own cursor
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(CursorId(cursor), 12001u);
}

TEST_F(GdiTest, NumberedBitmapsComeFromTheRegistry) {
    // A 3 x 2 image written on the spot stands for a compiled-in resource.
    CBitmap canvas;
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    ASSERT_TRUE(canvas.CreateCompatibleBitmap(&memory, 3, 2));
    EXPECT_EQ(canvas.GetSize(), CSize(3, 2));
    // The same number goes through three steps whose order matters: unknown, registered with a
    // path, then loaded. Registering does not look at the file, so the lookup succeeds while the
    // load still fails.
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(987654));
    EXPECT_EQ(FindBitmapResource(987654), "");
    RegisterBitmapResource(987654, "/nonexistent/banner.png");
    EXPECT_EQ(FindBitmapResource(987654), "/nonexistent/banner.png");
    EXPECT_FALSE(missing.LoadBitmap(987654));   // a missing file loads nothing, and says so
    EXPECT_EQ(missing.GetSafeHandle(), nullptr);
    EXPECT_EQ(LoadCursor(nullptr, 4711), nullptr);
    EXPECT_EQ(CursorId(LoadCursor(nullptr, IDC_WAIT)), IDC_WAIT);
}

}  // namespace
