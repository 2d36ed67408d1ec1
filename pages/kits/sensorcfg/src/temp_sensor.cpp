/*
 * Keeps the table of supported sensor types and translates a sensor setup to and from device
 * messages. A caller looks up a type by its code, packs a setup into a write request, and sends
 * it; the two decoders then copy reply bytes into the setup items. Those items and the device data
 * are shared state that the installed decoders refer to and do not own.
 */
#include "sensorcfg/temp_sensor.h"

#include "platform/implementation_settings.h"

#include <algorithm>

namespace sensorcfg {

namespace temp_sensor {
// Unit codes stored in the table beside their text labels, so 32 goes with "degC", 36 with "mV"
// and 37 with "ohm".
constexpr std::uint8_t kDegC = 32, kMillivolt = 36, kOhm = 37;
}  // namespace temp_sensor

// Built once, on the first call, and returned by reference, so pointers into it stay valid until
// the program's static objects are destroyed.
const std::array<SensorTypeEntry, kSensorTypeCount>& SensorTypeTable() {
    using namespace temp_sensor;
    // Rows are grouped by kind of sensor, not sorted by code, so a code is not an index: code 7
    // sits in the second row. In each row the higher limit precedes the lower. A row count above
    // kSensorTypeCount fails to compile, but too few rows would leave zeroed entries at the end.
    static const std::array<SensorTypeEntry, kSensorTypeCount> table{{
        {0, 850, -200, kDegC, "degC", "PT50,  a=385"},
        {7, 850, -200, kDegC, "degC", "PT50,  a=391"},
        {1, 850, -200, kDegC, "degC", "PT100, a=385"},
        {8, 850, -200, kDegC, "degC", "PT100, a=391"},
        {9, 850, -200, kDegC, "degC", "PT100, a=392"},
        {6, 850, -200, kDegC, "degC", "PT200, a=385"},
        {2, 850, -200, kDegC, "degC", "PT500, a=385"},
        {3, 850, -200, kDegC, "degC", "PT1000,a=385"},
        {15, 260, -79, kDegC, "degC", "Ni120"},
        {10, 260, -100, kDegC, "degC", "Copper 10, a=428"},
        {13, 200, -100, kDegC, "degC", "Copper 50, a=426"},
        {11, 260, -100, kDegC, "degC", "Copper 50, a=428"},
        {14, 200, -100, kDegC, "degC", "Copper 100,a=426"},
        {12, 260, -100, kDegC, "degC", "Copper 100,a=428"},
        {4, 600, 0, kOhm, "ohm", "ohms 600"},
        {5, 5000, 0, kOhm, "ohm", "ohms 5000"},
        {128, 1000, -200, kDegC, "degC", "T/C typ E"},
        {129, 1200, -200, kDegC, "degC", "T/C typ J"},
        {130, 1820, 100, kDegC, "degC", "T/C typ B"},
        {131, 1372, -200, kDegC, "degC", "T/C typ K"},
        {132, 1300, -200, kDegC, "degC", "T/C typ N"},
        {133, 1768, 0, kDegC, "degC", "T/C typ R"},
        {134, 1768, 0, kDegC, "degC", "T/C typ S"},
        {135, 400, -200, kDegC, "degC", "T/C typ T"},
        {138, 900, -200, kDegC, "degC", "T/C typ DIN L"},
        {139, 600, -200, kDegC, "degC", "T/C typ DIN U"},
        {140, 2000, 0, kDegC, "degC", "T/C typ W5Re26"},
        {141, 800, -200, kDegC, "degC", "T/C typ GOST L"},
        {136, 120, -120, kMillivolt, "mV", "-120 ~ 120 (mV)"},
        {137, 1000, -1000, kMillivolt, "mV", "-1000 ~ 1000 (mV)"},
    }};
    return table;
}

// Searches linearly by code and gives nullptr for an unknown one, such as 16, so callers must
// check the result. The entry belongs to the static table and must not be freed.
const SensorTypeEntry* SensorTypeOfCode(int code) {
    const auto& table = SensorTypeTable();
    const auto at = std::find_if(table.begin(), table.end(), [code](const SensorTypeEntry& e) { return e.code == code; });
    return at == table.end() ? nullptr : &*at;
}

void SensorSetupItems::RegisterOn(page::CDeviceData& data) {
    data.Register(SensorTypeCode);
    data.Register(ConnectionCode);
    data.Register(ColdJunctionCode);
    data.Register(LeadResistance);
}

// Builds a 17-byte payload: the guard prefix has bytes 0 and 1, three single-byte codes follow,
// then three four-byte floats at 5, 9 and 13, the last ending at byte 16. The upper limit goes
// before the lower.
page::Request SensorSetupWrite(const SensorSetup& s) {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    return page::Request(17)
        .Bytes(0, guard)
        .Byte(2, s.type)
        .Byte(3, s.connection)
        .Byte(4, s.coldJunction)
        .Float(5, s.leadResistance)
        .Float(9, s.upper)
        .Float(13, s.lower);
}

// This reply has no guard prefix, so each offset is two less than in the write layout: the type is
// at 0 instead of 2, the resistance at 3 instead of 5. The sensor limits are not touched here.
void DecodeSensorSetupRead(SensorSetupItems& items, const page::ReplyData& reply) {
    reply.Integer(items.SensorTypeCode, 0);
    reply.Integer(items.ConnectionCode, 1);
    reply.Integer(items.ColdJunctionCode, 2);
    reply.Float(items.LeadResistance, 3);
}

// Uses the same offsets as SensorSetupWrite, so a layout change there must be made here too. The
// limits go to the device data, not to the setup items.
void DecodeSensorSetupWrite(page::CDeviceData& data, SensorSetupItems& items, const page::ReplyData& reply) {
    reply.Integer(items.SensorTypeCode, 2);
    reply.Integer(items.ConnectionCode, 3);
    reply.Integer(items.ColdJunctionCode, 4);
    reply.Float(items.LeadResistance, 5);
    reply.Float(data.UpperSensorLimit, 9);
    reply.Float(data.LowerSensorLimit, 13);
}

// Both lambdas capture by reference, so data and items must outlive any use of the decoders.
void InstallSensorSetupDecoders(page::CDeviceData& data, SensorSetupItems& items) {
    data.SetDecoder(kReadSensorSetupCommand, [&items](const page::ReplyData& d) { DecodeSensorSetupRead(items, d); });
    data.SetDecoder(kWriteSensorSetupCommand,
                    [&data, &items](const page::ReplyData& d) { DecodeSensorSetupWrite(data, items, d); });
}

}  // namespace sensorcfg
