// The four-kind pages (SnsrAutoConfigPage04 on the T4-type snsrcfg04,
// SnsrAutoConfigPage05 on the 4917TR-type snsrcfg05, SnsrAutoConfigPage06
// on the 4917GC-type snsrcfg06) as the program runs them (and, where a run
// is shared, the base SnsrAutoConfigPage03): what the codes of each scale
// show, the rows and radios the four-kind template has, and each
// configuration sequence driven by a sensor model, checked by the frames on
// the line, the boxes and what the instrument holds afterwards.
#include "snsrauto_fixture.h"

namespace snsrauto_fourkind_test {

using namespace snsrauto_test;

// Each setup ties a page to its simulated instrument. The fixtures below pass one of them on, and
// the tables carry them per case, so a single parameterized test can cover several editions. The
// language is a default that OpenAndEnter replaces.
const PageSetup kT4{"SnsrAutoConfigPage04", "snsrcfg04", "5C3DA5040104B.men", "EN", 3006};
const PageSetup kTr{"SnsrAutoConfigPage05", "snsrcfg05", "5C3DA5050105B.men", "EN", 3006};
const PageSetup kGc{"SnsrAutoConfigPage06", "snsrcfg06", "5C3DA5060106B.men", "EN", 3006};
// Used by the failure table alone, where the base page's run is checked beside those of the other
// editions.
const PageSetup kBase{"SnsrAutoConfigPage03", "snsrcfg03", "5C3DA5030103B.men", "EN", 3006};

// TEST_F takes its page from the fixture's type, so each edition needs a small class of its own.
class T4Test : public SnsrAutoFixture {
protected:
    T4Test() : SnsrAutoFixture(kT4) {}
};
class Tr4917Test : public SnsrAutoFixture {
protected:
    Tr4917Test() : SnsrAutoFixture(kTr) {}
};
class Gc4917Test : public SnsrAutoFixture {
protected:
    Gc4917Test() : SnsrAutoFixture(kGc) {}
};

// This is the English text, so the run table that expects it has to open its pages in English.
const char* const kDone = "The sensor has been configured.";

// The codes of each scale as the page shows them.
struct ViewCase {
    const char* what;
    PageSetup page;
    // The four numbers are the amplification code, the excitation mode, the work mode and the
    // current code. {2, 2, 0, 51} is therefore gain code 2, constant current, bridge, current code
    // 51.
    sc::SensorSettings settings;
    // The work radio follows the work mode (0 gives 2000, 1 gives 2001, 3 gives 2002). On the
    // bridge the type radio follows the excitation mode: 2 gives 2003 and 0 gives 2004.
    int workRadio, typeRadio;   // 0: none checked
    const char* current;
    const char* amplification;
};
// A plain current code is shown as code * 3.3 / 255 mA: 51 gives 0.660 and 154 gives 1.993. Named
// codes are shown rounded instead, so 154 reads 2.000 on the TR page and 77 reads 1.000 on the GC
// page, where the formula gives 0.996. The gain is two to the power of its code: 2 gives 4, 6
// gives 64, and 255 gives the 77-digit number printed in full. The TR and GC pages answer a code
// outside their list with Error and the code.
const ViewCase kViewCases[] = {
    {"T4 current as the 'D' reply gives it, bare gain", kT4, {2, 2, 0, 51}, 2000, 2003, "0.660", "4"},
    {"T4 gain beyond 32", kT4, {6, 0, 0, 154}, 2000, 2004, "1.993", "Error: PGA=64!"},
    {"T4 gain code 255 in full", kT4, {255, 2, 3, 0}, 2002, 2008, "0.000",
     "Error: PGA=57896044618658097711785492504343953926634992332820282019728792003956564819968!"},
    {"TR 2 mA code", kTr, {2, 2, 0, 154}, 2000, 2003, "2.000", "4 (±400mV)"},
    {"TR named 1.8 mA, chain knows codes 0..2", kTr, {3, 2, 3, 139}, 2002, 2008, "1.800", "Error(3)"},
    {"TR plain code, top gain", kTr, {7, 0, 0, 100}, 2000, 2004, "1.294", "128 (±12.5mV)"},
    {"TR Pt1000 is no kind of its", kTr, {0, 2, 2, 8}, 0, 0, "0.100", "1 (±1600mV)"},
    {"GC bridge range by its 1 mA", kGc, {3, 2, 0, 77}, 2000, 2003, "1.000", "8 (±250.0mV)"},
    {"GC bridge gain 64 is beyond it", kGc, {6, 2, 0, 77}, 2000, 2003, "1.000", "Error(6)"},
    {"GC fixed ranges off the bridge", kGc, {5, 0, 0, 85}, 2000, 2004, "1.100", "32 (±31mV)"},
    {"GC Pt100", kGc, {0, 2, 1, 39}, 2001, 2006, "0.500", "1 (±1000mV)"},
    {"GC ceramic is no kind of its", kGc, {0, 0, 4, 54}, 0, 0, "0.700", "1 (±1000mV)"},
};

class FourKindViews : public SnsrAutoFixture, public ::testing::WithParamInterface<ViewCase> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so the page can already be
    // chosen here.
    FourKindViews() : SnsrAutoFixture(GetParam().page) {}
};

TEST_P(FourKindViews, FollowTheInstrumentsCodes) {
    const ViewCase& c = GetParam();
    OpenAndEnter({}, c.settings);
    // Write protection is asked first on these pages, then the four settings; the comparison
    // covers the order too.
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{E(15), R('@'), R('A'), R('B'), R('D')}));
    // Radios that should be off are checked as well as those that should be on. An expected radio
    // of 0 matches no id in the list, so all seven must then be unchecked.
    for (int id : {2000, 2001, 2002, 2003, 2004, 2006, 2008})
        EXPECT_EQ(Checked(id), id == c.workRadio || id == c.typeRadio) << c.what << " " << id;
    EXPECT_EQ(Text(kCurrentEdit), c.current) << c.what;
    EXPECT_EQ(Text(kAmpEdit), c.amplification) << c.what;
}
INSTANTIATE_TEST_SUITE_P(Codes, FourKindViews, ::testing::ValuesIn(kViewCases), ByWhat());

TEST_F(Tr4917Test, FourKindsNoResistanceRowAndTheirViews) {
    OpenAndEnter();
    // These controls must be missing from the template, not merely hidden.
    for (int absent : {2005, 2007, 3013, 2017, 3014}) EXPECT_EQ(Control(absent), nullptr) << absent;
    // The four type radios one under the other in their group, the wider edits.
    CRect group, previous;
    // The group and the radios are both measured in screen coordinates, so they can be compared
    // without conversion.
    Control(3003)->GetWindowRect(&group);
    for (int id : {2003, 2004, 2006, 2008}) {
        CRect r;
        Control(id)->GetWindowRect(&r);
        // PtInRect counts the right and bottom edges as outside, so a radio whose lower right
        // corner lies on the group's edge fails.
        EXPECT_TRUE(group.PtInRect(r.TopLeft()) && group.PtInRect(r.BottomRight())) << id;
        // A radio that merely touches the one above fails too: its top must lie strictly below the
        // previous bottom. The first radio has nothing above it to compare with.
        if (id != 2003) { EXPECT_GT(r.top, previous.bottom) << id; }
        previous = r;
    }
    EXPECT_EQ(Text(2008), "50~14k ohm");
    CRect current, amplification;
    Control(kCurrentEdit)->GetWindowRect(&current);
    Control(kAmpEdit)->GetWindowRect(&amplification);
    // The width is expected in dialog units, 72 of them, and converted for the page's font, so the
    // check holds at other font sizes and resolutions.
    EXPECT_EQ(current.Width(), DialogUnitsToPixels(CRect(0, 0, 72, 14)).Width());
    EXPECT_EQ(amplification.Width(), current.Width());

    // One click and the state it must leave. The two lists name what is on; the loops below
    // require the other radios to be off.
    struct Pick {
        int radio;
        std::vector<int> checked;
        std::vector<int> typesEnabled;
        bool currentRow, amplificationRow;
        const char* caption;
    };
    // The clicks build on each other, and the last entry returns to the view the test began with.
    // A work radio brings a type along: 2001 also checks 2006, and 2002 also checks 2008. The type
    // radio 2004 leaves 2000 checked and turns off the current edit, while the amplification edit
    // stays enabled.
    const Pick picks[] = {
        {2004, {2000, 2004}, {2003, 2004}, false, true, "Constant-voltage sensor wiring"},
        {2001, {2001, 2006}, {2006}, false, false, "Pt100 sensor wiring"},
        {2002, {2002, 2008}, {2008}, false, false, "Magnetic flap wiring"},
        {2000, {2000, 2003}, {2003, 2004}, true, true, "Constant-current sensor wiring"},
    };
    // Enabled states are checked along with the ticks, because a type that does not belong to the
    // chosen work radio stays visible but must not be selectable.
    for (const Pick& p : picks) {
        ClickAndSettle(p.radio);
        for (int id : {2000, 2001, 2002, 2003, 2004, 2006, 2008}) {
            const bool checked = std::find(p.checked.begin(), p.checked.end(), id) != p.checked.end();
            EXPECT_EQ(Checked(id), checked) << p.radio << " " << id;
        }
        for (int id : {2003, 2004, 2006, 2008}) {
            const bool on = std::find(p.typesEnabled.begin(), p.typesEnabled.end(), id) != p.typesEnabled.end();
            EXPECT_EQ(Enabled(id), on) << p.radio << " " << id;
        }
        EXPECT_EQ(Enabled(kCurrentEdit), p.currentRow) << p.radio;
        EXPECT_EQ(Enabled(kAmpEdit), p.amplificationRow) << p.radio;
        EXPECT_EQ(Text(3009), p.caption) << p.radio;
        EXPECT_TRUE(Enabled(kConfigure)) << p.radio;
    }
}

// A sequence run from a view against a sensor model: the frames, the last
// box, and the settings the instrument then holds (-1: not checked).
struct RunCase {
    const char* what;
    PageSetup page;
    sc::SensorModel model;
    // What the instrument holds before the page opens, in the same order as in ViewCase. It
    // decides whether a unit change is expected: a bridge run that starts from a flap or a Pt100
    // sends command 44, one that starts from a bridge does not.
    sc::SensorSettings before;
    std::vector<int> clicks;   // the radios clicked, in order
    // The run's own requests alone, from the first write to the last; the reads of the enter are
    // not repeated here.
    std::vector<Frame> frames;
    std::string lastBox;
    // These follow from the last write of each kind. In the T4 linear run the last D is 45 and the
    // last '@' is 2, so 45 and 2 remain. A run that writes no current, such as constant voltage
    // from a bridge, leaves the code as it was.
    int excitationCode, amplification, workMode;
};
// In the bridge runs a D frame sets a test current and the V frame after it measures. For the TR
// linear bridge, 151 and 64 are the two points (about 1.95 and 0.83 mA), 120 is the current chosen
// from them, and the gain then goes from 1 to 5. With a sensor saturating at 0.5 mA a further
// point at 32 (about 0.41 mA) is measured, the choice is 30 and the gain 7. A dead bridge stops
// after two points and leaves the second point's code in the instrument, 33 on T4 and 64 on TR;
// nothing is restored.
const RunCase kRunCases[] = {
    // T4: two measuring pairs from 0.66 mA, every current read back, gain 0..2.
    {"T4 linear bridge", kT4, {}, {2, 2, 0, 51}, {2003},
     {W('B', 0), W('A', 2), W('@', 0), D(51), R('D'), V(4), D(33), R('D'), V(4), D(45), R('D'), V(5), W('@', 2), V(5)},
     kDone, 45, 2, 0},
    {"T4 bridge saturating at 0.5 mA", kT4, {1000, 0.5f, 100, 110}, {2, 2, 0, 51}, {2003},
     {W('B', 0), W('A', 2), W('@', 0), D(51), R('D'), V(4), D(33), R('D'), V(4), D(30), R('D'), V(5), W('@', 2), V(5)},
     kDone, 30, 2, 0},
    {"T4 dead bridge", kT4, {0, 5, 100, 110}, {2, 2, 0, 51}, {2003},
     {W('B', 0), W('A', 2), W('@', 0), D(51), R('D'), V(4), D(33), R('D'), V(4)}, "The sensor gives no signal. (0151)",
     33, 0, 0},
    {"T4 bridge from a flap sets kPa", kT4, {}, {2, 2, 3, 51}, {2000},
     {W('B', 0), W('A', 2), W('@', 0), {44, {12}}, E(14), E(15), E(128), D(51), R('D'), V(4), D(33), R('D'), V(4),
      D(45), R('D'), V(5), W('@', 2), V(5)},
     kDone, 45, 2, 0},
    {"T4 constant voltage", kT4, {}, {2, 2, 0, 51}, {2004},
     {W('B', 0), W('A', 0), W('@', 0), V(5), W('@', 3), V(5), R('D')}, kDone, 51, 3, 0},
    {"T4 constant voltage from a Pt100: the unit before measuring", kT4, {}, {2, 2, 1, 1}, {2000, 2004},
     {W('B', 0), W('A', 0), W('@', 0), {44, {12}}, E(14), E(15), E(128), V(4), V(5), W('@', 3), V(5), R('D'), D(29)},
     kDone, 29, 3, 0},
    {"T4 Pt100: the settings read back, command 1 in the refresh", kT4, {}, {2, 2, 0, 51}, {2001},
     {W('B', 1), R('@'), R('D'), {165, {2, 2, 1, 1}}, {44, {32}}, E(1), E(14), E(15), E(128), V(4)}, kDone, 51, 2, 1},
    {"T4 Pt100 again", kT4, {}, {2, 2, 1, 51}, {2006}, {W('B', 1), R('@'), R('D')}, kDone, 51, 2, 1},
    // 4917TR: three measuring pairs on the 3.3 mA scale, from gain 2.
    {"TR linear bridge", kTr, {}, {2, 2, 0, 154}, {2003},
     {W('B', 0), W('A', 2), W('@', 1), D(151), V(4), D(64), V(4), D(120), V(5), W('@', 5), V(5)}, kDone, 120, 5, 0},
    {"TR bridge saturating at 0.5 mA", kTr, {1000, 0.5f, 100, 110}, {2, 2, 0, 154}, {2003},
     {W('B', 0), W('A', 2), W('@', 1), D(151), V(4), D(64), V(4), D(32), V(4), D(30), V(5), W('@', 7), V(5)}, kDone,
     30, 7, 0},
    {"TR dead bridge", kTr, {0, 5, 100, 110}, {2, 2, 0, 154}, {2003},
     {W('B', 0), W('A', 2), W('@', 1), D(151), V(4), D(64), V(4)}, "The sensor gives no signal. (0151)", 64, 1, 0},
    {"TR bridge from a Pt100 sets kPa first", kTr, {}, {2, 2, 1, 154}, {2000},
     {W('B', 0), W('A', 2), W('@', 1), {44, {12}}, E(14), E(15), E(128), D(151), V(4), D(64), V(4), D(120), V(5),
      W('@', 5), V(5)},
     kDone, 120, 5, 0},
    // The base transmitters' constant-voltage run: 'D' read back, 154 kept.
    {"TR constant voltage", kTr, {}, {2, 2, 0, 154}, {2004},
     {W('B', 0), W('A', 0), W('@', 1), V(5), W('@', 3), V(5), R('D')}, kDone, 154, 3, 0},
    {"TR Pt100 from a bridge", kTr, {}, {2, 2, 0, 154}, {2001},
     {W('B', 1), W('A', 2), {165, {2, 2, 1, 1}}, {44, {32}}, E(14), E(15), E(128), V(4)}, kDone, 154, 2, 1},
    {"TR Pt100 again", kTr, {}, {2, 2, 1, 154}, {2006}, {W('B', 1), W('A', 2)}, kDone, 154, 2, 1},
    {"TR flap: kind and gain only", kTr, {}, {2, 2, 0, 154}, {2002},
     {W('B', 3), W('@', 0), {44, {49}}, E(14), E(15), E(128), V(4)}, kDone, 154, 0, 3},
    {"TR flap again", kTr, {}, {2, 2, 3, 154}, {2008}, {W('B', 3), W('@', 0)}, kDone, 154, 0, 3},
    // 4917GC: one pair of 1.0 and 0.5 mA, 0.1 mA bands, gain codes 0..4.
    {"GC linear bridge", kGc, {}, {0, 2, 0, 77}, {2003},
     {W('B', 0), W('A', 2), W('@', 0), D(77), V(4), D(39), V(4), D(62), V(5), W('@', 4), V(5)}, kDone, 62, 4, 0},
    {"GC bridge saturating at 0.7 mA", kGc, {1000, 0.7f, 100, 110}, {0, 2, 0, 77}, {2003},
     {W('B', 0), W('A', 2), W('@', 0), D(77), V(4), D(39), V(4), D(39), V(5), W('@', 4), V(5)}, kDone, 39, 4, 0},
    {"GC bridge saturated at both currents", kGc, {1000, 0.4f, 100, 110}, {0, 2, 0, 77}, {2003},
     {W('B', 0), W('A', 2), W('@', 0), D(77), V(4), D(39), V(4)},
     "The sensor signal is out of range. (0293)", 39, 0, 0},
    {"GC constant voltage from gain 1, no 'D' read", kGc, {}, {0, 2, 0, 77}, {2004},
     {W('B', 0), W('A', 0), W('@', 0), V(5), W('@', 3), V(5)}, kDone, 77, 3, 0},
    {"GC bridge from a flap sets kPa", kGc, {}, {0, 2, 3, 77}, {2000},
     {W('B', 0), W('A', 2), W('@', 0), {44, {12}}, E(14), E(15), E(128), D(77), V(4), D(39), V(4), D(62), V(5),
      W('@', 4), V(5)},
     kDone, 62, 4, 0},
    {"GC flap", kGc, {}, {0, 2, 1, 77}, {2002}, {W('B', 3), W('@', 0), {44, {49}}, E(14), E(15), E(128), V(4)}, kDone,
     77, 0, 3},
};

class FourKindRuns : public SnsrAutoFixture, public ::testing::WithParamInterface<RunCase> {
protected:
    FourKindRuns() : SnsrAutoFixture(GetParam().page) {}
};

TEST_P(FourKindRuns, SequenceBySensorModel) {
    const RunCase& c = GetParam();
    OpenAndEnter(c.model, c.before);
    // The click order counts: {2000, 2004} first leaves the Pt100 view and then chooses constant
    // voltage within the bridge view.
    for (int radio : c.clicks) ClickAndSettle(radio);
    Press(kConfigure);
    EXPECT_EQ(Sent(), c.frames) << c.what;
    // This has to stop the test, because back() on an empty list is undefined.
    ASSERT_FALSE(Boxes().empty()) << c.what;
    EXPECT_EQ(Boxes().back().text, c.lastBox) << c.what;
    // Read from the simulator's state and not from the page, so a page that shows a value it never
    // managed to write would be caught.
    const sc::SensorSettings now = Device();
    EXPECT_EQ(now.excitationCode, c.excitationCode) << c.what;
    EXPECT_EQ(now.amplification, c.amplification) << c.what;
    EXPECT_EQ(now.workMode, c.workMode) << c.what;
    // The page shows what the instrument now holds.
    EXPECT_EQ(Text(kAmpEdit).empty(), false) << c.what;
}
INSTANTIATE_TEST_SUITE_P(Models, FourKindRuns, ::testing::ValuesIn(kRunCases), ByWhat());

// A constant-current run whose command fails: where the run has no box of
// its own for it (the work-mode or excitation-mode write, the unit change,
// a second point's current) and where it has one (the amplification
// writes), the run stops there and says so, with how the command failed,
// and no success box follows.
struct FailedRunCase {
    const char* what;
    PageSetup page;
    sc::SensorModel model;
    sc::SensorSettings before;
    int command;
    // An empty match stands for any request of the command, which is enough for command 44;
    // command 201 carries several kinds of write and mostly needs its letter and code.
    sim::RequestMatch match;   // which of the command's requests fail
    sim::Fault fault;
    std::vector<Frame> frames;
    std::string box;
    // Last and with a default, so the English cases can leave it out.
    std::string language = "EN";
};
// The data of a configuration write of `letter` (and its code, when given).
sim::RequestMatch Letter(std::uint8_t letter, int code = -1) {
    // The letter stands at byte 2 of the request's data and the first value at byte 3, the offsets
    // at which W's three named bytes begin.
    sim::RequestMatch m{{{2, letter}}};
    // Without a code, every write of the letter fails. With one, earlier writes get through:
    // Letter('D', 64) lets the TR run set 151 and measure, then fails the second current.
    if (code >= 0) m.bytes.push_back({3, static_cast<std::uint8_t>(code)});
    return m;
}
// Each fault leads to a different second line in the box: silence, a broken checksum, or a refusal
// that quotes the response code and its meaning. The number in a ResponseCode fault is the one the
// text must repeat.
const sim::Fault kSilent{sim::FaultKind::NoAnswer};
const sim::Fault kGarbled{sim::FaultKind::BadCheck};
const sim::Fault kProtected{sim::FaultKind::ResponseCode, 7};
const sim::Fault kBusy{sim::FaultKind::ResponseCode, 32};
const sim::Fault kInvalid{sim::FaultKind::ResponseCode, 2};
// Ends in a line break because the cause is added on the next line. The amplification writes have
// their own first line with a number, 0010 for the first write and 0011 for the final one, and so
// do not use this.
const std::string kFailed = "Configuring the sensor failed.\n";
const std::string kNoAnswer = kFailed + "The instrument did not answer command 201.";
const std::string kNoAnswer44 = kFailed + "The instrument did not answer command 44.";
const std::string kBadCheck44 = kFailed + "The reply to command 44 was garbled (Checksum error in the reply).";
// In each case the failing request is the last frame listed, and it is listed once: the run
// neither goes on nor sends it again. The base page's currents are written out with their
// complements, 71 with 0xB8 (184) and 30 with 0xE1 (225), each pair adding up to 255 just as D
// builds it. Matching '@' with code 4 lets the first amplification, code 2, succeed, so that the
// final one is the write that fails.
const FailedRunCase kFailedRunCases[] = {
    {"TR work-mode write unanswered", kTr, {}, {2, 2, 0, 154}, 201, Letter('B'), kSilent, {W('B', 0)}, kNoAnswer},
    {"TR excitation-mode write refused", kTr, {}, {2, 2, 0, 154}, 201, Letter('A'), kProtected,
     {W('B', 0), W('A', 2)},
     kFailed + "The instrument refused command 201: Device is write-protected (response code 7)."},
    {"TR unit change garbled", kTr, {}, {2, 2, 1, 154}, 44, {}, kGarbled,
     {W('B', 0), W('A', 2), W('@', 1), {44, {12}}}, kBadCheck44},
    {"TR second point's current unanswered", kTr, {}, {2, 2, 0, 154}, 201, Letter('D', 64), kSilent,
     {W('B', 0), W('A', 2), W('@', 1), D(151), V(4), D(64)}, kNoAnswer},
    {"TR second pair's current unanswered", kTr, {1000, 0.5f, 100, 110}, {2, 2, 0, 154}, 201, Letter('D', 32), kSilent,
     {W('B', 0), W('A', 2), W('@', 1), D(151), V(4), D(64), V(4), D(32)}, kNoAnswer},
    {"TR excitation-mode write unanswered, in Chinese", kTr, {}, {2, 2, 0, 154}, 201, Letter('A'), kSilent,
     {W('B', 0), W('A', 2)}, "传感器配置失败。\n仪表没有应答命令201。", "CN"},
    {"T4 second point's current refused", kT4, {}, {2, 2, 0, 51}, 201, Letter('D', 33), kBusy,
     {W('B', 0), W('A', 2), W('@', 0), D(51), R('D'), V(4), D(33)},
     kFailed + "The instrument refused command 201: Device is busy (response code 32)."},
    {"T4 unit change unanswered", kT4, {}, {2, 2, 3, 51}, 44, {}, kSilent, {W('B', 0), W('A', 2), W('@', 0), {44, {12}}},
     kNoAnswer44},
    {"GC work-mode write refused", kGc, {}, {0, 2, 0, 77}, 201, Letter('B'), kInvalid, {W('B', 0)},
     kFailed + "The instrument refused command 201: Invalid selection (response code 2)."},
    // The base edition's run is the 4917TR's on another scale.
    {"base second point's current unanswered", kBase, {}, {}, 201, Letter('D', 30), kSilent,
     {W('B', 0), W('A', 2), W('@', 2), W('D', 71, 0xB8), V(4), W('D', 30, 0xE1)}, kNoAnswer},
    {"GC second point's current unanswered", kGc, {}, {0, 2, 0, 77}, 201, Letter('D', 39), kSilent,
     {W('B', 0), W('A', 2), W('@', 0), D(77), V(4), D(39)}, kNoAnswer},
    {"base first amplification unanswered", kBase, {}, {}, 201, Letter('@'), kSilent, {W('B', 0), W('A', 2), W('@', 2)},
     "Setting the amplification failed. (0010)\nThe instrument did not answer command 201."},
    {"GC first amplification refused", kGc, {}, {0, 2, 0, 77}, 201, Letter('@'), kProtected,
     {W('B', 0), W('A', 2), W('@', 0)},
     "Setting the amplification failed. (0010)\nThe instrument refused command 201: Device is write-protected "
     "(response code 7)."},
    {"GC first amplification unanswered, in Chinese", kGc, {}, {0, 2, 0, 77}, 201, Letter('@'), kSilent,
     {W('B', 0), W('A', 2), W('@', 0)}, "设置放大倍数失败。(0010)\n仪表没有应答命令201。", "CN"},
    {"base final amplification unanswered", kBase, {}, {}, 201, Letter('@', 4), kSilent,
     {W('B', 0), W('A', 2), W('@', 2), W('D', 71, 0xB8), V(4), W('D', 30, 0xE1), V(4), W('D', 56, 199), V(5),
      W('@', 4)},
     "Setting the amplification failed. (0011)\nThe instrument did not answer command 201."},
};

class FailedRuns : public SnsrAutoFixture, public ::testing::WithParamInterface<FailedRunCase> {
protected:
    FailedRuns() : SnsrAutoFixture(GetParam().page) {}
};

TEST_P(FailedRuns, EndWithTheFailureAndItsCause) {
    const FailedRunCase& c = GetParam();
    OpenAndEnter(c.model, c.before, false, c.language);
    // Some cases start from a Pt100 or a flap, so the bridge view is chosen explicitly to make
    // each of them a constant-current run.
    ClickAndSettle(2000);
    // The fault comes after the enter and the click, so that it can only hit the run itself.
    sim_.SetFault(0, c.command, c.match, c.fault);
    Press(kConfigure);
    EXPECT_EQ(Sent(), c.frames) << c.what;
    // The question, the pressure note, then the failure: no other box.
    ASSERT_EQ(Boxes().size(), 3u) << c.what;
    EXPECT_EQ(Boxes().back().text, c.box) << c.what;
    // The mask keeps the icon bits of the message box type and drops the buttons and the other
    // flags.
    EXPECT_EQ(Boxes().back().type & 0xF0u, static_cast<unsigned>(MB_ICONERROR)) << c.what;
    // The host is free again: the page reads at once.
    sim_.ClearFaults();
    Press(kRead);
    EXPECT_FALSE(Sent().empty()) << c.what;
}
INSTANTIATE_TEST_SUITE_P(Editions, FailedRuns, ::testing::ValuesIn(kFailedRunCases), ByWhat());

TEST_F(T4Test, FlapResistanceRefusalNamesTheBoundsInChineseToo) {
    // The empty second argument is an optional without a value, so the instrument keeps the
    // settings of its profile.
    OpenAndEnter({}, {}, false, "CN");
    // The resistance is typed in the flap view, where its edit is enabled.
    ClickAndSettle(2002);
    ASSERT_TRUE(Type(kOhmEdit, "10000.1"));
    Press(kConfigure);
    EXPECT_TRUE(SentFrames().empty());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"总电阻值应在50到10000欧姆之间。"});
}

TEST_F(T4Test, MagneticFlapTakesTheTypedResistance) {
    OpenAndEnter();
    ClickAndSettle(2002);
    EXPECT_TRUE(Enabled(kOhmEdit));
    EXPECT_FALSE(Enabled(kCurrentEdit));
    EXPECT_FALSE(Enabled(kAmpEdit));
    EXPECT_EQ(Text(2008), "50~10k ohm");
    // The two kinds of refusal are kept apart. "nan" counts as not a number even though a C parser
    // would accept it, and "1e999", too large for a double, is refused as out of range and not as
    // text. 49.9 and 10000.1 lie just outside the bounds.
    for (const auto& [typed, text] : std::vector<std::pair<const char*, const char*>>{
             {"", "Please enter the total resistance."},
             {"abc", "Total resistance is not a number. Enter a number."},
             {"nan", "Total resistance is not a number. Enter a number."},
             {"1e999", "The total resistance must lie between 50 and 10000 ohm."},
             {"49.9", "The total resistance must lie between 50 and 10000 ohm."},
             {"10000.1", "The total resistance must lie between 50 and 10000 ohm."}}) {
        ASSERT_TRUE(Type(kOhmEdit, typed));
        Press(kConfigure);
        EXPECT_TRUE(SentFrames().empty()) << typed;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{text}) << typed;
        // A refused entry stays in the edit, so the user can correct it instead of typing it
        // again.
        EXPECT_EQ(Text(kOhmEdit), typed);
    }
    // Exactly 50 is accepted, so the lower bound belongs to the range.
    ASSERT_TRUE(Type(kOhmEdit, "50"));
    Press(kConfigure);
    // Unlike the TR and GC flap runs, this one also writes the excitation mode, as 0, and reads
    // '@' and 'D' back before the unit change. The mode checked below comes from that write.
    EXPECT_EQ(Sent(), (std::vector<Frame>{W('B', 3), W('A', 0), W('@', 0), R('@'), R('D'), {44, {49}}, E(14), E(15),
                                          E(128), V(4)}));
    EXPECT_EQ(Boxes().back().text, kDone);
    EXPECT_EQ(Device().workMode, 3);
    EXPECT_EQ(Device().excitationMode, 0);
    EXPECT_TRUE(Checked(2008));
}

TEST_F(T4Test, FailedEnterShowsItsOwnNoteAndButton) {
    Open(kT4);
    // The fault must be in place before Enter, whose setting reads use command 202. Command 15
    // goes out first on these pages and is still answered.
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer});
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(2032)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kRead)));
    // 3016 is the note's id on the TR page; this template has its own pair, 2032 and 2031.
    EXPECT_EQ(Control(3016), nullptr);
    ExpectReEnterLayout(3005, 2032, 2031);
    sim_.ClearFaults();
    Press(2031);
    EXPECT_TRUE(uitest::IsShown(Control(kRead)));
    EXPECT_FALSE(uitest::IsShown(Control(2032)));
    // 0.660 is what current code 51 shows, so the second read really reached the instrument.
    EXPECT_EQ(Text(kCurrentEdit), "0.660");
}

TEST_F(Gc4917Test, DecliningAnyKindSendsNothing) {
    OpenAndEnter();
    for (int radio : {2003, 2004, 2006, 2008}) {
        // The Pt100 and flap kinds are chosen through their work radios, 2001 and 2002, which
        // bring the types 2006 and 2008 with them.
        ClickAndSettle(radio == 2006 ? 2001 : radio == 2008 ? 2002 : radio);
        Press(kConfigure, IDNO);
        EXPECT_TRUE(SentFrames().empty()) << radio;
        // One box means the question alone: after a no, the pressure note must not follow.
        EXPECT_EQ(Boxes().size(), 1u) << radio;
    }
}

TEST_F(Gc4917Test, WriteProtectionKeepsAutoConfigureOffAndTheIdBoxNamesTheTrPage) {
    // The last argument write-protects the simulated instrument before the page reads it.
    OpenAndEnter({}, std::nullopt, true);
    EXPECT_FALSE(Enabled(kConfigure));
    ClickAndSettle(2004);
    // Asked again after a change of view, because a click on a radio sets the enabled states anew
    // and must not switch the button back on.
    EXPECT_FALSE(Enabled(kConfigure));
    for (int i = 0; i < 3; ++i) uitest::RightDoubleClick(Page(), CPoint(5, 5));
    Settle();
    ASSERT_EQ(Boxes().size(), 1u);
    // The box on this page gives the name of the TR page, so its text cannot be used to tell the
    // two apart.
    EXPECT_EQ(Boxes()[0].text, "SnsrAutoConfigPage05");
}

TEST_F(Tr4917Test, FailedEnterShowsTheNoteAndReEnterReadsAgain) {
    Open(kTr);
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer});
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(3016)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kRead)));
    ExpectReEnterLayout(3005, 3016, 3015);
    sim_.ClearFaults();
    // The re-enter button repeats the read. The current shown afterwards, 2.000, proves that
    // values arrived and not merely that the view changed.
    Press(3015);
    EXPECT_TRUE(uitest::IsShown(Control(kRead)));
    EXPECT_EQ(Text(kCurrentEdit), "2.000");
}

struct ShotCase {
    PageSetup page;
    const char* language;
};
class FourKindShots : public SnsrAutoFixture, public ::testing::WithParamInterface<ShotCase> {
protected:
    FourKindShots() : SnsrAutoFixture(GetParam().page) {}
};

TEST_P(FourKindShots, Screenshot) {
    const ShotCase& c = GetParam();
    // nullopt leaves the profile's own settings in place, so the first picture shows the view that
    // belongs to them.
    OpenAndEnter({}, std::nullopt, false, c.language);
    ExpectViewShot(std::string(TEST_OUTPUT_DIR) + "/snsrauto_" + c.page.profile + "_" + c.language + ".png");
    ClickAndSettle(2002);
    // Passing 2002 makes the helper require that radio to be ticked and drawn as well, which ties
    // the second picture to the flap view.
    ExpectViewShot(std::string(TEST_OUTPUT_DIR) + "/snsrauto_" + c.page.profile + "_flap_" + c.language + ".png", 2002);
}
// Three pages in two languages make six cases with two pictures each. Profile, view and language
// are all part of the file name, so no picture overwrites another.
INSTANTIATE_TEST_SUITE_P(Languages, FourKindShots,
                         ::testing::Values(ShotCase{kT4, "EN"}, ShotCase{kT4, "CN"}, ShotCase{kTr, "EN"}, ShotCase{kTr, "CN"}, ShotCase{kGc, "EN"},
                                           ShotCase{kGc, "CN"}));

}  // namespace snsrauto_fourkind_test
