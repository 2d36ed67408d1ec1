// The sensor front end of the maker's transmitters: which sensor is wired,
// how it is excited and how far its signal is amplified.  Each setting is a
// one-letter sub-command of the maker's configuration write (201) and read
// (202); this file holds the items the replies fill, the decoders, the
// writers and the conversions every sensor configuration page shares.
#pragma once

#include "common/device_data.h"
#include "common/host_link.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sensorcfg {

// The sub-command letters.
enum Letter : std::uint8_t {
    kAmplificationLetter = '@',    // gain 2^code, codes 0 .. 7
    kExcitationModeLetter = 'A',   // 0 constant voltage, 2 constant current
    kWorkModeLetter = 'B',         // the sensor kind, see WorkMode
    kResponseTimeLetter = 'C',     // some editions only
    kExcitationCodeLetter = 'D',   // the excitation current as a code
    kExtraLetter = 0,              // one edition's two further bytes
    kIdentificationLetter = 0xFF,  // the maker's identification read
};

enum WorkMode : std::uint8_t {
    kBridge = 0,
    kPt100FourWire = 1,
    kPt1000FourWire = 2,
    kResistanceChain = 3,   // magnetic-flap level gauge
    kCeramicCapacitance = 4,
};

enum ExcitationMode : std::uint8_t { kConstantVoltage = 0, kConstantCurrent = 2 };

// The code that stands for 2.0 mA on the base scale; shown as 2.0 as it is.
constexpr std::uint8_t kTwoMilliampCode = 0x48;

// How a page edition's decoders read the replies.
enum class Edition {
    Base,          // '@', 'A', 'B', 'D'
    ResponseTime,  // also 'C'
    CurrentFloat,  // 'D' also carries the current in mA as a float; 'C' stores nothing
    ExtraLetter,   // also letter 0 into two further items
};

// The configuration items a page's table holds (all one byte but the float
// current), registered on the page's table so that invalidation reaches them.
struct SensorItems {
    page::CHartEnumItem Amplification = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem ExcitationMode{1};
    page::CHartEnumItem WorkMode{1};
    page::CHartEnumItem ResponseTime{1};
    page::CHartEnumItem ExcitationCode = page::CHartEnumItem::Unsigned(1);
    page::CHartItem ExcitationCurrent;   // mA
    page::CHartEnumItem Extra1 = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem Extra2 = page::CHartEnumItem::Flags(1);

    void RegisterOn(page::CDeviceData& data);
    // The one-byte item of a setting letter, or none for other letters.
    page::CHartItem* ItemOf(std::uint8_t letter, Edition edition);
};

// Decoders over a reply's data bytes (the table locked by the caller, as
// every decoder runs).  201 echoes the request: letter at 2, value at 3.
// 202: letter at 0, value at 1.
void DecodeWriteReply(SensorItems& items, Edition edition, const page::ReplyData& reply);
void DecodeReadReply(page::CDeviceData& data, SensorItems& items, Edition edition, const page::ReplyData& reply);
// Puts both decoders into the table's slots for 201 and 202.
void InstallDecoders(page::CDeviceData& data, SensorItems& items, Edition edition);

// Requests.  The write is twenty bytes of which the page names five; the
// rest goes out as zero.
page::Request SettingWrite(std::uint8_t letter, std::uint8_t operand1, std::uint8_t operand2 = 0);
page::Request SettingRead(std::uint8_t letter);
// Command 33 asking for one device variable in all four slots.
page::Request VariableRead(std::uint8_t code);

// The writers and the read; each returns the host's outcome (1 success).
int WriteSensorType(page::HostLink& link, std::uint8_t workMode);
int WriteExcitationMode(page::HostLink& link, std::uint8_t mode);
int WriteAmplification(page::HostLink& link, std::uint8_t code);
// The code with its one's complement, which the instrument checks.
int WriteExcitationCurrent(page::HostLink& link, std::uint8_t code);
int ReadSensorSetting(page::HostLink& link, std::uint8_t letter);
int WriteVoltageExcitationMode(page::HostLink& link);
int WriteExcitationCurrentCode2(page::HostLink& link);
// The write, and on its success the 'D' read that confirms it (whose
// outcome is then the result).
int WriteExcitationCurrentWithReadBack(page::HostLink& link, std::uint8_t code);

// An excitation-current scale: the currents the instrument documents for
// some codes, and the divisor that gives the current of any other code
// (code x 3300 / divisor mA).
struct CurrentScale {
    std::span<const std::pair<std::uint8_t, float>> named;
    float divisor;
};
// The 2.0 mA front end of the base transmitters.
const CurrentScale& BaseScale();
// The same with 1.8 mA named as well (the manual pages' reports).
const CurrentScale& ReportScale();
// The finer front ends (255000 divisor): the 4917GC points and the manual
// pages' fine scale.
const CurrentScale& Gc4917Scale();
const CurrentScale& FineScale();

// The 4917GC display: its points and 1.0 mA for code 77.
const CurrentScale& Gc4917DisplayScale();

float ExcitationCurrentFromCode(std::uint8_t code, const CurrentScale& scale = BaseScale());
// Outside 0.1 .. 2.0 mA the current is taken as 2.0 mA.
std::uint8_t ExcitationCodeForCurrent(float milliamps);
// The front ends with 3.3 mA at code 255: trunc(I x 255 / 3.3) in single
// precision, held to 0 .. 255.
std::uint8_t ExcitationCode33(float milliamps);
// The 4917TR's rule: outside 0.1 .. 2.0 mA the current is taken as 2.0 mA
// (code 154), then the 3.3 mA scale.
constexpr std::uint8_t kTr4917TwoMilliampCode = 154;
std::uint8_t Tr4917CodeForCurrent(float milliamps);
// The 4917GC's bands of 0.1 mA from 0.6 to 1.5 mA; anything else 39 (0.5 mA).
std::uint8_t Gc4917CodeForCurrent(float milliamps);

// The converter's mid-scale (zero signal), half range and working window.
constexpr std::uint32_t kMidScale = 0x800000;
constexpr std::int64_t kHalfRange = 0x7FFFFF;
constexpr std::int64_t kWindowLow = 0x100000;
constexpr std::int64_t kWindowHigh = 0xF00000;
bool InWindow(std::int64_t count);
// |count - mid-scale|, on the unsigned count.
double MidScaleDistance(std::int64_t count);
// fullScale / (factor x distance) in single precision; infinite at distance 0.
float HeadroomQuotient(double fullScale, double factor, double distance);
std::uint8_t AmplificationCodeFromGain(float quotient);

// The amplification as the page shows it: gain and input range, by the
// sensor kind's table; a code beyond it gives "Error(<code>)".
std::string AmplificationText(std::uint8_t workMode, std::uint8_t excitationMode, int code);

// The texts the two functions above choose from, by code 0 .. 7: a
// voltage-fed bridge's (and the ceramic sensor's) ranges, a current-fed
// bridge's, and the 4917TR's.
std::span<const char* const> VoltageAmplificationTexts();
std::span<const char* const> CurrentAmplificationTexts();
std::span<const char* const> Tr4917AmplificationTexts();

// The T4's bare gain: codes 0 .. 5, any other "Error: PGA=<2^code>!".
std::string T4AmplificationText(int code);
// The 4917TR's amplification ranges: a resistor chain knows codes 0 .. 2.
std::string Tr4917AmplificationText(std::uint8_t workMode, int code);
// The 4917GC's: the constant-current bridge's ranges follow its excitation
// current (`excitationCode`), every other kind has fixed ones; codes 0 .. 5.
std::string Gc4917AmplificationText(std::uint8_t workMode, std::uint8_t excitationMode, int code,
                                    std::uint8_t excitationCode);

// The step-class transmitters' ranges: bridges by excitation, the ceramic
// sensor and the resistor chain on codes 0 .. 2.
std::string StepClassAmplificationText(std::uint8_t workMode, std::uint8_t excitationMode, int code);
// The later step-class front end's: a current-fed bridge at 1 mA (code
// `excitationCode` 36) has twice the input range.
std::string ResponseTimeAmplificationText(std::uint8_t workMode, std::uint8_t excitationMode, std::uint8_t excitationCode,
                                          int code);

// Wiring pictures.
enum class Diagram { FourWire, ResistanceChain, Ceramic, ConstantCurrent, ConstantVoltage };
// The picture of a diagram number (1 and 2 four-wire, 3 chain, 4 ceramic,
// 5 constant current, 6 constant voltage); none for other numbers.
std::optional<Diagram> DiagramOfNumber(int number);
// The bitmap resource of a picture in the language's set ("EN" English).
int DiagramBitmap(Diagram diagram, std::string_view languageCode);
// The dictionary key of the picture's caption.
const char* DiagramCaptionKey(Diagram diagram);

}  // namespace sensorcfg
