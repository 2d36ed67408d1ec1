// "Self-Check" (the self-test result of command 48) and "Keys Test" (the
// three local keys, polled with command 244 on a worker while the test runs).
#include <array>

#include "pages.h"

namespace h7e2c {

namespace test_pages {

// Self check.
constexpr int kSelfRead = 19000;
// The order is that of SelfCheckLines' result: OnRead writes text i into control i.
constexpr std::array<int, 5> kLines{19007, 19008, 19009, 19010, 19011};   // AD, internal RAM, external RAM, EEPROM, reset

DialogTemplate MakeSelfCheck() {
    DialogTemplate t;
    t.id = 19042;
    t.cx = 400;
    t.cy = 200;
    t.style = WS_CHILD;
    t.controls = {
        {19025, ControlKind::Static, 14, 10, 250, 14, 0, "Self test information"},
        {19020, ControlKind::Static, 20, 34, 120, 12, SS_RIGHT, "AD status:"},
        {19007, ControlKind::Edit, 146, 32, 90, 13, ES_AUTOHSCROLL | ES_READONLY, ""},
        {19021, ControlKind::Static, 20, 54, 120, 12, SS_RIGHT, "Internal RAM status:"},
        {19008, ControlKind::Edit, 146, 52, 90, 13, ES_AUTOHSCROLL | ES_READONLY, ""},
        {19022, ControlKind::Static, 20, 74, 120, 12, SS_RIGHT, "External RAM status:"},
        {19009, ControlKind::Edit, 146, 72, 90, 13, ES_AUTOHSCROLL | ES_READONLY, ""},
        {19023, ControlKind::Static, 20, 94, 120, 12, SS_RIGHT, "EEPROM status:"},
        {19010, ControlKind::Edit, 146, 92, 90, 13, ES_AUTOHSCROLL | ES_READONLY, ""},
        {19024, ControlKind::Static, 20, 114, 120, 12, SS_RIGHT, "System reset:"},
        {19011, ControlKind::Edit, 146, 112, 90, 13, ES_AUTOHSCROLL | ES_READONLY, ""},
        {kSelfRead, ControlKind::Button, 146, 140, 60, 16, BS_DEFPUSHBUTTON, "Read"},
    };
    return t;
}

// Keys test.
constexpr int kStart = 19000, kStop = 19001;
// Ties one bit of the reply to the two controls that show the key.
struct Key {
    std::uint8_t upBit;   // set while the key is up
    int state;
    int picture;
};
// The template places these under ZERO, SPAN and MODE in that order, which differs from their
// order on the screen.
constexpr std::array<Key, 3> kKeys{{{0x02, 19020, 19029}, {0x04, 19021, 19030}, {0x10, 19022, 19031}}};

// The state texts start as "Up" and keep that until the first reply of a test.
DialogTemplate MakeKeys() {
    DialogTemplate t;
    t.id = 19043;
    t.cx = 400;
    t.cy = 200;
    t.style = WS_CHILD;
    t.controls = {
        {19026, ControlKind::Static, 14, 10, 200, 14, 0, "Key test"},
        {19024, ControlKind::Static, 40, 36, 60, 12, SS_CENTER, "SPAN"},
        {19025, ControlKind::Static, 160, 36, 60, 12, SS_CENTER, "MODE"},
        {19023, ControlKind::Static, 280, 36, 60, 12, SS_CENTER, "ZERO"},
        {19030, ControlKind::Static, 50, 54, 40, 40, 0, ""},
        {19031, ControlKind::Static, 170, 54, 40, 40, 0, ""},
        {19029, ControlKind::Static, 290, 54, 40, 40, 0, ""},
        {19021, ControlKind::Static, 40, 100, 60, 12, SS_CENTER, "Up"},
        {19022, ControlKind::Static, 160, 100, 60, 12, SS_CENTER, "Up"},
        {19020, ControlKind::Static, 280, 100, 60, 12, SS_CENTER, "Up"},
        {kStart, ControlKind::Button, 120, 140, 60, 16, 0, "Start"},
        {kStop, ControlKind::Button, 200, 140, 60, 16, 0, "Stop"},
    };
    return t;
}

const DialogTemplate kSelfCheck = MakeSelfCheck();
const DialogTemplate kKeysTemplate = MakeKeys();

}  // namespace test_pages

// Depends on its arguments alone. The caller says whether the read succeeded, since the status
// bytes by themselves do not show which reply they came from.
std::array<std::string, 5> SelfCheckLines(bool read, const std::array<std::uint8_t, 4>& addStatus) {
    // Without a reply of its own the page shows nothing rather than an
    // earlier instrument's or visit's "Normal".
    if (!read) return {};
    std::array<std::string, 5> lines;
    lines.fill("Normal");
    // Bit 3 of the fourth status byte marks the AD line: 0x18 has it set, 0x10 does not.
    if ((addStatus[3] & 0x08) != 0) lines[0] = "Abnormal";
    return lines;
}

// --- self check ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialog6_2, CMenuPage)
    ON_BN_CLICKED(test_pages::kSelfRead, &CDialog6_2::OnRead)
END_MESSAGE_MAP()

CDialog6_2::CDialog6_2() : CMenuPage(test_pages::kSelfCheck) {}

// Reads again on entry, so the page does not open with the result of an earlier visit.
void CDialog6_2::Enter() { OnRead(); }

void CDialog6_2::OnRead() {
    const bool read = RunSequence(1, {{48, {}}});
    if (!read) WarnCommFailure();
    const std::array<std::string, 5> lines = SelfCheckLines(read, Vars().addStatus);
    // Runs after a failed read too, and the empty texts then clear what was shown before.
    for (std::size_t i = 0; i < lines.size(); ++i) SetText(test_pages::kLines[i], lines[i]);
}

// --- keys test -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialog6_3, CMenuPage)
    ON_BN_CLICKED(test_pages::kStart, &CDialog6_3::OnStart)
    ON_BN_CLICKED(test_pages::kStop, &CDialog6_3::StopKeyTest)
END_MESSAGE_MAP()

CDialog6_3::CDialog6_3() : CMenuPage(test_pages::kKeysTemplate) {}

// The worker's body uses this page and its pictures, so it must have ended before the members are
// destroyed.
CDialog6_3::~CDialog6_3() { worker_.StopAndJoin(); }

BOOL CDialog6_3::OnInitDialog() {
    CMenuPage::OnInitDialog();
    // Pictures are matched to keys by index, so pictures_ may not have more elements than kKeys.
    for (std::size_t i = 0; i < pictures_.size(); ++i)
        pictures_[i].SubclassDlgItem(static_cast<UINT>(test_pages::kKeys[i].picture), this);
    return TRUE;
}

// Entering sends nothing; polling begins with the Start button.
void CDialog6_3::Enter() {}

void CDialog6_3::OnStart() {
    // Done before the worker starts, so a second click cannot start another; StopKeyTest enables
    // the button again.
    EnableControls({test_pages::kStart}, false);
    // Back to back: the pace is the link's.
    worker_.Start([this](CWorker& self) {
        while (!self.StopRequested())
            if (SendCmd(244) == 1) ShowKeys(Vars().selfCheckFlags);
    });
}

// Called from the worker's thread. A set bit means the key is up: flags of 0x12 show ZERO and MODE
// as "Up" and SPAN, bit 0x04, as "Down".
void CDialog6_3::ShowKeys(std::uint8_t flags) {
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        const bool up = (flags & test_pages::kKeys[i].upBit) != 0;
        SetText(test_pages::kKeys[i].state, up ? "Up" : "Down");
        // The picture takes the opposite sense of the bit: 0 for up, 1 for pressed.
        pictures_[i].SetSwitchState(up ? 0 : 1);
    }
}

void CDialog6_3::StopKeyTest() {
    // Ends after the command on the link; the body's last label change is
    // served meanwhile.
    worker_.StopAndJoin();
    // Start is enabled only after the join, so the old worker has ended before a new one can
    // begin. The window is checked first because the button cannot be reached without one.
    if (HasWindow()) EnableControls({test_pages::kStart}, true);
}

CDialog6_2& SelfCheckPage() {
    static CDialog6_2 page;
    return page;
}

CDialog6_3& KeysTestPage() {
    // A single page for all callers; its destructor ends a test still running when the static is
    // destroyed.
    static CDialog6_3 page;
    return page;
}

}  // namespace h7e2c
