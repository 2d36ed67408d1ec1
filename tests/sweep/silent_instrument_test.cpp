// Every page of every shipped menu, chosen while its instrument has stopped
// answering, in Chinese and in English: the read ends with one box (or, on
// the pages meant to, with the entry-failure note alone) in the program's
// language, read whole: the page's failure text, then the unanswered command
// that ended the read; and the page does not hang; once the instrument answers again,
// entering the page reads it without a box.
#include "sweep_fixture.h"

#include "enter_again.h"
#include "silent_cause.h"
#include "frames.h"

#include "dictionary/dictionary_files.h"

#include <cstring>
#include <map>
#include <set>
#include <sstream>

namespace sweep_silent {

using namespace sweep;

std::string OtherLanguage(const std::string& language) { return language == "CN" ? "EN" : "CN"; }

// Each plug-in once, on the first menu that ships it: a plug-in several
// instruments share reads them with the same sequence, and the sweep's time
// is the CI's.  A case reads its page silent in both languages, the second
// after connecting again (the pages made anew in it), and checks the read
// once the instrument answers in the second only: a page reads alike in
// both, and only its box's words differ.  The plug-ins take CN and EN first
// in turn, each kind's in the order the menus ship them, so a kind of two
// plug-ins or more reads again in both.
std::vector<PageCase> Cases() {
    std::vector<PageCase> cases;
    std::set<std::string> seen;
    std::map<std::string, std::size_t> ofKind;
    for (const ShippedPage& page : ShippedPages()) {
        if (!seen.insert(page.plugin).second) continue;
        // A kind begins with the language the kind before it did not, so a
        // kind of one plug-in does not always begin with CN.
        if (!ofKind.contains(page.kind)) ofKind[page.kind] = ofKind.size();
        const std::size_t number = ofKind[page.kind]++;
        cases.push_back({page, number % 2 == 0 ? "CN" : "EN"});
    }
    return cases;
}

// The language of which a shown text is a dictionary text, where it is one
// in that language only ("CN" or "EN"; empty for a text of neither, such as
// the words a page shows as they stand in both).  A text with a format in it
// ("%d") is matched with anything in the format's place.
class TextLanguages {
public:
    // From the program's dictionary as loaded (a copy: the pages read it).
    TextLanguages() {
        korvane::TextDictionary texts = korvane::HostDictionary();
        for (const std::string& key : texts.SourceKeys()) {
            std::string inLanguage[2];
            for (int l = 0; l < 2; ++l) {
                texts.SetLanguage(l == 0 ? "CN" : "EN");
                if (const std::string* text = texts.Find(key)) inLanguage[l] = *text;
            }
            if (inLanguage[0] == inLanguage[1]) continue;
            for (int l = 0; l < 2; ++l)
                if (!inLanguage[l].empty()) texts_[l].push_back(Pieces(inLanguage[l]));
        }
    }
    std::string Of(const std::string& shown) const {
        bool in[2] = {false, false};
        for (int l = 0; l < 2; ++l)
            for (const std::vector<std::string>& pieces : texts_[l])
                if (Matches(pieces, shown)) {
                    in[l] = true;
                    break;
                }
        return in[0] == in[1] ? std::string() : in[0] ? "CN" : "EN";
    }

private:
    // The text's literal parts between its formats ("%d", "%.3f", "%s"; "%%"
    // is a percent sign): one part for a text without a format.
    static std::vector<std::string> Pieces(const std::string& text) {
        std::vector<std::string> pieces(1);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '%' || i + 1 == text.size()) {
                pieces.back() += text[i];
                continue;
            }
            if (text[i + 1] == '%') {
                pieces.back() += '%';
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            while (end < text.size() && std::strchr("-+ #0123456789.lh", text[end]) != nullptr) ++end;
            if (end < text.size() && std::strchr("diufFeEgGxXcs", text[end]) != nullptr) {
                pieces.emplace_back();
                i = end;
            } else {
                pieces.back() += text[i];
            }
        }
        return pieces;
    }
    static bool Matches(const std::vector<std::string>& pieces, const std::string& shown) {
        if (pieces.size() == 1) return pieces.front() == shown;
        const std::string& first = pieces.front();
        const std::string& last = pieces.back();
        if (shown.size() < first.size() + last.size() || !shown.starts_with(first) || !shown.ends_with(last))
            return false;
        std::size_t at = first.size();
        const std::size_t end = shown.size() - last.size();
        for (std::size_t p = 1; p + 1 < pieces.size(); ++p) {
            at = shown.find(pieces[p], at);
            if (at == std::string::npos || at + pieces[p].size() > end) return false;
            at += pieces[p].size();
        }
        return true;
    }

    std::vector<std::vector<std::string>> texts_[2];
};

std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += "[" + t + "]";
    return out;
}
std::string Joined(const std::vector<int>& commands) {
    std::string out;
    for (const int c : commands) out += "[" + std::to_string(c) + "]";
    return out;
}

class SilentInstrument : public SweepFixture, public testing::WithParamInterface<PageCase> {
protected:
    // A polling page is closed first: the fixture's own end waits for a
    // quiet line.
    void TearDown() override {
        if (GetParam().page.polls) pages_.UnloadDriver();
        SweepFixture::TearDown();
    }
    void FallSilent() {
        for (int command = 0; command < 256; ++command) sim_.SetFault(0, command, sim::Fault{sim::FaultKind::NoAnswer});
    }
    // Connects again with the program in `language`, as a user who connects
    // once more: the host drops its pages and makes them anew, in that
    // language.  The connect's own frames are not the page's.
    void ConnectAgainIn(const std::string& language) {
        pages_.UnloadDriver();
        sim_.ClearFaults();
        ClearAllBoxes();
        korvane::HostDictionary().SetLanguage(language);
        ASSERT_EQ(connector_.ConnectDevice(0), 1) << "the instrument did not connect again in " << language;
        ASSERT_EQ(pages_.Table().groupCount, 1);
        Drain();
        AllSentFrames();
        ClearAllBoxes();
    }
    // Serves the UI until the instrument has had `more` requests beyond those
    // it had (true: the page polls on) or the line has gone quiet with the
    // host idle (false: the page stopped).
    bool PollsOn(std::size_t more) {
        const std::size_t start = sim_.Requests().size();
        std::size_t seen = start;
        for (int quiet = 0; quiet < 3;) {
            WaitFor([] { return false; }, 60);
            const std::size_t now = sim_.Requests().size();
            if (now >= start + more) return true;
            quiet = now == seen && !busy_.IsBusy() ? quiet + 1 : 0;
            seen = now;
        }
        return false;
    }
    // Serves the UI until a request after the first `from` is answered.
    bool AnsweredAfter(std::size_t from) {
        return WaitFor([&] {
            const auto requests = sim_.Requests();
            for (std::size_t i = from; i < requests.size(); ++i)
                if (requests[i].answered) return true;
            return false;
        });
    }

    // The page chosen while the instrument is silent, in `language`: one box
    // for its unanswered read (or its note, or nothing for a page that reads
    // nothing), and for a polling page none more from the cycles after.
    // The boxes it raised, and whether it read (a polling page: polls on).
    struct Silent {
        std::vector<std::string> boxes;
        bool read = false;
        std::vector<int> sent;   // the commands sent unanswered
    };
    Silent ReadSilent(const std::string& language) {
        Silent silent = ReadSilentBoxes(language);
        // Every box in the program's language, or in the page's own words,
        // and the page's box whole: its text, then the unanswered command
        // that ended the read (a non-polling page's last request).
        static const TextLanguages languages;
        const std::vector<int> ended =
            GetParam().page.polls || silent.sent.empty() ? silent.sent : std::vector<int>{silent.sent.back()};
        for (std::string box : silent.boxes) {
            const bool host = box.starts_with("(host) ");
            if (host) box.erase(0, 7);
            if (!host && !IsUnansweredReport(box, language, ended)) {
                const std::optional<std::string> own = TextBeforeUnanswered(box, language, ended);
                EXPECT_TRUE(own.has_value()) << GetParam().page.plugin << " " << language << "'s box \"" << box
                                             << "\" does not end with the unanswered command of " << Joined(ended);
                if (own) box = *own;
            }
            const std::string of = languages.Of(box);
            EXPECT_TRUE(of.empty() || of == language)
                << GetParam().page.plugin << " " << language << " raised the " << of << " text \"" << box << "\"";
        }
        return silent;
    }
    Silent ReadSilentBoxes(const std::string& language) {
        const PageCase& c = GetParam();
        const std::string where = c.page.plugin + " " + language;
        Silent silent;
        FallSilent();
        if (c.page.polls) {
            Enter();
            EXPECT_TRUE(WaitFor([&] { return Dialog() != nullptr && !AllBoxes().empty(); }))
                << where << " told nothing of its unanswered cycle";
            // The cycles after the first, if the page goes on, tell no more.
            silent.read = PollsOn(3);
            silent.boxes = AllBoxes();
            for (const page_test::Frame& f : AllSentFrames()) silent.sent.push_back(f.command);
            EXPECT_EQ(silent.boxes.size(), 1u) << where << ": " << Joined(silent.boxes);
            return silent;
        }
        EXPECT_TRUE(EnterAndSettle()) << where << ": the page never showed";
        const std::vector<page_test::Frame> frames = AllSentFrames();
        const std::size_t tried = frames.size();
        for (const page_test::Frame& f : frames) silent.sent.push_back(f.command);
        silent.read = tried > 0;
        silent.boxes = AllBoxes();
        if (tried == 0) {
            // A page that reads nothing on entering has nothing to report.
            EXPECT_TRUE(silent.boxes.empty()) << where << ": " << Joined(silent.boxes);
        } else if (const int note = SilentReadNote(c.page.plugin)) {
            EXPECT_TRUE(silent.boxes.empty()) << where << " tells a failed read by its note: " << Joined(silent.boxes);
            CWnd* shown = Item(note);
            EXPECT_NE(shown, nullptr) << where << " has no note " << note;
            // Its own flag: the sweep's page stands offscreen, in no shown window.
            if (shown != nullptr) EXPECT_TRUE(shown->GetStyle() & WS_VISIBLE) << where << " did not show its note";
            EXPECT_FALSE(ItemText(note).empty()) << where << "'s note says nothing";
        } else {
            EXPECT_EQ(silent.boxes.size(), 1u) << where << " after " << tried << " unanswered requests: "
                                               << Joined(silent.boxes);
        }
        return silent;
    }
};

// A page that polls is not waited on for a quiet line: its first unanswered
// cycle raises one box and the cycles after it raise no more; once the
// instrument answers, the page reads it again, by its own next cycle or by
// entering it again.
TEST_P(SilentInstrument, OneBoxThenReadsAgain) {
    const PageCase& c = GetParam();
    ASSERT_FALSE(c.page.kind.empty()) << "no page kind's sweep list names " << c.page.plugin;
    const std::string first = c.language, second = OtherLanguage(c.language);
    ASSERT_NO_FATAL_FAILURE(OpenPage(c));
    const Silent before = ReadSilent(first);
    ASSERT_NO_FATAL_FAILURE(ConnectAgainIn(second));
    const Silent silent = ReadSilent(second);
    // A page reads alike in both languages (a polling page's pace aside).
    if (!c.page.polls)
        EXPECT_EQ(silent.read, before.read) << c.page.plugin << (before.read ? " read in " : " did not read in ") << first
                                            << ", but " << (silent.read ? "did" : "did not") << " in " << second;

    sim_.ClearFaults();
    ClearAllBoxes();
    const std::size_t from = sim_.Requests().size();
    if (c.page.polls) {
        if (!silent.read) ASSERT_NO_FATAL_FAILURE(pagehost_test::SendEnter(folder_.Path(), c.page.plugin.c_str()));
        EXPECT_TRUE(AnsweredAfter(from)) << c.page.plugin << " did not read again";
        PollsOn(3);
    } else {
        ASSERT_NO_FATAL_FAILURE(pagehost_test::SendEnter(folder_.Path(), c.page.plugin.c_str()));
        WaitIdle();
        if (silent.read) EXPECT_FALSE(AllSentFrames().empty()) << c.page.plugin << " did not read again";
    }
    EXPECT_TRUE(AllBoxes().empty()) << c.page.plugin << " read again in " << second << " with " << Joined(AllBoxes());
}

INSTANTIATE_TEST_SUITE_P(Sweep, SilentInstrument, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<PageCase>& info) {
                             return CaseName(info.param) + "_then_" + OtherLanguage(info.param.language);
                         });

}  // namespace sweep_silent
