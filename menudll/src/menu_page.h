// The pages of the device menu library: each a dialog shown inside the
// host's main view, created on its first display and kept (hidden) until
// TerminalDll.  ShowPage hides every page first (stopping what the pages
// left running), then runs the page's entry read and shows it at (165, 62)
// of the view, inside the library's page area (a child of the view at its
// origin, sized to the shown page's controls).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls.h"
#include "request.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"

namespace h7e2c {

inline constexpr int kPageX = 165, kPageY = 62;
inline constexpr UINT kBackgroundBitmap = 19022;
inline constexpr UINT kEditCursor = 19071, kPageCursor = 19031;

class CMenuPage : public CDialog {
public:
    explicit CMenuPage(const DialogTemplate& dialogTemplate) : CDialog(dialogTemplate) {}
    void ShowPage();
    bool HasWindow() const { return GetSafeHwnd() != nullptr; }
    // What a page stops when another is chosen (the key test's
    // StopKeyTest); run for every page that has a window, so it must do
    // nothing when nothing runs; nothing by default.
    virtual void Leave() {}
    // How HideAllPages hides it: only when visible, or always moved back
    // to its place and hidden.
    virtual bool MovedWhenHidden() const { return false; }

protected:
    // The page's own entry steps: read the instrument, fill the controls.
    virtual void Enter() = 0;
    BOOL OnInitDialog() override;
    // The labels in the page style, the editable controls (cursor 19071).
    virtual std::vector<int> Labels() const { return {}; }
    virtual std::vector<int> TitleLabels() const { return {}; }
    virtual std::vector<int> EditableControls() const { return {}; }

    BOOL OnEraseBkgnd(CDC* dc);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    BOOL PreTranslateMessage(MSG* msg) override;
    DECLARE_MESSAGE_MAP()

protected:
    // Control helpers.
    std::string Text(int id) const { return GetDlgItemText(id); }
    void SetText(int id, const std::string& text) { SetDlgItemText(id, text); }
    CComboBox* Combo(int id) const { return dynamic_cast<CComboBox*>(GetDlgItem(id)); }
    int Selected(int id) const;
    void Select(int id, int index);
    void FillCombo(int id, std::initializer_list<const char*> entries);
    void EnableControls(std::initializer_list<int> ids, bool enable);
    void OnOK() override {}
    void OnCancel() override {}

    std::vector<std::unique_ptr<CColorStaticST>> labels_;
};

// One command of a sequence: its number and request.
struct Step {
    int command;
    HartRequest request;
};
// HartProgress(progress), then the steps in order up to the first failure;
// true when all succeeded.
bool RunSequence(int progress, std::initializer_list<Step> steps);
// DeviceConfigRead (202) of the identification record: the guard prefix,
// sub-command 255 and two zeros.
HartRequest IdentificationRequest();
// The maker's configuration read (202, 5 bytes: guard prefix, sub-command,
// `index`, 0) and write (201, 20 bytes: guard prefix, sub-command, the rest
// zero for the caller to fill).
HartRequest ConfigReadRequest(std::uint8_t sub, std::uint8_t index = 0);
HartRequest ConfigWriteRequest(std::uint8_t sub);

// The fifteen pages of the table (and the manufacturer calibration page),
// constructed with the library and destroyed when it unloads.
struct PageSlot {
    int group;
    int item;
    const char* name;
    std::function<CMenuPage*()> page;   // null: the page is not built yet
};

// Stop steps of the pages that leave a mode running: the D/A page's
// output trim and loop test (ExitOutputTests); registered by those pages.
void SetOutputTestExit(std::function<void()> exitOutputTests);
void ExitOutputTests();
void HideAllPages();
void DestroyAllPages();

CWnd* MainDlg();
void SetMainDlg(CWnd* window);

// The pages, by 1-based group and item; nullptr for a pair that has none.
CMenuPage* PageAt(int group, int item);
bool HasPageSlot(int group, int item);
const char* ItemName(int group, int item);   // "" for a pair not in the table
std::vector<CMenuPage*> AllPages();

// The warning after a failed command sequence.
void WarnCommFailure();

}  // namespace h7e2c
