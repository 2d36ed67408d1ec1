#include "review/report.h"

#include "common/link_errors.h"
#include "common/str_printf.h"
#include "common/value_format.h"

#include "platform/core.h"
#include "platform/implementation_settings.h"
#include "platform/text_key.h"

#include <algorithm>
#include <ctime>

namespace review {

namespace report_writer {

// The file's bytes of a text: GBK, every line feed as CR LF.
std::string FileBytes(std::string_view text) {
    const std::string gbk = Utf8ToGbk(text);
    std::string out;
    out.reserve(gbk.size() + 8);
    for (const char c : gbk) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

bool AnyNotRead(const page::CDeviceData& data, const ReadRow& row) {
    const auto lock = data.Lock();
    return std::any_of(row.gate.begin(), row.gate.end(), [](const page::CHartItem* item) { return item->IsNotRead(); });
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
    run.Key(TEXT_KEY("format_print_time"), {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min});
}

}  // namespace report_writer

ReportRun::ReportRun(page::CDeviceData& data, page::HostLink& link, std::FILE* file, std::function<bool()> keepGoing)
    : data_(data), link_(link), file_(file), keepGoing_(std::move(keepGoing)) {}

void ReportRun::Write(std::string_view text) {
    if (text.empty()) return;
    const std::string bytes = report_writer::FileBytes(text);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) writeFailed_ = true;
}

void ReportRun::Key(std::string_view key, std::initializer_list<korvane::FormatArg> args) {
    const std::string format = link_.GetLangText(key);
    if (!format.empty()) Write(korvane::CheckedFormat(format, args));
}

void ReportRun::KeyPlain(std::string_view key) { Write(link_.GetLangText(key)); }

void ReportRun::Fixed(std::string_view format, std::initializer_list<korvane::FormatArg> args) {
    Write(korvane::CheckedFormat(format, args));
}

void ReportRun::FixedPlain(std::string_view text) { Write(text); }

int ReportRun::Finish(int result, bool step) {
    if (!page::CommandDone(link_, result)) return result == 1 ? 0 : result;
    if (step) link_.StepProgress();
    return 1;
}

int ReportRun::Send(std::uint8_t command, bool step) {
    if (keepGoing_ && !keepGoing_()) return kReportStopped;
    return Finish(link_.Send(command, page::Request(0)), step);
}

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

std::string DefaultReportName(const page::CDeviceData& data, int nameByte) {
    const auto lock = data.Lock();
    return page::StrPrintf("%04X%04X%02X%06X", static_cast<unsigned>(data.ManufacturerId.GetInteger()) & 0xFFFFu,
                           static_cast<unsigned>(data.DeviceType.GetInteger()) & 0xFFFFu,
                           static_cast<unsigned>(nameByte) & 0xFFu,
                           static_cast<unsigned>(data.IdentityBytes[page::kDeviceId].GetInteger()) & 0xFFFFFFu);
}

int SaveReport(const ReportFamily& family, FailureDisplay pageFailure, page::CDeviceData& data, page::HostLink& link,
               const ReportHooks& hooks) {
    const FailureDisplay failure = family.failure.value_or(pageFailure);
    const std::string defaultName =
        family.namePrefix + DefaultReportName(data, family.nameByte ? family.nameByte(data) : 0);
    const std::optional<std::string> path = hooks.chooseFile ? hooks.chooseFile(defaultName) : std::nullopt;
    if (!path) return 0;
    const auto tell = [&](std::string_view key, std::string_view chinese, std::string_view argument) {
        if (!hooks.showFailure || failure == FailureDisplay::None) return;
        if (failure == FailureDisplay::ChineseBox) {
            hooks.showFailure(std::string(chinese), std::string(kChineseError));
            return;
        }
        hooks.showFailure(korvane::CheckedFormat(link.GetLangText(key), {argument}), link.GetLangText(TEXT_KEY("error")));
    };
    // "wb": created anew (an existing file is emptied); the line ends are
    // written as CR LF by the run itself.
    std::FILE* file = std::fopen(path->c_str(), "wb");
    if (file == nullptr) {
        if (family.openFailedFormat != nullptr && hooks.showFailure)
            hooks.showFailure(korvane::CheckedFormat(family.openFailedFormat, {std::string_view(*path)}),
                              std::string(kChineseError));
        else
            tell(TEXT_KEY("err_open_file"), "错误: 无法打开文件!", *path);
        return 0;
    }
    ReportRun run(data, link, file, hooks.keepGoing);
    int result = 1;
    for (const ReadRow& row : family.preReads ? family.preReads(data) : std::vector<ReadRow>{}) {
        if (!report_writer::AnyNotRead(data, row)) continue;
        if (hooks.keepGoing && !hooks.keepGoing()) {
            result = kReportStopped;
            break;
        }
        const int sent = link.Send(row.command, row.request);
        if (!page::CommandDone(link, sent)) {
            result = 0;
            break;
        }
    }
    if (result == 1) {
        link.BeginBusy();
        link.SetProgressRange(family.progressTotal ? family.progressTotal(data) : 1);
        const std::tm now = hooks.now ? hooks.now() : report_writer::LocalNow();
        if (family.beforeHead) result = family.beforeHead(run);
        if (result == 1) report_writer::WriteHead(family, run, now);
        for (const auto& section : family.sections) {
            if (result != 1) break;
            result = section(run);
        }
    }
    const bool closed = std::fclose(file) == 0;
    link.FinishProgress();
    link.EndBusy();
    if (result == kReportStopped) return 0;
    if (result != 1) {
        if (family.readFailedText == nullptr) tell(TEXT_KEY("send_failed"), kChineseSendFailed, {});
        else if (result == 0 && hooks.showFailure) hooks.showFailure(family.readFailedText, std::string(kChineseError));
        return 0;
    }
    if (!closed || run.WriteFailed()) {
        // The disk refused what was written: the file is not the report.
        tell(TEXT_KEY("err_write_file"), "错误: 写入文件失败!", *path);
        return 0;
    }
    return 1;
}

std::string FieldText(double value) { return page::FormatFloatField(value); }

std::string PointPair(double a, double b) { return FieldText(a) + ", " + FieldText(b); }

std::string PadReportField(std::string_view text) {
    const std::size_t bytes = Utf8ToGbk(text).size();
    std::string out(text);
    if (bytes < 9) out.append(9 - bytes, ' ');
    return out;
}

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

unsigned Bits(ReportRun& run, const page::CHartItem& item) { return static_cast<unsigned>(Int(run, item)) & 0xFFu; }

std::string_view ByCode(std::initializer_list<std::pair<int, std::string_view>> entries, std::string_view other,
                        int code) {
    for (const auto& [c, text] : entries)
        if (c == code) return text;
    return other;
}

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

}  // namespace review
