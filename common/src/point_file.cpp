/*
 * Reads a section of numbered points from an INI file and explains in the user's language why a
 * file was refused. The reader first checks that the file can be read, then takes a count and the
 * values that go with it. The first fault is stored in the refusal, and from then on reads return
 * nothing, so a caller can run through all steps and look at the refusal once.
 */
#include "common/point_file.h"

#include "common/host_link.h"
#include "common/page_settings.h"
#include "common/typed_value.h"
#include "platform/checked_format.h"
#include "platform/text_key.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

namespace page {

namespace {

// The file opens and its first bytes read; 0 or the errno of the failure.
int OpenError(const std::string& path) {
    // Opening alone is not enough, since on some systems a directory opens and fails only when
    // read. An empty file counts as readable, because fread then reports end of file and not an
    // error.
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return errno != 0 ? errno : EIO;
    char byte;
    const std::size_t got = std::fread(&byte, 1, 1, f);
    // The error is taken before fclose, which may change errno. EIO stands in when no errno was
    // set, as 0 would mean success.
    const int error = got == 0 && std::ferror(f) ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(f);
    return error;
}

}  // namespace

std::optional<std::string> ReadIniValue(const std::string& section, const std::string& key, const std::string& path) {
    // Two different defaults: a value in the file reads the same with both.
    std::string value = ReadIniString(section, key, path, "0");
    // A missing key returns \"0\" and then \"1\", which gives nullopt. A stored \"0\" returns
    // \"0\" both times and is a real value, and any other text needs no second read.
    if (value == "0" && ReadIniString(section, key, path, "1") == "1") return std::nullopt;
    return value;
}

PointFileReader::PointFileReader(std::string path, std::string section)
    : path_(std::move(path)), section_(std::move(section)) {
    refusal_.section = section_;
    if (const int error = OpenError(path_); error != 0) {
        refusal_.fault = PointFileFault::Unreadable;
        refusal_.error = error;
    }
}

std::optional<int> PointFileReader::Count(const std::string& key, int lowest, int highest) {
    if (Refused()) return std::nullopt;
    const std::optional<std::string> text = ReadIniValue(section_, key, path_);
    // Set ahead of the checks so that both refusals below carry the key; a good count clears it
    // again.
    refusal_.key = key;
    if (!text) {
        refusal_.fault = PointFileFault::Foreign;
        return std::nullopt;
    }
    const TypedValue v = ReadTypedValue(*text);
    // The range is checked on the floating-point value, before the cast to int, so a number too
    // large for int is refused and never converted. A value of 12.5 fails because its floor is 12.
    if (!v || std::floor(*v.value) != *v.value || *v.value < lowest || *v.value > highest) {
        refusal_.fault = PointFileFault::CountOutOfRange;
        refusal_.text = *text;
        refusal_.lowest = lowest;
        refusal_.highest = highest;
        return std::nullopt;
    }
    refusal_.key.clear();
    // Kept in the refusal because the message for a missing value also states how many points the
    // file announced.
    refusal_.count = static_cast<int>(*v.value);
    return refusal_.count;
}

std::optional<std::string> PointFileReader::Value(const std::string& key) {
    if (Refused()) return std::nullopt;
    std::optional<std::string> text = ReadIniValue(section_, key, path_);
    if (!text) {
        refusal_.fault = PointFileFault::ValueMissing;
        refusal_.key = key;
        return std::nullopt;
    }
    // An empty value is let through and returned as empty text; only text that is present but not
    // a number is refused.
    if (const TypedValue v = ReadTypedValue(*text); !v && v.error != ParseError::Empty) {
        refusal_.fault = PointFileFault::ValueNotNumber;
        refusal_.key = key;
        refusal_.text = *text;
        return std::nullopt;
    }
    return text;
}

std::vector<std::string> PointFileReader::Values(const std::function<std::string(int)>& key, int count) {
    std::vector<std::string> values;
    for (int i = 0; i < count; ++i) {
        std::optional<std::string> value = Value(key(i));
        // Stops at the first refusal, so a list shorter than count means that the reader has
        // refused the file.
        if (!value) break;
        values.push_back(std::move(*value));
    }
    return values;
}

// The arguments in braces must keep the order and types that each translated text expects. No
// fault gives an empty string.
std::string PointFileRefusalText(const TextLookup& text, const std::string& path, const PointFileRefusal& r) {
    const std::string_view file(path), key(r.key), held(r.text), section(r.section);
    switch (r.fault) {
    case PointFileFault::None: return {};
    case PointFileFault::Unreadable: {
        const std::string reason = FileFailureReason(text, r.error);
        return korvane::CheckedFormat(text(TEXT_KEY("err_point_file_unreadable")), {file, std::string_view(reason)});
    }
    case PointFileFault::Foreign: return korvane::CheckedFormat(text(TEXT_KEY("err_point_file_foreign")), {file, section, key});
    case PointFileFault::CountOutOfRange:
        return korvane::CheckedFormat(text(TEXT_KEY("err_point_file_count")), {file, key, held, r.lowest, r.highest});
    case PointFileFault::ValueMissing:
        return korvane::CheckedFormat(text(TEXT_KEY("err_point_file_missing")), {file, r.count, key});
    case PointFileFault::ValueNotNumber:
        return korvane::CheckedFormat(text(TEXT_KEY("err_point_file_not_number")), {file, key, held});
    }
    return {};
}

std::string PointFileRefusalText(const HostLink& link, const std::string& path, const PointFileRefusal& refusal) {
    return PointFileRefusalText([&link](std::string_view key) { return link.GetLangText(key); }, path, refusal);
}

}  // namespace page
