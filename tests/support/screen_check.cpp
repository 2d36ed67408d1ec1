// The picture is read back with Qt's image reader: this file is the tests'
// one Qt adapter for pictures, so the page tests need no Qt header.
#include "screen_check.h"

#include "platform/ui/test_tools.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <map>
#include <set>

namespace screen_check {

namespace {

// How far two colours lie apart: the sum of the channels' differences.
int Distance(unsigned a, unsigned b) {
    // From 0 for equal colours to 765 for black against white; 0x102030 against 0x112233 gives 1 +
    // 2 + 3 = 6.
    int d = 0;
    for (const int shift : {0, 8, 16})
        d += std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu));
    return d;
}

// The part of `area` inside the picture, a few pixels in from its edges
// where it is large enough to leave some.
CRect Inner(const Picture& picture, const CRect& area) {
    CRect r = area;
    // Both sides must exceed 10: an 11x11 area shrinks to 5x5, while a 100x10 one keeps its edges.
    const int inset = (r.Width() > 10 && r.Height() > 10) ? 3 : 0;
    // Clipping keeps the callers' loops within the pixels, since Picture::At checks no bounds. An
    // area wholly outside ends with a width or height of zero or less, and those loops then visit
    // nothing.
    r.left = std::max<LONG>(r.left + inset, 0);
    r.top = std::max<LONG>(r.top + inset, 0);
    r.right = std::min<LONG>(r.right - inset, picture.width);
    r.bottom = std::min<LONG>(r.bottom - inset, picture.height);
    return r;
}

// The ink an area needs to count as drawn: a few glyph strokes.
constexpr int kDrawn = 6;
// Inclusive, over the three channels together: a grey 30 steps from the background in each channel
// just counts as ink.
constexpr int kFarColour = 90;
// Inclusive as well: 20 steps off in each channel is still near.
constexpr int kNearColour = 60;

}  // namespace

Picture ReadPng(const std::string& path) {
    Picture p;
    QImage image;
    // A file that does not load gives the 0x0 picture, which callers recognise by Empty().
    if (!image.load(QString::fromStdString(path), "PNG")) return p;
    // One pixel format whatever the PNG holds; the mask below drops the top byte, so that values
    // compare as plain 0xRRGGBB.
    image = image.convertToFormat(QImage::Format_RGB32);
    p.width = image.width();
    p.height = image.height();
    p.rgb.reserve(static_cast<std::size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.rgb.push_back(image.pixel(x, y) & 0xFFFFFFu);
    return p;
}

// Both rectangles come in screen coordinates, so taking off the page's corner leaves page
// coordinates: a page at (100,50) and a control at (130,70) give (30,20).
CRect PlaceIn(CWnd* page, CWnd* control) {
    CRect outer, inner;
    page->GetWindowRect(&outer);
    control->GetWindowRect(&inner);
    inner.OffsetRect(-outer.left, -outer.top);
    return inner;
}

int InkIn(const Picture& picture, const CRect& area) {
    const CRect r = Inner(picture, area);
    if (r.Width() <= 0 || r.Height() <= 0) return 0;
    // Two passes: the first counts each exact colour to find the background, the second adds up
    // the colours far from it. With 1200 white pixels, 100 black and 16 of 0xF0F0F0 (distance 45),
    // the ink is 100.
    std::map<unsigned, int> counts;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) ++counts[picture.At(x, y)];
    unsigned background = 0;
    // Below any count, so the first colour is always taken; on a tie the lower colour value stays,
    // as the map runs in ascending order.
    int most = -1;
    for (const auto& [colour, n] : counts)
        if (n > most) {
            most = n;
            background = colour;
        }
    int ink = 0;
    for (const auto& [colour, n] : counts)
        if (Distance(colour, background) >= kFarColour) ink += n;
    return ink;
}

int PixelsNear(const Picture& picture, const CRect& area, unsigned rgb) {
    const CRect r = Inner(picture, area);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (Distance(picture.At(x, y), rgb) <= kNearColour) ++n;
    return n;
}

int ColoursIn(const Picture& picture, const CRect& area) {
    const CRect r = Inner(picture, area);
    // Exact values, with no tolerance: the blended shades at the edges of smoothed text each count
    // as a colour.
    std::set<unsigned> colours;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) colours.insert(picture.At(x, y));
    return static_cast<int>(colours.size());
}

std::vector<Shown> HeldTexts(CWnd* page, const std::vector<int>& ids) {
    std::vector<Shown> shown;
    for (const int id : ids) {
        CWnd* control = uitest::FindControl(page, id);
        // Absent or hidden controls are passed over without a failure, so one list of ids can
        // serve pages in different states.
        if (control == nullptr || !uitest::IsShown(control)) continue;
        std::string text = uitest::ReadText(control);
        // `enabled` stays unset, so ExpectShot does not check it for these entries.
        if (!text.empty()) shown.push_back({.id = id, .text = std::move(text)});
    }
    return shown;
}

Picture ExpectShot(CWnd* page, const std::string& path, const std::vector<Shown>& shown) {
    // EXPECT with an explicit return, here and below, because gtest's ASSERT macros cannot be used
    // in a function that returns a value.
    EXPECT_NE(page, nullptr) << "no page to render";
    if (page == nullptr) return {};
    EXPECT_TRUE(uitest::RenderToPng(page, path)) << path;
    Picture picture = ReadPng(path);
    EXPECT_FALSE(picture.Empty()) << "the picture could not be read back: " << path;
    if (picture.Empty()) return picture;
    // At least three different colours are required, so a bare two-colour picture fails too.
    EXPECT_GT(ColoursIn(picture, CRect(0, 0, picture.width, picture.height)), 2) << "a blank picture: " << path;
    for (const Shown& s : shown) {
        // Names the control in each failure reported during this round of the loop.
        SCOPED_TRACE("control " + std::to_string(s.id) + (s.text ? " \"" + *s.text + "\"" : std::string()));
        CWnd* control = uitest::FindControl(page, s.id);
        EXPECT_NE(control, nullptr);
        // The remaining checks need the control; the other entries are still checked.
        if (control == nullptr) continue;
        EXPECT_TRUE(uitest::IsShown(control));
        const std::string text = uitest::ReadText(control);
        if (s.text) EXPECT_EQ(text, *s.text);
        else EXPECT_FALSE(text.empty()) << "a text is shown";
        if (s.enabled) EXPECT_EQ(uitest::IsEnabled(control), *s.enabled);
        const CRect place = PlaceIn(page, control);
        // right and bottom are exclusive edges, so a control may end exactly at the picture's
        // border.
        EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.right <= picture.width &&
                    place.bottom <= picture.height)
            << "outside the page: " << place.left << "," << place.top << " " << place.Width() << "x" << place.Height();
        // Judged by the text the control holds now, not the expected one; a control without text
        // need not show ink.
        if (!text.empty()) EXPECT_GE(InkIn(picture, place), kDrawn) << "nothing drawn where the control is";
    }
    return picture;
}

}  // namespace screen_check
