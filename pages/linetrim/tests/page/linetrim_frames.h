// What the line trim page tests expect on the line and set in the simulated
// instrument: the maker's read and write requests, the point write of the
// 15-point tables, the enter read's frames, and the instrument's range
// unit, input kind and trim table; and the trim page fixture on a line
// trim page.
#pragma once

#include "frames.h"
#include "trim_page_fixture.h"

#include "linetrim/linetrim.h"
#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"
#include "sim/device_profile.h"
#include "sim/linetrim_table.h"
#include "sim/simulator.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace linetrim_test {

using page_test::Bytes;
using page_test::Frame;

// The maker's read (202) of sub-command `sub`.
inline Bytes Read(std::uint8_t sub, std::uint8_t operand = 0) { return trim_page_fixture::MakerRead(sub, operand); }

// A table write request: twenty bytes, zeros where nothing is named.
inline Bytes Write(Bytes afterPrefix) { return trim_page_fixture::TableWrite(std::move(afterPrefix)); }

// A point of a pressure or density table: the collected and calibration
// values, each followed by its unit byte, and the trailing factor.
inline Bytes PointWrite(std::uint8_t index, float collected, float calibration) {
    return trim_page_fixture::PointWrite(4, index, collected, calibration, page_test::FloatBytes(136.0f));
}

// Frames of the enter read.
inline const Frame kLimits{14, {}};
inline const Frame kRange{15, {}};
inline const Frame kSensor{33, {4, 4, 4, 4}};
inline const Frame kFlags{202, Read(0)};
inline const Frame kCount{202, Read(2)};
inline const Frame kInputKind{202, Read(66)};

using trim_page_fixture::SetRangeUnit;
inline void SetInputKind(sim::Simulator& sim, std::uint8_t kind) {
    sim.ModifyState(0, [&](sim::DeviceState& s) { sim::MutableRecord(s, "config/66", 1)[0] = kind; });
}
// A 15-point table in effect with `points`.
inline void SetTable(sim::Simulator& sim, std::vector<sim::linetrim::Point> points) {
    sim::linetrim::LineTrim t;
    t.control = 0x01;
    t.count = static_cast<std::uint8_t>(points.size());
    t.points = std::move(points);
    sim.ModifyState(0, [&](sim::DeviceState& s) { sim::linetrim::WriteLineTrim(s, t); });
}

// The line trim page's controls for the trim page fixture.
struct LineTrimIds {
    static constexpr int kReady = linetrim::kReadButton;
    static constexpr int kCount = linetrim::kPointCountCombo;
    static int Collected(int r) { return linetrim::Row(r).collected; }
    static int Calibration(int r) { return linetrim::Row(r).calibration; }
};

// A line trim page through the real host, with the table as the instrument
// keeps it.
class LineTrimFixture : public trim_page_fixture::TrimPageFixture<LineTrimIds> {
protected:
    sim::linetrim::LineTrim Device() { return sim::linetrim::ReadLineTrim(sim_.StateOf(0)); }
    // The range box keeps its state in the program's config.ini: a test
    // starts with it clear.
    void ClearRangeBox() {
        if (auto* box = dynamic_cast<CButton*>(Control(linetrim::kRangeCheck));
            box != nullptr && box->GetCheck() == BST_CHECKED) {
            ASSERT_TRUE(uitest::Click(box));
        }
    }
};

}  // namespace linetrim_test
