// The pages' templates: a title, a rule under it, rows of labelled controls
// in one or two columns, rules between groups, Read and Write at the foot,
// and the hidden enter-failure pair.  Positions are in dialog units.
#pragma once

#include "platform/ui/dialog.h"

#include <vector>

namespace information::layout {

// A control placed in a row: column 0 starts at the left margin, column 1
// in the middle of the page.
struct Item {
    ControlTemplate control;
    int column = 0;
};

struct DatePart {
    int edit;
    int suffix;
    const char* text;
};

class Grid {
public:
    Grid(UINT dialogId, int width, int height, int title, int rule);

    Item Label(int id, const char* caption, int column = 0) const;
    Item Edit(int id, int width, DWORD style, int column = 0) const;
    Item Combo(int id, int width, int column = 0) const;
    Item Value(int id, int width, int column = 0) const;  // a static showing a value
    Item Note(int id, const char* text, int width) const;
    std::vector<Item> DateParts(DatePart year, DatePart month, DatePart day, DWORD style) const;
    // The width of a field after a label in a two-column row: `wanted`, or
    // less where the page is too narrow for it to end within its column on
    // either side.
    int FieldWidth(int wanted) const;

    // Lays the items out left to right on the next row.
    void Row(const std::vector<Item>& items);
    void Rule(int id);
    // Read (and Write unless 0) at the foot, right-aligned.
    void Buttons(int read, const char* readText, int write, const char* writeText);
    void EnterFailure(int note, int button);
    DialogTemplate Template() const { return t_; }

private:
    DialogTemplate t_;
    int y_;
};

// Every control but those in `except` (what a failed enter hides).
std::vector<int> PageControls(const DialogTemplate& t, const std::vector<int>& except);
// The text statics (not the rules): drawn on the page background.
std::vector<int> Statics(const DialogTemplate& t);

}  // namespace information::layout
