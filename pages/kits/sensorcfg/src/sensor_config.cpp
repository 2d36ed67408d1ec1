/*
 * Converts sensor settings to command bytes and back, and holds the numeric rules and texts that
 * go with them. SettingWrite and SettingRead build the requests; the decoders set by
 * InstallDecoders take the replies to commands 201 and 202 and store them in SensorItems through
 * one shared Decode, with the Edition deciding which letters count. The rest is stateless:
 * currents map to one-byte codes and back, and a converter count passes through MidScaleDistance
 * and HeadroomQuotient to become a gain code. A gain code is a power of two, so code 3 means a
 * gain of 8.
 */
#include "sensorcfg/sensor_config.h"

#include "common/str_printf.h"
#include "platform/implementation_settings.h"

#include <array>
#include <cmath>
#include <limits>

namespace sensorcfg {

// The casts give the braced list a single element type, without which the loop would not compile.
// The items are handed over by reference, so a new item has to be added here as well as to the
// class.
void SensorItems::RegisterOn(page::CDeviceData& data) {
    for (page::CHartItem* item : {static_cast<page::CHartItem*>(&Amplification), static_cast<page::CHartItem*>(&ExcitationMode),
                                  static_cast<page::CHartItem*>(&WorkMode), static_cast<page::CHartItem*>(&ResponseTime),
                                  static_cast<page::CHartItem*>(&ExcitationCode), &ExcitationCurrent,
                                  static_cast<page::CHartItem*>(&Extra1), static_cast<page::CHartItem*>(&Extra2)})
        data.Register(*item);
}

// Answers nullptr for a letter that has no single item in this edition, and callers must skip it.
// The response time exists only in Edition::ResponseTime. kExtraLetter is left out because Decode
// fills two items from it.
page::CHartItem* SensorItems::ItemOf(std::uint8_t letter, Edition edition) {
    switch (letter) {
    case kAmplificationLetter: return &Amplification;
    case kExcitationModeLetter: return &ExcitationMode;
    case kWorkModeLetter: return &WorkMode;
    case kExcitationCodeLetter: return &ExcitationCode;
    case kResponseTimeLetter: return edition == Edition::ResponseTime ? &ResponseTime : nullptr;
    default: return nullptr;
    }
}

namespace {

// Where a reply carries its letter, value, the second value of letter 0 and
// the float current of the 'D' reply.
struct ReplyLayout {
    std::size_t letter;
    std::size_t value;
    std::size_t extraSecond;
    std::size_t currentFloat;
};
// A write reply repeats the request's layout, with two guard bytes before the letter. A read reply
// starts at the letter, so each of its offsets is two lower. Keep both rows in step: the float
// sits three bytes after the value in either.
constexpr ReplyLayout kWriteLayout{2, 3, 4, 6};
constexpr ReplyLayout kReadLayout{0, 1, 2, 4};

// A reply too short to hold a letter, or a letter this edition does not know, leaves the items
// untouched. The extra letter is handled before ItemOf, which would answer nullptr for it.
void Decode(SensorItems& items, Edition edition, const page::ReplyData& reply, const ReplyLayout& at) {
    const auto letter = reply.Byte(at.letter);
    if (!letter) return;
    if (*letter == kExtraLetter) {
        if (edition != Edition::ExtraLetter) return;
        reply.Integer(items.Extra1, at.value);
        reply.Integer(items.Extra2, at.extraSecond);
        return;
    }
    page::CHartItem* item = items.ItemOf(*letter, edition);
    if (!item) return;
    reply.Integer(*item, at.value);
    if (*letter == kExcitationCodeLetter && edition == Edition::CurrentFloat)
        reply.Float(items.ExcitationCurrent, at.currentFloat);
}

}  // namespace

void DecodeWriteReply(SensorItems& items, Edition edition, const page::ReplyData& reply) {
    Decode(items, edition, reply, kWriteLayout);
}

// The identification reply is caught first because it carries two configuration codes, at offsets
// 1 and 3, and no setting. It goes to the device data; anything else is an ordinary setting reply.
void DecodeReadReply(page::CDeviceData& data, SensorItems& items, Edition edition, const page::ReplyData& reply) {
    if (reply.Byte(0) == kIdentificationLetter) {
        reply.Integer(data.ConfigCodes[0], 1);
        reply.Integer(data.ConfigCodes[1], 3);
        return;
    }
    Decode(items, edition, reply, kReadLayout);
}

// The callbacks hold data and items by reference, so both must live as long as a reply can arrive.
// The edition is copied and stays fixed until decoders are installed again.
void InstallDecoders(page::CDeviceData& data, SensorItems& items, Edition edition) {
    data.SetDecoder(201, [&items, edition](const page::ReplyData& r) { DecodeWriteReply(items, edition, r); });
    data.SetDecoder(202, [&data, &items, edition](const page::ReplyData& r) { DecodeReadReply(data, items, edition, r); });
}

// Lays out guard prefix, letter and two operands in bytes 0 to 4 of a 20-byte request. The prefix
// has to fit bytes 0 and 1, since the letter is placed at 2. Bytes 5 to 19 are not set here.
page::Request SettingWrite(std::uint8_t letter, std::uint8_t operand1, std::uint8_t operand2) {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    return page::Request(20).Bytes(0, guard).Byte(2, letter).Byte(3, operand1).Byte(4, operand2);
}

page::Request SettingRead(std::uint8_t letter) {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    return page::Request(5).Bytes(0, guard).Byte(2, letter).Byte(3, 0).Byte(4, 0);
}

// Asks for one variable in all four slots of the request, so the reply holds the same variable
// whichever slot is looked at.
page::Request VariableRead(std::uint8_t code) {
    return page::Request(4).Byte(0, code).Byte(1, code).Byte(2, code).Byte(3, code);
}

int WriteSensorType(page::HostLink& link, std::uint8_t workMode) {
    return link.Send(201, SettingWrite(kWorkModeLetter, workMode));
}
int WriteExcitationMode(page::HostLink& link, std::uint8_t mode) {
    return link.Send(201, SettingWrite(kExcitationModeLetter, mode));
}
int WriteAmplification(page::HostLink& link, std::uint8_t code) {
    return link.Send(201, SettingWrite(kAmplificationLetter, code));
}
// The second operand is the complement of the code, so the two always add up to 0xFF: code 36 goes
// out with 219.
int WriteExcitationCurrent(page::HostLink& link, std::uint8_t code) {
    return link.Send(201, SettingWrite(kExcitationCodeLetter, code, static_cast<std::uint8_t>(0xFF - code)));
}
int ReadSensorSetting(page::HostLink& link, std::uint8_t letter) { return link.Send(202, SettingRead(letter)); }
int WriteVoltageExcitationMode(page::HostLink& link) { return WriteExcitationMode(link, kConstantVoltage); }
int WriteExcitationCurrentCode2(page::HostLink& link) { return WriteExcitationCurrent(link, 2); }
// Reads back only after a write that returned 1. The result is then the read's outcome, so 1 means
// that both commands succeeded.
int WriteExcitationCurrentWithReadBack(page::HostLink& link, std::uint8_t code) {
    const int written = WriteExcitationCurrent(link, code);
    return written == 1 ? ReadSensorSetting(link, kExcitationCodeLetter) : written;
}

namespace {
using Point = std::pair<std::uint8_t, float>;
constexpr std::array<Point, 9> kBasePoints{{{3, 0.1f}, {7, 0.2f}, {14, 0.4f}, {21, 0.6f}, {29, 0.8f}, {36, 1.0f},
                                            {43, 1.2f}, {50, 1.4f}, {58, 1.6f}}};
constexpr std::array<Point, 10> kReportPoints{{{3, 0.1f}, {7, 0.2f}, {14, 0.4f}, {21, 0.6f}, {29, 0.8f}, {36, 1.0f},
                                               {43, 1.2f}, {50, 1.4f}, {58, 1.6f}, {65, 1.8f}}};
constexpr std::array<Point, 5> kGcPoints{{{39, 0.5f}, {46, 0.6f}, {54, 0.7f}, {62, 0.8f}, {70, 0.9f}}};
constexpr std::array<Point, 6> kGcDisplayPoints{{{39, 0.5f}, {46, 0.6f}, {54, 0.7f}, {62, 0.8f}, {70, 0.9f},
                                                  {77, 1.0f}}};
constexpr std::array<Point, 10> kFinePoints{{{8, 0.1f}, {16, 0.2f}, {31, 0.4f}, {46, 0.6f}, {62, 0.8f}, {77, 1.0f},
                                             {93, 1.2f}, {108, 1.4f}, {124, 1.6f}, {139, 1.8f}}};
}  // namespace

// The scales share one formula and differ in divisor and named points. 119850 is 255 * 470, which
// makes this scale the inverse of ExcitationCodeForCurrent; 255000 pairs with ExcitationCode33 in
// the same way.
const CurrentScale& BaseScale() {
    static const CurrentScale s{kBasePoints, 119850.0f};
    return s;
}
const CurrentScale& ReportScale() {
    static const CurrentScale s{kReportPoints, 119850.0f};
    return s;
}
const CurrentScale& Gc4917Scale() {
    static const CurrentScale s{kGcPoints, 255000.0f};
    return s;
}
const CurrentScale& Gc4917DisplayScale() {
    static const CurrentScale s{kGcDisplayPoints, 255000.0f};
    return s;
}
const CurrentScale& FineScale() {
    static const CurrentScale s{kFinePoints, 255000.0f};
    return s;
}

// Named codes win over the formula so that they show round values. On the base scale code 36 gives
// exactly 1.0 mA, where the formula would give about 0.991; code 40 has no name and gives 40 *
// 3300 / 119850, about 1.10 mA.
float ExcitationCurrentFromCode(std::uint8_t code, const CurrentScale& scale) {
    for (const auto& [c, mA] : scale.named)
        if (c == code) return mA;
    return static_cast<float>(code) * 3300.0f / scale.divisor;
}

// Truncates, so the current set does not exceed the one asked for: 1.0 mA gives 36.3 and thus code
// 36. The negated range test also catches NaN; whatever falls outside 0.1 to 2.0 mA is treated as
// 2.0 mA, code 72.
std::uint8_t ExcitationCodeForCurrent(float milliamps) {
    // 3300 / 470: the reference over the sense resistor, in mA at full code.
    constexpr double kFullCodeCurrent = 7.0212765957446805;
    if (!(milliamps >= 0.1f && milliamps <= 2.0f)) milliamps = 2.0f;
    const auto code = static_cast<std::int64_t>(std::trunc(static_cast<double>(milliamps) * 255.0 / kFullCodeCurrent));
    return static_cast<std::uint8_t>(code & 0xFF);
}

// Scales 3.3 mA to 255 and truncates: 1.0 mA gives 77.27 and thus code 77. The limits are tested
// before the cast because converting an out-of-range float or NaN to a byte is undefined.
std::uint8_t ExcitationCode33(float milliamps) {
    const float code = std::trunc(milliamps * 255.0f / 3.3f);
    if (!(code >= 0.0f)) return 0;
    return code >= 255.0f ? 255 : static_cast<std::uint8_t>(code);
}

std::uint8_t Tr4917CodeForCurrent(float milliamps) {
    if (!(milliamps >= 0.1f && milliamps <= 2.0f)) return kTr4917TwoMilliampCode;
    return ExcitationCode33(milliamps);
}

std::uint8_t Gc4917CodeForCurrent(float milliamps) {
    // Lower band edges (mA) and their codes.
    static constexpr std::array<std::pair<float, std::uint8_t>, 9> kBands{
        {{0.6f, 46}, {0.7f, 54}, {0.8f, 62}, {0.9f, 70}, {1.0f, 77}, {1.1f, 85}, {1.2f, 92}, {1.3f, 100}, {1.4f, 108}}};
    if (milliamps == 1.5f) return 115;
    if (!(milliamps >= 0.6f && milliamps < 1.5f)) return 39;
    std::uint8_t code = 39;
    for (const auto& [from, c] : kBands)
        if (milliamps >= from) code = c;
    return code;
}

bool InWindow(std::int64_t count) { return count >= kWindowLow && count <= kWindowHigh; }

// Subtracts the smaller from the larger because unsigned subtraction would wrap. A count of -1,
// which stands for an unusable reading, becomes 4294967295 here; its huge distance leads to a tiny
// quotient and so to the lowest gain.
double MidScaleDistance(std::int64_t count) {
    const auto unsignedCount = static_cast<std::uint32_t>(count);
    return unsignedCount >= kMidScale ? double(unsignedCount - kMidScale) : double(kMidScale - unsignedCount);
}

// A count exactly at mid-scale gives infinity instead of a division by zero. Infinity passes each
// limit of the gain pickers, so they answer their highest code.
float HeadroomQuotient(double fullScale, double factor, double distance) {
    if (distance == 0.0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(fullScale / (factor * distance));
}

// Picks the largest gain from 4 to 128 that does not exceed the quotient: 20 passes 8 and 16,
// stops at 32 and gives code 4, a gain of 16. Below 4 it still answers code 2, so callers must
// deal with smaller quotients first.
std::uint8_t AmplificationCodeFromGain(float quotient) {
    constexpr std::array<float, 5> kLimits{8, 16, 32, 64, 128};
    std::uint8_t code = 2;
    for (float limit : kLimits) {
        if (quotient < limit) return code;
        ++code;
    }
    return 7;
}

namespace {
constexpr std::array<const char*, 8> kVoltageTexts{"1 (±5000mV)", "2 (±2500mV)", "4 (±1250mV)", "8 (±625mV)",
                                                   "16 (±310mV)", "32 (±150mV)", "64 (±75mV)", "128 (±35mV)"};
constexpr std::array<const char*, 8> kCurrentTexts{"1 (±3300mV)", "2 (±825mV)", "4 (±410mV)", "8 (±200mV)",
                                                   "16 (±100mV)", "32 (±50mV)", "64 (±25mV)", "128 (±12mV)"};
constexpr std::array<const char*, 8> kTr4917Texts{"1 (±1600mV)", "2 (±800mV)", "4 (±400mV)", "8 (±200mV)",
                                                  "16 (±100mV)", "32 (±50mV)", "64 (±25mV)", "128 (±12.5mV)"};
}  // namespace

std::span<const char* const> VoltageAmplificationTexts() { return kVoltageTexts; }
std::span<const char* const> CurrentAmplificationTexts() { return kCurrentTexts; }
std::span<const char* const> Tr4917AmplificationTexts() { return kTr4917Texts; }

// A resistance chain gets only the first three texts, so code 3 reads "Error(3)" there although
// the full table has an entry for it.
std::string AmplificationText(std::uint8_t workMode, std::uint8_t excitationMode, int code) {
    const std::span<const char* const> kVoltage = kVoltageTexts;
    const std::span<const char* const> kChain = std::span<const char* const>(kCurrentTexts).first(3);
    const std::span<const char* const> kCurrent = kCurrentTexts;
    std::span<const char* const> table = kCurrent;
    if ((workMode == kBridge && excitationMode == kConstantVoltage) || workMode == kCeramicCapacitance)
        table = kVoltage;
    else if (workMode == kResistanceChain)
        table = kChain;
    if (code >= 0 && static_cast<std::size_t>(code) < table.size()) return table[static_cast<std::size_t>(code)];
    return page::StrPrintf("Error(%d)", code);
}

namespace {
std::string FromTable(std::span<const char* const> table, int code) {
    if (code >= 0 && static_cast<std::size_t>(code) < table.size()) return table[static_cast<std::size_t>(code)];
    return page::StrPrintf("Error(%d)", code);
}
}  // namespace

// The shift is used only for codes 0 to 5. Other codes go through ldexp, which is defined for
// negative and large exponents too: code 6 gives "Error: PGA=64!".
std::string T4AmplificationText(int code) {
    if (code >= 0 && code <= 5) return page::StrPrintf("%d", 1 << code);
    return page::StrPrintf("Error: PGA=%.0f!", std::ldexp(1.0, code));
}

std::string Tr4917AmplificationText(std::uint8_t workMode, int code) {
    return FromTable(std::span<const char* const>(kTr4917Texts).first(workMode == kResistanceChain ? 3 : 8), code);
}

// Only a current-fed bridge has a range that follows its excitation; the other kinds use fixed
// texts. Excitation code 39 is 0.5 mA and gives 1000 mV, so gain code 1 reads "2 (±500.0mV)".
std::string Gc4917AmplificationText(std::uint8_t workMode, std::uint8_t excitationMode, int code,
                                    std::uint8_t excitationCode) {
    static constexpr std::array<const char*, 6> kFixed{"1 (±1000mV)", "2 (±500mV)", "4 (±250mV)",
                                                       "8 (±125mV)", "16 (±62.5mV)", "32 (±31mV)"};
    if (!(workMode == kBridge && excitationMode == kConstantCurrent)) return FromTable(kFixed, code);
    if (code < 0 || code > 5) return page::StrPrintf("Error(%d)", code);
    // The bridge's full range is 2000 mV per mA of excitation.
    const double range = ExcitationCurrentFromCode(excitationCode, Gc4917DisplayScale()) * 2000.0;
    const double gain = std::ldexp(1.0, code);
    return page::StrPrintf("%.0f (±%.1fmV)", gain, range / gain);
}

namespace {
constexpr std::array<const char*, 8> kFullVoltage{"1 (±5000mV)", "2 (±2500mV)", "4 (±1250mV)", "8 (±625mV)",
                                                  "16 (±310mV)", "32 (±150mV)", "64 (±75mV)", "128 (±35mV)"};
constexpr std::array<const char*, 8> kBridgeCurrent{"1 (±825mV)", "2 (±410mV)", "4 (±200mV)", "8 (±100mV)",
                                                    "16 (±50mV)", "32 (±25mV)", "64 (±12mV)", "128 (±6mV)"};
constexpr std::array<const char*, 3> kChainOhms{"1 (0~10k ohm)", "2 (0~5k ohm)", "4 (0~2.5k ohm)"};
}  // namespace

std::string StepClassAmplificationText(std::uint8_t workMode, std::uint8_t excitationMode, int code) {
    static constexpr std::array<const char*, 3> kCeramic{"1 (0~5000 mV)", "2 (0~250 0mV)", "4 (0~1250 mV)"};
    static constexpr std::array<const char*, 8> kOther{"1 (±3300mV)", "2 (±825mV)", "4 (±410mV)", "8 (±200mV)",
                                                       "16 (±100mV)", "32 (±50mV)", "64 (±25mV)", "128 (±12mV)"};
    if (workMode == kBridge && excitationMode == kConstantVoltage) return FromTable(kFullVoltage, code);
    if (workMode == kBridge && excitationMode == kConstantCurrent) return FromTable(kBridgeCurrent, code);
    if (workMode == kCeramicCapacitance) return FromTable(kCeramic, code);
    if (workMode == kResistanceChain) return FromTable(kChainOhms, code);
    return FromTable(kOther, code);
}

// Excitation code 36 is the 1.0 mA point of the base scale and has its own table. A bridge at
// another current, like a work mode not named here, falls through to kBridgeCurrent.
std::string ResponseTimeAmplificationText(std::uint8_t workMode, std::uint8_t excitationMode, std::uint8_t excitationCode,
                                          int code) {
    static constexpr std::array<const char*, 8> kOneMilliamp{"1 (±1650mV)", "2 (±825mV)", "4 (±410mV)", "8 (±200mV)",
                                                             "16 (±100mV)", "32 (±50mV)", "64 (±25mV)", "128 (±12mV)"};
    if (workMode == kCeramicCapacitance) return FromTable(std::span<const char* const>(kFullVoltage).first(3), code);
    if (workMode == kResistanceChain) return FromTable(kChainOhms, code);
    if (workMode == kBridge && excitationMode == kConstantVoltage) return FromTable(kFullVoltage, code);
    if (workMode == kBridge && excitationMode == kConstantCurrent && excitationCode == 36)
        return FromTable(kOneMilliamp, code);
    return FromTable(kBridgeCurrent, code);
}

std::optional<Diagram> DiagramOfNumber(int number) {
    switch (number) {
    case 1:
    case 2: return Diagram::FourWire;
    case 3: return Diagram::ResistanceChain;
    case 4: return Diagram::Ceramic;
    case 5: return Diagram::ConstantCurrent;
    case 6: return Diagram::ConstantVoltage;
    default: return std::nullopt;
    }
}

namespace {
struct DiagramInfo {
    Diagram diagram;
    int chinese;
    int english;
    const char* captionKey;
};
constexpr std::array<DiagramInfo, 5> kDiagrams{{
    {Diagram::ConstantCurrent, 3002, 3009, "const_curr_snsr_conn"},
    {Diagram::ConstantVoltage, 3003, 3010, "const_volt_snsr_conn"},
    {Diagram::Ceramic, 3004, 3011, "cera_cap_snsr_conn"},
    {Diagram::FourWire, 3005, 3012, "pt100_pt1000_snsr_conn"},
    {Diagram::ResistanceChain, 3001, 3008, "magn_flap_snsr_conn"},
}};
// A diagram missing from the table gets the first entry, so the returned reference is always
// valid.
const DiagramInfo& Info(Diagram d) {
    for (const DiagramInfo& info : kDiagrams)
        if (info.diagram == d) return info;
    return kDiagrams[0];
}
}  // namespace

// The match is exact: "en" or an empty code selects the Chinese bitmap.
int DiagramBitmap(Diagram diagram, std::string_view languageCode) {
    return languageCode == "EN" ? Info(diagram).english : Info(diagram).chinese;
}

const char* DiagramCaptionKey(Diagram diagram) { return Info(diagram).captionKey; }

}  // namespace sensorcfg
