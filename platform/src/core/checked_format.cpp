/*
 * Builds printf-style text from a format known only at run time, checking it against the arguments
 * before any of them is used. Parse splits the format into literal text and conversions, Bind
 * hands out the arguments in order and checks their kinds, and AppendConversion then writes each
 * conversion through snprintf. If either check fails, CheckedFormat returns the format unfilled
 * and FormatOr returns its fallback. Pieces refer to the caller's format, and bound entries to the
 * pieces and arguments, so these must all stay alive until the text is built.
 */
#include "platform/checked_format.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace korvane {
namespace {

// The order must match the alternatives of FormatArg, because KindOf casts the variant's index
// straight to this type. Reordering either one alone would make the std::get calls below throw.
enum class ArgKind { Int, Unsigned, Double, String };

ArgKind KindOf(const FormatArg& arg)
{
    return static_cast<ArgKind>(arg.index());
}

enum class Length { None, hh, h, l, ll, z, j, t, L };

// Groups conversions by the C type that is finally passed to snprintf. LengthFits, ArgFits and
// AppendConversion each switch on it, so a new class needs a case in all three.
enum class ConvClass { Signed, Unsigned, Char, Floating, String };

// One parsed piece of the format: either literal text or a conversion.
struct Piece {
    std::string_view literal;       // set for literal text (and for "%%" as "%")
    bool isConversion = false;
    std::string flags;
    std::optional<int> width;       // given digits
    bool widthFromArg = false;
    std::optional<int> precision;   // given digits (".", no digits, is 0)
    bool precisionFromArg = false;
    Length length = Length::None;
    char conv = 0;
};

Piece LiteralPiece(std::string_view text)
{
    Piece piece;
    piece.literal = text;
    return piece;
}

// Reads digits from `pos` and moves it past them. The limit is tested after every digit, so a long
// run of digits ends at the first value above kMaxFormatWidth instead of overflowing. No digits
// also gives nullopt, but Parse calls this only on a digit, so there nullopt means too large.
std::optional<int> ParseNumber(std::string_view text, std::size_t& pos)
{
    long value = 0;
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        if (value > kMaxFormatWidth) return std::nullopt;
        ++pos;
    }
    if (pos == start) return std::nullopt;
    return static_cast<int>(value);
}

Length ParseLength(std::string_view text, std::size_t& pos)
{
    // Looks one character ahead so that "hh" and "ll" are taken whole; otherwise the second letter
    // would be read as the conversion.
    auto next = [&](char c) { return pos + 1 < text.size() && text[pos + 1] == c; };
    if (pos >= text.size()) return Length::None;
    switch (text[pos]) {
    case 'h':
        if (next('h')) { pos += 2; return Length::hh; }
        ++pos; return Length::h;
    case 'l':
        if (next('l')) { pos += 2; return Length::ll; }
        ++pos; return Length::l;
    case 'z': ++pos; return Length::z;
    case 'j': ++pos; return Length::j;
    case 't': ++pos; return Length::t;
    case 'L': ++pos; return Length::L;
    default: return Length::None;
    }
}

std::optional<ConvClass> ClassOf(char conv)
{
    switch (conv) {
    case 'd': case 'i': return ConvClass::Signed;
    case 'u': case 'o': case 'x': case 'X': return ConvClass::Unsigned;
    case 'c': return ConvClass::Char;
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        return ConvClass::Floating;
    case 's': return ConvClass::String;
    default: return std::nullopt;
    }
}

// L fits floating conversions only, and l is accepted there because printf gives "%lf" the meaning
// of "%f". Any length on c or s is refused: "%ls" would need a wide string, which no ArgKind
// offers.
bool LengthFits(ConvClass cls, Length length)
{
    switch (cls) {
    case ConvClass::Signed:
    case ConvClass::Unsigned:
        return length != Length::L;
    case ConvClass::Floating:
        return length == Length::None || length == Length::l || length == Length::L;
    case ConvClass::Char:
    case ConvClass::String:
        return length == Length::None;
    }
    return false;
}

// Signedness may differ, since SignedValue and UnsignedValue convert. Integers and doubles do not
// mix: "%f" with an int is refused.
bool ArgFits(ConvClass cls, ArgKind kind)
{
    switch (cls) {
    case ConvClass::Signed:
    case ConvClass::Unsigned:
    case ConvClass::Char:
        return kind == ArgKind::Int || kind == ArgKind::Unsigned;
    case ConvClass::Floating:
        return kind == ArgKind::Double;
    case ConvClass::String:
        return kind == ArgKind::String;
    }
    return false;
}

// Splits the format into pieces; nullopt when a conversion cannot be parsed.
std::optional<std::vector<Piece>> Parse(std::string_view format)
{
    std::vector<Piece> pieces;
    std::size_t pos = 0;
    while (pos < format.size()) {
        const std::size_t percent = format.find('%', pos);
        // Literal text comes first, up to the next percent sign or the end. For "a%d" this stores
        // "a" and moves to 1, and the next round reads the conversion.
        if (percent != pos) {
            const std::size_t end = percent == std::string_view::npos ? format.size() : percent;
            pieces.push_back(LiteralPiece(format.substr(pos, end - pos)));
            pos = end;
            continue;
        }
        pos = percent + 1;
        if (pos < format.size() && format[pos] == '%') {
            pieces.push_back(LiteralPiece(format.substr(pos, 1)));
            ++pos;
            continue;
        }
        Piece piece;
        piece.isConversion = true;
        // Flags are read before the width, so a leading zero is a flag: "%05d" has the flag "0"
        // and width 5.
        while (pos < format.size() && std::string_view("-+ #0").find(format[pos]) != std::string_view::npos) {
            piece.flags += format[pos++];
        }
        if (pos < format.size() && format[pos] == '*') {
            piece.widthFromArg = true;
            ++pos;
        } else if (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') {
            piece.width = ParseNumber(format, pos);
            if (!piece.width) return std::nullopt;
            // In "%1$d" the 1 has just been read as a width. Such numbered arguments are refused
            // because Bind takes arguments strictly in order.
            if (pos < format.size() && format[pos] == '$') return std::nullopt;  // positional
        }
        if (pos < format.size() && format[pos] == '.') {
            ++pos;
            if (pos < format.size() && format[pos] == '*') {
                piece.precisionFromArg = true;
                ++pos;
            } else if (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') {
                piece.precision = ParseNumber(format, pos);
                if (!piece.precision) return std::nullopt;
            } else {
                piece.precision = 0;
            }
        }
        piece.length = ParseLength(format, pos);
        // The format ends inside a conversion, as in "100%". The whole format is refused, and
        // CheckedFormat then returns "100%" as it stands.
        if (pos >= format.size()) return std::nullopt;
        piece.conv = format[pos++];
        const auto cls = ClassOf(piece.conv);
        // Letters without a class stop here, among them n, which in printf would write through a
        // pointer.
        if (!cls || !LengthFits(*cls, piece.length)) return std::nullopt;
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// Width and precision resolved against the arguments, with their kinds checked.
struct Bound {
    const Piece* piece;
    std::optional<int> width;
    std::optional<int> precision;
    const FormatArg* value;
};

// Takes arguments in printf's order, width, precision, value: "%*.*f" with 8, 2 and 3.14159 binds
// all three to one conversion. Too few arguments or a wrong kind fail the whole format; surplus
// arguments are ignored.
std::optional<std::vector<Bound>> Bind(const std::vector<Piece>& pieces, std::span<const FormatArg> args)
{
    std::vector<Bound> bound;
    std::size_t next = 0;
    auto takeInt = [&](std::optional<int>& out) -> bool {
        // A width or precision given by "*" must be an int; an unsigned is refused.
        if (next >= args.size() || KindOf(args[next]) != ArgKind::Int) return false;
        const int v = std::get<int>(args[next++]);
        if (v > kMaxFormatWidth || v < -kMaxFormatWidth) return false;
        out = v;
        return true;
    };
    for (const Piece& piece : pieces) {
        if (!piece.isConversion) continue;
        Bound b{&piece, piece.width, piece.precision, nullptr};
        if (piece.widthFromArg && !takeInt(b.width)) return std::nullopt;
        if (piece.precisionFromArg) {
            if (!takeInt(b.precision)) return std::nullopt;
            // A negative precision from an argument counts as none, as in printf.
            if (*b.precision < 0) b.precision.reset();
        }
        if (next >= args.size() || !ArgFits(*ClassOf(piece.conv), KindOf(args[next]))) return std::nullopt;
        b.value = &args[next++];
        bound.push_back(b);
    }
    return bound;
}

// Formats twice: the first snprintf measures, the second writes into the enlarged string. The
// extra byte is for the terminating zero and is cut off again: 3 characters added to 5 resize to
// 9, write from position 5, then trim to 8.
template <typename... T>
void AppendPrintf(std::string& out, const std::string& spec, T... values)
{
    const int needed = std::snprintf(nullptr, 0, spec.c_str(), values...);
    // Negative is an snprintf error and zero an empty result, such as "%s" with an empty text;
    // either way nothing is appended.
    if (needed <= 0) return;
    const std::size_t old = out.size();
    out.resize(old + static_cast<std::size_t>(needed) + 1);
    std::snprintf(out.data() + old, static_cast<std::size_t>(needed) + 1, spec.c_str(), values...);
    out.resize(old + static_cast<std::size_t>(needed));
}

// Does the narrowing that the length asks for, because the conversion is later printed as
// intmax_t: 300 with hh becomes 44. The other lengths change nothing, as the argument is no wider
// than int.
std::intmax_t SignedValue(const FormatArg& arg, Length length)
{
    const std::intmax_t v = KindOf(arg) == ArgKind::Int ? std::get<int>(arg)
                                                       : static_cast<int>(std::get<unsigned>(arg));
    switch (length) {
    case Length::hh: return static_cast<signed char>(v);
    case Length::h: return static_cast<short>(v);
    default: return v;
    }
}

// An int goes through unsigned before it is widened, so -1 prints as 4294967295 with a 32-bit int.
// Widened directly, it would fill all the bits of uintmax_t.
std::uintmax_t UnsignedValue(const FormatArg& arg, Length length)
{
    const std::uintmax_t v = KindOf(arg) == ArgKind::Unsigned ? std::get<unsigned>(arg)
                                                             : static_cast<unsigned>(std::get<int>(arg));
    switch (length) {
    case Length::hh: return static_cast<unsigned char>(v);
    case Length::h: return static_cast<unsigned short>(v);
    default: return v;
    }
}

void AppendConversion(std::string& out, const Bound& b)
{
    const Piece& p = *b.piece;
    // The conversion is rebuilt from checked parts: flags, numeric width and
    // precision, and a length that matches the C type passed below.
    std::string spec = "%" + p.flags;
    // A negative width from an argument needs no special case: -8 adds "-8", which snprintf reads
    // as the left-align flag and width 8.
    if (b.width) spec += std::to_string(*b.width);
    if (b.precision) spec += "." + std::to_string(*b.precision);
    switch (*ClassOf(p.conv)) {
    case ConvClass::Signed:
        // The length is written as j to match the intmax_t passed; the format's own length has
        // already been applied to the value. "%hd" with 70000 becomes "%jd" with 4464.
        AppendPrintf(out, spec + "j" + p.conv, SignedValue(*b.value, p.length));
        break;
    case ConvClass::Unsigned:
        AppendPrintf(out, spec + "j" + p.conv, UnsignedValue(*b.value, p.length));
        break;
    case ConvClass::Char: {
        const int c = KindOf(*b.value) == ArgKind::Int ? std::get<int>(*b.value)
                                                      : static_cast<int>(std::get<unsigned>(*b.value));
        // A value of 0 still counts as one character, so the result may contain a zero byte.
        AppendPrintf(out, spec + 'c', c);
        break;
    }
    case ConvClass::Floating:
        // The length is left out because a double is passed; with L, snprintf would expect a long
        // double.
        AppendPrintf(out, spec + p.conv, std::get<double>(*b.value));
        break;
    case ConvClass::String: {
        // A string_view need not end in a zero byte, which "%s" relies on, hence the copy. A zero
        // byte inside the text ends the output there.
        const std::string text(std::get<std::string_view>(*b.value));
        AppendPrintf(out, spec + 's', text.c_str());
        break;
    }
    }
}

}  // namespace

bool FormatMatches(std::string_view format, std::span<const FormatArg> args)
{
    const auto pieces = Parse(format);
    return pieces && Bind(*pieces, args);
}

std::string CheckedFormat(std::string_view format, std::span<const FormatArg> args)
{
    const auto pieces = Parse(format);
    if (!pieces) return std::string(format);
    const auto bound = Bind(*pieces, args);
    if (!bound) return std::string(format);

    std::string out;
    // `bound` has entries for conversions only, in the order of the pieces, so this index moves on
    // only when a conversion is written.
    std::size_t nextBound = 0;
    for (const Piece& piece : *pieces) {
        if (piece.isConversion) {
            AppendConversion(out, (*bound)[nextBound++]);
        } else {
            out += piece.literal;
        }
    }
    return out;
}

std::string FormatOr(const std::string& format, std::initializer_list<FormatArg> args, const std::string& fallback)
{
    const std::span<const FormatArg> list(args.begin(), args.size());
    // An empty format would match any arguments and produce an empty text, so it has to be caught
    // before the check.
    if (format.empty()) return fallback;
    return FormatMatches(format, list) ? CheckedFormat(format, list) : fallback;
}

}  // namespace korvane
