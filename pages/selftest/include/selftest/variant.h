// The self-test page kind as data and window-free steps: what each variant
// has (key test or not, which key-state bits mean "released", which enter
// job, progress in the loop, whether Stop waits for the loop, compiled texts)
// and the jobs themselves over the host link, so that they can be driven
// without a window.
#pragma once

#include "common/device_data.h"
#include "common/host_link.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace selftest {

// Control ids of the page (template 30000).
enum ControlId : int {
    kStateAd = 30000, kStateInnerRam = 30001, kStateExternalRam = 30002, kStateEeprom = 30003,
    kStateReset = 30004, kReadSelfTest = 30005, kStart = 30006, kStop = 30007,
    kIndicatorS = 30008, kIndicatorM = 30009, kIndicatorZ = 30010,
    kTextS = 30011, kTextM = 30012, kTextZ = 30013,
    kTitle = 30014, kHeadingSelfTest = 30015, kHeadingKeyTest = 30016,
    kLabelAd = 30017, kLabelInnerRam = 30018, kLabelExternalRam = 30019, kLabelEeprom = 30020,
    kLabelReset = 30021, kNameS = 30022, kNameM = 30023, kNameZ = 30024,
    kRuleMiddle = 30025, kRuleTop = 30026,
    kReEnter = 3015, kEnterFailedNote = 3016,
};

// Pictures of the key indicator (76 x 67): pressed down, raised.
constexpr unsigned kBitmapPressed = 30001;
constexpr unsigned kBitmapReleased = 30002;

// Jobs of the page.
enum TaskId : int { kTaskReadSelfTest = 1, kTaskEnter = 7, kTaskKeyTest = 16 };

enum class EnterJob { Handshake, IdentityOnly, None };

// The three keys in the order the indicators are updated.
enum Key : int { kKeyM = 0, kKeyS = 1, kKeyZ = 2 };
constexpr int kKeyCount = 3;

struct Variant {
    const char* pageId;            // shown by the page-id box
    const char* pageIdCaption;     // "Note" or "提示"
    bool keyTest;                  // false: no key-test controls at all
    // A key is released when every bit of its mask is set in the key-state
    // byte (reply byte 0 of command 244), indexed by Key.
    std::array<std::uint8_t, kKeyCount> releasedMask;
    EnterJob enter;
    int progressStepAboveMs;       // the enter job steps the progress when it took longer
    bool keyTestProgress;          // the loop drives the status-bar progress
    bool stopWaitsForLoop;         // the Stop button itself waits for the current pass
    bool compiledTexts;            // Chinese texts compiled in, no dictionary keys
    bool dialogBrush;              // the dialog background comes from WM_CTLCOLOR, not WM_PAINT
    bool mLeft;                    // the M indicator on the left, S in the middle
};

const Variant& Variant01();  // pressure, the base page
const Variant& Variant02();  // level
const Variant& Variant03();  // level, no enter job
const Variant& Variant04();  // pressure, no key test
const Variant& Variant05();  // flow, Chinese texts compiled in

// Which keys are pressed for a key-state byte.
std::array<bool, kKeyCount> PressedKeys(const Variant& v, std::uint8_t keyState);

// The page's data table: the framework's items, the key-state bytes of
// command 244 and, for the handshake variants, the genuineness reply.
class SelfTestData : public page::CDeviceData {
public:
    explicit SelfTestData(const Variant& v);
    page::CHartEnumItem KeyState = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem KeyWord1 = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem KeyWord2 = page::CHartEnumItem::Flags(1);
};

// What the window-free jobs need of the page around them.
struct JobHooks {
    std::function<void(int milliseconds)> sleep;      // the pause before the key test
    std::function<bool()> keepTesting;               // false once Stop was pressed
    std::function<void(std::uint8_t keyState)> keyStateRead;   // one answered pass
};

// The enter job: 1 when the page may be shown.  Identity read and handshake,
// identity read only, or nothing, as the variant says.
int RunEnter(const Variant& v, page::CDeviceData& data, page::HostLink& link);
// The self-test read (command 48): 1 answered, 0 not.
int ReadSelfTest(page::HostLink& link);
// The key test: command 244 until keepTesting says stop; each answered pass
// reports the key-state byte.  Returns 1.
int RunKeyTest(const Variant& v, SelfTestData& data, page::HostLink& link, const JobHooks& hooks);

// Texts of the compiled-text variant.
namespace compiled {
inline constexpr std::string_view kReleased = "未按下";
inline constexpr std::string_view kPressed = "按下";
inline constexpr std::string_view kNormal = "正常";
inline constexpr std::string_view kUnknown = "未知";
inline constexpr std::string_view kError = "错误";
inline constexpr std::string_view kEnterFailed = "错误: 读取命令发送失败!";
inline constexpr std::string_view kReadFailed = "错误: 读取自检信息失败!";
}  // namespace compiled

}  // namespace selftest
