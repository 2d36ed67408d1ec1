// What the parameter and 73K5 page tests do alike on top of the basic
// settings pages' fixture: the parameter-record frames, radio states, a
// button pressed with the boxes it raises answered, and a second entry.
#pragma once

#include "page_fixture.h"
#include "screen_check.h"

#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"

#include <functional>
#include <string>
#include <vector>

namespace record_test {

using namespace page_test;

inline Frame Rd(std::uint8_t selector, std::uint8_t index) { return {204, Guarded({selector, index, 0})}; }
inline Frame Rec(std::uint8_t selector, std::uint8_t index, float a, float b = 0.0f, float c = 0.0f) {
    Bytes d{selector, index, 0, 0};
    d = Cat(d, FloatBytes(a));
    d.push_back(0);
    d = Cat(d, FloatBytes(b));
    d.push_back(0);
    d = Cat(d, FloatBytes(c));
    return {203, Guarded(d)};
}
// A record of single bytes from the index byte on, zeros after them.
inline Frame ByteRec(std::uint8_t selector, Bytes fromIndex) {
    Bytes d{selector};
    d = Cat(d, fromIndex);
    d.resize(18, 0);
    return {203, Guarded(d)};
}
inline Frame E(std::uint8_t command) { return {command, {}}; }

class RecordPageFixture : public PageFixture {
protected:
    // Opens `plugin` against `profile`, lets `prepare` change the instrument,
    // enters and waits until `shown` is shown (and, for a page whose controls
    // show before its enter job ends, until `entered` holds); the enter's
    // frames are kept.
    void OpenAndEnter(const PageSetup& setup, int shown, const std::function<void(sim::DeviceState&)>& prepare = {},
                      const std::function<bool()>& entered = {}) {
        Open(setup, [&](sim::Simulator& sim) {
            if (prepare) sim.ModifyState(0, prepare);
        });
        Enter();
        const bool ok = WaitFor([&] {
            return Page() != nullptr && uitest::IsShown(Control(shown)) && (!entered || entered());
        });
        Settle();
        ASSERT_TRUE(ok);
        enterFrames_ = ReadFrames();
    }
    void ReEnter() {
        pages_.OnMenuItemChosen(korvane::kSelectRoot);
        Enter();
        Settle();
    }
    // Types `text` as a user does (an empty text empties the field with a
    // key, so the edit counts as changed).
    bool TypeAsUser(int id, std::string_view text) { return Type(id, text) && Text(id) == text; }
    bool Checked(int id) {
        auto* b = dynamic_cast<CButton*>(Control(id));
        return b != nullptr && b->GetCheck() == BST_CHECKED;
    }
    void Press(int id, int answer = IDYES) {
        answer_ = answer;
        ClearBoxes();
        ClickAndSettle(id);
    }
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> t;
        for (const Box& b : Boxes()) t.push_back(b.text);
        return t;
    }
    std::vector<Frame> enterFrames_;
};

}  // namespace record_test
