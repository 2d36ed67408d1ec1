/*
 * Gives the shell its default waiting and pausing, and builds warning boxes from dictionary keys.
 */
#include "pagehost/host_shell.h"

#include "dictionary/dictionary_files.h"
#include "platform/checked_format.h"
#include "platform/core.h"
#include "platform/hart_timing.h"
#include "platform/ui/app.h"

namespace korvane {

void HostShell::WaitUntil(const std::function<bool()>& done) { WaitWithEvents(done); }

void HostShell::Pause(int milliseconds) {
    hart::NotePause(milliseconds);
    // A negative value cast to the unsigned DWORD would become a huge wait, so zero and below
    // return at once, though already noted.
    if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
}

HostMessageBox MakeKeyMessage(std::string_view captionKey, std::string_view textKey, const std::string& argument) {
    HostMessageBox box;
    box.captionKey = std::string(captionKey);
    box.textKey = std::string(textKey);
    box.caption = LookupText(captionKey);
    const std::string text = LookupText(textKey);
    // Without an argument the text skips formatting, so a "%s" in it would stay as it is.
    box.text = argument.empty() ? text : CheckedFormat(text, {std::string_view(argument)});
    box.type = kIconWarning;
    return box;
}

}  // namespace korvane
