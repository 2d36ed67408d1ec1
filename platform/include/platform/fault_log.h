// What the program stops to keep going - an exception caught where it must
// not cross into another module - is written to standard error and appended
// to a log file in the user's folder: $XDG_STATE_HOME/korvane/korvane.log,
// by default ~/.local/state/korvane/korvane.log.  Writing the log never
// throws; without a writable folder the line goes to standard error only.
#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The log file's path ("" when neither XDG_STATE_HOME nor HOME is set).
std::string FaultLogPath();
// One line: the time, the process, `where` it was caught and `what` it was.
void LogFault(std::string_view where, std::string_view what) noexcept;
// Inside a catch block: the text of the exception being handled.
std::string CurrentExceptionText();

}  // namespace korvane
