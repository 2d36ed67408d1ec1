/*
 * Converts between the transmitter's raw bytes, codes and degC values and the texts and numbers
 * the pages show. The conversions keep no state: results depend only on their arguments, and
 * PackAscii alone also changes a text of its caller. Name lookups scan constant tables, and the
 * number formats go through one bounded print helper. The only shared state is the folder of the
 * text file, which a mutex guards; a folder set by SetTextFileFolder applies to later GetText
 * calls, and until then the program folder is used.
 */
#include "tables.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "common/typed_text.h"
#include "platform/core.h"

namespace h7e2c {

namespace tables {

// One row of a code-to-name table; the names are string literals, so the pointers stay valid.
struct Named {
    int code;
    const char* name;
};

// The HART common unit codes the pages show by name; codes not listed are
// "not found", 255 is empty.
constexpr Named kUnits[] = {
    {1, "InH20"}, {2, "InHg"}, {3, "FtH20"}, {4, "mmH20"}, {5, "mmHg"}, {6, "psi"}, {7, "bar"}, {8, "mbar"},
    {9, "g_SqCm"}, {10, "kg_SqCm"}, {11, "PA"}, {12, "KPA"}, {13, "torr"}, {14, "ATM"}, {15, "CuFt_min"},
    {16, "gal_min"}, {17, "l_min"}, {18, "ImpGal_min"}, {19, "m3/hour"}, {20, "ft_s"}, {21, "mtr_s"},
    {22, "gal_s"}, {23, "MillionGal_day"}, {24, "l_s"}, {25, "MilL_day"}, {26, "CuFt_s"}, {27, "CuFt_day"},
    {28, "CuMtr_s"}, {29, "CuMtr_day"}, {30, "ImpGal_hr"}, {31, "ImpGal_day"}, {32, "degC"}, {33, "degF"},
    {34, "degR"}, {35, "degK"}, {36, "mV"}, {37, "ohm"}, {38, "Hz"}, {39, "mA"}, {40, "gal"}, {41, "l"},
    {42, "ImpGal"}, {43, "m3"}, {44, "feet"}, {45, "m"}, {46, "bbl"}, {47, "inch"}, {48, "cm."}, {49, "mm"},
    {50, "min"}, {51, "sec"}, {52, "hr"}, {53, "day"}, {54, "centi_stokes"}, {55, "cpoise"}, {56, "uMho"},
    {57, "%"}, {58, "V"}, {59, "pH"}, {60, "gram"}, {61, "kilogram"}, {62, "ton"}, {63, "lb"}, {64, "ShTon"},
    {65, "LTon"}, {66, "mSiemen_cm"}, {67, "uSiemen_cm"}, {68, "newton"}, {69, "newton_meter"}, {70, "g_s"},
    {71, "g_min"}, {72, "g_hr"}, {73, "kg_s"}, {74, "kg_min"}, {75, "kilogram/hour"}, {76, "kg_day"},
    {77, "MetTon_min"}, {78, "ton/hour"}, {79, "MetTon_day"}, {80, "lb_s"}, {81, "lb_min"}, {82, "lb_hr"},
    {83, "lb_day"}, {84, "ShTon_min"}, {85, "ShTon_hr"}, {86, "ShTon_day"}, {87, "LTon_hr"}, {88, "LTon_day"},
    {89, "deka_therm"}, {90, "SGU"}, {91, "g/m3"}, {92, "kilogram/m3"}, {93, "lb_gal"}, {94, "lb_CuFt"},
    {95, "g_ml"}, {96, "kg_l"}, {97, "g_l"}, {98, "lb_CuIn"}, {99, "ShTon_CuYd"}, {100, "degTwad"},
    {101, "degBrix"}, {102, "degBaum_hv"}, {103, "degBaum_lt"}, {104, "degAPI"}, {105, "%_sol_wt"},
    {106, "%_sol_vol"}, {107, "degBall"}, {108, "proff_vol"}, {109, "proff_mass"}, {110, "bush"}, {111, "CuYd"},
    {112, "CuFt"}, {113, "CuIn"}, {114, "in_s"}, {115, "in_min"}, {116, "ft_min"}, {117, "deg_s"}, {118, "rev_s"},
    {119, "rpm"}, {120, "mtr_hr"}, {121, "Nm3/hour"}, {122, "normal_liter_per_hr"},
    {123, "standard_cubic_feet_per_min"}, {124, "bbl_liq"}, {125, "ounce"}, {126, "foot_pound_force"},
    {127, "kilo_watt"}, {128, "kilo_watt_hr"}, {129, "horsepower"}, {130, "Cuft_hr"}, {131, "CuMtr_min"},
    {132, "bbl_s"}, {133, "bbl_min"}, {134, "bbl_hr"}, {135, "bbl_day"}, {136, "gal_hr"}, {137, "ImpGal_s"},
    {138, "l/hour"}, {139, "parts_per_million"}, {140, "mega_calorie_per_hr"}, {141, "mega_joule_per_hr"},
    {142, "british_thermal_unit_per_hr"}, {143, "degrees"}, {150, "%_Stmqual"}, {151, "Ftin16"},
    {152, "CuFt_lb"}, {153, "pico_farads"}, {160, "%_plato"}, {162, "mega_calorie"}, {163, "kOhm"},
    {164, "mega_joule"}, {165, "british_thermal_unit"}, {166, "normal_cubic_meter"}, {167, "normal_liter"},
    {168, "standard_cubic_feet"}, {237, "MPA"}, {238, "InH204"}, {239, "mmH204"}, {240, "mH20"}, {241, "mHg"},
    {250, "not used"}, {251, "absence"}, {252, "Unknown"}, {253, "Special"}, {255, ""},
};

constexpr Named kTransferFunctions[] = {
    {0, "Linear"},   {1, "Sq root"}, {2, "Sq root to 3rd powr"}, {3, "Sq root to 5th powr"}, {4, "Spcl curve"},
    {5, "square"},   {250, "Not Used"}, {251, "None"}, {252, "Unknown"}, {253, "Spcl"},
};

// Scans from the start and returns the first match, so the rows need no order and the codes may
// have gaps. Code 255 in kUnits gives an empty text, which differs from the "not found" of an
// unlisted code such as 144.
template <std::size_t N>
std::string Lookup(const Named (&table)[N], int code) {
    for (const Named& n : table)
        if (n.code == code) return n.name;
    return "not found";
}

std::string Printed(const char* format, double value) {
    char text[64];
    // At most 63 characters are kept; a very large double is cut rather than written past the
    // buffer.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::mutex folderMutex;
std::string textFileFolder;
// Tells a folder that was never set from one set to an empty text.
bool folderSet = false;

}  // namespace tables

std::string UnitName(int code) { return tables::Lookup(tables::kUnits, code); }
std::string TransferFunctionName(int code) { return tables::Lookup(tables::kTransferFunctions, code); }

// Fewer than four bytes give 0, which a caller cannot tell from a real zero; bytes after the
// fourth are ignored. Example: 42 C8 00 00 gives 100.0.
float FloatFromBE(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4) return 0.0f;
    // Each shifted byte is widened to 32 unsigned bits first; as a plain int, a top byte of 0x80
    // or more would be shifted into the sign bit.
    const std::uint32_t bits = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                               (std::uint32_t{bytes[2]} << 8) | bytes[3];
    float value;
    // Copies the bit pattern; a cast would convert the number instead.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Splits 24 bits into four 6-bit codes. Example: 04 20 E0 gives 1, 2, 3 and 32, which become "ABC"
// and a blank.
std::size_t UnpackAscii(std::span<const std::uint8_t> packed, char* text, std::size_t capacity) {
    std::size_t written = 0;
    for (std::size_t at = 0; at < packed.size(); at += 3) {
        const std::uint8_t b0 = packed[at];
        // Missing bytes of a last group count as 0, so a single byte still yields four characters,
        // the last two of them at signs.
        const std::uint8_t b1 = at + 1 < packed.size() ? packed[at + 1] : 0;
        const std::uint8_t b2 = at + 2 < packed.size() ? packed[at + 2] : 0;
        const std::uint8_t values[4] = {static_cast<std::uint8_t>(b0 >> 2),
                                        static_cast<std::uint8_t>(((b0 & 3) << 4) | (b1 >> 4)),
                                        static_cast<std::uint8_t>(((b1 & 15) << 2) | (b2 >> 6)),
                                        static_cast<std::uint8_t>(b2 & 63)};
        for (std::uint8_t v : values) {
            if (written >= capacity) return written;
            // Codes below 32 stand for the characters from the at sign to the underscore, 64 to
            // 95; codes 32 to 63 are their own ASCII values.
            text[written++] = static_cast<char>(v < 32 ? v + 64 : v);
        }
    }
    return written;
}

bool IsPackable(std::string_view text) {
    // The framework's rule, with room for the whole text.
    return page::ReadPackedText(text, text.size()).text.has_value();
}

// The reverse of UnpackAscii: "ABC" and a blank become 04 20 E0.
std::size_t PackAscii(std::string& text, std::span<std::uint8_t> packed, std::size_t count) {
    count = std::min<std::size_t>(count, 32);
    // The whole text is changed, including characters past `count`. Only the letters a to z are
    // touched, whatever the locale.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::size_t written = 0;
    // A part group at the end is filled with zeros and still gives three bytes: a count of 6 gives
    // 6 bytes.
    for (std::size_t at = 0; at < count; at += 4) {
        std::uint8_t v[4] = {0, 0, 0, 0};
        for (std::size_t k = 0; k < 4 && at + k < count; ++k) {
            const auto c = static_cast<std::uint8_t>(at + k < text.size() ? text[at + k] : '@');
            // Keeps six bits: 'A' (0x41) becomes 1 and a blank stays 0x20. A character outside the
            // set would turn into another one, '{' into ';', hence the check asked of callers.
            v[k] = static_cast<std::uint8_t>((c >= 0x40 ? c - 0x40 : c) & 0x3F);
        }
        const std::uint8_t bytes[3] = {static_cast<std::uint8_t>((v[0] << 2) | (v[1] >> 4)),
                                       static_cast<std::uint8_t>(((v[1] & 15) << 4) | (v[2] >> 2)),
                                       static_cast<std::uint8_t>(((v[2] & 3) << 6) | v[3])};
        for (std::uint8_t b : bytes) {
            if (written >= packed.size()) return written;
            packed[written++] = b;
        }
    }
    return written;
}

void CopyPadded40(std::span<char, 48> field, std::string_view text) {
    // A longer text is cut at 40 characters without notice.
    const std::size_t n = std::min<std::size_t>(text.size(), 40);
    std::memcpy(field.data(), text.data(), n);
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.begin() + 40, ' ');
    // Index 40 is zeroed too: a text of 40 characters read as a C text ends there.
    std::fill(field.begin() + 40, field.end(), '\0');
}

std::string FormatFixed(double value, int decimals) {
    switch (decimals) {
    case 1: return tables::Printed("%.01f", value);
    case 2: return tables::Printed("%.02f", value);
    case 4: return tables::Printed("%.04f", value);
    case 5: return tables::Printed("%.05f", value);
    case 6: return tables::Printed("%.06f", value);
    // Three decimals also serve any count without a case of its own, so 0 or 7 print 2.5 as
    // "2.500".
    default: return tables::Printed("%.03f", value);
    }
}

// Gives fewer decimals as the size grows: 9.5 prints as "9.50000", 45.5 as "45.5000" and 123.5 as
// "123.500". The range is chosen before rounding, so 9.999999 prints as "10.00000".
std::string FormatAuto(double value) {
    if (value > -10 && value < 10) return tables::Printed("%.05f", value);
    if ((value >= 10 && value < 100) || (value >= -100 && value <= -10)) return tables::Printed("%.04f", value);
    return tables::Printed("%.03f", value);
}

// Codes 33, 34 and 35 are degF, degR and degK in kUnits: 100 degC gives 212, 671.67 and 373.15.
// Other codes, degC, mV and ohm among them, return the value unchanged.
float CelsiusToUnit(int unit, float value) {
    switch (unit) {
    case 33: return static_cast<float>(value * 1.8 + 32);
    case 34: return static_cast<float>(value * 1.8 + 491.67);
    case 35: return static_cast<float>(value + 273.15);
    default: return value;
    }
}

// The inverse of CelsiusToUnit up to float rounding: 212 in unit 33 gives 100.
float UnitToCelsius(int unit, float value) {
    switch (unit) {
    case 33: return static_cast<float>((value - 32) / 1.8);
    case 34: return static_cast<float>((value - 491.67) / 1.8);
    case 35: return static_cast<float>(value - 273.15);
    default: return value;
    }
}

// A difference of 10 degC is 18 in degF or degR and stays 10 in degK. CelsiusToUnit would make it
// 50 in degF by adding the zero offset.
float CelsiusDifferenceToUnit(int unit, float difference) {
    return unit == 33 || unit == 34 ? static_cast<float>(difference * 1.8) : difference;
}

std::string TrimRight(std::string_view text) {
    // Only blanks are removed, not tabs or zeros; an empty or all-blank text gives an empty one.
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::uint32_t Be24(std::span<const std::uint8_t, 3> bytes) {
    // The result is unsigned, 0 to 16777215: 01 02 03 gives 66051.
    return (std::uint32_t{bytes[0]} << 16) | (std::uint32_t{bytes[1]} << 8) | bytes[2];
}

void SetTextFileFolder(std::string folder) {
    std::lock_guard hold(tables::folderMutex);
    tables::textFileFolder = std::move(folder);
    tables::folderSet = true;
}

std::string GetText(const char* section, const char* key) {
    std::string path;
    {
        // The lock covers only the building of the path; the file is read after it is released.
        std::lock_guard hold(tables::folderMutex);
        path = (tables::folderSet ? tables::textFileFolder : GetProgramFolder()) + kTextFileName;
    }
    // Windows cuts a longer entry to 1023 characters and a terminator.
    std::array<char, 1024> buffer{};
    GetPrivateProfileString(section, key, "Not found", buffer.data(), static_cast<DWORD>(buffer.size()),
                            path.c_str());
    const std::string_view stored(buffer.data());
    std::string text;
    for (std::size_t at = 0; at < stored.size(); ++at) {
        // The length test keeps a backslash at the very end as it is; a backslash before any other
        // character is also kept.
        if (stored[at] == '\\' && at + 1 < stored.size() && stored[at + 1] == 'n') {
            text += '\n';
            ++at;
        } else {
            text += stored[at];
        }
    }
    return text;
}

}  // namespace h7e2c
