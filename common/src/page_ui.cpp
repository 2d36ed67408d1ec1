/*
 * Connects the host link to the window system and gives pages their message boxes, translated
 * texts and fonts. Message boxes are built from texts looked up through the link and end in
 * ShowMessageBox. Fonts are created once, kept for the life of the program and handed out as plain
 * pointers, so callers must not delete them.
 */
#include "common/page_ui.h"

#include <array>
#include <cassert>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "common/link_errors.h"
#include "platform/fault_log.h"
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/wnd.h"

namespace page {

namespace {

constexpr std::array<int, 4> kFontHeights{12, 14, 16, 18};
constexpr const char* kChineseFace = "宋体";
constexpr const char* kEnglishFace = "Times New Roman";
constexpr int kChineseDefaultHeight = 14;
constexpr int kEnglishDefaultHeight = 16;

// Entry i of either array has the height kFontHeights[i]; FontOf relies on this shared index to
// find a font.
struct PageFonts {
    std::array<CFont, 4> chinese;
    std::array<CFont, 4> english;
    PageFonts() {
        for (std::size_t i = 0; i < kFontHeights.size(); ++i) Make(chinese[i], kFontHeights[i], kChineseFace);
        for (std::size_t i = 0; i < kFontHeights.size(); ++i) Make(english[i], kFontHeights[i], kEnglishFace);
    }
    static void Make(CFont& font, int height, const char* face) {
        font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
    }
};

PageFonts& Fonts() {
    static PageFonts fonts;
    return fonts;
}

// A height outside the table is looked up again as the fallback, so the fallback must itself be in
// kFontHeights or the recursion would not end. For example, 15 with fallback 14 returns the second
// font.
CFont* FontOf(std::array<CFont, 4>& set, int height, int fallback) {
    for (std::size_t i = 0; i < kFontHeights.size(); ++i)
        if (kFontHeights[i] == height) return &set[i];
    return FontOf(set, fallback, fallback);
}

}  // namespace

void InstallWindowHooks(HostLink& link) {
    HostLinkHooks hooks;
    hooks.setCursor = [](bool busy) {
        if (busy) BeginWaitCursor();
        else EndWaitCursor();
    };
    // The link carries the owner window as an integer, and it becomes a window handle again only
    // here.
    hooks.messageBox = [](std::intptr_t owner, const std::string& text, const std::string& caption, unsigned type) {
        return ShowMessageBox(MessageBoxRequest{reinterpret_cast<HWND>(owner), text, caption, type});
    };
    link.SetHooks(std::move(hooks));
}

int LangMessageBox(HostLink& link, HWND owner, std::string_view textKey, std::string_view captionKey, UINT type) {
    return ShowMessageBox(MessageBoxRequest{owner, link.GetLangText(textKey), link.GetLangText(captionKey), type});
}

int ShowFailureBox(HostLink& link, HWND owner, std::string_view text, std::string_view caption, UINT type) {
    const std::string shown = FailureBoxText(link, text, LastCommandOutcome(link));
    return ShowMessageBox(MessageBoxRequest{owner, shown, std::string(caption), type});
}

int MissingMessageBox(HostLink& link, HWND owner, std::string_view page, std::string_view message) {
    std::string what = std::string(page) + " asked for a message its table does not hold: ";
    what += message;
    // Logged before the assert, because a debug build stops there. With asserts disabled the user
    // still gets a general error box in place of the message.
    korvane::LogFault("page message table", what);
    assert(!"a page asked for a message its table does not hold");
    return LangMessageBox(link, owner, "err_missing_message", "error", MB_ICONERROR);
}

void SetDlgItemLangText(HostLink& link, CWnd& dialog, int id, std::string_view key, LookupMode mode) {
    dialog.SetDlgItemText(id, link.GetLangText(key, mode));
}

// The first call to Fonts builds the whole set, so calling this early moves that cost away from
// the first page.
void CreatePageFonts() { Fonts(); }

// No font has height -1, so this selects the default: 16 for English, 14 for any other language.
CFont* GetLangFontSet(const HostLink& link) { return GetLangFont(link, -1); }

CFont* GetLangFont(const HostLink& link, int height) {
    if (link.GetLanguageCode() == "EN") return FontOf(Fonts().english, height, kEnglishDefaultHeight);
    return FontOf(Fonts().chinese, height, kChineseDefaultHeight);
}

CFont* GetChineseFont(int height) { return FontOf(Fonts().chinese, height, kChineseDefaultHeight); }

CFont* GetNamedFont(const char* face, int height, int weight) {
    static std::mutex lock;
    static std::map<std::tuple<std::string, int, int>, std::unique_ptr<CFont>> fonts;
    std::lock_guard guard(lock);
    // Holding each font through a unique_ptr keeps the returned pointer valid while the map grows.
    // The lock covers lookup and creation together, so two threads asking for the same face,
    // height and weight get one font.
    std::unique_ptr<CFont>& font = fonts[{face != nullptr ? face : "", height, weight}];
    if (!font) {
        font = std::make_unique<CFont>();
        font->CreateFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face != nullptr ? face : kChineseFace);
    }
    return font.get();
}

}  // namespace page
