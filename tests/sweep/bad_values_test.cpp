// Every write of every shipped page, with the page as it was read and one
// field at a time holding a bad value: an empty field, a word, "nan", a
// number beyond any float, and a number just past the bound the page names;
// a packed text (tag, descriptor, message) Chinese, full-width letters and a
// text past the field, pasted whole where the edit cuts what is typed.
// The write sends nothing, one box tells the refusal of that field for that
// case, and the field still holds what was typed.
//
// A refusal happens within the click, so each case is pressed and checked
// with only the UI's queued messages served; the quiet line that proves no
// frame went out late is waited for once, after the page's last case (a
// case whose click set the page working or sent waits for its idle at
// once).  With KORVANE_SWEEP_SLOW=1 every case waits for its own quiet line,
// which names the case a late frame belongs to.
#include "sweep_fixture.h"

#include "bad_texts.h"

#include "common/host_link.h"
#include "common/typed_text.h"
#include "exefunc/exe_func.h"
#include "frames.h"
#include "platform/checked_format.h"
#include "platform/ui/test_tools.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace sweep_bad_values {

using namespace sweep;

struct BadValueCase {
    PageCase page;
    PageList list;
};

std::vector<BadValueCase> Cases() {
    std::vector<BadValueCase> cases;
    const std::vector<ShippedPage> shipped = ShippedPages();
    for (const KindList& kind : AllKindLists())
        for (const PageList& list : kind.pages) {
            if (list.writes.empty()) continue;
            // The first menu that ships the page gives its instrument.
            ShippedPage where{"", list.plugin, "", kind.kind};
            for (const ShippedPage& s : shipped)
                if (s.plugin == list.plugin) {
                    where = s;
                    break;
                }
            for (const char* language : {"CN", "EN"}) cases.push_back({{where, language}, list});
        }
    return cases;
}

std::vector<std::string> BadTexts(const Field& field) {
    if (field.packedText != 0) return BadPackedTexts(field.packedText);
    std::vector<std::string> texts = {"", "abc", "nan", "1e999"};
    if (field.bounds) texts.push_back(JustPast(field.bounds, field.number == Number::Integer));
    return texts;
}

// How the field reads `held`: a value, or why it refuses it.
page::TypedValue ReadAs(const Field& field, const std::string& held) {
    if (field.number == Number::Integer)
        return page::ReadTypedInteger(held, static_cast<std::int64_t>(field.bounds->low),
                                      static_cast<std::int64_t>(field.bounds->high));
    return page::ReadTypedValue(held, field.bounds);
}

// Whether the field takes `held` as it stands.
bool Accepts(const Field& field, const std::string& held) {
    if (field.packedText != 0) return page::ReadPackedText(held, field.packedText).text.has_value();
    return ReadAs(field, held).value.has_value();
}

// The refusal the framework words for `held` in this field.
std::string ExpectedRefusal(const page::HostLink& link, const Field& field, const std::string& held,
                            const std::string& name) {
    if (field.packedText != 0) {
        const page::PackedTextRead read = page::ReadPackedText(held, field.packedText);
        return read ? "<accepted: " + held + ">" : page::PackedTextRefusal(link, read, name);
    }
    const page::TypedValue refused = ReadAs(field, held);
    if (refused) return "<accepted: " + held + ">";
    for (const OwnText& own : field.own)
        if (own.error == refused.error) {
            const std::string text = own.text != nullptr ? own.text : link.GetLangText(own.key);
            return own.point != 0 ? korvane::CheckedFormat(text, {own.point}) : text;
        }
    return page::RefusalText(link, refused, name);
}

// How long a case waits for its refusal box once the click's own messages
// are served: far beyond what a loaded machine takes, paid only by a page
// that shows no box.
constexpr int kBoxWaitMs = 10000;

bool EnvironmentSays(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && std::string(value) == "1";
}

// The bad values of a page are shared between its two languages: the
// refusal is read the same way in both, only its words differ.  Counting
// the page's fields through all its writes, field k takes its even-numbered
// values in CN and its odd-numbered in EN when k is even, and the other way
// round when k is odd: every value of every field is typed once, and each
// field's refusals are read in both languages (a field has four or five bad
// values).  KORVANE_SWEEP_BOTH_LANGUAGES=1 types every value in both.
bool TypedIn(const std::string& language, std::size_t field, std::size_t value) {
    if (EnvironmentSays("KORVANE_SWEEP_BOTH_LANGUAGES")) return true;
    return (field + value) % 2 == (language == "CN" ? 0u : 1u);
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += "[" + t + "]";
    return out;
}

void PrintTo(const BadValueCase& c, std::ostream* out) { *out << CaseName(c.page); }

class BadValues : public SweepFixture, public testing::WithParamInterface<BadValueCase> {};

TEST_P(BadValues, AreRefusedBeforeAnyFrame) {
    const BadValueCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenPage(c.page));
    ASSERT_TRUE(EnterAndSettle()) << "the page never showed";
    ASSERT_TRUE(AllBoxes().empty()) << "the page's read raised " << Joined(AllBoxes());
    SentFrames();

    page::HostLink link;
    link.SetExeFunc(&HostExeFunc);
    // Each case waits for its own quiet line.
    const bool slow = EnvironmentSays("KORVANE_SWEEP_SLOW");
    std::size_t fieldNumber = 0;
    std::string last = "none";
    for (const Write& write : c.list.writes) {
        CWnd* button = Item(write.button);
        ASSERT_NE(button, nullptr) << c.list.plugin << " has no button " << write.button;
        for (const Choice& choice : write.choose) {
            CWnd* combo = Item(choice.combo);
            ASSERT_NE(combo, nullptr) << c.list.plugin << " has no list " << choice.combo;
            ASSERT_TRUE(uitest::ChooseComboEntry(combo, choice.index))
                << c.list.plugin << " has no entry " << choice.index << " in list " << choice.combo;
            WaitIdle();
            SentFrames();
        }
        for (const auto& [id, text] : write.fill) {
            CWnd* edit = Item(id);
            ASSERT_NE(edit, nullptr) << c.list.plugin << " has no edit " << id;
            if (uitest::IsEnabled(edit) && uitest::IsShown(edit)) Retype(edit, text);
        }
        for (const Field& field : write.fields) {
            CWnd* edit = Item(field.edit);
            ASSERT_NE(edit, nullptr) << c.list.plugin << " has no edit " << field.edit;
            ASSERT_TRUE(uitest::IsEnabled(edit) && uitest::IsShown(edit))
                << c.list.plugin << ": edit " << field.edit << " is not open to typing";
            const std::string asRead = uitest::ReadText(edit);
            // A field one label cannot name (a table cell) is named by its row's
            // and its column's labels.
            // A row named by its point is named by the dictionary's format of it.
            const std::string name =
                field.pointKey != nullptr
                    ? korvane::CheckedFormat(link.GetLangText(field.pointKey), {field.point})
                    : FieldName(field.label) + (field.second != 0 ? " " + FieldName(field.second) : std::string());
            const std::vector<std::string> texts = BadTexts(field);
            const std::size_t number = fieldNumber++;
            for (std::size_t t = 0; t < texts.size(); ++t) {
                if (!TypedIn(c.page.language, number, t)) continue;
                const std::string& text = texts[t];
                Retype(edit, text);
                // What the edit took of the typing (a digits-only edit takes no letters).
                std::string held = uitest::ReadText(edit);
                const std::string what = c.list.plugin + " " + c.page.language + ", write " +
                                         std::to_string(write.button) + ", field " + std::to_string(field.edit) +
                                         " (" + name + "), typed \"" + text + "\"";
                // An edit that took less than was typed and holds a value the
                // field accepts has refused the keys itself: nothing bad is
                // left to press the write with.
                if (held != text && Accepts(field, held)) {
                    if (field.packedText == 0) {
                        Retype(edit, asRead);
                        continue;
                    }
                    // A packed field's edit holds no more than the field: the
                    // text's start.  Past the field the text still comes from
                    // a program's paste: set whole, marked changed by a key.
                    if (held != text.substr(0, field.packedText))
                        ADD_FAILURE() << what << ": the edit held \"" << held << "\", not the text's first "
                                      << field.packedText << " characters";
                    edit->SetWindowText(text);
                    uitest::PressKey(edit, VK_END);
                    held = uitest::ReadText(edit);
                }
                ClearAllBoxes();
                const std::size_t before = sim_.Requests().size();
                ASSERT_TRUE(uitest::Click(button));
                Drain();
                // A page that refuses from a job of its own is waited for
                // until that job has ended and its end is served.
                if (slow) Settle();
                else if (Working() || sim_.Requests().size() != before) WaitIdle();
                // A refusal a job raises comes with the job's end, which its
                // worker posts a moment after it is done: on a loaded machine
                // later than a quiet line's time.  Every case expects one box,
                // so a case without one yet waits for it (a page that shows
                // none fails after the wait), and then for the line to stay
                // quiet, so that a second box or a late frame is seen too.
                if (!slow && AllBoxes().empty()) {
                    WaitFor([&] { return !AllBoxes().empty(); }, kBoxWaitMs);
                    Settle();
                }
                const std::vector<page_test::Frame> sent = SentFrames();
                const std::vector<std::string> boxes = AllBoxes();
                const std::string expected = ExpectedRefusal(link, field, held, name);
                std::ostringstream wrong;
                if (!sent.empty()) wrong << " sent " << sent.size() << " frames, the first " << sent.front() << ";";
                if (boxes.size() != 1) wrong << " " << boxes.size() << " boxes " << Joined(boxes) << ";";
                else if (boxes.front() != expected)
                    wrong << " the box said \"" << boxes.front() << "\", not \"" << expected << "\";";
                if (uitest::ReadText(edit) != held)
                    wrong << " the field then held \"" << uitest::ReadText(edit) << "\";";
                if (!wrong.str().empty()) ADD_FAILURE() << what << ":" << wrong.str();
                Retype(edit, asRead);
                last = what;
            }
        }
    }
    // A frame a click sent late, after the line was looked at: the quiet
    // line proves there was none.
    Settle();
    const std::vector<page_test::Frame> late = SentFrames();
    if (!late.empty())
        ADD_FAILURE() << c.list.plugin << " " << c.page.language << " sent " << late.size()
                      << " frames after its bad values were refused, the first " << late.front() << "; the last case: "
                      << last << " (KORVANE_SWEEP_SLOW=1 names the case)";
    ClearAllBoxes();
}

INSTANTIATE_TEST_SUITE_P(Sweep, BadValues, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<BadValueCase>& info) { return CaseName(info.param.page); });

}  // namespace sweep_bad_values
