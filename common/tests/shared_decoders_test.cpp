/*
 * Feeds hand-built replies to a CDeviceData on which a SharedDecoderSet was installed, and checks
 * which of its items were stored and with what values. A table of cases pairs a set and a payload
 * with the items that payload should fill, and several tests run the same table under different
 * conditions: whole, without data, refused, one byte short, and with nothing installed. The
 * remaining tests build their own sets for unused fields, unknown selectors, guards and replies
 * that follow one another. InstallSharedDecoders has to run before DecodeReply, and an object that
 * was already fed keeps its items, so a check for "not read" needs a fresh object or fields no
 * earlier reply filled.
 */
#include "common/device_data.h"
#include "common/shared_decoders.h"
#include "decoder_checks.h"
#include "fake_host.h"

#include <gtest/gtest.h>

#include <functional>

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace shared_decoders_test {

using namespace page;
using testing_support::Concat;
using testing_support::FloatBytes;
using testing_support::LongReply;
using Bytes = std::vector<std::uint8_t>;

using testing_support::ExpectAll;
using testing_support::ExpectAllButTheLast;
using testing_support::ItemList;

// The payloads below are written against these values: the prefix equals P0 and P1, and 0x01 and
// 0x02 stand as the second byte of the 238 replies. Change one side and the other has to follow.
korvane::ImplementationSettings Settings() {
    korvane::ImplementationSettings s;
    s.guardPrefix = {0x4B, 0x56};
    s.customUnitTextSelector = 0x01;
    s.customUnitValueSelector = 0x02;
    return s;
}
// Must stay equal to guardPrefix in Settings(). With another first byte the six-character 238
// replies store nothing, and their cases fail.
constexpr std::uint8_t P0 = 0x4B, P1 = 0x56;

// The items are given by a function, not as pointers, because each test makes its own CDeviceData
// and the addresses have to be taken from that object.
struct SharedCase {
    const char* name;
    SharedDecoderSet set;
    int command;
    Bytes data;
    // Items in the middle may be left out, as "165" does with two of its four lines, but the last
    // one must be the field read last: the short-reply test expects exactly that one to be
    // missing.
    std::function<ItemList(const CDeviceData&)> items;  // the last one ends at the last byte
    // Called for the whole reply alone, so it may rely on every byte of data having arrived.
    std::function<void(const CDeviceData&)> check;
};

// Starts from a default set and switches on just what f names, so a case shows what its own option
// does without help from another one.
SharedDecoderSet With(std::function<void(SharedDecoderSet&)> f) {
    SharedDecoderSet s;
    f(s);
    return s;
}

// Builds the table anew on each call. The lambdas capture nothing and the payloads are copied into
// the rows, so no row depends on the locals here once the function returns.
std::vector<SharedCase> Cases() {
    // Eleven bytes, 10 to 20, each its index plus 10: a read that is off by one gives a wrong
    // number, not a lucky match.
    Bytes b129;
    for (std::uint8_t k = 0; k < 11; ++k) b129.push_back(static_cast<std::uint8_t>(10 + k));
    // The two unit bytes differ, 39 and 40, so the cases can tell which of them ended up in
    // PairUnit.
    const auto pairReply = Concat({{39}, FloatBytes(1), {40}, FloatBytes(2)});
    // Eight characters, six single bytes and eight characters, 22 bytes in all, shared by commands
    // 172 and 173.
    const Bytes counted = Concat({{'I', 'N', 'S', 'P', ' ', ' ', ' ', ' '}, {24, 2, 4, 25, 5, 9},
                                  {'D', 'P', '-', '0', '8', '1', '5', ' '}});
    // Follows the order of the bytes in the reply, which puts DisplacerNumber at the end where the
    // short reply cuts.
    const auto countedItems = [](const CDeviceData& d) {
        ItemList l{&d.Inspector};
        for (const auto& i : d.InspectionDateBytes) l.push_back(&i);
        l.push_back(&d.DisplacerNumber);
        return l;
    };
    // The padding blanks belong to the expected texts, so the decoder must not trim them. The date
    // bytes stay as sent: 24 is stored as 24, not as 2024.
    const auto countedCheck = [](const CDeviceData& d) {
        EXPECT_EQ(std::string(d.Inspector.Text().data()), "INSP    ");
        EXPECT_EQ(d.InspectionDateBytes[0].GetInteger(), 24);
        EXPECT_EQ(d.InspectionDateBytes[5].GetInteger(), 9);
        EXPECT_EQ(std::string(d.DisplacerNumber.Text().data()), "DP-0815 ");
    };
    // Both commands get the same set. The layout matters for 129 too: with cmd129 alone it reads
    // eleven codes, as the "129" case shows, and here it reads seven.
    const auto installation = [](auto& s) { s.cmd128 = ConstructionLayout::Installation; s.cmd129 = true; };
    // Stops at seven although the array has eleven places; the other four stay unread in this
    // layout and would fail the check for a whole reply.
    const auto sevenCodes = [](const CDeviceData& d) {
        ItemList l;
        for (std::size_t k = 0; k < 7; ++k) l.push_back(&d.Cmd129Bytes[k]);
        return l;
    };
    // The seventh code is 16, the last byte sent. RangeUnit must stay unread as well, since it is
    // the base layout of command 128 that carries it.
    const auto noMoreCodes = [](const CDeviceData& d) {
        EXPECT_EQ(d.Cmd129Bytes[6].GetInteger(), 16);
        EXPECT_TRUE(d.Cmd129Bytes[7].IsNotRead());
        EXPECT_TRUE(d.RangeUnit.IsNotRead());
    };
    // Eleven codes, two more codes, a unit and two floats: 11 + 3 + 8 = 22 bytes.
    Bytes b128 = Concat({b129, {0x21, 0x22, 12}, FloatBytes(1.5f), FloatBytes(-2)});
    const Bytes seven{10, 11, 12, 13, 14, 15, 16};
    return {
        {"128 base", With([](auto& s) { s.cmd128 = ConstructionLayout::Base; }), 128, b128,
         [](const CDeviceData& d) {
             ItemList l;
             for (const auto& i : d.Cmd129Bytes) l.push_back(&i);
             // The second float goes last because it ends the payload; one byte less must leave it
             // alone unread.
             l.insert(l.end(), {&d.Cmd128Codes[0], &d.Cmd128Codes[1], &d.RangeUnit, &d.Cmd128Floats[0],
                                &d.Cmd128Floats[1]});
             return l;
         },
         [](const CDeviceData& d) {
             // Checking both ends of the array, 10 at index 0 and 20 at index 10, pins the start
             // and the length of the run.
             EXPECT_EQ(d.Cmd129Bytes[0].GetInteger(), 10);
             EXPECT_EQ(d.Cmd129Bytes[10].GetInteger(), 20);
             EXPECT_EQ(d.Cmd128Codes[0].GetInteger(), 0x21);
             EXPECT_EQ(d.Cmd128Codes[1].GetInteger(), 0x22);
             EXPECT_EQ(d.RangeUnit.GetInteger(), 12);
             EXPECT_EQ(d.Cmd128Floats[0].GetFloat(), 1.5f);
             EXPECT_EQ(d.Cmd128Floats[1].GetFloat(), -2.0f);
         }},
        {"128 installation", With(installation), 128, seven, sevenCodes, noMoreCodes},
        {"129 installation", With(installation), 129, seven, sevenCodes, noMoreCodes},
        {"172 counted from 2000", With([](auto& s) { s.cmd172And173 = InspectionLayout::CountedFrom2000; }), 172,
         counted, countedItems, countedCheck},
        {"173 counted from 2000", With([](auto& s) { s.cmd172And173 = InspectionLayout::CountedFrom2000; }), 173,
         counted, countedItems, countedCheck},
        {"173 day month year", With([](auto& s) { s.cmd172And173 = InspectionLayout::DayMonthYear; }), 173,
         Bytes{'L', 'I', 0, 0, 0, 0, 0, 0, 5, 3, 124, 10, 6, 125},
         [](const CDeviceData& d) { return ItemList{&d.Inspector, &d.FactoryDate, &d.InstallationDate}; },
         [](const CDeviceData& d) {
             // The field is eight bytes wide and filled up with NULs, so the text ends after two
             // characters.
             EXPECT_EQ(std::string(d.Inspector.Text().data()), "LI");
             // The three bytes are day, month and years since 1900: 5, 3, 124 gives 5 March 2024.
             EXPECT_EQ(d.FactoryDate.GetYear(), 2024);
             EXPECT_EQ(d.FactoryDate.GetMonth(), 3);
             EXPECT_EQ(d.FactoryDate.GetDay(), 5);
             EXPECT_EQ(d.InstallationDate.GetYear(), 2025);
             // The same command under the other layout fills these bytes instead, so a value here
             // would mean that both layouts had run.
             EXPECT_TRUE(d.InspectionDateBytes[0].IsNotRead());
         }},
        {"169 service query", With([](auto& s) { s.cmd169ServiceQuery = true; }), 169, Bytes{1, 1, 0, 2, 7, 0, 9},
         [](const CDeviceData& d) {
             // The state comes from the fourth byte (2) and the last item from the seventh (9);
             // the second byte is the selector and has no item of its own.
             return ItemList{&d.WriteProtect, &d.ServicePinState, &d.ServiceBytes[0], &d.ServiceBytes[1]};
         },
         [](const CDeviceData& d) {
             EXPECT_EQ(d.WriteProtect.GetInteger(), 1);
             EXPECT_EQ(d.ServicePinState.GetInteger(), 2);
             EXPECT_EQ(d.ServiceBytes[1].GetInteger(), 9);
         }},
        {"129", With([](auto& s) { s.cmd129 = true; }), 129, b129,
         [](const CDeviceData& d) {
             // With the layout left at its default, command 129 fills all eleven places.
             ItemList l;
             for (const auto& i : d.Cmd129Bytes) l.push_back(&i);
             return l;
         },
         [](const CDeviceData& d) { EXPECT_EQ(d.Cmd129Bytes[10].GetInteger(), 20); }},
        {"132", With([](auto& s) { s.cmd132 = true; }), 132,
         Concat({{P0, P1, 0, 0, 12}, FloatBytes(100), FloatBytes(-10)}),
         [](const CDeviceData& d) { return ItemList{&d.SensorLimitUnit, &d.UpperSensorLimit, &d.LowerSensorLimit}; },
         [](const CDeviceData& d) {
             // The unit is the fifth byte, after the guard and two bytes that are passed over. The
             // upper limit comes before the lower one.
             EXPECT_EQ(d.SensorLimitUnit.GetInteger(), 12);
             EXPECT_EQ(d.LowerSensorLimit.GetFloat(), -10.0f);
         }},
        {"138 single unit", With([](auto& s) { s.cmd138 = PairUnits::Single; }), 138, pairReply,
         [](const CDeviceData& d) { return ItemList{&d.PairUnit, &d.PairFirst, &d.PairSecond}; },
         [](const CDeviceData& d) {
             // With a single unit field the second unit byte wins: 39 is read first, then 40 takes
             // its place. PairSecondUnit is not touched.
             EXPECT_EQ(d.PairUnit.GetInteger(), 40);
             EXPECT_EQ(d.PairFirst.GetFloat(), 1.0f);
             EXPECT_TRUE(d.PairSecondUnit.IsNotRead());
         }},
        {"139 single unit", With([](auto& s) { s.cmd139 = PairUnits::Single; }), 139,
         Concat({{P0, P1}, pairReply}),
         [](const CDeviceData& d) { return ItemList{&d.PairUnit, &d.PairFirst, &d.PairSecond}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.PairUnit.GetInteger(), 40); }},
        {"139 separate units", With([](auto& s) { s.cmd139 = PairUnits::Separate; }), 139,
         Concat({{P0, P1}, pairReply}),
         [](const CDeviceData& d) { return ItemList{&d.PairUnit, &d.PairFirst, &d.PairSecondUnit, &d.PairSecond}; },
         [](const CDeviceData& d) {
             // The same bytes as in the single-unit case, but now 39 and 40 are kept apart.
             EXPECT_EQ(d.PairUnit.GetInteger(), 39);
             EXPECT_EQ(d.PairSecondUnit.GetInteger(), 40);
             EXPECT_EQ(d.PairSecond.GetFloat(), 2.0f);
         }},
        {"144 set 0", With([](auto& s) { s.cmd144 = ValueSetForm::TwoSets; }), 144,
         Concat({{0, 0, 92}, FloatBytes(998), {92}, FloatBytes(7800)}),
         [](const CDeviceData& d) {
             // Two leading bytes, then a unit and a value twice: 2 + 5 + 5 = 12 bytes.
             return ItemList{&d.ValueSetSelector, &d.ValueSet0Unit[0], &d.ValueSet0Value[0], &d.ValueSet0Unit[1],
                             &d.ValueSet0Value[1]};
         },
         [](const CDeviceData& d) {
             EXPECT_EQ(d.ValueSet0Value[1].GetFloat(), 7800.0f);
             // The two sets have separate fields, so a reply for set 0 must leave those of set 1
             // unread.
             EXPECT_TRUE(d.ValueSet1Value[0].IsNotRead());
         }},
        {"144 set 1", With([](auto& s) { s.cmd144 = ValueSetForm::TwoSets; }), 144,
         Concat({{1, 1, 92}, FloatBytes(1.2f), {12}, FloatBytes(101), {32}, FloatBytes(20)}),
         [](const CDeviceData& d) {
             // Set 1 has three pairs of unit and value where set 0 has two, which makes 2 + 3 * 5
             // = 17 bytes.
             return ItemList{&d.ValueSetSelector, &d.ValueSet1Unit[0], &d.ValueSet1Value[0], &d.ValueSet1Unit[1],
                             &d.ValueSet1Value[1], &d.ValueSet1Unit[2], &d.ValueSet1Value[2]};
         },
         [](const CDeviceData& d) {
             EXPECT_EQ(d.ValueSet1Value[2].GetFloat(), 20.0f);
             EXPECT_TRUE(d.ValueSet0Value[0].IsNotRead());
         }},
        {"144 set 0 with one unit", With([](auto& s) { s.cmd144 = ValueSetForm::OneUnitSet0; }), 144,
         Concat({{0, 0, 92}, FloatBytes(998), FloatBytes(7800)}),
         [](const CDeviceData& d) {
             // The second value follows the first directly, so the reply has 11 bytes instead of
             // 12. Expecting a unit between them would shift the second float by one byte.
             return ItemList{&d.ValueSetSelector, &d.ValueSet0Unit[0], &d.ValueSet0Value[0], &d.ValueSet0Value[1]};
         },
         [](const CDeviceData& d) {
             EXPECT_EQ(d.ValueSet0Value[1].GetFloat(), 7800.0f);
             EXPECT_TRUE(d.ValueSet0Unit[1].IsNotRead());
         }},
        {"145 set 0", With([](auto& s) { s.cmd145 = true; }), 145,
         Concat({{P0, P1, 0, 92}, FloatBytes(998), {92}, FloatBytes(7800)}),
         [](const CDeviceData& d) {
             // Command 145 fills the same fields as 144, but its data start with the two guard
             // bytes and the selector is the third byte.
             return ItemList{&d.ValueSetSelector, &d.ValueSet0Unit[0], &d.ValueSet0Value[0], &d.ValueSet0Unit[1],
                             &d.ValueSet0Value[1]};
         },
         [](const CDeviceData& d) { EXPECT_EQ(d.ValueSet0Value[0].GetFloat(), 998.0f); }},
        {"145 set 1", With([](auto& s) { s.cmd145 = true; }), 145,
         Concat({{P0, P1, 1, 92}, FloatBytes(1.2f), {12}, FloatBytes(101), {32}, FloatBytes(20)}),
         [](const CDeviceData& d) {
             // The units are left out of this list; the check below looks at the third one.
             return ItemList{&d.ValueSetSelector, &d.ValueSet1Value[0], &d.ValueSet1Value[1], &d.ValueSet1Value[2]};
         },
         [](const CDeviceData& d) {
             EXPECT_EQ(d.ValueSetSelector.GetInteger(), 1);
             EXPECT_EQ(d.ValueSet1Unit[2].GetInteger(), 32);
         }},
        {"150", With([](auto& s) { s.cmd150 = true; }), 150,
         Concat({{P0, P1, 0x81, 0, 1, 0, 2, 0, 3, 9, 0xEE, 11, 0xEE, 0xEE, 0xEE, 15, 16, 0xEE, 18}, FloatBytes(2.5f),
                 {0x42, 24}}),
         [](const CDeviceData& d) {
             // The payload is 25 bytes long. The codes carry their own offsets as values (9, 11,
             // 15, 16, 18 and finally 24), and 0xEE marks bytes between them that the decoder has
             // to pass over, so a read at a wrong place shows at once.
             const auto& b = d.Cmd150Items;
             ItemList l = {&b.flags1, &b.words[0], &b.words[1], &b.words[2]};
             for (const auto& c : b.codes) l.push_back(&c);
             l.insert(l.end(), {&b.value, &b.flags2, &b.lastCode});
             return l;
         },
         [](const CDeviceData& d) {
             const auto& b = d.Cmd150Items;
             EXPECT_EQ(b.flags1.GetInteger(), 0x81);
             // The high byte comes first: 0, 3 is 3, where the other order would give 768.
             EXPECT_EQ(b.words[2].GetInteger(), 3);
             EXPECT_EQ(b.codes[0].GetInteger(), 9);
             EXPECT_EQ(b.codes[1].GetInteger(), 11);
             EXPECT_EQ(b.codes[2].GetInteger(), 15);
             EXPECT_EQ(b.codes[3].GetInteger(), 16);
             EXPECT_EQ(b.codes[4].GetInteger(), 18);
             EXPECT_EQ(b.value.GetFloat(), 2.5f);
             EXPECT_EQ(b.flags2.GetInteger(), 0x42);
             EXPECT_EQ(b.lastCode.GetInteger(), 24);
         }},
        {"162", With([](auto& s) { s.cmd162And163 = true; }), 162, {1},
         [](const CDeviceData& d) { return ItemList{&d.AlarmDirection}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.AlarmDirection.GetInteger(), 1); }},
        {"163", With([](auto& s) { s.cmd162And163 = true; }), 163, {0},
         [](const CDeviceData& d) { return ItemList{&d.AlarmDirection}; }, [](const CDeviceData&) {}},
        {"164", With([](auto& s) { s.cmd164And165 = true; }), 164, {1, 2, 3, 4},
         [](const CDeviceData& d) {
             // One byte for each line, in order, so the fourth line ends the reply.
             return ItemList{&d.DisplayLines[0], &d.DisplayLines[1], &d.DisplayLines[2], &d.DisplayLines[3]};
         },
         [](const CDeviceData& d) { EXPECT_EQ(d.DisplayLines[3].GetInteger(), 4); }},
        {"165", With([](auto& s) { s.cmd164And165 = true; }), 165, {4, 3, 2, 1},
         [](const CDeviceData& d) { return ItemList{&d.DisplayLines[0], &d.DisplayLines[3]}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.DisplayLines[0].GetInteger(), 4); }},
        {"169", With([](auto& s) { s.cmd169 = true; }), 169, {1},
         [](const CDeviceData& d) { return ItemList{&d.WriteProtect}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.WriteProtect.GetInteger(), 1); }},
        {"201 sub-command 0", With([](auto& s) { s.cmd201 = true; }), 201, {P0, P1, 0, 0x11, 0x22},
         [](const CDeviceData& d) { return ItemList{&d.ConfigByteA, &d.ConfigByteB}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.ConfigByteB.GetInteger(), 0x22); }},
        {"201 sub-command 3", With([](auto& s) { s.cmd201 = true; }), 201, {P0, P1, 3, 7},
         [](const CDeviceData& d) { return ItemList{&d.ConfigByteC}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.ConfigByteC.GetInteger(), 7); }},
        {"201 sub-command 5", With([](auto& s) { s.cmd201 = true; }), 201,
         Concat({{P0, P1, 5, 0, 0, 0}, FloatBytes(4), {0}, FloatBytes(20)}),
         [](const CDeviceData& d) { return ItemList{&d.PointX[0], &d.PointY[0]}; },
         [](const CDeviceData& d) {
             // The fourth byte, 0 here, is the index of the point. X follows after two more bytes,
             // and one further byte is passed over before Y: 6 + 4 + 1 + 4 = 15 bytes.
             EXPECT_EQ(d.PointX[0].GetFloat(), 4.0f);
             EXPECT_EQ(d.PointY[0].GetFloat(), 20.0f);
         }},
        {"202 by 0", With([](auto& s) { s.cmd202 = true; }), 202, {0, 0x81, 0x82},
         [](const CDeviceData& d) { return ItemList{&d.ConfigFlags[0], &d.ConfigFlags[1]}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.ConfigFlags[1].GetInteger(), 0x82); }},
        {"202 by 255", With([](auto& s) { s.cmd202 = true; }), 202, {255, 5, 0xEE, 6},
         [](const CDeviceData& d) { return ItemList{&d.ConfigCodes[0], &d.ConfigCodes[1]}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.ConfigCodes[1].GetInteger(), 6); }},
        {"239 six characters", With([](auto& s) { s.cmd238And239 = CustomUnitFamily::SixCharText; }), 239,
         Concat({{0, 'M', 'Y', 'U', 'N', 'I', 'T'}, FloatBytes(2), FloatBytes(0.8f)}),
         [](const CDeviceData& d) { return ItemList{&d.CustomUnitText, &d.CustomUnitFactor, &d.CustomUnitSecondValue}; },
         [](const CDeviceData& d) {
             // The text starts after one leading byte. Text() has to end in a NUL even when all
             // six characters are used, or this comparison would run on past them.
             EXPECT_EQ(std::string(d.CustomUnitText.Text().data()), "MYUNIT");
             EXPECT_EQ(d.CustomUnitSecondValue.GetFloat(), 0.8f);
         }},
        {"238 six characters, text", With([](auto& s) { s.cmd238And239 = CustomUnitFamily::SixCharText; }), 238,
         Concat({{P0, 0x01, 'A', 'B', 'C', 'D', 'E', 'F'}, FloatBytes(3)}),
         [](const CDeviceData& d) { return ItemList{&d.CustomUnitText, &d.CustomUnitFactor}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.CustomUnitFactor.GetFloat(), 3.0f); }},
        {"238 six characters, value", With([](auto& s) { s.cmd238And239 = CustomUnitFamily::SixCharText; }), 238,
         Concat({{P0, 0x02}, FloatBytes(1.1f)}),
         [](const CDeviceData& d) { return ItemList{&d.CustomUnitSecondValue}; },
         [](const CDeviceData& d) { EXPECT_TRUE(d.CustomUnitText.IsNotRead()); }},
        {"239 five characters, three values",
         With([](auto& s) { s.cmd238And239 = CustomUnitFamily::FiveCharThreeValues; }), 239,
         Concat({{0, 'A', 'B', 'C', 'D', 'E'}, FloatBytes(2), {0}, FloatBytes(3), {0}, FloatBytes(4)}),
         [](const CDeviceData& d) {
             // One byte before the second value and one before the third are passed over: 1 + 5 +
             // 4 + 1 + 4 + 1 + 4 = 20 bytes.
             return ItemList{&d.CustomUnitText, &d.CustomUnitFactor, &d.CustomUnitSecondValue, &d.CustomUnitThirdValue};
         },
         [](const CDeviceData& d) {
             EXPECT_EQ(std::string(d.CustomUnitText.Text().data()), "ABCDE");
             // Command 239 brings all three values at once. Through command 238 the third comes in
             // a reply of its own, after P0 and 0x02; in the six-character family that selector
             // brings the second value.
             EXPECT_EQ(d.CustomUnitThirdValue.GetFloat(), 4.0f);
         }},
        {"238 five characters, three values, text",
         With([](auto& s) { s.cmd238And239 = CustomUnitFamily::FiveCharThreeValues; }), 238,
         Concat({{P0, P1, 'A', 'B', 'C', 'D', 'E'}, FloatBytes(2), {0}, FloatBytes(3)}),
         [](const CDeviceData& d) { return ItemList{&d.CustomUnitText, &d.CustomUnitFactor, &d.CustomUnitSecondValue}; },
         [](const CDeviceData& d) { EXPECT_TRUE(d.CustomUnitThirdValue.IsNotRead()); }},
        {"238 five characters, three values, third",
         With([](auto& s) { s.cmd238And239 = CustomUnitFamily::FiveCharThreeValues; }), 238,
         Concat({{P0, 0x02}, FloatBytes(9)}), [](const CDeviceData& d) { return ItemList{&d.CustomUnitThirdValue}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.CustomUnitThirdValue.GetFloat(), 9.0f); }},
        {"239 five characters with code", With([](auto& s) { s.cmd238And239 = CustomUnitFamily::FiveCharWithCode; }),
         239, Concat({{0, 'A', 'B', 'C', 'D', 'E'}, FloatBytes(2), {17}, FloatBytes(3)}),
         [](const CDeviceData& d) {
             // The byte between the two floats, passed over in the three-value family, is stored
             // here as the code, 17.
             return ItemList{&d.CustomUnitText, &d.CustomUnitFactor, &d.CustomUnitCode, &d.CustomUnitSecondValue};
         },
         [](const CDeviceData& d) { EXPECT_EQ(d.CustomUnitCode.GetInteger(), 17); }},
        {"238 five characters with code", With([](auto& s) { s.cmd238And239 = CustomUnitFamily::FiveCharWithCode; }),
         238, Concat({{0x00, 0x00, 'A', 'B', 'C', 'D', 'E'}, FloatBytes(2), {17}, FloatBytes(3)}),
         [](const CDeviceData& d) {
             // The reply starts with 0x00 0x00 and is stored all the same: this family does not
             // check the guard on command 238, unlike the six-character one.
             return ItemList{&d.CustomUnitText, &d.CustomUnitFactor, &d.CustomUnitCode, &d.CustomUnitSecondValue};
         },
         [](const CDeviceData& d) { EXPECT_EQ(d.CustomUnitSecondValue.GetFloat(), 3.0f); }},
        {"239 five characters with code, no second value",
         With([](auto& s) { s.cmd238And239 = CustomUnitFamily::FiveCharWithCodeNoSecond; }), 239,
         Concat({{0, 'A', 'B', 'C', 'D', 'E'}, FloatBytes(2), {17}}),
         [](const CDeviceData& d) { return ItemList{&d.CustomUnitText, &d.CustomUnitFactor, &d.CustomUnitCode}; },
         [](const CDeviceData& d) { EXPECT_TRUE(d.CustomUnitSecondValue.IsNotRead()); }},
    };
}

// The one test that compares values; the others on this table ask whether an item was filled.
TEST(SharedDecoders, AWholeReplyFillsItsItems) {
    for (const SharedCase& c : Cases()) {
        CDeviceData d;
        InstallSharedDecoders(d, c.set, Settings());
        EXPECT_TRUE(d.DecodeReply(LongReply(c.command, c.data), c.command)) << c.name;
        ExpectAll(c.items(d), true, c.name);
        c.check(d);
    }
}

// A case's data end with the last byte its decoder reads: a reply without
// data, or refused, fills none of its items; one byte shorter fails and
// fills all but the one it cuts.
TEST(SharedDecoders, ShortRepliesFillOnlyTheFieldsTheyCarryWhole) {
    // A new object for each of the three replies, so that nothing stored by one can hide what
    // another failed to store.
    for (const SharedCase& c : Cases()) {
        CDeviceData empty;
        InstallSharedDecoders(empty, c.set, Settings());
        // The last argument is the byte count, which includes the two status bytes: 2 means that
        // no data follow.
        EXPECT_FALSE(empty.DecodeReply(LongReply(c.command, c.data, 0, 2), c.command)) << c.name;
        ExpectAll(c.items(empty), false, c.name);

        CDeviceData refused;
        InstallSharedDecoders(refused, c.set, Settings());
        // All the data are sent along with the code 0x07, so it is the code, not a missing byte,
        // that keeps the items empty. The result of the call is not checked here.
        refused.DecodeReply(LongReply(c.command, c.data, 0x07), c.command);
        ExpectAll(c.items(refused), false, c.name);

        CDeviceData shortBy1;
        InstallSharedDecoders(shortBy1, c.set, Settings());
        // A whole reply counts the data plus 2, so plus 1 drops the last byte. For case "132",
        // with 13 bytes of data, that is 14 instead of 15.
        EXPECT_FALSE(
            shortBy1.DecodeReply(LongReply(c.command, c.data, 0, static_cast<int>(c.data.size()) + 1), c.command))
            << c.name;
        // Fields are stored one by one as they are read, so those in front of the cut keep their
        // values although the call reports a failure.
        ExpectAllButTheLast(c.items(shortBy1), c.name);
    }
}


// A set that names its last field as not used: the reply cut inside it
// serves the page (the field left unread, the others stored); cut one byte
// further, into a field the page uses, it does not.
TEST(SharedDecoders, AFieldTheSetDoesNotUseMayBeMissing) {
    // Only the second element of the array is named; the first stays a field the page needs, which
    // the last part of this test relies on.
    const SharedDecoderSet set{.cmd128 = ConstructionLayout::Base,
                               .notUsed = {ElementField<&CDeviceData::Cmd128Floats, 1>}};
    // The parentheses matter: Bytes(11, 3) is eleven bytes of value 3, while braces would make two
    // bytes. The total is 22, so a whole reply counts 24.
    const Bytes data = Concat({Bytes(11, 3), {1, 2, 12}, FloatBytes(1.5f), FloatBytes(2.5f)});
    // Both cuts fall inside the last float: 1 leaves three of its bytes, 4 leaves none.
    for (const int cut : {1, 4}) {
        CDeviceData d;
        InstallSharedDecoders(d, set, Settings());
        EXPECT_TRUE(d.DecodeReply(LongReply(128, data, 0, static_cast<int>(data.size()) + 2 - cut), 128)) << cut;
        EXPECT_EQ(d.Cmd128Floats[0].GetFloat(), 1.5f) << cut;
        EXPECT_TRUE(d.Cmd128Floats[1].IsNotRead()) << cut;
        // Uses() answers from the set, not from what arrived.
        EXPECT_FALSE(d.Uses(d.Cmd128Floats[1]));
        EXPECT_TRUE(d.Uses(d.Cmd128Floats[0]));
    }
    CDeviceData d;
    InstallSharedDecoders(d, set, Settings());
    // A cut of 5 leaves 17 bytes: 14 in front of the floats and three of the first float's four.
    // That field is in use, so the reply fails, but the unit at index 13 was already stored.
    EXPECT_FALSE(d.DecodeReply(LongReply(128, data, 0, static_cast<int>(data.size()) + 2 - 5), 128));
    EXPECT_TRUE(d.Cmd128Floats[0].IsNotRead());
    EXPECT_EQ(d.RangeUnit.GetInteger(), 12);
}
// The counterpart to the whole-reply test: the same replies fill none of these items on a bare
// CDeviceData, so the values there come from the installed decoders.
TEST(SharedDecoders, WithoutInstallingNothingIsDecoded) {
    for (const SharedCase& c : Cases()) {
        CDeviceData d;
        d.DecodeReply(LongReply(c.command, c.data), c.command);
        ExpectAll(c.items(d), false, c.name);
    }
}

// One object takes all the replies below. That works because the four commands fill different
// fields, so what one of them stores cannot disturb the checks on another.
TEST(SharedDecoders, SelectorsAndGuardsOutsideTheListStoreNothingMore) {
    SharedDecoderSet set;
    set.cmd144 = ValueSetForm::TwoSets;
    set.cmd201 = true;
    set.cmd202 = true;
    set.cmd238And239 = CustomUnitFamily::SixCharText;
    CDeviceData d;
    InstallSharedDecoders(d, set, Settings());

    // The first two bytes differ on purpose: 7 in the field shows that the selector is the second
    // byte, not the first.
    d.DecodeReply(LongReply(144, Concat({{2, 7, 92}, FloatBytes(1)})), 144);
    // The selector is stored even when it names neither set; the units and values are not.
    EXPECT_EQ(d.ValueSetSelector.GetInteger(), 7);
    EXPECT_TRUE(d.ValueSet0Unit[0].IsNotRead());
    EXPECT_TRUE(d.ValueSet1Unit[0].IsNotRead());

    // Index 11 is one past the last point, as 0 to 10 are the ones looked at below. Apart from the
    // index the reply matches the case that fills point 0.
    d.DecodeReply(LongReply(201, Concat({{P0, P1, 5, 11, 0, 0}, FloatBytes(4), {0}, FloatBytes(20)})), 201);
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(d.PointX[static_cast<std::size_t>(i)].IsNotRead());

    // The first byte chooses between flags (0) and codes (255); 1 is neither.
    d.DecodeReply(LongReply(202, {1, 2, 3, 4}), 202);
    EXPECT_TRUE(d.ConfigFlags[0].IsNotRead());
    EXPECT_TRUE(d.ConfigCodes[0].IsNotRead());

    // A good selector behind a wrong guard byte first, then a good guard byte with the unknown
    // selector 0x09. Either fault alone must keep the text unread.
    d.DecodeReply(LongReply(238, Concat({{0x00, 0x01, 'A', 'B', 'C', 'D', 'E', 'F'}, FloatBytes(3)})), 238);
    EXPECT_TRUE(d.CustomUnitText.IsNotRead());
    d.DecodeReply(LongReply(238, Concat({{P0, 0x09, 'A', 'B', 'C', 'D', 'E', 'F'}, FloatBytes(3)})), 238);
    EXPECT_TRUE(d.CustomUnitText.IsNotRead());
    EXPECT_TRUE(d.CustomUnitFactor.IsNotRead());
}

// Replies that carry more bytes than the layout in use, or a selector it does not read further,
// must not spill into other fields.
TEST(SharedDecoders, InformationRecordsReadOnlyTheirLayoutsBytes) {
    SharedDecoderSet set;
    set.cmd128 = ConstructionLayout::Installation;
    set.cmd129 = true;
    set.cmd169ServiceQuery = true;
    CDeviceData d;
    InstallSharedDecoders(d, set, Settings());
    // The installation record's reply carries eleven bytes; four are not its.
    d.DecodeReply(LongReply(129, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 129);
    // The seventh byte is the last one taken; the eighth to the eleventh are in the reply but stay
    // out of the items.
    EXPECT_EQ(d.Cmd129Bytes[6].GetInteger(), 7);
    EXPECT_TRUE(d.Cmd129Bytes[7].IsNotRead());
    // A service reply of another selector brings only the write protection.
    d.DecodeReply(LongReply(169, {0, 0, 0, 2}), 169);
    // An ASSERT because the check after the next reply expects this same 2 to have survived, which
    // says nothing unless it was there first.
    ASSERT_EQ(d.ServicePinState.GetInteger(), 2);
    // The second byte, 2, is the selector. The fourth would set the state to 5 if it were read,
    // but the state must keep its 2 while the write protection changes from 0 to 1.
    d.DecodeReply(LongReply(169, {1, 2, 0, 5, 6, 0, 7}), 169);
    EXPECT_EQ(d.WriteProtect.GetInteger(), 1);
    EXPECT_EQ(d.ServicePinState.GetInteger(), 2);
    EXPECT_TRUE(d.ServiceBytes[0].IsNotRead());
}

// Two texts in a row on one object, the shorter one last, so that leftovers of the first would
// show.
TEST(SharedDecoders, TheTextIsClearedBeforeItIsStored) {
    SharedDecoderSet set;
    set.cmd238And239 = CustomUnitFamily::FiveCharWithCode;
    CDeviceData d;
    InstallSharedDecoders(d, set, Settings());
    // The length is already five before any reply has come.
    EXPECT_EQ(d.CustomUnitText.Length(), 5);
    d.DecodeReply(LongReply(239, Concat({{0, 'L', 'O', 'N', 'G', 'X'}, FloatBytes(2), {17}, FloatBytes(3)})), 239);
    d.DecodeReply(LongReply(239, Concat({{0, 'A', 0, 0, 0, 0}, FloatBytes(2), {17}, FloatBytes(3)})), 239);
    // Had the store stopped at the first NUL and left the old characters in place, this would read
    // "AONGX".
    EXPECT_EQ(std::string(d.CustomUnitText.Text().data()), "A");
}

// The guard must come from the settings handed to InstallSharedDecoders and not from a fixed
// value.
TEST(SharedDecoders, TheGuardFollowsTheSettings) {
    korvane::ImplementationSettings s = Settings();
    s.guardPrefix = {0x12, 0x34};
    SharedDecoderSet set;
    set.cmd238And239 = CustomUnitFamily::SixCharText;
    CDeviceData d;
    InstallSharedDecoders(d, set, s);
    // P0 is right under Settings() but wrong under this prefix, so the reply is turned away.
    d.DecodeReply(LongReply(238, Concat({{P0, 0x01, 'A', 'B', 'C', 'D', 'E', 'F'}, FloatBytes(3)})), 238);
    EXPECT_TRUE(d.CustomUnitText.IsNotRead());
    // The selector is still 0x01. It takes the second place in the reply, so only the first byte
    // of the prefix, 0x12, is part of this one.
    d.DecodeReply(LongReply(238, Concat({{0x12, 0x01, 'A', 'B', 'C', 'D', 'E', 'F'}, FloatBytes(3)})), 238);
    EXPECT_TRUE(d.CustomUnitText.IsValid());
}

}  // namespace shared_decoders_test
