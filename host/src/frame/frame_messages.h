// The frame's own messages and command ids besides those of host_shell.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pagehost/host_shell.h"
#include "platform/ui/types.h"

namespace korvane {

inline constexpr UINT kMsgConnectAddress = 1139;   // wParam polling address
inline constexpr UINT kMsgSetPortText = 1141;      // wParam const char* text
inline constexpr UINT kMsgSetProgressTotal = 1140; // wParam total; the position stays
inline constexpr UINT kViewSetPortLabel = 1005;    // view command: lParam const char* text

// Commands of the frame.
inline constexpr UINT kCmdFindAddress0 = 32771;     // toolbar, home page button 1001
inline constexpr UINT kCmdSerialSettings = 32772;   // toolbar, home page button 1003
inline constexpr UINT kCmdFindAddress0Menu = 32783;
inline constexpr UINT kCmdPollAddressFirst = 32804; // 32804..32819: polling address 0..15
inline constexpr UINT kCmdPollAddressLast = 32819;
inline constexpr UINT kCmdPollDialog = 32785;
inline constexpr UINT kCmdCloseDevice = 32786;
inline constexpr UINT kCmdExit = 32787;
inline constexpr UINT kCmdSerialSettingsMenu = 32782;
inline constexpr UINT kCmdPortPane = 32781;
inline constexpr UINT kCmdAbout = 57664;           // the help menu's About
inline constexpr UINT kCmdCustomize = 126;         // the framework's toolbar customize entry
inline constexpr const char* kCustomizeText = "自定义...";  // its text (string 125)
inline constexpr int kMaxUserToolbars = 10;        // user-defined toolbars that get the entry

// Device-change events of serial ports.
inline constexpr WPARAM kDeviceArrival = 0x8000;
inline constexpr WPARAM kDeviceRemoveComplete = 0x8004;
inline constexpr int kDeviceTypePort = 3;

// lParam of WM_DEVICECHANGE: which kind of device and its port name.
struct DeviceBroadcast {
    int deviceType = kDeviceTypePort;
    std::string portName;   // "COMn"
};

// Pane and label texts are cut to these lengths (in bytes, on a whole
// character).
inline constexpr std::size_t kLongTextLimit = 127;
inline constexpr std::size_t kShortTextLimit = 29;

// `text` cut to at most `limit` bytes, never inside a UTF-8 character.
inline std::string CutText(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

}  // namespace korvane
