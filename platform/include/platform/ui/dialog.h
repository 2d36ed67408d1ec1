// Dialogs built from a template: a table of controls (id, kind, rectangle in
// dialog units, style, initial text), like a resource script.  Dialog units
// become pixels as for an 8-point dialog font at 96 DPI: x * 6 / 4 and
// y * 13 / 8, whatever font is installed, so given pixel positions land
// where they are expected.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/wnd.h"

enum class ControlKind {
    Static,     // text, bitmap (SS_BITMAP), etched line (SS_ETCHEDHORZ), rule (SS_BLACKRECT)
    Button,     // push, default push, check box, radio, group box (BS_...)
    Edit,
    ComboBox,   // drop list
    ListBox,
    ListCtrl,   // report view with columns
    TreeCtrl,
    Progress,
    Tab,
    Spin,
    Custom,     // an empty child window (placeholder for windows that paint themselves)
    Grid,       // cells in rows and columns (CGridCtrl)
};

// Controls are created visible unless their style has CTL_HIDDEN.
constexpr DWORD CTL_HIDDEN = 0x20000000u;

struct ControlTemplate {
    int id;
    ControlKind kind;
    int x, y, cx, cy;   // dialog units
    DWORD style = 0;
    const char* text = "";
};

struct DialogTemplate {
    UINT id = 0;
    int cx = 0, cy = 0;             // client size in dialog units
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;   // WS_CHILD for a page inside another window
    const char* caption = "";
    std::vector<ControlTemplate> controls;
    const char* fontFace = "MS Shell Dlg";
    int fontPoints = 8;
};

CRect DialogUnitsToPixels(const RECT& dlu);

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Binds the template control `id` to a control object: from then on the
// object is that control (GetDlgItem returns it; its message map sees its
// notifications).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
// No binding of a typed decimal number: pages read one through the page
// framework's typed-value rule, which refuses an empty, non-numeric or
// non-finite text and names the field.
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);

class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(const DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    ~CDialog() override;

    // Modeless: the dialog as a child of `parent` (WS_CHILD templates) or a
    // window of its own.  It shows when the template has WS_VISIBLE.
    BOOL Create(const DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    BOOL Create(CWnd* parent = nullptr);
    // Modal: runs until EndDialog and returns its result (-1 when it cannot
    // be created).  Events are processed meanwhile.
    virtual std::intptr_t DoModal();
    void EndDialog(int result);
    BOOL IsModal() const;

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL PreTranslateMessage(MSG* msg) override;
    void MapDialogRect(RECT* rect) const;
    void NextDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    const DialogTemplate* GetTemplate() const { return m_template; }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    const DialogTemplate* m_template = nullptr;
    CWnd* m_pParentWnd = nullptr;
    DECLARE_MESSAGE_MAP()
};
