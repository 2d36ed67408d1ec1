// Replies shorter than their commands' shared decoders read, through the real
// page host against the simulated instruments: a review step that gets every
// byte it uses goes on as with a whole reply (the enter read shows the page,
// the report is the same file); one byte fewer than it uses fails the step.
#include "review_report_fixture.h"

#include "review/review.h"
#include "sim/fault.h"

#include <gtest/gtest.h>

#include <string>

namespace review_short_replies_test {

using page_test::PageSetup;
using namespace review;
using review_page_fixture::LevelSetup;
using review_page_fixture::MultivarSetup;
using review_page_fixture::ReviewSetup;
using review_report_fixture::ReadBytes;
using review_report_fixture::WithoutTime;

// Cuts the reply to one command down to a set number of data bytes and checks both sides of the
// border between enough and too few. The enter tests place the fault between opening and entering,
// so the enter read meets it. The report tests enter with whole replies, save a reference report
// where the case should succeed, and then set the fault and save again. Both suites share one case
// type, whose `goesOn` decides which outcome is demanded.
PageSetup SetupOf(const std::string& plugin) {
    if (plugin == "ReviewPage02") return MultivarSetup("ReviewPage02");
    if (plugin == "ReviewPage09") return ReviewSetup("ReviewPage09", "density", "009E004B0002B.men", "CN");
    if (plugin == "ReviewPage11") return ReviewSetup("ReviewPage11", "b711r62", "5C3DB7110462B.men", "CN");
    if (plugin == "ReviewPage14") return ReviewSetup("ReviewPage14", "vortex", "5C3DB7140101B.men", "CN");
    // ReviewPage12 and ReviewPage13 of the tables below end up here.
    return LevelSetup(plugin);
}

struct ShortCase {
    const char* name;
    const char* plugin;
    std::uint8_t command;
    int carried;  // data bytes of the reply
    bool goesOn;
};

// GoogleTest builds the test's name from this, so a case name must be unique within its table and
// free of spaces and punctuation. The report cases also use it in their file names.
std::string CaseName(const testing::TestParamInfo<ShortCase>& info) { return info.param.name; }

class ShortReplies : public review_report_fixture::ReportFixture {};

// --- the enter read ----------------------------------------------------------------

class ShortEnterReply : public ShortReplies, public testing::WithParamInterface<ShortCase> {};

TEST_P(ShortEnterReply, ShowsThePageWhenTheRowGetsTheBytesItUses) {
    const ShortCase& c = GetParam();
    Open(SetupOf(c.plugin));
    // Has to stand before Enter, whose read is the one under test.
    sim_.SetFault(0, c.command, sim::ShortDataFault(c.carried));
    Enter();
    // Either button ends the wait: save after a good read, re-enter after a failed one. Waiting
    // for the save button alone would run a failing case into the timeout.
    ASSERT_TRUE(WaitFor([&] {
        return Page() != nullptr && (uitest::IsShown(Control(kSaveToPc)) ||
                                     (Control(kReEnter) != nullptr && uitest::IsShown(Control(kReEnter))));
    }));
    Settle();
    // Compared with `goesOn` rather than merely expected, so a failing case must also hide the
    // button and show a box.
    EXPECT_EQ(uitest::IsShown(Control(kSaveToPc)), c.goesOn);
    EXPECT_EQ(Boxes().empty(), c.goesOn);
}

// The borders: for command 239 on ReviewPage11, 10 bytes are enough and 9 cut the factor; for
// command 14, 12 are enough and 11 cut the lower limit.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShortEnterReply,
    testing::Values(ShortCase{"Page11UnitTextAndFactor", "ReviewPage11", 239, 10, true},
                    ShortCase{"Page11AndTheCode", "ReviewPage11", 239, 11, true},
                    ShortCase{"Page11FactorCut", "ReviewPage11", 239, 9, false},
                    ShortCase{"Page09SensorLimits", "ReviewPage09", 14, 12, true},
                    ShortCase{"Page09LowerLimitCut", "ReviewPage09", 14, 11, false},
                    ShortCase{"Page02SensorLimits", "ReviewPage02", 14, 12, true},
                    ShortCase{"Page02LowerLimitCut", "ReviewPage02", 14, 11, false}),
    CaseName);

// --- the report --------------------------------------------------------------------

class ShortReportReply : public ShortReplies, public testing::WithParamInterface<ShortCase> {};

TEST_P(ShortReportReply, WritesTheSameReportWhenTheStepGetsTheBytesItUses) {
    const ShortCase& c = GetParam();
    OpenAndEnter(SetupOf(c.plugin));
    // The report as whole replies make it, to hold the other against.
    std::string whole;
    // A failing case writes no report, so it needs no reference.
    if (c.goesOn) {
        whole = WithoutTime(ReadBytes(Save(std::string("whole_") + c.name + ".inf")));
        ASSERT_FALSE(whole.empty());
        // Save removes any older file first, so no overwrite question is due and a box here would
        // be a failure.
        ASSERT_TRUE(Boxes().empty());
    }

    // Set after the reference is saved, which has to come from whole replies.
    sim_.SetFault(0, c.command, sim::ShortDataFault(c.carried));
    const std::string path = Save(std::string("short_") + c.name + ".inf");
    if (c.goesOn) {
        // The two saves may fall in different minutes, so both sides have their print time
        // blanked.
        EXPECT_EQ(WithoutTime(ReadBytes(path)), whole);
        EXPECT_TRUE(Boxes().empty());
    } else {
        EXPECT_TRUE(review_report_fixture::NoReportAt(path)) << "a report cut short is no report";
        // One box, the failure, again because no older file was there to ask about.
        EXPECT_EQ(Boxes().size(), 1u);
    }
}

// Command 164 has its border at two bytes: with 1, ReviewPage14 lacks the decimals and
// ReviewPage02 the second variable.
INSTANTIATE_TEST_SUITE_P(
    Steps, ShortReportReply,
    testing::Values(ShortCase{"Page13UnitTextAndFactor", "ReviewPage13", 239, 10, true},
                    ShortCase{"Page13FactorCut", "ReviewPage13", 239, 9, false},
                    ShortCase{"Page12UnitTextAndFactor", "ReviewPage12", 239, 10, true},
                    ShortCase{"Page12FactorCut", "ReviewPage12", 239, 9, false},
                    ShortCase{"Page13SensorLimits", "ReviewPage13", 14, 12, true},
                    ShortCase{"Page11UnitTextAndFactor", "ReviewPage11", 239, 10, true},
                    ShortCase{"Page14DisplayVariableAndDecimals", "ReviewPage14", 164, 2, true},
                    ShortCase{"Page14DecimalsCut", "ReviewPage14", 164, 1, false},
                    ShortCase{"Page02DisplayVariables", "ReviewPage02", 164, 2, true},
                    ShortCase{"Page02SecondVariableCut", "ReviewPage02", 164, 1, false}),
    CaseName);

}  // namespace review_short_replies_test
