// Checks of a page's screenshot: what the picture shows, not only that a
// file was written.  The page is rendered to the PNG (kept for a reader),
// the file is read back, and each control named is checked as a user sees
// it: shown, with its text and enabled state, and drawn in the picture (the
// ink of its text or picture differs from the background around it).
#pragma once

#include "platform/ui/wnd.h"

#include <optional>
#include <string>
#include <vector>

namespace screen_check {

struct Shown {
    int id = 0;
    // The control's text, exactly; none: any text but an empty one.
    std::optional<std::string> text = {};
    std::optional<bool> enabled = {};  // checked when given
};

// A picture read back from a PNG file (0xRRGGBB, row by row).
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned> rgb;
    bool Empty() const { return width <= 0 || height <= 0; }
    unsigned At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

Picture ReadPng(const std::string& path);

// The rectangle of `control` in a rendering of `page` (the page's own
// coordinates).
CRect PlaceIn(CWnd* page, CWnd* control);

// Pixels inside `area` (a few pixels in from its edges, so that a frame
// alone does not count) whose colour is far from the area's most common
// one: the ink of a text, the lines of a picture.
int InkIn(const Picture& picture, const CRect& area);

// Pixels inside `area` (as InkIn takes it) of a colour near `rgb` (0xRRGGBB).
int PixelsNear(const Picture& picture, const CRect& area, unsigned rgb);

// The number of different colours inside `area`.
int ColoursIn(const Picture& picture, const CRect& area);

// The controls of `ids` that `page` has and shows with a text, each with
// the text it holds: for a check that what they hold is drawn.
std::vector<Shown> HeldTexts(CWnd* page, const std::vector<int>& ids);

// Renders `page` to `path`, reads the picture back and checks each control
// of `shown` (looked up below `page`): shown, its text, its enabled state
// where given, and, when its text is not empty, drawn in the picture (its
// place in the picture holds ink).
// The picture itself must not be one colour.  Returns the picture for
// further checks (empty when it could not be written or read).
Picture ExpectShot(CWnd* page, const std::string& path, const std::vector<Shown>& shown);

}  // namespace screen_check
