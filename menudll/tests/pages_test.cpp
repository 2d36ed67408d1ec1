// Each page of the library through the host against the simulated H7E2C:
// the entry read and its stop at the first failure, the writes of the
// changed groups only in their order with the exact request bytes, the
// refusals before any frame, the warnings, and write protection.
#include "h7e2c_fixture.h"
#include "typed_refusals.h"
#include "platform/ui/listctrl.h"
#include "sim/information_records.h"
#include "pages.h"
#include "tables.h"

namespace pages_test {

using namespace h7e2c_test;
using page_test::Guarded;
using FrameList = std::vector<Frame>;
using WarningList = std::vector<Warning>;

constexpr sim::Fault kRefused{sim::FaultKind::ResponseCode, 6};   // a device-specific command error

Bytes Packed(std::string text, std::size_t characters) {
    text.resize(characters, ' ');
    std::array<std::uint8_t, 24> packed{};
    const std::size_t n = h7e2c::PackAscii(text, packed, characters);
    return Bytes(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(n));
}

void Protect(sim::DeviceState& s) { sim::info::SetWriteProtect(s, true); }

// `text` `times` over.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

class H7E2CPages : public LibraryFixture {
protected:
    void ExpectTexts(const std::vector<std::pair<int, std::string>>& expected) {
        for (const auto& [id, text] : expected) EXPECT_EQ(Text(id), text) << id;
    }
    void ExpectEnabled(const std::vector<int>& ids, bool enabled) {
        for (int id : ids) EXPECT_EQ(Enabled(id), enabled) << id;
    }
};

// --- transmitter information and polling address ----------------------------------

TEST_F(H7E2CPages, TransmitterInformation) {
    Connect();
    Choose(1, 1);
    EXPECT_EQ(Frames(), (FrameList{{0, {}}, {12, {}}, {14, {}}, {15, {}}, {202, Guarded({255, 0, 0})}}));
    EXPECT_EQ(Announced(), std::vector<int>{5});
    ExpectTexts({{19007, "H7E2C TEMPERATURE TRANSMITTER"}, {19008, "degC"}, {19009, "850.000"}, {19010, "-200.000"},
                 {19011, "10.000"}, {19012, "123456"}, {19013, "degC"}, {19014, "100.000"}, {19015, "0.000"},
                 {19016, "2.000"}, {19017, "Linear"}});
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(Boxes().empty());
    Screenshot("transmitter_informations");
}

TEST_F(H7E2CPages, EntryReadsStopAtTheFirstFailure) {
    struct Case {
        int group, item, failing;
        std::vector<int> sent;
    };
    const Case cases[] = {
        {1, 1, 12, {0, 12}},
        {1, 3, 13, {12, 13}},
        {1, 4, 13, {0, 12, 13}},
        {2, 1, 14, {14}},
        {2, 2, 15, {15}},
        {2, 3, 162, {15, 162}},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group * 10 + c.item);
        sim_.SetFault(0, c.failing, kRefused);
        Choose(c.group, c.item);
        EXPECT_EQ(Commands(), c.sent);
        EXPECT_EQ(Warnings(), WarningList{CommandRefused(c.failing)});
        sim_.ClearFaults();
    }
}

TEST_F(H7E2CPages, TheSoftwareWarningComesOnce) {
    Connect([](sim::DeviceState& s) { s.identity.softwareRevision = 0x01; });
    Change([](sim::DeviceState& s) { s.identity.softwareRevision = 80; });
    Choose(1, 1);
    EXPECT_TRUE(Boxes().empty());
    Change([](sim::DeviceState& s) { s.identity.softwareRevision = 81; });
    Choose(1, 2);   // the tree does not choose the chosen item again
    Choose(1, 1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Warn: The software should be undate, please connect to the distributor!"});
    Choose(1, 2);
    Choose(1, 1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(H7E2CPages, PollingAddress) {
    Connect();
    Choose(1, 2);
    EXPECT_EQ(Frames(), (FrameList{{0, {}}}));
    ExpectTexts({{19007, "516801"}, {19018, "0"}});
    Screenshot("poll_address");
    Click(19001);   // the same address: nothing sent
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(Announced().empty());
    ChooseEntry(19018, 3);
    Click(19001);
    EXPECT_EQ(Frames(), (FrameList{{6, {3}}}));
    EXPECT_EQ(Announced(), std::vector<int>{1});
    EXPECT_EQ(Text(19018), "3");
    EXPECT_EQ(sim_.StateOf(0).pollingAddress, 3);
}

TEST_F(H7E2CPages, WriteProtectionLocksTheWritingControls) {
    Connect(Protect);
    // The poll address and information pages read no protection of their
    // own: they follow what the last read of command 15 decoded.
    Choose(2, 1);
    Choose(1, 2);
    ExpectEnabled({19018, 19007, 19001}, false);
    ExpectEnabled({19000}, true);
    Choose(1, 3);
    ExpectEnabled({19007, 19014, 19008, 19009, 19012, 19013, 19010, 19011, 19001}, false);
    Choose(2, 1);
    ExpectEnabled({19007, 19009, 19010, 19019, 19001}, false);
    ExpectEnabled({19000}, true);
    // Output: every box and the damping, but Write stays (it finds nothing).
    Choose(2, 2);
    ExpectEnabled({19007, 19018, 19019, 19032, 19042, 19043}, false);
    ExpectEnabled({19001}, true);
    Click(19001);
    EXPECT_TRUE(Frames().empty());
    // Fault protection: only the direction, so protection can be switched off.
    Choose(2, 3);
    ExpectEnabled({19019}, false);
    ExpectEnabled({19018, 19007, 19008, 19009, 19010, 19000, 19001}, true);
}

// --- device information ---------------------------------------------------------------

TEST_F(H7E2CPages, DeviceInformationShowsAndWritesTheChangedGroupsOnly) {
    Connect();
    Choose(1, 3);
    EXPECT_EQ(Commands(), (std::vector<int>{12, 13, 16, 20}));
    ExpectTexts({{19007, "TT-H7E2C"}, {19014, "H7E2C LONG TAG"}, {19008, "720001"}, {19009, "2024"}, {19012, "05"},
                 {19013, "07"}, {19010, "H7E2C TEMP"}, {19011, "H7E2C TEMPERATURE TRANSMITTER"}});
    Screenshot("informations");

    Type(19011, "NEW MESSAGE");
    Click(19001);
    EXPECT_EQ(Frames(), (FrameList{{17, Packed("NEW MESSAGE", 32)}}));
    EXPECT_EQ(Announced(), std::vector<int>{1});
    EXPECT_EQ(Text(19011), "NEW MESSAGE");

    // A tag pasted in lower case goes out in capitals, blank-padded; the
    // date as day, month and year from 1900.
    Type(19007, "abc");
    Type(19009, "2025");
    Type(19014, "LOOP 7");
    Type(19008, "42");
    Click(19001);
    EXPECT_EQ(Frames(), (FrameList{{18, Cat({Packed("ABC", 8), Packed("H7E2C TEMP", 16), {7, 5, 125}})},
                                {22, Cat({Bytes{'L', 'O', 'O', 'P', ' ', '7'}, Bytes(26, 0)})},
                                {19, {0, 0, 42}}}));
    EXPECT_EQ(Announced(), std::vector<int>{3});
    ExpectTexts({{19007, "ABC"}, {19009, "2025"}, {19014, "LOOP 7"}, {19008, "42"}});

    // A long tag that fills its 32 bytes exactly goes out as typed.
    const std::string fills = Repeat("\xe6\xb8\xa9", 10) + "AB";
    Type(19014, fills);
    Click(19001);
    EXPECT_EQ(Frames(), (FrameList{{22, Bytes(fills.begin(), fills.end())}}));
    EXPECT_EQ(Text(19014), fills);
}

TEST_F(H7E2CPages, AFailedWriteEndsSilentlyAndShowsWhatTheTransmitterKept) {
    Connect();
    Choose(1, 3);
    sim_.SetFault(0, 18, kRefused);
    Type(19007, "NEWTAG");
    Type(19011, "OTHER");
    Click(19001);
    EXPECT_EQ(Commands(), std::vector<int>{18});   // the message is not sent after it
    EXPECT_TRUE(Warnings().empty());
    ExpectTexts({{19007, "TT-H7E2C"}, {19011, "H7E2C TEMPERATURE TRANSMITTER"}});
}

TEST_F(H7E2CPages, DeviceInformationRefusesBeforeAnyFrame) {
    struct Case {
        int id;
        std::string text;
        std::string warning;
    };
    const Case cases[] = {
        {19012, "00", "Month of Date is out of range!"},
        {19012, "13", "Month of Date is out of range!"},
        {19013, "32", "Day of Date is out of range!"},
        {19013, "0", "Day of Date is out of range!"},
        {19008, "16777216", "Final Assembly Num is out of range!"},
        {19009, "1899", h7e2c::kYearOutOfRange},
        {19009, "2156", h7e2c::kYearOutOfRange},
        // Tag, descriptor and message are packed 6-bit texts: a character
        // the set lacks is named, a text past the field is refused whole.
        {19007, "A~B", "Tag cannot hold the character \"~\". Enter only letters, digits, blanks and the signs ! to _."},
        {19011, "\xe6\xb8\xa9\xe5\xba\xa6",
         "Message cannot hold the character \"\xe6\xb8\xa9\" (U+6E29). Enter only letters, digits, blanks and the "
         "signs ! to _."},
        {19010, "\xef\xbc\xa1\xef\xbc\xa2",   // full-width: the edit raises what is typed
         "Descriptor cannot hold the character \"\xef\xbc\xa1\" (U+FF21). Enter only letters, digits, blanks and the "
         "signs ! to _."},
        {19007, "TT-H7E2C1", "Tag is too long: it holds at most 8 characters."},
        {19010, "TEMPERATURE 0123X", "Descriptor is too long: it holds at most 16 characters."},
        {19011, std::string(33, 'M'), "Message is too long: it holds at most 32 characters."},
        // The long tag goes out as its bytes: eleven Chinese characters are
        // 33 of them, one past the field.
        {19014, Repeat("\xe6\xb8\xa9", 11), "Long Tag is too long: it holds at most 32 characters."},
        {19014, std::string(33, 'L'), "Long Tag is too long: it holds at most 32 characters."},
    };
    Connect();
    Choose(1, 3);
    // Each date field and the assembly number refused as a whole number
    // first: empty, a word, "nan", "1e999", a fraction; the page's own text
    // when it is out of range.
    struct Numeric {
        int id;
        TypedRefusals refusals;
    };
    const Numeric numerics[] = {
        {19012, IntegerField("Month of Date", 1, 12, "Month of Date is out of range!")},
        {19013, IntegerField("Day of Date", 1, 31, "Day of Date is out of range!")},
        {19009, IntegerField("Year of Date", 1900, 2155, h7e2c::kYearOutOfRange)},
        {19008, IntegerField("Final Assembly Num", 0, 16777215, "Final Assembly Num is out of range!")},
    };
    for (const Numeric& n : numerics) {
        const std::string before = Text(n.id);
        for (const TypedRefusal& r : n.refusals) {
            SCOPED_TRACE(std::to_string(n.id) + " '" + r.typed + "'");
            Type(n.id, r.typed);
            Click(19001);
            EXPECT_TRUE(Frames().empty());
            EXPECT_EQ(Warnings(), (WarningList{{"Warning", r.shown, {"OK"}}}));
            EXPECT_EQ(Text(n.id), r.typed);
        }
        Type(n.id, before);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string before = Text(c.id);
        Type(c.id, c.text);
        Click(19001);
        EXPECT_TRUE(Frames().empty());
        EXPECT_EQ(Warnings(), (WarningList{{"Warning", c.warning, {"OK"}}}));
        EXPECT_EQ(Text(c.id), c.text);   // kept to be mended
        Type(c.id, before);
    }
    EXPECT_EQ(sim_.StateOf(0).date, (std::array<std::uint8_t, 3>{7, 5, 124}));
}

// --- overview ---------------------------------------------------------------------------

TEST_F(H7E2CPages, OverviewRows) {
    Connect();
    Choose(1, 4);
    EXPECT_EQ(Frames(), (FrameList{{0, {}}, {12, {}}, {13, {}}, {14, {}}, {15, {}}, {16, {}}, {162, {}},
                                {202, Guarded({255, 0, 0})}}));
    EXPECT_EQ(Announced(), std::vector<int>{8});
    auto* list = dynamic_cast<CListCtrl*>(Control(19107));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 25);
    const std::vector<std::pair<int, std::string>> rows = {
        {0, "2.3"},  {1, "H7E2C"},  {2, "7"},  {3, "3"},  {4, "0.1"},  {5, "1.0"},  {6, "516801"},  {9, "H7E2C TEMP"},
        {10, "720001"}, {11, "2024-05-07"}, {12, "123456"}, {17, "Special"}, {18, "Analog Output Upper Endpoint"},
        {19, "Linear"}, {20, "degC"}, {23, "2.000"}, {24, "Not Write Protected"}};
    for (const auto& [row, value] : rows) EXPECT_EQ(list->GetItemText(row, 1), value) << row;
    EXPECT_EQ(list->GetItemText(11, 0), "Date");
    Screenshot("more_informations");
    // A heading click sorts the rows by that column.
    ASSERT_TRUE(list->ClickColumn(0));
    EXPECT_EQ(list->GetItemText(0, 0), "AO Alarm");
    EXPECT_EQ(list->GetSortArrow(), 1);
}

// --- range ---------------------------------------------------------------------------------

TEST_F(H7E2CPages, RangeWritesWhatChanged) {
    Connect();
    Choose(2, 1);
    EXPECT_EQ(Commands(), (std::vector<int>{14, 15}));
    EXPECT_EQ(Announced(), std::vector<int>{2});
    ExpectTexts({{19007, "123456"}, {19008, "850.000"}, {19012, "-200.000"}, {19011, "degC"}, {19013, "10.000"},
                 {19019, "degC"}, {19009, "100.000"}, {19010, "0.000"}});
    Screenshot("range");

    Click(19001);   // nothing changed: nothing sent, the progress untouched
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(shell_.Only('F').empty());

    Type(19007, "654321");
    Click(19001);
    EXPECT_EQ(Frames(), (FrameList{{49, {0x09, 0xFB, 0xF1}}}));
    EXPECT_EQ(Announced(), std::vector<int>{1});

    // "100" and "100.000" differ as texts: the range is written, with the box's unit.
    Type(19009, "100");
    Type(19010, "-50");
    Type(19007, "123456");
    Click(19001);
    EXPECT_EQ(Frames(), (FrameList{{35, Cat({{32}, FloatBytes(100), FloatBytes(-50)})}, {49, {0x01, 0xE2, 0x40}}}));
    EXPECT_EQ(Announced(), std::vector<int>{2});
    ExpectTexts({{19009, "100.000"}, {19010, "-50.000"}, {19007, "123456"}});
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(H7E2CPages, ARefusedRangeIsNoSuccess) {
    Connect();
    Choose(2, 1);
    sim_.SetFault(0, 35, sim::Fault{sim::FaultKind::ResponseCode, 9});   // lower range value too high
    Type(19009, "900");
    Click(19001);
    EXPECT_EQ(Commands(), std::vector<int>{35});
    EXPECT_EQ(Warnings(), (WarningList{{"Warnings",
                                        "The instrument refused command 35: Applied process value too high "
                                        "(response code 9).",
                                        {"OK"}}}));
    EXPECT_EQ(Text(19009), "100.000");   // what the transmitter kept
}

// Every typed field a write of the range, output and fault pages sends:
// each refusal its own text naming the field, before any frame, the field
// keeping what was typed.
TEST_F(H7E2CPages, TypedValuesAreRefusedBeforeAnyFrame) {
    struct Field {
        int group, item, id, write;
        TypedRefusals refusals;
    };
    const Field fields[] = {
        {2, 1, 19009, 19001, FloatField("PV URV")},
        {2, 1, 19010, 19001, FloatField("PV LRV")},
        {2, 1, 19007, 19001, IntegerField("PV Snsr s/n", 0, 16777215)},
        {2, 2, 19007, 19001, FloatField("PV Damp")},
        {2, 3, 19007, 19000, FloatField("High Alarm")},
        {2, 3, 19008, 19000, FloatField("Low Alarm")},
        {2, 3, 19009, 19000, FloatField("High Sat.")},
        {2, 3, 19010, 19000, FloatField("Low Sat.")},
    };
    Connect();
    for (const Field& f : fields) {
        Choose(f.group, f.item);
        const std::string before = Text(f.id);
        for (const TypedRefusal& r : f.refusals) {
            SCOPED_TRACE(std::to_string(f.id) + " '" + r.typed + "'");
            Type(f.id, r.typed);
            Click(f.write);
            EXPECT_TRUE(Frames().empty());
            EXPECT_EQ(Warnings(), (WarningList{{"Warnings", r.shown, {"OK"}}}));
            EXPECT_EQ(Text(f.id), r.typed);
        }
        Type(f.id, before);
    }
}

TEST_F(H7E2CPages, UnitChange) {
    Connect();
    Choose(2, 1);
    ChooseEntry(19019, 1);
    EXPECT_EQ(Frames(), (FrameList{{44, {33}}, {15, {}}, {14, {}}}));
    EXPECT_EQ(Announced(), std::vector<int>{3});
    EXPECT_EQ(Text(19019), "degF");
    // Unanswered: the warning of the text file, and the box back to the transmitter's unit.
    sim_.SetFault(0, 44, sim::Fault{sim::FaultKind::NoAnswer});
    ChooseEntry(19019, 3);
    EXPECT_EQ(Commands(), (std::vector<int>{44, 15, 14}));
    EXPECT_EQ(Warnings(), (WarningList{{"Warning",
                                     "The PV unit could not be changed, or the range could not be read back.\nThe "
                                     "page shows the unit and range last read from the transmitter.\n"
                                     "The instrument did not answer command 44.",
                                     {"OK"}}}));
    EXPECT_EQ(Text(19019), "degF");
}

TEST_F(H7E2CPages, ARangeWithoutAUnitInTheBoxKeepsTheTransmitters) {
    Connect([](sim::DeviceState& s) { s.records["pv"][2] = 12; });   // kPa
    Choose(2, 1);
    EXPECT_EQ(Text(19019), "");
    Type(19009, "50");
    Click(19001);
    EXPECT_EQ(Frames(), (FrameList{{35, Cat({{12}, FloatBytes(50), FloatBytes(0)})}}));
}

// --- output function ------------------------------------------------------------------------

TEST_F(H7E2CPages, OutputFunction) {
    Connect();
    Choose(2, 2);
    EXPECT_EQ(Commands(), (std::vector<int>{15, 164}));
    ExpectTexts({{19007, "2.000"}, {19018, "Linear"}, {19019, "P.V."}, {19042, "Current"}, {19032, "2"},
                 {19043, "1"}});
    Screenshot("output_function");

    ChooseEntry(19043, 2);
    Click(19001);
    EXPECT_EQ(Frames(), (FrameList{{165, {2, 0, 2, 2}}}));
    EXPECT_EQ(Announced(), std::vector<int>{1});

    Type(19007, "2.0");   // another text for the same value counts as a change
    Click(19001);
    EXPECT_EQ(Frames(), (FrameList{{34, FloatBytes(2.0f)}}));
}

TEST_F(H7E2CPages, OutputCodesWithoutAnEntry) {
    Connect([](sim::DeviceState& s) {
        s.records["pv"][1] = 3;
        s.records["displays"] = {3, 0, 0, 0};
    });
    Choose(2, 2);
    ExpectTexts({{19018, ""}, {19019, ""}});
    ChooseEntry(19018, 0);
    ChooseEntry(19042, 1);
    Click(19001);
    EXPECT_EQ(Frames(), (FrameList{{47, {0}}, {165, {0, 1, 0, 0}}}));
    EXPECT_EQ(Announced(), std::vector<int>{2});
}

// --- fault protection --------------------------------------------------------------------------

TEST_F(H7E2CPages, FaultProtection) {
    Connect();
    Choose(2, 3);
    EXPECT_EQ(Commands(), (std::vector<int>{15, 162, 189}));
    ExpectTexts({{19018, "OFF"}, {19019, "Output High Alarm"}, {19007, "22.00"}, {19008, "3.60"}, {19009, "20.80"},
                 {19010, "3.80"}});
    Screenshot("fault_protection");
    Type(19010, "3.7");
    Click(19000);
    EXPECT_EQ(Frames(), (FrameList{{155, Cat({FloatBytes(22), FloatBytes(3.6f), FloatBytes(20.8f), FloatBytes(3.7f)})}}));
    EXPECT_EQ(Announced(), std::vector<int>{1});
    EXPECT_EQ(Text(19010), "3.70");
}

TEST_F(H7E2CPages, ProtectionIsWrittenFirst) {
    Connect(Protect);
    Choose(2, 3);
    ChooseEntry(19018, 0);
    Type(19007, "21.5");
    Click(19000);
    EXPECT_EQ(Frames(), (FrameList{{169, {0}},
                                {155, Cat({{0x41, 0xAC, 0x00, 0x00}, FloatBytes(3.6f), FloatBytes(20.8f),
                                           FloatBytes(3.8f)})}}));
    EXPECT_EQ(Announced(), std::vector<int>{2});
    EXPECT_TRUE(Enabled(19019));   // follows the protection the transmitter now reports
    // A failed protection write is reported, the currents are still sent
    // (and taken: the refused write left the protection off); the box tells
    // the protection write's refusal.
    sim_.SetFault(0, 169, kRefused);
    ChooseEntry(19018, 1);
    Type(19007, "21.6");
    Click(19000);
    EXPECT_EQ(Commands(), (std::vector<int>{169, 155}));
    EXPECT_EQ(Warnings(), (WarningList{{"Warnings",
                                        "The instrument refused command 169: Device-specific command error "
                                        "(response code 6).",
                                        {"OK"}}}));
}

}  // namespace pages_test
