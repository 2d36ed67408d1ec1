// What Qt draws itself, in the program's language and for the user's keys:
// the buttons of a message box, the file dialog (Enter accepts the typed
// name even when its owner takes Enter for itself), and characters that the
// chosen face draws blank, drawn from a face that has them.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "platform/ui/file_dialog.h"
#include "platform/ui/gdi.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/qt_adapter.h"
#include "platform/ui/standard_texts.h"
#include "ui_test_support.h"

namespace standard_texts_test {

// Runs `act` on the modal window of type W once it is shown (inside the
// modal loop that the call under test runs).
template <class W>
void WhenShown(const std::function<void(W*)>& act) {
    QTimer::singleShot(0, [act] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) act(w);
        else WhenShown<W>(act);
    });
}

class StandardTexts : public UiTest {
protected:
    void TearDown() override {
        SetStandardTextLanguage("EN");
        UiTest::TearDown();
    }
};

struct BoxCase {
    const char* language;
    const char* yes;
    const char* no;
    const char* ok;
};

class BoxButtons : public StandardTexts, public testing::WithParamInterface<BoxCase> {};

TEST_P(BoxButtons, FollowTheLanguage) {
    const BoxCase& c = GetParam();
    ASSERT_TRUE(SetStandardTextLanguage(c.language));
    QStringList shown;
    WhenShown<QMessageBox>([&shown](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons()) shown << b->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MessageBox(nullptr, "text", "caption", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(shown, QStringList({QString::fromUtf8(c.yes), QString::fromUtf8(c.no)}));
    WhenShown<QMessageBox>([&shown](QMessageBox* box) {
        shown = QStringList{box->buttons().front()->text()};
        box->buttons().front()->click();
    });
    EXPECT_EQ(MessageBox(nullptr, "text", "caption", MB_OK), IDOK);
    EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.ok)});
}

INSTANTIATE_TEST_SUITE_P(Languages, BoxButtons,
                         testing::Values(BoxCase{"EN", "&Yes", "&No", "OK"}, BoxCase{"CN", "是(&Y)", "否(&N)", "确定"}),
                         [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.language); });

// A page takes Enter for its own Write; in the save dialog it raised, Enter
// is the dialog's: the typed name is accepted, the page hears nothing.
class EnterTakingOwner : public CDialog {
public:
    int enters = 0;
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
            ++enters;
            return TRUE;
        }
        return CDialog::PreTranslateMessage(msg);
    }
};

TEST_F(StandardTexts, SaveDialogAcceptsTheTypedNameOnEnterInTheLanguage) {
    ASSERT_TRUE(SetStandardTextLanguage("CN"));
    const std::string folder = uitest::OutputPath("enter-in-file-dialog");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    EnterTakingOwner owner;
    ShowModeless(owner, DialogTemplate{1, 200, 100, WS_POPUP, "Owner", {}});

    QString title, accept;
    bool stillOpen = false;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        if (auto* save = dialog->findChild<QDialogButtonBox*>())
            for (QAbstractButton* b : save->buttons())
                if (save->buttonRole(b) == QDialogButtonBox::AcceptRole) accept = b->text();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        name->setText(QStringLiteral("points"));
        // The keys as the window system gives them, through the application.
        QCoreApplication::postEvent(name, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
        QCoreApplication::postEvent(name, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r"));
        // Queued behind the key: a dialog still open did not take it.
        QPointer<QFileDialog> guard(dialog);
        QTimer::singleShot(0, [guard, &stillOpen] {
            if (guard && guard->isVisible()) {
                stillOpen = true;
                guard->reject();
            }
        });
    });
    CFileDialog save(FALSE, "ltf", "*.ltf", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "Point files (*.ltf)|*.ltf|All files (*.*)|*.*||", &owner);
    save.m_ofn.lpstrInitialDir = folder.c_str();
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(save.GetPathName(), folder + "/points.ltf");
    EXPECT_EQ(owner.enters, 0);
    EXPECT_EQ(title.toStdString(), "另存为");
    EXPECT_EQ(accept.toStdString(), "保存(&S)");
    owner.DestroyWindow();
}

// Dark pixels inside the control as drawn.
int Ink(CWnd* control) {
    const QImage image = uiqt::WidgetOf(control)->grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

// A window that paints its text itself, as the trend graph paints its units.
class CTextView : public CWnd {
public:
    std::string text;
    CFont* font = nullptr;
protected:
    void OnPaint() {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(client, RGB(255, 255, 255));
        dc.SelectObject(font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.TextOut(2, 2, text);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTextView, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

struct FallbackCase {
    const char* name;
    ControlKind kind;
    const char* face;
    DWORD style;
    bool painted = false;   // drawn by the window itself through a device context
};

class GlyphFallback : public StandardTexts, public testing::WithParamInterface<FallbackCase> {};

// "℃" is mapped, but drawn blank, by the CJK face that the Chinese page
// faces map to, and the English faces fall back to that face for it.
TEST_P(GlyphFallback, DegreeCelsiusIsDrawn) {
    const FallbackCase& c = GetParam();
    const DialogTemplate tpl{1, 160, 60, WS_POPUP, "Fallback",
                             {{10, c.kind, 5, 5, 120, c.kind == ControlKind::ComboBox ? 80 : 14, c.style, ""},
                              {11, c.kind, 5, 25, 120, c.kind == ControlKind::ComboBox ? 80 : 14, c.style, ""}}};
    CDialog host;
    ShowModeless(host, tpl);
    CFont font;
    ASSERT_TRUE(font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, c.face));
    const char* const texts[] = {"80～120", "80～120℃"};
    CTextView views[2];
    for (int i = 0; i < 2; ++i) {
        CWnd* control = host.GetDlgItem(10 + i);
        if (c.painted) {
            CRect r;
            control->GetWindowRect(&r);
            host.ScreenToClient(&r);
            control->DestroyWindow();
            views[i].text = texts[i];
            views[i].font = &font;
            ASSERT_TRUE(views[i].CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, r, &host, 10 + i));
            continue;
        }
        control->SetFont(&font);
        if (c.kind == ControlKind::ComboBox) {
            auto* combo = static_cast<CComboBox*>(control);
            combo->AddString(texts[i]);
            combo->SetCurSel(0);
        } else {
            control->SetWindowText(texts[i]);
        }
    }
    // The focus frame, drawn over whichever control the dialog gave the
    // focus to, is ink too: measure the texts alone.
    for (int id : {10, 11}) uiqt::WidgetOf(host.GetDlgItem(id))->clearFocus();
    PumpMessages();
    const int without = Ink(host.GetDlgItem(10));
    const int with = Ink(host.GetDlgItem(11));
    EXPECT_GT(without, 0);
    // "℃" is about as much ink as a digit: clearly more than nothing.
    EXPECT_GT(with, without + without / 10) << "without ℃ " << without << ", with " << with;
    host.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Faces, GlyphFallback,
                         testing::Values(FallbackCase{"ChineseLabel", ControlKind::Static, "宋体", SS_LEFT},
                                         FallbackCase{"EnglishLabel", ControlKind::Static, "Times New Roman", SS_LEFT},
                                         FallbackCase{"ChineseCombo", ControlKind::ComboBox, "宋体", CBS_DROPDOWNLIST},
                                         FallbackCase{"PaintedText", ControlKind::Static, "宋体", SS_LEFT, true}),
                         [](const testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.name); });

}  // namespace standard_texts_test
