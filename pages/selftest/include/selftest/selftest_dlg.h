// The self-test page dialog every variant shares: the self-test read, the
// key test with its three indicators, the enter job and the re-enter pair.
// What differs between variants is the Variant record (variant.h).
//
// Threads: every job runs on the page's worker.  The key test posts each
// key-state byte to the dialog and the indicators change on the UI thread;
// Start and Read are disabled while it runs, so the two never share the line.
#pragma once

#include "common/page_dlg.h"
#include "selftest/switch_static.h"
#include "selftest/variant.h"

#include "platform/ui/gdi.h"

#include <array>
#include <string>
#include <string_view>

namespace selftest {

// Posted by the key test after each answered pass: wParam the key-state byte.
constexpr UINT WM_KEY_STATE = WM_USER + 259;

class CSelfTestDlg : public page::CPageDlg {
public:
    explicit CSelfTestDlg(const Variant& variant);
    ~CSelfTestDlg() override;

    static const char* GetRuntimeClassName() { return "CSelfTestDlg"; }
    const Variant& PageVariant() const { return variant_; }
    CSwitchStatic& Indicator(Key key) { return indicators_[key]; }

    // Stop as the host's leave and destroy send it, then waits for the
    // key test's current pass to end (every variant).
    void StopAndWait();

    int StartPageTask() override;
    int RunPageTask(int taskId) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;

    void OnReadSelfTest();
    void OnStartKeyTest();
    void OnStopKeyTest();
    void OnReEnter();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void SetControlFonts();
    void SetControlTexts();
    void ShowPageControls(bool show);
    void ShowKeyState(std::uint8_t keyState);
    void ShowStates(std::string_view text);
    void EnableKeyTestButtons(bool enable);
    void StartEnterJob();
    bool KeyTestRuns() const;
    // The failure box after a failed job, with the cause of its last command.
    int ShowFailure(std::string_view textKey, std::string_view compiledText);
    std::string Text(std::string_view key, std::string_view compiledText,
                     page::LookupMode mode = page::LookupMode::Plain) const;

    const Variant& variant_;
    std::array<CSwitchStatic, kKeyCount> indicators_;
    CBrush pageBrush_;
    CBrush dialogBrush_;
    CFont ownFontSmall_;   // the compiled-text variant's own faces
    CFont ownFontLarge_;
    std::string releasedText_;
    std::string pressedText_;
};

// The plug-in's registration: one static object a plug-in,
//   const selftest::SelfTestPage page{selftest::Variant01()};
struct SelfTestPage {
    explicit SelfTestPage(const Variant& variant);
};

// The dialog template of a variant (template 30000).
const DialogTemplate& TemplateOf(const Variant& variant);

}  // namespace selftest
