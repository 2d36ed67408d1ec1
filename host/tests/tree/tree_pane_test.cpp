// The device tree pane: its content from the menu table, the root text, and
// what a click sends up to the frame.
#include <gtest/gtest.h>

#include <vector>

#include "app/lang_font_objects.h"
#include "dictionary/dictionary_files.h"
#include "pagehost/host_shell.h"
#include "pagehost/page_host.h"
#include "platform/ui/app.h"
#include "platform/ui/test_tools.h"
#include "tree/device_tree_pane.h"
#include "tree/tree_root_text.h"

namespace {

using namespace korvane;

// HostBusyState needs a shell to be constructed; this one ignores what it is sent and answers 0,
// so busy changes reach nothing outside the test.
class NullShell : public HostShell {
public:
    std::intptr_t SendFrameMessage(int, std::intptr_t, std::intptr_t) override { return 0; }
    void SendViewMessage(int, std::intptr_t) override {}
    void SendPaneMessage(int, std::intptr_t) override {}
    void ScrollViewToTop() override {}
    std::intptr_t ViewWindow() const override { return 0; }
    int ShowMessage(const HostMessageBox&) override { return 0; }
};

// Stands in for the frame: records what the pane sends up.
class CRecordingFrame : public CWnd {
public:
    std::vector<long long> chosen;
protected:
    LRESULT OnChosen(WPARAM item, LPARAM) {
        // WPARAM is unsigned, so the cast through int brings back the sign of values such as -1
        // for the root or -2 for a group.
        chosen.push_back(static_cast<long long>(static_cast<int>(item)));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRecordingFrame, CWnd)
    ON_MESSAGE(kMsgTreeItemChosen, &CRecordingFrame::OnChosen)
END_MESSAGE_MAP()

void LoadDictionary() {
    // The dictionary is shared by the whole process. Replacing it drops the records and language
    // an earlier test left, which is why the language is set again after loading.
    HostDictionary() = TextDictionary();
    HostDictionary().LoadRecords({"LANGUAGE", "CN", "hart_dev", "HART设备", "HART device", "FILE_END", "success_end",
                                  "SUCCESS_END"});
    HostDictionary().SetLanguage("EN");
}

class TreePaneTest : public testing::Test {
protected:
    // The dictionary must be ready before CreatePane, since the pane takes its root text and font
    // from the current language when it is created.
    void SetUp() override {
        EnsureTestApplication();
        LoadDictionary();
        ASSERT_TRUE(frame_.Create(nullptr, "frame", WS_VISIBLE, RECT{0, 0, 300, 500}, nullptr, 1));
        ASSERT_TRUE(pane_.CreatePane(&frame_, RECT{0, 0, 300, 500}));
        PumpMessages();
    }
    // The pane goes before its parent frame, and the last pump handles messages still queued for
    // either.
    void TearDown() override {
        pane_.DestroyWindow();
        frame_.DestroyWindow();
        PumpMessages();
    }
    // Lists direct children only, in display order, so an index into the result matches the index
    // in the menu table.
    std::vector<HTREEITEM> Children(HTREEITEM parent) {
        std::vector<HTREEITEM> out;
        for (HTREEITEM c = pane_.Tree().GetChildItem(parent); c != nullptr; c = pane_.Tree().GetNextSiblingItem(c))
            out.push_back(c);
        return out;
    }

    // Members are constructed in this order and destroyed in reverse. busy_ is built on shell_,
    // and pane_ on table_, identity_ and busy_, so pane_ must stay last. Tests fill table_ after
    // the pane exists and the next build shows it.
    NullShell shell_;
    HostBusyState busy_{shell_};
    IdentityStore identity_;
    MenuTable table_;
    CRecordingFrame frame_;
    CMyDockablePane pane_{table_, identity_, busy_};
};

TEST(TreeRootText, NamesTheInstrumentByItsCodes) {
    LoadDictionary();
    HartIdentity id;
    id.manufacturer = 0x0026;
    id.deviceType = 0x1234;
    id.identification = {0x02, 0x00, 0x01};
    id.softwareRevision = 0x05;
    // The last group is 01 from identification[2], 05 from the software revision and 02 from
    // identification[0]. The middle identification byte does not appear, and the codes are
    // hexadecimal, padded with zeros.
    EXPECT_EQ(TreeRootText(id), " HART device(0026-1234-010502)");
}

TEST_F(TreePaneTest, TheTreeTakesTheLanguageFontOfHeight16InChineseAnd18InEnglish) {
    EXPECT_EQ(pane_.Tree().GetFont(), HostLangFont(18));
    HostDictionary().SetLanguage("CN");
    // A second pane is needed because the fixture's pane was created under English and has its
    // font already.
    CMyDockablePane chinese{table_, identity_, busy_};
    ASSERT_TRUE(chinese.CreatePane(&frame_, RECT{0, 0, 300, 500}));
    EXPECT_EQ(chinese.Tree().GetFont(), HostLangFont(16));
    // Without this, one font shared by both heights would let the checks above pass.
    EXPECT_NE(HostLangFont(16), HostLangFont(18));
    chinese.DestroyWindow();
}

TEST_F(TreePaneTest, BeforeAConnectionOnlyThePlainRootIsShown) {
    HTREEITEM root = pane_.Tree().GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(pane_.Tree().GetItemText(root), "HART device");
    // Item data is unsigned and pointer-sized; the cast to int makes the root's -1 comparable.
    EXPECT_EQ(static_cast<int>(pane_.Tree().GetItemData(root)), -1);
    EXPECT_EQ(pane_.Tree().GetCount(), 1u);
}

TEST_F(TreePaneTest, SixteenGroupsOfEightItemsCarryTheirSelectionValues) {
    table_.groupCount = 16;
    for (int g = 0; g < 16; ++g) {
        table_.groups[g].name = "G" + std::to_string(g);
        table_.groups[g].itemCount = 8;
        for (int i = 0; i < 8; ++i) table_.groups[g].items[i].title = "I" + std::to_string(i);
    }
    table_.groups[3].itemCount = 0;  // a group without items is shown without children
    // SendMessage returns only after the handler has run, so the tree can be read at once.
    pane_.SendMessage(kMsgTreeBuild);
    HTREEITEM root = pane_.Tree().GetRootItem();
    const std::vector<HTREEITEM> groups = Children(root);
    ASSERT_EQ(groups.size(), 16u);
    EXPECT_EQ(static_cast<int>(pane_.Tree().GetItemData(groups[0])), -2);
    EXPECT_TRUE(Children(groups[3]).empty());
    const std::vector<HTREEITEM> last = Children(groups[15]);
    ASSERT_EQ(last.size(), 8u);
    // A leaf holds its group in the upper 16 bits and its item in the lower: group 15, item 7
    // gives 15 * 65536 + 7 = 983047.
    EXPECT_EQ(pane_.Tree().GetItemData(last[7]), static_cast<DWORD_PTR>((15 << 16) + 7));
    // One root, 16 groups and 15 * 8 = 120 leaves make 137; group 3 adds no leaves.
    EXPECT_EQ(pane_.Tree().GetCount(), 1u + 16u + 15u * 8u);

    // Reset leaves the plain root only.
    pane_.SendMessage(kMsgPaneCommand, kPaneResetTree);
    EXPECT_EQ(pane_.Tree().GetCount(), 1u);
}

TEST_F(TreePaneTest, ClickingALabelChoosesItAndNothingIsChosenWhileBusy) {
    table_.groupCount = 1;
    table_.groups[0].name = "Basic";
    table_.groups[0].itemCount = 2;
    table_.groups[0].items[0].title = "Range";
    table_.groups[0].items[1].title = "PV";
    pane_.BuildTree();
    PumpMessages();
    HTREEITEM leaf = Children(Children(pane_.Tree().GetRootItem())[0])[1];
    CRect label;
    // TRUE asks for the rectangle of the text alone, so its centre is sure to lie on the label.
    ASSERT_TRUE(pane_.Tree().GetItemRect(leaf, &label, TRUE));
    uitest::LeftClickAt(&pane_.Tree(), label.CenterPoint());
    // Group 0, item 1 gives (0 << 16) + 1 = 1. Comparing the whole list also proves that building
    // the tree sent nothing.
    EXPECT_EQ(frame_.chosen, std::vector<long long>{1});

    // The first page is chosen on request.
    pane_.SendMessage(kMsgPaneCommand, kPaneSelectFirstItem);
    EXPECT_EQ(frame_.chosen.back(), 0);

    // A real click while busy (a page's read) chooses nothing and leaves
    // the highlight: the pane swallows the press, and its release with it.
    HTREEITEM other = Children(Children(pane_.Tree().GetRootItem())[0])[1];
    // The request also moved the highlight to the first leaf. If it were already on the other
    // leaf, the later checks that it did not move there would mean nothing.
    ASSERT_EQ(pane_.Tree().GetSelectedItem(), Children(Children(pane_.Tree().GetRootItem())[0])[0]);
    CRect otherLabel;
    ASSERT_TRUE(pane_.Tree().GetItemRect(other, &otherLabel, TRUE));
    const std::size_t chosenBefore = frame_.chosen.size();
    busy_.SetBusy();
    uitest::LeftClickAt(&pane_.Tree(), otherLabel.CenterPoint());
    EXPECT_EQ(frame_.chosen.size(), chosenBefore);
    EXPECT_NE(pane_.Tree().GetSelectedItem(), other);
    // A double-click neither: its second press comes as a double-click too.
    uitest::LeftDoubleClickAt(&pane_.Tree(), otherLabel.CenterPoint());
    EXPECT_EQ(frame_.chosen.size(), chosenBefore) << "double-click";
    EXPECT_NE(pane_.Tree().GetSelectedItem(), other) << "double-click";
    // Idle again, so that the clicks below are turned down for their position and not for the busy
    // state.
    busy_.SetIdle();

    // Beside an item's text (right of it, or on its indentation) a click
    // neither chooses nor moves the highlight.
    for (const CPoint at : {CPoint(otherLabel.right + 10, otherLabel.CenterPoint().y),
                            CPoint(otherLabel.left - 4, otherLabel.CenterPoint().y)}) {
        uitest::LeftClickAt(&pane_.Tree(), at);
        EXPECT_EQ(frame_.chosen.size(), chosenBefore);
        EXPECT_NE(pane_.Tree().GetSelectedItem(), other);
    }

    // Every press, release and double-click on the pane or its tree is
    // swallowed while busy, and none otherwise; keys go on.
    for (const HWND hwnd : {pane_.Tree().GetSafeHwnd(), pane_.GetSafeHwnd()}) {
        for (const UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,
                                   WM_RBUTTONDBLCLK, WM_KEYDOWN}) {
            MSG msg{};
            msg.hwnd = hwnd;
            msg.message = message;
            busy_.SetBusy();
            // TRUE means the message was consumed and goes no further. The six mouse messages must
            // give it while busy, and WM_KEYDOWN must not.
            EXPECT_EQ(pane_.PreTranslateMessage(&msg), message != WM_KEYDOWN) << message;
            busy_.SetIdle();
            EXPECT_FALSE(pane_.PreTranslateMessage(&msg)) << message;
        }
    }
}

}  // namespace
