/*
 * Makes the window fonts for the dictionary's language on demand and hands out plain pointers to
 * them. A request picks a font description by language and height, finds its slot in one
 * process-wide set and creates the font there on first use. Later requests get the same object,
 * which the set keeps owning.
 */
#include "app/lang_font_objects.h"

#include <array>
#include <memory>
#include <string>

#include "dictionary/dictionary_files.h"
#include "dictionary/lang_fonts.h"
#include "platform/ui/app.h"
#include "platform/ui/wnd.h"

namespace korvane {

namespace {

struct FontSet {
    std::array<std::unique_ptr<CFont>, 10> fonts;

    CFont* Get(const LangFontSpec& spec) {
        const auto all = AllLangFonts();
        for (std::size_t i = 0; i < all.size() && i < fonts.size(); ++i) {
            // The match is by address, so spec must be an element of the AllLangFonts table; a
            // copy with equal values would end in nullptr.
            if (&all[i] != &spec) continue;
            if (!fonts[i]) {
                auto font = std::make_unique<CFont>();
                const std::string face(spec.face);
                font->CreateFont(spec.height, spec.width, spec.escapement, spec.orientation, spec.weight,
                                 spec.italic, spec.underline, spec.strikeOut, static_cast<BYTE>(spec.charSet), 0, 0,
                                 0, static_cast<BYTE>(spec.pitchAndFamily), face.c_str());
                fonts[i] = std::move(font);
            }
            return fonts[i].get();
        }
        return nullptr;
    }
};

}  // namespace

CFont* HostLangFont(int height) {
    // Fonts belong to the UI thread, like the windows that use them.
    static FontSet* set = new FontSet;  // lives as long as the windows may
    CFont* font = nullptr;
    // The lambda writes a local by reference, so the result counts on this call returning only
    // after the lambda has run.
    RunOnUiThread([&] { font = set->Get(GetLangFontSpec(GetLanguage() == "EN", height)); });
    return font;
}

void SetLangFontOn(CWnd* window, std::initializer_list<int> ids, int height) {
    CFont* font = HostLangFont(height);
    if (!window || !font) return;
    for (int id : ids)
        if (CWnd* control = window->GetDlgItem(id)) control->SetFont(font, TRUE);
}

}  // namespace korvane
