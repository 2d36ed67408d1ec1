#include "sweep_fixture.h"

#include "bad_texts.h"

#include "common/ddl_controls.h"
#include "common/page_dlg.h"
#include "platform/ui/app.h"
#include "platform/ui/qt_adapter.h"
#include "platform/ui/test_tools.h"

#include <QWidget>

#include <chrono>

namespace sweep {

std::string CaseName(const PageCase& c) {
    std::string name = c.page.kind + "_" + c.page.plugin + "_" + c.page.menuKey + "_" + c.language;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

void PrintTo(const PageCase& c, std::ostream* out) { *out << CaseName(c); }

void SweepFixture::OpenPage(const PageCase& c) {
    case_ = c;
    ASSERT_FALSE(c.page.profile.empty()) << "no simulator profile carries the menu " << c.page.menuKey;
    const std::string menuFile = c.page.menuKey + "B.men";
    Open({c.page.plugin.c_str(), c.page.profile.c_str(), menuFile.c_str(), c.language});
}

CWnd* SweepFixture::Dialog() {
    QWidget* view = uiqt::WidgetOf(&view_);
    if (view == nullptr) return nullptr;
    for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        CWnd* wnd = uiqt::WndOf(child);
        if (wnd != nullptr && wnd != &view_ && uiqt::WidgetOf(wnd) == child) return wnd;
    }
    return nullptr;
}

bool SweepFixture::EnterAndSettle() {
    Enter();
    if (!WaitFor([&] { return Dialog() != nullptr; })) return false;
    // The fixture's own waits find the page by one of its controls: any
    // control of the dialog serves, as the view holds no other page.
    QWidget* dialog = uiqt::WidgetOf(Dialog());
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        CWnd* wnd = uiqt::WndOf(child);
        if (wnd != nullptr && uiqt::WidgetOf(wnd) == child && wnd->GetDlgCtrlID() > 0) {
            titleId_ = wnd->GetDlgCtrlID();
            break;
        }
    }
    WaitIdle();
    return true;
}

CWnd* SweepFixture::Item(int id) {
    CWnd* dialog = Dialog();
    return dialog != nullptr ? uitest::FindControl(dialog, id) : nullptr;
}

std::string SweepFixture::ItemText(int id) {
    CWnd* item = Item(id);
    return item != nullptr ? uitest::ReadText(item) : std::string("<no control>");
}

void SweepFixture::Retype(CWnd* edit, const std::string& text) { TypeAsUser(edit, text); }

std::vector<std::string> SweepFixture::AllBoxes() {
    std::vector<std::string> texts;
    for (const page_test::Box& b : Boxes()) texts.push_back(b.text);
    for (const korvane::HostMessageBox& b : shell_.Boxes()) texts.push_back("(host) " + b.text);
    return texts;
}

void SweepFixture::ClearAllBoxes() {
    ClearBoxes();
    shell_.Clear();
}

void SweepFixture::Drain() { PumpMessages(); }

bool SweepFixture::Working() {
    auto* page = dynamic_cast<page::CPageDlg*>(Dialog());
    // A job is done a moment before its end is posted; the page takes a
    // press before that end is served as one during the job.
    return busy_.IsBusy() || (page != nullptr && (!page->Job().IsDone() || !page->JobEndsServed()));
}

void SweepFixture::WaitIdle() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        if (!WaitFor([&] { return !Working(); }, 60000)) {
            ADD_FAILURE() << "the page stays busy";
            return;
        }
        const std::size_t seen = sim_.Requests().size();
        WaitFor([] { return false; }, 60);
        if (!Working() && sim_.Requests().size() == seen) return;
        if (std::chrono::steady_clock::now() > limit) {
            ADD_FAILURE() << "the page stays busy";
            return;
        }
    }
}

void SweepFixture::TearDown() {
    // The cases end idle; one that stopped early may have left the page
    // working.  Unloading stops a job and drops its end unserved.
    if (Working()) WaitIdle();
    pages_.UnloadDriver();
    view_.DestroyWindow();
}

std::string SweepFixture::FieldName(int label) { return page::FieldNameOfLabel(ItemText(label)); }

}  // namespace sweep
