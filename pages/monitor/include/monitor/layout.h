// Building a monitor dialog from its rows: each row a label, a value field
// and a unit (or a selection box in place of the label) in a left and a
// right block.
#pragma once

#include "monitor/monitor_dlg.h"

#include <optional>
#include <vector>

namespace monitor {

struct Cell {
    int label;  // a static, or a selection box when `combo`
    int value;
    int unit;   // 0: none
    const char* labelText = "";
    const char* unitText = "";
    bool combo = false;
    bool hidden = false;
};

struct Block {
    int labelX, valueX, unitX;
    int labelWidth = 68, valueWidth = 82, unitWidth = 52;
};

struct Row {
    int y;
    std::optional<Cell> left;
    std::optional<Cell> right;
};

struct Layout {
    int width, height;
    Block left, right;
    std::vector<Row> rows;
    int note, noteX, noteY, noteWidth, noteHeight;
    int reEnter, reEnterX, reEnterY, reEnterWidth, reEnterHeight;
    int graphX = 25, graphWidth = 503, graphHeight = 172;
};

DialogTemplate MakeDialog(const Layout& layout);
// Every label, value and unit of the rows (the page's value controls).
std::vector<int> PageControls(const Layout& layout);
// The labels and units (statics painted on the page colour).
std::vector<int> Labels(const Layout& layout);

// A page spec from its variant, layout and texts; `except` are left out of
// the controls a failed entry hides.
PageSpec MakeSpec(const Variant& v, const Layout& l, std::vector<ControlText> texts,
                  std::vector<int> except = {});

// The face of the pages that make their own fonts (SimSun), and the weight
// of their value font.
inline constexpr const char* kPageFace = "宋体";
inline constexpr int kValueWeight = 500;

inline constexpr const char* kEnterFailedText = "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.";

}  // namespace monitor
