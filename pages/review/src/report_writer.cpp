/*
 * Saves a report of the device's data as a text file, reading what it needs from the device on the
 * way. SaveReport asks for a path, opens a ReportFile, sends the pre-reads whose items are still
 * unread, then lets the family's head and sections write through one ReportRun. A section returns
 * 1 to go on; another result ends the report and decides what the user is told. Write errors are
 * remembered in the run instead of ending it, and are looked at before the file is committed. The
 * small helpers at the end format values and take the data lock for each read.
 */
#include "review/report.h"

#include "common/host_link.h"
#include "common/file_failure.h"
#include "common/link_errors.h"
#include "common/str_printf.h"
#include "common/value_format.h"

#include "platform/core.h"
#include "platform/implementation_settings.h"
#include "platform/text_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace review {

namespace report_writer {

// The report's file: written beside the chosen one and renamed over it by
// Commit; Discard (and the destructor) leave the chosen one as it was.
class ReportFile {
public:
    ReportFile() = default;
    // Not copyable: two copies would close the same stream and remove the same temporary file.
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    ~ReportFile();

    bool Open(const std::string& path);
    // Null before a successful Open and again after Commit or Discard.
    std::FILE* Stream() const { return file_; }
    // True when every byte reached the chosen file.
    bool Commit();
    // May follow Commit or be called twice: both members are cleared, so a second call finds
    // nothing to do.
    void Discard();
    // Why Open or Commit failed (errno), for the box.
    int Error() const { return error_; }

private:
    // False, keeping the reason of the step that failed.
    bool Failed() {
        // The first reason stays, so an error in a later step does not hide it. An errno of 0
        // becomes EIO, which keeps a failure from reading as "no error".
        if (error_ == 0) error_ = errno != 0 ? errno : EIO;
        return false;
    }

    int error_ = 0;
    // The path with a symbolic link already resolved; Commit renames onto this one.
    std::string target_;
    std::string temporary_;   // empty: the target is written in place
    std::FILE* file_ = nullptr;
};

// The file's bytes of a text: GBK, every line feed as CR LF.
std::string FileBytes(std::string_view text) {
    // The conversion comes first. No GBK character has 0x0A as its second byte, so looking for
    // line feeds byte by byte cannot split one.
    const std::string gbk = Utf8ToGbk(text);
    std::string out;
    out.reserve(gbk.size() + 8);
    for (const char c : gbk) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// True when at least one gating item is still unread; a row with an empty gate is therefore
// skipped by SaveReport.
bool AnyNotRead(const page::CDeviceData& data, const ReadRow& row) {
    const auto lock = data.Lock();
    return std::any_of(row.gate.begin(), row.gate.end(), [](const page::CHartItem* item) { return item->IsNotRead(); });
}

ReportFile::~ReportFile() { Discard(); }

bool ReportFile::Open(const std::string& path) {
    target_ = path;
    // A link is followed: the file it names is the one replaced.
    struct stat st {};
    // lstat looks at the link itself, where stat would already report the file behind it. If
    // realpath cannot resolve the link, target_ stays the path as given.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target_ = real;
            std::free(real);
        }
    const bool existed = ::stat(target_.c_str(), &st) == 0;
    // A device or a pipe is written in place: a file renamed over it would
    // take its place rather than reach it.
    if (existed && !S_ISREG(st.st_mode)) {
        // temporary_ stays empty here, which tells Commit to leave out the sync and the rename,
        // and Discard to delete nothing.
        file_ = std::fopen(target_.c_str(), "wb");
        return file_ != nullptr || Failed();
    }
    // The process id keeps names of different processes apart, the counter those within this one.
    static std::atomic<unsigned> counter{0};
    int fd = -1;
    // Only a name that is already taken is worth another try; any other error would come back for
    // the next name too, so it ends the loop. O_EXCL makes open refuse an existing file instead of
    // sharing it.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The temporary name extends the target's, so both lie in one directory and the rename
        // does not have to cross file systems.
        temporary_ = target_ + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(++counter);
        fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        // Cleared because no file was created here: Discard would otherwise unlink a name that
        // belongs to someone else.
        temporary_.clear();
        return Failed();
    }
    // The report keeps the permissions of the file it replaces.
    if (existed) (void)::fchmod(fd, st.st_mode & 07777);
    // From here the stream owns fd, and fclose closes it. When fdopen fails, fd is still ours and
    // is closed by hand.
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        // The reason is taken before close and unlink, since either may change errno.
        Failed();
        ::close(fd);
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    return file_ != nullptr;
}

// The order matters: buffered bytes go to the system, then to the disk, the stream is closed, and
// only then does the new file take the old one's name. A failure at any step leaves the target
// unreplaced and removes the temporary file.
bool ReportFile::Commit() {
    if (file_ == nullptr) return false;
    bool ok = std::fflush(file_) == 0 || Failed();
    // Without the sync, a power loss soon after the rename could leave the new name on a file
    // whose contents never reached the disk.
    if (ok && !temporary_.empty()) ok = ::fdatasync(::fileno(file_)) == 0 || Failed();
    // fclose stands first in the condition so that the stream is closed even when an earlier step
    // failed; it can itself report a late write error.
    ok = (std::fclose(file_) == 0 || Failed()) && ok;
    file_ = nullptr;
    if (!temporary_.empty()) {
        if (ok) ok = ::rename(temporary_.c_str(), target_.c_str()) == 0 || Failed();
        if (!ok) ::unlink(temporary_.c_str());
        // After a rename the temporary name is no longer ours, so Discard must not unlink it.
        temporary_.clear();
    }
    return ok;
}

void ReportFile::Discard() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

std::tm LocalNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

void WriteHead(const ReportFamily& family, ReportRun& run, const std::tm& now) {
    if (family.head) {
        family.head(run, now);
        return;
    }
    run.KeyPlain(TEXT_KEY("hart_transmitter"));
    run.KeyPlain(TEXT_KEY("print_time"));
    // tm counts years from 1900 and months from 0: 124 and 0 print as 2024 and 1.
    run.Key(TEXT_KEY("format_print_time"), {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min});
}

}  // namespace report_writer

// The stream is the one ReportFile opened; that object closes it, so it has to outlive the run's
// last write.
ReportRun::ReportRun(page::CDeviceData& data, page::HostLink& link, std::FILE* file, std::function<bool()> keepGoing)
    : data_(data), link_(link), file_(file), keepGoing_(std::move(keepGoing)) {}

void ReportRun::Write(std::string_view text) {
    if (text.empty()) return;
    const std::string bytes = report_writer::FileBytes(text);
    // Only the first failure is recorded, and nothing is returned: the sections run on, and
    // SaveReport asks WriteFailed before it commits.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() && !writeFailed_) {
        writeFailed_ = true;
        writeError_ = errno != 0 ? errno : EIO;
    }
}

// A key without a text writes nothing, so a dictionary can leave a line out.
void ReportRun::Key(std::string_view key, std::initializer_list<korvane::FormatArg> args) {
    const std::string format = link_.GetLangText(key);
    if (!format.empty()) Write(korvane::CheckedFormat(format, args));
}

// The text is not taken as a format, so a percent sign in it is written as it stands.
void ReportRun::KeyPlain(std::string_view key) { Write(link_.GetLangText(key)); }

void ReportRun::Fixed(std::string_view format, std::initializer_list<korvane::FormatArg> args) {
    Write(korvane::CheckedFormat(format, args));
}

void ReportRun::FixedPlain(std::string_view text) { Write(text); }

// Turns a command's result into a section's. A result of 1 whose reply is not accepted by
// CommandDone becomes 0, so that callers testing for 1 stop; other failing results pass through
// unchanged. Progress moves only for a finished command.
int ReportRun::Finish(int result, bool step) {
    if (!page::CommandDone(link_, result)) return result == 1 ? 0 : result;
    if (step) link_.StepProgress();
    return 1;
}

int ReportRun::Send(std::uint8_t command, bool step) {
    // Asked before each command, so a stop takes effect between commands and not during one.
    // Without the hook the report runs to its end.
    if (keepGoing_ && !keepGoing_()) return kReportStopped;
    return Finish(link_.Send(command, page::Request(0)), step);
}

// Builds the guarded request: two guard bytes, then selector, i and j in bytes 2 to 4. count is
// the size given to the request, not a number of repeats.
int ReportRun::Send(std::uint8_t command, std::uint8_t selector, std::uint8_t i, std::uint8_t j, std::uint8_t count,
                    bool step) {
    if (keepGoing_ && !keepGoing_()) return kReportStopped;
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    page::Request request(count);
    request.Byte(0, guard[0]).Byte(1, guard[1]).Byte(2, selector).Byte(3, i).Byte(4, j);
    return Finish(link_.Send(command, request), step);
}

int ReportRun::Send(std::uint8_t command, const page::Request& request, bool step) {
    if (keepGoing_ && !keepGoing_()) return kReportStopped;
    return Finish(link_.Send(command, request), step);
}

// Sixteen hex digits: manufacturer 38, type 6, name byte 1 and device id 0x12345 give
// 0026000601012345. The masks keep each part to its width, even for a negative or oversized value.
std::string DefaultReportName(const page::CDeviceData& data, int nameByte) {
    const auto lock = data.Lock();
    return page::StrPrintf("%04X%04X%02X%06X", static_cast<unsigned>(data.ManufacturerId.GetInteger()) & 0xFFFFu,
                           static_cast<unsigned>(data.DeviceType.GetInteger()) & 0xFFFFu,
                           static_cast<unsigned>(nameByte) & 0xFFu,
                           static_cast<unsigned>(data.IdentityBytes[page::kDeviceId].GetInteger()) & 0xFFFFFFu);
}

// Returns 1 only when the whole report is in the chosen file. Cancelling, stopping and failing all
// return 0, but only a failure can show a box.
int SaveReport(const ReportFamily& family, FailureDisplay pageFailure, page::CDeviceData& data, page::HostLink& link,
               const ReportHooks& hooks) {
    const FailureDisplay failure = family.failure.value_or(pageFailure);
    const std::string defaultName =
        family.namePrefix + DefaultReportName(data, family.nameByte ? family.nameByte(data) : 0);
    // Without a chooser the save ends as if the user had cancelled.
    const std::optional<std::string> path = hooks.chooseFile ? hooks.chooseFile(defaultName) : std::nullopt;
    if (!path) return 0;
    // Whether a file of the chosen name was there before: a report that
    // ends early says that it is unchanged.
    std::error_code existsError;
    // Asked before Open, and with an error code so that a path which cannot be examined does not
    // throw.
    const bool hadFile = std::filesystem::exists(*path, existsError);
    // A report that could not be written is told with the system's reason
    // (a full disk, a read-only medium, no permission), in the families'
    // fixed Chinese box (in Chinese, whatever the program's language) as in
    // the dictionary's.
    const auto tellNotWritten = [&](int error) {
        if (!hooks.showFailure || failure == FailureDisplay::None) return;
        if (failure == FailureDisplay::ChineseBox) {
            hooks.showFailure(std::string(kChineseNotWritten) +
                                  page::FileFailureReason(page::FixedLanguage::Chinese, error) + "!",
                              std::string(kChineseError));
            return;
        }
        hooks.showFailure(page::FileWriteFailedText(link, *path, error), link.GetLangText(TEXT_KEY("error")));
    };
    // The report goes to a file of its own beside the chosen one, which it
    // replaces only once it is whole: a report that fails or stops leaves
    // the old file as it was.
    report_writer::ReportFile file;
    if (!file.Open(*path)) {
        // A family with its own wording for this case gets it shown even when its failure display
        // is None.
        if (family.openFailedFormat != nullptr && hooks.showFailure)
            hooks.showFailure(page::WithFileFailureReason(
                                  korvane::CheckedFormat(family.openFailedFormat, {std::string_view(*path)}),
                                  page::FixedLanguage::Chinese, file.Error()),
                              std::string(kChineseError));
        else
            tellNotWritten(file.Error());
        return 0;
    }
    ReportRun run(data, link, file.Stream(), hooks.keepGoing);
    // The pre-reads hold the line as the sections do: the host is busy from
    // the first of them.
    link.BeginBusy();
    // 1 goes on, 0 is a failed read, and kReportStopped means that keepGoing said no.
    int result = 1;
    for (const ReadRow& row : family.preReads ? family.preReads(data) : std::vector<ReadRow>{}) {
        if (!report_writer::AnyNotRead(data, row)) continue;
        if (hooks.keepGoing && !hooks.keepGoing()) {
            result = kReportStopped;
            break;
        }
        // Sent on the link directly and without a progress step, since the range is set only after
        // the pre-reads.
        const int sent = link.Send(row.command, row.request);
        if (!page::CommandDone(link, sent)) {
            result = 0;
            break;
        }
    }
    if (result == 1) {
        link.SetProgressRange(family.progressTotal ? family.progressTotal(data) : 1);
        const std::tm now = hooks.now ? hooks.now() : report_writer::LocalNow();
        // Runs before the head is written and can end the report there, like a section.
        if (family.beforeHead) result = family.beforeHead(run);
        if (result == 1) report_writer::WriteHead(family, run, now);
        for (const auto& section : family.sections) {
            if (result != 1) break;
            result = section(run);
        }
    }
    // Only a whole report replaces the file; the disk may still refuse it.
    const bool written = result == 1 && !run.WriteFailed() && file.Commit();
    // Does nothing after Commit. Otherwise it removes the partial file before a box tells the user
    // what became of the report.
    file.Discard();
    link.FinishProgress();
    link.EndBusy();
    // A stopped report ends without a message.
    if (result == kReportStopped) return 0;
    if (result != 1) {
        // What failed and why (the command that ended the read), then what
        // became of the report: none was saved, and an older file of that
        // name stands as it was.
        const page::CommandOutcome outcome = page::LastCommandOutcome(link);
        // A family's own failure text is a fixed Chinese one, so the second line is kept in the
        // same language.
        const bool chinese = failure == FailureDisplay::ChineseBox || family.readFailedText != nullptr;
        const std::string notSaved =
            chinese ? std::string(hadFile ? kChineseReportNotSavedOldKept : kChineseReportNotSaved)
                    : link.GetLangText(hadFile ? TEXT_KEY("report_not_saved_old_kept") : TEXT_KEY("report_not_saved"));
        if (family.readFailedText == nullptr) {
            if (hooks.showFailure && failure != FailureDisplay::None) {
                const bool fixed = failure == FailureDisplay::ChineseBox;
                const std::string text =
                    fixed ? std::string(kChineseSendFailed) : link.GetLangText(TEXT_KEY("send_failed"));
                hooks.showFailure(page::FailureBoxText(link, text, outcome) + "\n" + notSaved,
                                  fixed ? std::string(kChineseError) : link.GetLangText(TEXT_KEY("error")));
            }
        } else if (result == 0 && hooks.showFailure) {
            hooks.showFailure(page::FailureBoxText(link, family.readFailedText, outcome) + "\n" + notSaved,
                              std::string(kChineseError));
        }
        return 0;
    }
    if (!written) {
        // When a write failed, Commit was never called, so the reason is in the run; otherwise it
        // is in the file.
        tellNotWritten(run.WriteFailed() ? run.WriteError() : file.Error());
        return 0;
    }
    return 1;
}

std::string FieldText(double value) { return page::FormatFloatField(value); }

std::string PointPair(double a, double b) { return FieldText(a) + ", " + FieldText(b); }

std::string PadReportField(std::string_view text) {
    // The width is counted in the file's GBK bytes: two Chinese characters take 4 and get 5
    // spaces, though they are 6 bytes here. A text of 9 bytes or more is returned whole.
    const std::size_t bytes = Utf8ToGbk(text).size();
    std::string out(text);
    if (bytes < 9) out.append(9 - bytes, ' ');
    return out;
}

// Turns five codes into letters: 0 is A and 25 is Z, unless special returns a character of its own
// for the code. A result of 128 or more, as from code 63, becomes a question mark.
std::string UnitCodeText(const page::CHartTextItem& item, char (*special)(int code)) {
    std::string text;
    for (int k = 0; k < 5; ++k) {
        const int code = static_cast<unsigned char>(item.GetTextChar(k));
        const char own = special(code);
        const int c = own != 0 ? own : code + 65;
        text += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return text;
}

// Keeps the low eight bits for flag tests; -1 reads as 255.
unsigned Bits(ReportRun& run, const page::CHartItem& item) { return static_cast<unsigned>(Int(run, item)) & 0xFFu; }

// The first matching entry wins, and other is returned when none matches.
std::string_view ByCode(std::initializer_list<std::pair<int, std::string_view>> entries, std::string_view other,
                        int code) {
    for (const auto& [c, text] : entries)
        if (c == code) return text;
    return other;
}

// Locks for this one read only, so two calls in a row may see values from before and after an
// update.
int Int(ReportRun& run, const page::CHartItem& item) {
    const auto lock = run.Data().Lock();
    return item.GetInteger();
}
double Flt(ReportRun& run, const page::CHartItem& item) {
    const auto lock = run.Data().Lock();
    return item.GetFloat();
}
std::string EnumText(ReportRun& run, const page::CHartEnumItem& item) {
    const auto lock = run.Data().Lock();
    return page::FormatEnumValueOrBlank(item);
}
std::string PackedText(ReportRun& run, const page::CHartTextItem& item) {
    const auto lock = run.Data().Lock();
    return page::FormatVariableText(item);
}

int IdentityLines(ReportRun& run) {
    page::CDeviceData& d = run.Data();
    const auto& id = d.IdentityBytes;
    run.Key(TEXT_KEY("print1"), {Int(run, d.ManufacturerId), Int(run, d.DeviceType)});
    run.Key(TEXT_KEY("print2"), {Int(run, id[page::kSoftwareRevision])});
    run.Key(TEXT_KEY("print3"), {Int(run, id[page::kHardwareRevision])});
    // The lines below wait for this reply. The failing result is handed on unchanged, so that
    // SaveReport can tell a stop from a failure.
    if (const int r = run.Send(202, 255, 0); r != 1) return r;
    run.Key(TEXT_KEY("print4"), {Int(run, d.ConfigCodes[0])});
    run.Key(TEXT_KEY("print5"), {Int(run, d.ConfigCodes[1])});
    run.Key(TEXT_KEY("print6"), {Int(run, id[page::kDeviceId])});
    return 1;
}

int TextAndLimitLines(ReportRun& run) {
    page::CDeviceData& d = run.Data();
    // This command takes no progress step, so a family's progressTotal should not count it.
    if (const int r = run.Send(12, false); r != 1) return r;
    const std::string message = PackedText(run, d.Message);
    run.Key(TEXT_KEY("print7"), {std::string_view(message)});
    if (const int r = run.Send(13); r != 1) return r;
    const std::string tag = PackedText(run, d.Tag), descriptor = PackedText(run, d.Descriptor);
    run.Key(TEXT_KEY("print8"), {std::string_view(tag)});
    run.Key(TEXT_KEY("print9"), {std::string_view(descriptor)});
    {
        // One lock covers all three parts, so year, month and day belong to the same date.
        const auto lock = d.Lock();
        run.Key(TEXT_KEY("print10"), {d.Date.GetYear(), d.Date.GetMonth(), d.Date.GetDay()});
    }
    if (const int r = run.Send(14); r != 1) return r;
    const std::string limitUnit = EnumText(run, d.SensorLimitUnit);
    run.Key(TEXT_KEY("print11"), {Flt(run, d.LowerSensorLimit), Flt(run, d.UpperSensorLimit), std::string_view(limitUnit)});
    return 1;
}

int RangeLines(ReportRun& run) {
    page::CDeviceData& d = run.Data();
    if (const int r = run.Send(15); r != 1) return r;
    const std::string rangeUnit = EnumText(run, d.RangeUnit);
    // Prints the unit twice, as its text and as its numeric code.
    run.Key(TEXT_KEY("print12"), {std::string_view(rangeUnit), Int(run, d.RangeUnit)});
    run.Key(TEXT_KEY("print13"), {Flt(run, d.LowerRangeValue), Flt(run, d.UpperRangeValue), std::string_view(rangeUnit)});
    run.Key(TEXT_KEY("print14"), {Flt(run, d.Damping)});
    return 1;
}

}  // namespace review
