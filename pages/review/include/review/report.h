// The review report (*.inf): task 26 of every review page.  The writer asks
// for a file name, opens a file beside it, makes the family's pre-reads
// (the host busy from the first), sets the progress total, writes the head
// and then the family's sections in order, stopping at the first that does
// not go through.  A section is a list of lines, each a dictionary text or
// a fixed text, written as it stands or used as a format with its values,
// and the requests that fetch those values.
//
// The file is GBK with CR LF line ends and no byte-order mark.  Only a
// report written to its end replaces the chosen file; one that a request
// ends early, or that the disk refuses, leaves the old file as it was and
// is told once, after the host is idle again.  A request that a section
// passes over (a point left out) tells nothing.  A report whose page is
// closing stops at its next request without a message.
#pragma once

#include "review/review.h"

#include "platform/checked_format.h"

#include <cstdio>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace review {

// A result that ends a report without telling anyone: the page is closing.
inline constexpr int kReportStopped = -1000;

// What the report needs of the page around it (the dialog gives the real
// ones; tests may give their own).
struct ReportHooks {
    // The save dialog with the default name; nothing when cancelled.
    std::function<std::optional<std::string>(const std::string& defaultName)> chooseFile;
    // A failure message: the dictionary key of its text (already formatted
    // where it takes the path) or the fixed text.
    std::function<void(const std::string& text, const std::string& caption)> showFailure;
    // False once the page is closing.
    std::function<bool()> keepGoing;
    // The local time of the head's time line.
    std::function<std::tm()> now;
};

class ReportRun {
public:
    ReportRun(page::CDeviceData& data, page::HostLink& link, std::FILE* file, std::function<bool()> keepGoing);

    page::CDeviceData& Data() { return data_; }
    page::HostLink& Link() { return link_; }

    // Lines.  A dictionary text without an entry writes nothing.
    void Key(std::string_view key, std::initializer_list<korvane::FormatArg> args);
    void KeyPlain(std::string_view key);
    void Fixed(std::string_view format, std::initializer_list<korvane::FormatArg> args);
    void FixedPlain(std::string_view text);
    // Any text, written as it is (already formatted).
    void Write(std::string_view text);

    // Requests: 1 when answered (then a progress step unless `step` is
    // false), else the failure's result.  The 202/204 form carries the guard
    // prefix, the table or selector and two operand bytes; `count` is the
    // data length (20 sends whatever the host's buffer holds past byte 4).
    int Send(std::uint8_t command, bool step = true);
    int Send(std::uint8_t command, std::uint8_t selector, std::uint8_t i, std::uint8_t j = 0,
             std::uint8_t count = 5, bool step = true);
    // Any other request, as it is given.
    int Send(std::uint8_t command, const page::Request& request, bool step = true);

    bool WriteFailed() const { return writeFailed_; }
    // Why the first write failed (errno).
    int WriteError() const { return writeError_; }

private:
    int Finish(int result, bool step);

    page::CDeviceData& data_;
    page::HostLink& link_;
    std::FILE* file_;
    std::function<bool()> keepGoing_;
    bool writeFailed_ = false;
    int writeError_ = 0;
};

// A family's report: the requests made before the progress total is known
// (each sent only when one of its items is not read yet), the total, and
// the sections in order (each returning 1, or the result that ended it).
struct ReportFamily {
    std::function<std::vector<ReadRow>(page::CDeviceData&)> preReads;
    std::function<int(page::CDeviceData&)> progressTotal;
    std::vector<std::function<int(ReportRun&)>> sections;
    // The identification byte of the default file name.
    std::function<int(const page::CDeviceData&)> nameByte;
    // The save dialog's title.
    const char* saveTitle = "Save";
    // A report that tells a failed request with its own fixed text (caption
    // "错误"), and only when the request was not answered (result 0).
    const char* readFailedText = nullptr;
    // Written before the default name's digits ("H6137-").
    std::string namePrefix;
    // Sent before the head is written (1 to go on, else the result that
    // ends the report).
    std::function<int(ReportRun&)> beforeHead;
    // The head in place of the standard three lines, given the local time.
    std::function<void(ReportRun&, const std::tm&)> head;
    // A fixed text for a file that cannot be opened, formatted with its path
    // (caption "错误"), in place of the failure display's; the system's reason
    // follows it in Chinese.
    const char* openFailedFormat = nullptr;
    // How the report tells an unopenable file or a cut-short report, where
    // that differs from how the page tells a failed read.
    std::optional<FailureDisplay> failure;
};

// "%04X%04X%02X%06X": manufacturer, device type, the family's byte, device id.
std::string DefaultReportName(const page::CDeviceData& data, int nameByte);

// The whole report.  Returns 1 when it was written to its end and replaced
// the chosen file, 0 when it was cancelled, refused or cut short.
int SaveReport(const ReportFamily& family, FailureDisplay failure, page::CDeviceData& data, page::HostLink& link,
               const ReportHooks& hooks);

// Value forms of the report's tables.
// A value in nine characters (decimals by its magnitude).
std::string FieldText(double value);
// "a, b" of two nine-character values: always 20 characters.
std::string PointPair(double a, double b);
// Padded with blanks to nine bytes of the file (a GBK character counts two).
std::string PadReportField(std::string_view text);

// The five character codes of a custom unit as text: `special` gives a
// family's own character for a code (0 for none), any other code c is the
// character c + 65 (so 0 to 25 give "A" to "Z"); a character past ASCII,
// which is no character of the file's code page on its own, becomes '?'.
std::string UnitCodeText(const page::CHartTextItem& item, char (*special)(int code));

// A flag item's low byte, read under the data table's lock.
unsigned Bits(ReportRun& run, const page::CHartItem& item);
// The line (or key) of `code` among `entries`, else `other`.
std::string_view ByCode(std::initializer_list<std::pair<int, std::string_view>> entries, std::string_view other,
                        int code);

// An item's value read under the data table's lock, for a report line (the
// page's worker may be storing a reply meanwhile).
int Int(ReportRun& run, const page::CHartItem& item);
double Flt(ReportRun& run, const page::CHartItem& item);
std::string EnumText(ReportRun& run, const page::CHartEnumItem& item);
std::string PackedText(ReportRun& run, const page::CHartTextItem& item);

// The lines every basic-information section opens with, each reading what it
// prints first; 1, or the failed read's result with the section cut there.
// The identity: maker, type, revisions, configuration codes and device id.
int IdentityLines(ReportRun& run);
// The message, tag, descriptor, date and the sensor limits.
int TextAndLimitLines(ReportRun& run);
// The range unit, the range and the damping.
int RangeLines(ReportRun& run);

}  // namespace review
