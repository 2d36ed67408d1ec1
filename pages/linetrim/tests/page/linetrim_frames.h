// What the line trim page tests expect on the line and set in the simulated
// instrument: the maker's read and write requests, the point write of the
// 15-point tables, the enter read's frames, and the instrument's range
// unit, input kind and trim table.
#pragma once

#include "frames.h"
#include "sim/device_profile.h"
#include "sim/linetrim_table.h"
#include "sim/simulator.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace linetrim_test {

using basicset_test::Bytes;
using basicset_test::Frame;

// The maker's read (202) of sub-command `sub`.
inline Bytes Read(std::uint8_t sub, std::uint8_t operand = 0) { return basicset_test::Guarded({sub, operand, 0}); }

// A table write request: twenty bytes, zeros where nothing is named.
inline Bytes Write(Bytes afterPrefix) {
    Bytes b = basicset_test::Guarded(std::move(afterPrefix));
    b.resize(20, 0);
    return b;
}

// A point of a pressure or density table: the collected and calibration
// values, each followed by its unit byte, and the trailing factor.
inline Bytes PointWrite(std::uint8_t index, float collected, float calibration) {
    using basicset_test::Cat;
    using basicset_test::FloatBytes;
    Bytes b = Cat(basicset_test::Guarded({4, index, 0, 12}), FloatBytes(collected));
    b.push_back(12);
    b = Cat(b, FloatBytes(calibration));
    b.push_back(12);
    return Cat(b, FloatBytes(136.0f));
}

// Frames of the enter read.
inline const Frame kLimits{14, {}};
inline const Frame kRange{15, {}};
inline const Frame kSensor{33, {4, 4, 4, 4}};
inline const Frame kFlags{202, Read(0)};
inline const Frame kCount{202, Read(2)};
inline const Frame kInputKind{202, Read(66)};

inline void SetRangeUnit(sim::Simulator& sim, std::uint8_t unit) {
    sim.ModifyState(0, [&](sim::DeviceState& s) { sim::MutableRecord(s, "pv", 17)[2] = unit; });
}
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

}  // namespace linetrim_test
