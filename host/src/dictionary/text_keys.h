// Every dictionary text key the host uses, in one place.  Each is marked with
// TEXT_KEY so that the dictionary checker finds it; runtime/standard.dict must
// hold each one in Chinese and in English.
#pragma once

#include "platform/text_key.h"

#include <cstddef>
#include <string_view>

namespace korvane::keys {

// Message-box captions.
inline constexpr std::string_view kNote = TEXT_KEY("note");
inline constexpr std::string_view kError = TEXT_KEY("error");

// Messages of connecting, drivers and the frame.
inline constexpr std::string_view kProgramIsRunning = TEXT_KEY("note_program_is_runing");
inline constexpr std::string_view kErrSetCom = TEXT_KEY("err_set_com");
inline constexpr std::string_view kErrConnectTransmitter = TEXT_KEY("err_connect_transmitter");
inline constexpr std::string_view kErrFileOpen = TEXT_KEY("err_file_open");          // %s path
inline constexpr std::string_view kErrMenuFile = TEXT_KEY("err_menu_file");          // %s path
inline constexpr std::string_view kErrLinkFile = TEXT_KEY("err_link_file");          // %s path
inline constexpr std::string_view kErrMenuLibrary = TEXT_KEY("err_menu_library");    // %s path, %s reason
inline constexpr std::string_view kErrNotFindFile = TEXT_KEY("err_not_find_file");    // %s path
inline constexpr std::string_view kErrNotLoadFile = TEXT_KEY("err_not_load_file");    // %s path
inline constexpr std::string_view kErrTwoProgram = TEXT_KEY("err_two_program");
inline constexpr std::string_view kFormatConRemove = TEXT_KEY("format_con_remove");   // %s port name
inline constexpr std::string_view kSuccComReconnect = TEXT_KEY("succ_com_reconnect"); // %s port name
inline constexpr std::string_view kErrComReconnect = TEXT_KEY("err_com_reconnect");   // %s port name
inline constexpr std::string_view kFormatErrOpenCom = TEXT_KEY("format_err_open_com"); // %d port number
inline constexpr std::string_view kErrComInUse = TEXT_KEY("err_com_in_use");           // %s port name, %s device
inline constexpr std::string_view kErrComAbsent = TEXT_KEY("err_com_absent");           // %s port name, %s device
inline constexpr std::string_view kErrComNotSerial = TEXT_KEY("err_com_not_serial");    // %s port name, %s device
// Why a port of the serial settings' list cannot be opened now.
inline constexpr std::string_view kComStateInUse = TEXT_KEY("com_state_in_use");
inline constexpr std::string_view kComStateAbsent = TEXT_KEY("com_state_absent");
inline constexpr std::string_view kComStateNotSerial = TEXT_KEY("com_state_not_serial");
inline constexpr std::string_view kComStateCannotOpen = TEXT_KEY("com_state_cannot_open");
inline constexpr std::string_view kErrComLost = TEXT_KEY("err_com_lost");               // %s port name, %s device
inline constexpr std::string_view kErrComLostReopen = TEXT_KEY("err_com_lost_reopen");  // %s port name, %s device
inline constexpr std::string_view kErrNoComSet = TEXT_KEY("err_no_com_set");

// Serial port texts of the status bar and the home page.
inline constexpr std::string_view kCom = TEXT_KEY("com");
inline constexpr std::string_view kComPort = TEXT_KEY("com_port");
inline constexpr std::string_view kComSet = TEXT_KEY("com_set");
inline constexpr std::string_view kFormatCom = TEXT_KEY("format_com");                    // %d
inline constexpr std::string_view kFormatComSetting = TEXT_KEY("format_com_setting");     // %d
inline constexpr std::string_view kFormatComSetting1 = TEXT_KEY("format_com_setting1");   // %s
inline constexpr std::string_view kNoteComSetting = TEXT_KEY("note_com_setting");

// Home page and device tree.
inline constexpr std::string_view kHartDev = TEXT_KEY("hart_dev");
inline constexpr std::string_view kDeviceState = TEXT_KEY("device_state");
inline constexpr std::string_view kDeviceType = TEXT_KEY("device_type");
inline constexpr std::string_view kDeviceAddr = TEXT_KEY("device_addr");
inline constexpr std::string_view kHartVer = TEXT_KEY("hart_ver");
inline constexpr std::string_view kOffline = TEXT_KEY("offline");
inline constexpr std::string_view kUnknown = TEXT_KEY("unknown");
inline constexpr std::string_view kConnected = TEXT_KEY("connected");
inline constexpr std::string_view kPolling0 = TEXT_KEY("polling0");
inline constexpr std::string_view kNotePolling0 = TEXT_KEY("note_polling0");
inline constexpr std::string_view kPolling0To15 = TEXT_KEY("polling0_15");
inline constexpr std::string_view kNotePolling0To15 = TEXT_KEY("note_polling0_15");

// Poll and serial settings dialogs.
inline constexpr std::string_view kTitlePoll = TEXT_KEY("title_poll");
inline constexpr std::string_view kPoll = TEXT_KEY("poll");
inline constexpr std::string_view kStop = TEXT_KEY("stop");
inline constexpr std::string_view kConnect = TEXT_KEY("connect");
inline constexpr std::string_view kCancel = TEXT_KEY("cancel");
inline constexpr std::string_view kFormatPollLine = TEXT_KEY("format_poll_line");   // %d address, %s tag
inline constexpr std::string_view kOk = TEXT_KEY("ok");
inline constexpr std::string_view kShortAddr = TEXT_KEY("short_addr");
inline constexpr std::string_view kSelTransmitter = TEXT_KEY("sel_transmitter");

// The key whose lookup only tells a page the host's language.
inline constexpr std::string_view kLanguageProbe = TEXT_KEY("velmora");

// Page error reports: the text of a link error goes into format_string1 with
// the command number; without a text, format_string2 takes the response code
// and the command number.
inline constexpr std::string_view kFormatString1 = TEXT_KEY("format_string1");  // %s text, %d command
inline constexpr std::string_view kFormatString2 = TEXT_KEY("format_string2");  // %d response, %d command

// The text keys of the link's error codes: protocol/failure_cause.h.

}  // namespace korvane::keys
