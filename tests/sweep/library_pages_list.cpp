// The device menu library's pages for the sweep: what each write sends, read
// from the pages as a user meets them (the labels that name the fields, the
// bounds and the page's own texts the pages show).
#include "library_pages_list.h"

#include <limits>

namespace sweep_library {

namespace {

using page::ParseError;

Field Real(int edit, std::string name) { return {edit, std::move(name), std::nullopt, Number::Real}; }
Field Real(int edit, std::string name, double low, double high) {
    return {edit, std::move(name), page::ValueBounds{low, high}, Number::Real};
}
Field Integer(int edit, std::string name, double low, double high) {
    return {edit, std::move(name), page::ValueBounds{low, high}, Number::Integer};
}
Field PackedText(int edit, std::string name, std::size_t characters) {
    Field field{edit, std::move(name)};
    field.packedText = characters;
    return field;
}
Field With(Field field, ParseError error, std::string text) {
    field.own.push_back({error, std::move(text)});
    return field;
}

Step Click(int id) { return {Step::Kind::Click, id}; }
Step Choose(int id, int index) { return {Step::Kind::Choose, id, index}; }
Step Type(int id, std::string text) { return {Step::Kind::Type, id, 0, std::move(text)}; }

constexpr double kMaxSerial = 16777215;   // three bytes

}  // namespace

std::vector<Page> LibraryPages() {
    // The user calibration's table of three points, each typed good, so that
    // the one bad field is the one refused.
    const std::vector<Step> threePoints = {Choose(19018, 1),   Type(19011, "0.3"), Type(19012, "50.2"),
                                           Type(19013, "98.7"), Type(19016, "0"),   Type(19017, "50"),
                                           Type(19050, "100"),  Type(19009, "100"), Type(19010, "0")};
    const std::string emptyPoint = "The data cannot be empty!";
    const auto point = [&](int edit, std::string name) {
        return With(Real(edit, std::move(name)), ParseError::Empty, emptyPoint);
    };
    // The D/A page's second method reads a voltage over 250 ohm: a quarter
    // of the reading is the current, which a float must hold.
    const double mostReading = static_cast<double>(std::numeric_limits<float>::max()) * 250 / 1000;
    const std::string resistanceRange = "The resistance must lie between 200 and 600 ohm!";
    const std::string loopRange = "The loop current must lie between 3.8 and 22.8 mA!";

    return {
        {1, 1, "TransmitterInformations"},
        {1, 2, "PollAddress"},
        {1, 3, "Informations",
         {{19001, BoxKind::Warning, "Warning",
           {PackedText(19007, "Tag", 8), PackedText(19010, "Descriptor", 16), PackedText(19011, "Message", 32),
            With(Integer(19012, "Month of Date", 1, 12), ParseError::OutOfRange, "Month of Date is out of range!"),
            With(Integer(19013, "Day of Date", 1, 31), ParseError::OutOfRange, "Day of Date is out of range!"),
            With(Integer(19009, "Year of Date", 1900, 2155), ParseError::OutOfRange, "Year of Date is out of range!"),
            With(Integer(19008, "Final Assembly Num", 0, kMaxSerial), ParseError::OutOfRange,
                 "Final Assembly Num is out of range!")}}}},
        {1, 4, "MoreInformations"},
        {2, 1, "Range",
         {{19001, BoxKind::Warning, "Warnings",
           {Real(19009, "PV URV"), Real(19010, "PV LRV"), Integer(19007, "PV Snsr s/n", 0, kMaxSerial)}}}},
        {2, 2, "OutputFunction", {{19001, BoxKind::Warning, "Warnings", {Real(19007, "PV Damp")}}}},
        {2, 3, "FaultProtection",
         {{19000, BoxKind::Warning, "Warnings",
           {Real(19007, "High Alarm"), Real(19008, "Low Alarm"), Real(19009, "High Sat."), Real(19010, "Low Sat.")}}}},
        {3, 1, "ProcessVariable", {}, true},
        {4, 1, "DACali",
         {// The third method's resistance, checked when the trim starts.
          {19000, BoxKind::Warning, "Warning",
           {With(Real(19009, "Resistance", 200, 600), ParseError::OutOfRange, resistanceRange)},
           {Click(19103)}},
          // The second method's reading, sent while the trim holds 4 mA.
          {19001, BoxKind::Warning, "Warnings", {Real(19007, "Actual Loop Current", -mostReading, mostReading)},
           {Click(19102), Click(19000)}, {Click(19002)}},
          // The loop test's own current.
          {19039, BoxKind::Warning, "Error",
           {With(Real(19008, "Loop test", 3.8, 22.8), ParseError::OutOfRange, loopRange)},
           {Click(19003), Click(19114)}}}},
        {4, 2, "AnyShift",
         {{19002, BoxKind::MessageBox, "Error",
           {With(With(Real(19007, "Reference Value"), ParseError::Empty, "Error: Please input trim value!"),
                 ParseError::NotANumber, "Error: The reference value is not a number!")}}}},
        {5, 1, "SelfCheck"},
        {5, 2, "KeysTest"},
        {6, 1, "UserCali",
         {{19001, BoxKind::Warning, "Warnings",
           {point(19011, "Collection Value 1"), point(19012, "Collection Value 2"), point(19013, "Collection Value 3"),
            point(19016, "Input Value 1"), point(19017, "Input Value 2"), point(19050, "Input Value 3")},
           threePoints},
          // The equal division's bounds fill the inputs; nothing is sent.
          {19002, BoxKind::Warning, "Warnings", {Real(19009, "PV URV"), Real(19010, "PV LRV")}, threePoints}}},
        {7, 1, "SensorSetup",
         {{19001, BoxKind::MessageBox, "Warning", {Real(19007, "Wire resistance")}, {Choose(19032, 0)}}}},
        {7, 2, "AdditionalFunctions"},
    };
}

}  // namespace sweep_library
