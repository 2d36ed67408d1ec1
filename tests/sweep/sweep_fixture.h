// One shipped page loaded by the real page host from its plug-in, on the
// simulator profile that carries its menu, in one language; the page's
// dialog found as the view's child whatever its kind calls its title.
#pragma once

#include "page_fixture.h"
#include "shipped_pages.h"

#include <ostream>
#include <string>
#include <vector>

namespace sweep {

struct PageCase {
    ShippedPage page;
    std::string language;   // "CN" or "EN"
};

// "basicset_BasicSetPage04_5C3DB7110403_EN": the kind first, so a shard
// picks its kinds with a filter.
std::string CaseName(const PageCase& c);
// GoogleTest names a case by it instead of its bytes.
void PrintTo(const PageCase& c, std::ostream* out);

class SweepFixture : public page_test::PageFixture {
protected:
    // Loads the page's plug-in under its menu and connects.
    void OpenPage(const PageCase& c);
    // Chooses the page and serves the UI until its dialog exists and it is
    // idle; false when no dialog came.
    bool EnterAndSettle();
    // The page's dialog (the view's only child), or nullptr.
    CWnd* Dialog();
    CWnd* Item(int id);
    std::string ItemText(int id);
    // Empties the edit and types `text` as a user would (an empty text by
    // typing a character and taking it back).
    void Retype(CWnd* edit, const std::string& text);
    // Every box raised since the last ClearAllBoxes: the page's own and the
    // host's, each as its text.
    std::vector<std::string> AllBoxes();
    void ClearAllBoxes();
    // The field's name as a refusal writes it: its label without the colon.
    std::string FieldName(int label);
    // Serves what the UI has queued, without waiting: a refusal is raised
    // within the click, so its box is there once the click's own messages
    // are served.
    void Drain();
    // The page started something (a job, the host busy) that may send.
    bool Working();
    // Serves the UI until the page works no more, then for one quiet tick
    // in which nothing starts and no request arrives: a job marks itself
    // done just before it posts its end to the page, and serving that end
    // may start the next.  Fails the test after a minute.
    void WaitIdle();
    // As the page fixture's, but waits only for a page still working.
    void TearDown() override;

    PageCase case_;
};

}  // namespace sweep
