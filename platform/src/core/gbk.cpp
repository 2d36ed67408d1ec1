#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "platform/core.h"

namespace {

// One iconv descriptor per direction and thread: iconv state is not shared
// between threads, and opening a descriptor per call would be wasteful.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter() {
        if (Usable()) ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return cd_; }

private:
    iconv_t cd_;
};

// How many input bytes one unconvertible character spans; at least 1.
using SkipRule = std::size_t (*)(std::string_view rest);

bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsGbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// A well-formed two-byte character without a mapping is one '?'; any other
// bad byte is one '?' and conversion resumes at the next byte.
std::size_t SkipGbk(std::string_view rest) {
    if (rest.size() >= 2 && IsGbkLead(static_cast<unsigned char>(rest[0])) &&
        IsGbkTrail(static_cast<unsigned char>(rest[1])))
        return 2;
    return 1;
}

// Length of the well-formed UTF-8 sequence at the start of `rest`, 0 if none.
std::size_t Utf8SequenceLength(std::string_view rest) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned char c = byte(0);
    std::size_t length = 0;
    unsigned char min2 = 0x80, max2 = 0xBF;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) min2 = 0xA0;
        if (c == 0xED) max2 = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) min2 = 0x90;
        if (c == 0xF4) max2 = 0x8F;
    } else {
        return 0;
    }
    if (rest.size() < length) return 0;
    if (byte(1) < min2 || byte(1) > max2) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

// A character that GBK cannot express is one '?'; a malformed byte too.
std::size_t SkipUtf8(std::string_view rest) {
    const std::size_t length = Utf8SequenceLength(rest);
    return length == 0 ? 1 : length;
}

std::string Convert(const Converter& converter, std::string_view in, SkipRule skip) {
    std::string out;
    if (in.empty()) return out;
    // ASCII is the same in both encodings, and most texts (keys, numbers,
    // English) are nothing else: they need no converter.
    if (std::all_of(in.begin(), in.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(in);
    if (!converter.Usable()) {
        // Without a converter only ASCII is certain to survive.
        for (char c : in) out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
        return out;
    }
    out.reserve(in.size() * 3 / 2 + 4);
    ::iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
    char* input = const_cast<char*>(in.data());
    std::size_t inputLeft = in.size();
    char buffer[1024];
    while (inputLeft > 0) {
        char* output = buffer;
        std::size_t outputLeft = sizeof buffer;
        const std::size_t result = ::iconv(converter.Get(), &input, &inputLeft, &output, &outputLeft);
        const int error = errno;
        out.append(buffer, static_cast<std::size_t>(output - buffer));
        if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
        // EILSEQ (no mapping or malformed) or EINVAL (cut short at the end).
        out += '?';
        const std::size_t n = std::min(skip(std::string_view(input, inputLeft)), inputLeft);
        input += n;
        inputLeft -= n;
    }
    return out;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
    thread_local const Converter converter("UTF-8", "GBK");
    return Convert(converter, gbk, SkipGbk);
}

std::string Utf8ToGbk(std::string_view utf8) {
    thread_local const Converter converter("GBK", "UTF-8");
    return Convert(converter, utf8, SkipUtf8);
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char c = at(i);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c < 0x80) length = 1;
        else if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        if (length > 1 && (at(i + 1) < low || at(i + 1) > high)) return false;
        for (std::size_t k = 2; k < length; ++k)
            if (at(i + k) < 0x80 || at(i + k) > 0xBF) return false;
        i += length;
    }
    return true;
}
