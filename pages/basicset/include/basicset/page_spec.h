// What a basic settings plug-in gives the page dialog besides its variant:
// the dialog template, the control texts, the font and label lists, and the
// few selection handlers that only it has.  One PageSpec a plug-in, built
// once and kept for the module's life.
#pragma once

#include "basicset/frame.h"
#include "common/page_dlg.h"
#include "platform/ui/dialog.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace basicset {

class CBasicSetDlg;

// A control's text: a dictionary key (or, in the plug-ins with built-in
// texts, a key of PageSpec::builtInTexts); labels get ":" appended.
enum class TextMode { Plain, Label };
struct ControlText {
    int id;
    const char* key;
    TextMode mode = TextMode::Label;
};

struct PageSpec {
    const Variant* variant = nullptr;
    DialogTemplate dialog;
    std::vector<ControlText> texts;
    // Texts by key that the plug-in carries itself instead of taking them
    // from the dictionary (control texts, message texts and captions).
    std::map<std::string, std::string> builtInTexts;
    std::vector<int> fontControls;
    std::vector<int> labelControls;  // drawn on the page background
    UINT jobDoneMessage = page::WM_JOB_DONE;
    // A combo box's own selection handler, run after the focus moved to
    // Write (dependent controls).
    std::map<int, std::function<void(CBasicSetDlg&)>> onSelection;
    // A button of the variant's own (besides Read, Write, backup, restore
    // and re-enter).
    std::map<int, std::function<void(CBasicSetDlg&)>> onButton;
    // Called at the end of OnInitDialog (extra set-up of a variant).
    std::function<void(CBasicSetDlg&)> onInit;
    // Called at the end of ShowDeviceData (what a variant shows besides the
    // bound controls' values).
    std::function<void(CBasicSetDlg&)> onShow{};
    // The static that takes the page title when the host enters the page.
    int titleControl = 12019;
    // Caption of the build identifier box (third right double-click).
    const char* buildBoxCaption = "Note";
    // Whether the page fills its background itself on WM_PAINT (the pages
    // without that entry leave the dialog's own painting).
    bool paintsBackground = true;
};

// --- layout ---------------------------------------------------------------
// Most pages are a title, a reference rule, then sections of labelled rows
// stacked down the page, the backup and restore rows, and Read and Write at
// the foot.  PageLayout builds that template; a plug-in may add controls of
// its own afterwards.

struct LayoutRow {
    int label;                 // static caption on the left (0: none)
    int control;               // the value control
    ControlKind kind = ControlKind::ComboBox;
    int unitText = 0;          // static after the control (0: none)
    const char* unitInitial = "";
    int unitWidth = 60;        // dialog units; it ends at the page's right margin at the latest
    DWORD style = 0;           // extra style of the control
};

struct LayoutSection {
    int groupLabel;            // the section's caption (0: none)
    std::vector<LayoutRow> rows;
    int ruleBelow = 0;         // one-pixel rule under the section (0: none)
};

struct ButtonRow {
    int label;                 // caption on the left
    int button;
    int explanation;           // static on the right (0: none)
};

struct LayoutIds {
    UINT dialogId = 12000;
    int title = 12019;
    int referenceRule = 12048;
    int readButton = 12012;
    int writeButton = 12013;
    int enterFailedNote = 3016;
    int reEnterButton = 3015;
};

// The page's size in dialog units.
constexpr int kPageWidth = 686;
constexpr int kPageHeight = 512;

// A static text of a row (a label, a section heading, a unit or a note) that
// starts at dialog unit row `y`.  Its box holds one line of the page font
// in either language, Chinese characters drawn from the fallback face
// included: those stand a pixel taller than the English face's own line.
ControlTemplate RowText(int id, int x, int y, int cx, const char* text = "", DWORD style = 0);

DialogTemplate LayoutPage(const LayoutIds& ids, const std::vector<LayoutSection>& sections,
                          const std::vector<ButtonRow>& buttonRows, int ruleAboveButtons = 0);

}  // namespace basicset
