// The windowed helpers of a page: dictionary texts into message boxes and
// controls, the page fonts, and the hooks that give the host link the real
// wait cursor and message box.
#pragma once

#include "common/host_link.h"

#include <string_view>

#include "platform/ui/types.h"

class CFont;
class CWnd;

namespace page {

// The host link's window work done by the platform: the application's wait
// cursor while the host is busy, message boxes through the platform's box.
void InstallWindowHooks(HostLink& link);

// Text and caption by key; returns the button pressed.
int LangMessageBox(HostLink& link, HWND owner, std::string_view textKey, std::string_view captionKey,
                   UINT type = MB_OK);
// The box after a failed job, the one every page shows: `text` (the page's
// failure text in the program's language, "send_failed"'s or its own),
// then on a line of its own the cause of the command that ended the job,
// the last one the page's link sent (FailureCause).  Called right after the
// job's last command, on whichever thread shows the box.  Returns the
// button pressed.
int ShowFailureBox(HostLink& link, HWND owner, std::string_view text, std::string_view caption,
                   UINT type = MB_ICONERROR);
// A message a page asks for and its message table does not hold: a fault in
// the page's build, never silence.  Debug builds stop at it (an assertion,
// after the fault is written out); release builds write it to the fault log
// and show the generic "err_missing_message" box.  `page` and `message` name
// what was missing.  Returns the box's answer (IDOK: never a Yes).
int MissingMessageBox(HostLink& link, HWND owner, std::string_view page, std::string_view message);
// A control's text by key, decorated as `mode` says.
void SetDlgItemLangText(HostLink& link, CWnd& dialog, int id, std::string_view key,
                        LookupMode mode = LookupMode::Plain);

// The eight page fonts (Chinese and English faces, heights 12, 14, 16, 18),
// made once per plug-in on first use.
void CreatePageFonts();
// The language's default font: Chinese height 14, or English height 16 when
// the host's language is "EN".
CFont* GetLangFontSet(const HostLink& link);
// The language's font of `height` (12, 14, 16, 18); any other height gives
// the default font.
CFont* GetLangFont(const HostLink& link, int height);
// The Chinese face of `height` whatever the host's language: the one font of
// a page whose texts are fixed in Chinese.
CFont* GetChineseFont(int height);
// A font a page names itself (face, height, weight), made once per plug-in
// through the windows layer's face mapping and kept while the plug-in is
// loaded.
CFont* GetNamedFont(const char* face, int height, int weight);

}  // namespace page
