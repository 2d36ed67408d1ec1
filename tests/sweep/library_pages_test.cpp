// The device menu library's pages in the sweep: the library loaded by the
// real host through its link file, the simulated H7E2C on a pseudo-terminal,
// the program in Chinese and in English.  Every write of every page of its
// tree, one field at a time holding a bad value (empty, a word, "nan", a
// number beyond any float, a number just past the field's bound; in a packed
// text Chinese, full-width letters, a text past the field): nothing
// is sent, one box tells that field's refusal for that case, the field keeps
// what was typed.  Every page chosen while the instrument has stopped
// answering: one box (none for a page that reads nothing), read whole: the
// library's text, then the unanswered command; no hang, and the page reads
// again without a box once the instrument answers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

#include "common/host_link.h"
#include "common/typed_text.h"
#include "h7e2c_fixture.h"
#include "bad_texts.h"
#include "library_pages_list.h"
#include "silent_cause.h"

namespace sweep_library {

using sweep::JustPast;
using sweep::TypeAsUser;

struct LibraryCase {
    Page page;
    std::string language;
};

std::string CaseName(const LibraryCase& c) { return "library_" + c.page.name + "_" + c.language; }
void PrintTo(const LibraryCase& c, std::ostream* out) { *out << CaseName(c); }

std::vector<LibraryCase> Cases(bool withWritesOnly) {
    std::vector<LibraryCase> cases;
    for (const Page& page : LibraryPages()) {
        if (withWritesOnly && page.writes.empty()) continue;
        for (const char* language : {"CN", "EN"}) cases.push_back({page, language});
    }
    return cases;
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += "[" + t + "]";
    return out;
}

class LibrarySweep : public h7e2c_test::LibraryFixture {
protected:
    // Every box since the last mark: the library's warnings and its message
    // boxes, each as "caption: text".
    std::vector<std::string> AllBoxes() {
        std::vector<std::string> texts;
        for (const h7e2c_test::Warning& w : Warnings()) texts.push_back(w.caption + ": " + w.text);
        for (const std::string& b : Boxes()) texts.push_back(b);
        return texts;
    }
    void Do(const Step& step) {
        CWnd* control = Control(step.id);
        ASSERT_NE(control, nullptr) << "no control " << step.id;
        switch (step.kind) {
        case Step::Kind::Click: ASSERT_TRUE(uitest::Click(control)) << step.id; break;
        case Step::Kind::Choose: ASSERT_TRUE(uitest::ChooseComboEntry(control, step.index)) << step.id; break;
        case Step::Kind::Type: control->SetWindowText(step.text); break;
        }
    }
    void Retype(CWnd* edit, const std::string& text) { TypeAsUser(edit, text); }
};

// --- bad values ---------------------------------------------------------------

// The refusal of `held` in the field: the page's own text for its case, or
// the framework's naming the field (the library speaks English).
std::string ExpectedRefusal(const Field& field, const std::string& held) {
    if (field.packedText != 0) {
        const page::PackedTextRead read = page::ReadPackedText(held, field.packedText);
        return read ? "<accepted: " + held + ">" : page::PackedTextRefusal(page::HostLink{}, read, field.name);
    }
    page::TypedValue refused;
    if (field.number == Number::Integer)
        refused = page::ReadTypedInteger(held, static_cast<std::int64_t>(field.bounds->low),
                                         static_cast<std::int64_t>(field.bounds->high));
    else
        refused = page::ReadTypedValue(held, field.bounds);
    if (refused) return "<accepted: " + held + ">";
    for (const OwnText& own : field.own)
        if (own.error == refused.error) return own.text;
    return page::RefusalText(page::HostLink{}, refused, field.name);
}

class LibraryBadValues : public LibrarySweep, public testing::WithParamInterface<LibraryCase> {
protected:
    void SetUp() override {
        language_ = GetParam().language;
        LibrarySweep::SetUp();
    }
};

TEST_P(LibraryBadValues, AreRefusedBeforeAnyFrame) {
    const LibraryCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    Choose(c.page.group, c.page.item);
    ASSERT_TRUE(AllBoxes().empty()) << "the page's read raised " << Joined(AllBoxes());
    for (const Write& write : c.page.writes) {
        for (const Step& step : write.before) ASSERT_NO_FATAL_FAILURE(Do(step));
        for (const Field& field : write.fields) {
            CWnd* edit = Control(field.edit);
            ASSERT_NE(edit, nullptr) << c.page.name << " has no edit " << field.edit;
            ASSERT_TRUE(uitest::IsEnabled(edit) && uitest::IsShown(edit))
                << c.page.name << ": edit " << field.edit << " is not open to typing";
            const std::string asRead = uitest::ReadText(edit);
            // Each bad text typed as a user types it, and, where the edit
            // kept only some of the keys, pasted whole (a paste is not
            // filtered key by key).
            std::vector<std::pair<std::string, bool>> entries;
            const std::vector<std::string> texts =
                field.packedText != 0
                    ? sweep::BadPackedTexts(field.packedText)
                    : std::vector<std::string>{"", "abc", "nan", "1e999",
                                               JustPast(field.bounds, field.number == Number::Integer)};
            for (const std::string& text : texts) {
                entries.push_back({text, false});
                entries.push_back({text, true});
            }
            for (const auto& [text, pasted] : entries) {
                if (pasted) {
                    Retype(edit, text);
                    if (uitest::ReadText(edit) == text) continue;   // typed whole already
                    edit->SetWindowText(text);
                } else {
                    Retype(edit, text);
                }
                const std::string held = uitest::ReadText(edit);
                // What the edit took of the keys may be a good value: a write
                // of it is no fault.  A packed field's edit takes no more than
                // the field holds: the text's start.
                if (!pasted && ExpectedRefusal(field, held).starts_with("<accepted")) {
                    if (field.packedText != 0 && held != text.substr(0, field.packedText))
                        ADD_FAILURE() << c.page.name << " " << c.language << ", field " << field.edit << " (" << field.name
                                      << ") typed \"" << text << "\" held \"" << held << "\"";
                    continue;
                }
                Mark();
                CWnd* button = Control(write.button);
                ASSERT_NE(button, nullptr) << c.page.name << " has no button " << write.button;
                ASSERT_TRUE(uitest::Click(button));
                const std::vector<h7e2c_test::Frame> sent = Frames();
                const std::vector<std::string> boxes = AllBoxes();
                const std::string expected = write.caption + ": " + ExpectedRefusal(field, held);
                std::ostringstream wrong;
                if (!sent.empty()) wrong << " sent " << sent.size() << " frames, the first " << sent.front() << ";";
                if (boxes.size() != 1) wrong << " " << boxes.size() << " boxes " << Joined(boxes) << ";";
                else if (boxes.front() != expected)
                    wrong << " the box said \"" << boxes.front() << "\", not \"" << expected << "\";";
                if (uitest::ReadText(edit) != held) wrong << " the field then held \"" << uitest::ReadText(edit) << "\";";
                if (!wrong.str().empty())
                    ADD_FAILURE() << c.page.name << " " << c.language << ", write " << write.button << ", field "
                                  << field.edit << " (" << field.name << "), " << (pasted ? "pasted" : "typed")
                                  << " \"" << text << "\" (held \"" << held << "\"):" << wrong.str();
            }
            edit->SetWindowText(asRead);
        }
        for (const Step& step : write.after) ASSERT_NO_FATAL_FAILURE(Do(step));
    }
    Mark();
}

INSTANTIATE_TEST_SUITE_P(Sweep, LibraryBadValues, testing::ValuesIn(Cases(true)),
                         [](const testing::TestParamInfo<LibraryCase>& info) { return CaseName(info.param); });

// --- a silent instrument --------------------------------------------------------

class LibrarySilent : public LibrarySweep, public testing::WithParamInterface<LibraryCase> {
protected:
    void SetUp() override {
        language_ = GetParam().language;
        LibrarySweep::SetUp();
    }
    // Serves the user-interface thread (a polling page's worker sets its
    // controls through it) until the instrument has had `count` requests.
    bool RequestsReach(std::size_t count) {
        return WaitWithEvents([&] { return sim_.Requests().size() >= count; }, 10000);
    }
};

TEST_P(LibrarySilent, OneBoxThenReadsAgain) {
    const LibraryCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    for (int command = 0; command < 256; ++command) sim_.SetFault(0, command, sim::Fault{sim::FaultKind::NoAnswer});
    Choose(c.page.group, c.page.item);
    const std::size_t tried = sim_.Requests().size() - mark_;
    // A polling page goes on asking; its unanswered cycles tell no more.
    if (c.page.polls) EXPECT_TRUE(RequestsReach(mark_ + tried + 3)) << c.page.name << " stopped polling";
    const std::vector<std::string> silentBoxes = AllBoxes();
    if (tried == 0) EXPECT_TRUE(silentBoxes.empty()) << c.page.name << " read nothing: " << Joined(silentBoxes);
    else
        EXPECT_EQ(silentBoxes.size(), 1u) << c.page.name << " after " << tried << " unanswered requests: "
                                         << Joined(silentBoxes);
    // The box names the command that went unanswered after the library's text.
    const std::vector<int> sent = Commands();
    for (const std::string& box : silentBoxes)
        EXPECT_TRUE(sweep::TextBeforeUnanswered(box, c.language, sent).has_value())
            << c.page.name << " " << c.language << "'s box \"" << box << "\" does not name an unanswered command";

    sim_.ClearFaults();
    // The host takes a choice of the item already chosen for no choice:
    // another page first (the D/A page, which reads nothing; the poll
    // address page for the D/A page itself).
    const bool isDa = c.page.group == 4 && c.page.item == 1;
    Choose(isDa ? 1 : 4, isDa ? 2 : 1);
    Choose(c.page.group, c.page.item);
    const std::size_t again = sim_.Requests().size() - mark_;
    if (c.page.polls) EXPECT_TRUE(RequestsReach(mark_ + again + 2)) << c.page.name << " did not poll again";
    if (tried > 0) EXPECT_FALSE(Frames().empty()) << c.page.name << " did not read again";
    EXPECT_TRUE(AllBoxes().empty()) << c.page.name << " read again with " << Joined(AllBoxes());
}

INSTANTIATE_TEST_SUITE_P(Sweep, LibrarySilent, testing::ValuesIn(Cases(false)),
                         [](const testing::TestParamInfo<LibraryCase>& info) { return CaseName(info.param); });

}  // namespace sweep_library
