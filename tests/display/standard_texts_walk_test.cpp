// Qt's own windows in the program's language, as a user meets them on the
// line trim page of a B711: the save dialog of the point file (its list of
// files too: kinds, sizes and dates) and the question before a file is
// replaced.  The name is typed and Enter saves it; saved again, the Yes/No
// question replaces it.
#include "display_harness.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace standard_texts_walk {

using display_test::Control;
using display_test::ProgramOnDisplay;
using display_test::TopLevel;
using display_test::WindowMap;

constexpr int kStateNote = 19063, kCount = 19074, kSave = 19066, kFirstCalibration = 19021;

struct Texts {
    const char* language;
    const char* title;
    const char* nameLabel;
    const char* save;
    const char* cancel;
    const char* replaceQuestion;   // the start of the question's second line
    const char* yes;
    const char* no;
    const char* folderKind;   // the kind the list gives a folder
    const char* bytes79;      // the size it gives a file of 79 bytes
};

class StandardTextsWalk : public ProgramOnDisplay, public testing::WithParamInterface<Texts> {
protected:
    // The file dialog with the language's title, and its texts.
    TopLevel WaitForFileDialog(const Texts& t) {
        TopLevel dialog;
        WaitForMap([&](const WindowMap& m) {
            for (const TopLevel& w : m.windows)
                if (w.title == t.title) dialog = w;
            return dialog.window != 0;
        }, std::string("the dialog \"") + t.title + "\"");
        return dialog;
    }
    // The cells of the row of `name` in the dialog's list of files, left to right.
    std::vector<std::string> RowOf(const WindowMap& m, unsigned long window, const std::string& name) {
        std::vector<const Control*> cells;
        for (const Control& c : m.controls)
            if (c.window == window && c.kind == "item" && c.id == -1) cells.push_back(&c);
        const auto named = std::find_if(cells.begin(), cells.end(), [&](const Control* c) { return c->text == name; });
        if (named == cells.end()) return {};
        const int y = (*named)->rect.y;
        std::erase_if(cells, [y](const Control* c) { return c->rect.y != y; });
        std::sort(cells.begin(), cells.end(), [](const Control* a, const Control* b) { return a->rect.x < b->rect.x; });
        std::vector<std::string> row;
        for (const Control* c : cells) row.push_back(c->text);
        return row;
    }
    std::vector<std::string> TextsIn(const WindowMap& m, unsigned long window, const std::string& kind) {
        std::vector<std::string> texts;
        for (const Control& c : m.controls)
            if (c.window == window && c.kind == kind) texts.push_back(c.text);
        return texts;
    }
    // Types `name` into the dialog's name field (where its focus is), over
    // what it held, and waits until the field shows it.
    void TypeName(const TopLevel& dialog, const std::string& name) {
        TypeInto(dialog.window, name);
        WaitForMap([&](const WindowMap& m) {
            const std::vector<std::string> edits = TextsIn(m, dialog.window, "edit");
            return std::find(edits.begin(), edits.end(), name) != edits.end();
        }, "the typed name in the dialog");
    }
    void WaitForClosed(const TopLevel& dialog) {
        WaitForMap([&](const WindowMap& m) {
            return std::none_of(m.windows.begin(), m.windows.end(),
                                [&](const TopLevel& w) { return w.window == dialog.window; });
        }, "the dialog to close on Enter");
    }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_P(StandardTextsWalk, PointFileSavedWithEnterAndReplacedAfterTheQuestion) {
    const Texts& t = GetParam();
    // Typed key by key: lower case letters, digits and "/-." only.
    const std::string folder = "/tmp/korvane-walk-" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/sub");
    std::ofstream(folder + "/f79.ltf") << std::string(79, 'x');
    const std::string typed = folder + "/points";
    const std::string file = typed + ".ltf";

    Start({.profile = "b711", .language = t.language});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_line_trim"));
    WaitForText(kStateNote, DictionaryText("not_calibrated"));
    ClickControl(kCount);   // the count list opens; Return takes its first entry
    PressKey("Return");
    WaitForText(kCount, "3");

    // Saved: the dialog speaks the language, Enter takes the typed name.
    ClickControl(kSave);
    TopLevel dialog = WaitForFileDialog(t);
    const WindowMap shown = Map();
    const std::vector<std::string> buttons = TextsIn(shown, dialog.window, "button");
    const std::vector<std::string> labels = TextsIn(shown, dialog.window, "static");
    for (const char* b : {t.save, t.cancel})
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), b), buttons.end()) << b;
    EXPECT_NE(std::find(labels.begin(), labels.end(), t.nameLabel), labels.end()) << t.nameLabel;
    // Into the walk's folder (Enter on a folder's name opens it): its list
    // names a folder's kind and a file's size in the language, and in
    // Chinese no cell but the names is written in Latin letters.
    TypeName(dialog, folder);
    PressKeyInto(dialog.window, "Return");
    const WindowMap listed = WaitForMap([&](const WindowMap& m) {
        return RowOf(m, dialog.window, "sub").size() >= 3 && RowOf(m, dialog.window, "f79.ltf").size() >= 3;
    }, "the folder's contents in the dialog's list");
    const std::vector<std::string> folderRow = RowOf(listed, dialog.window, "sub");
    const std::vector<std::string> fileRow = RowOf(listed, dialog.window, "f79.ltf");
    ASSERT_GE(folderRow.size(), 3u);
    ASSERT_GE(fileRow.size(), 3u);
    EXPECT_EQ(folderRow[2], t.folderKind);
    EXPECT_EQ(fileRow[1], t.bytes79);
    const auto latin = [](const std::string& text) {
        return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    };
    if (std::string(t.language) == "CN") {
        for (const std::vector<std::string>& row : {folderRow, fileRow})
            for (std::size_t i = 1; i < row.size(); ++i) EXPECT_FALSE(latin(row[i])) << row[0] << ": \"" << row[i] << "\"";
    }
    TypeName(dialog, typed);
    PressKeyInto(dialog.window, "Return");
    WaitForClosed(dialog);
    WaitForMap([&](const WindowMap&) { return std::filesystem::exists(file); }, "the point file " + file);

    // Saved again over it after a change: the question, read and answered Yes.
    Retype(kFirstCalibration, "12.5");
    ClickControl(kSave);
    dialog = WaitForFileDialog(t);
    TypeName(dialog, typed);
    PressKeyInto(dialog.window, "Return");
    WaitForClosed(dialog);
    WaitForMap([&](const WindowMap& m) {
        return m.FindText(t.no, "button").has_value() && m.FindText(t.yes, "button").has_value();
    }, "the Yes/No question in the language");
    const std::string asked = AnswerMessageBox("Yes");
    EXPECT_NE(asked.find(file), std::string::npos) << asked;
    EXPECT_NE(asked.find(t.replaceQuestion), std::string::npos) << asked;
    WaitForMap([&](const WindowMap&) { return Contents(file).find("12.5") != std::string::npos; },
               "the point file replaced");
    EXPECT_EQ(ExitByCloseBox(), 0);
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, StandardTextsWalk,
    testing::Values(Texts{"CN", "另存为", "文件名称(&N)：", "保存(&S)", "取消", "您想要替换它吗", "是(&Y)", "否(&N)",
                          "文件夹", "79 字节"},
                    Texts{"EN", "Save As", "File &name:", "&Save", "Cancel", "Do you want to replace it?", "&Yes",
                          "&No", "Folder", "79 bytes"}),
    [](const testing::TestParamInfo<Texts>& info) { return std::string(info.param.language); });

}  // namespace standard_texts_walk
