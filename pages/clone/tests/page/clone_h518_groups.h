// The spans of the H518 block (ClonePage12, and ClonePage01 on the 73K5
// tree, one format) that each group's writer sends.
#pragma once

#include "clone_page_fixture.h"

namespace clone_h518_groups {

using clone_page_fixture::WrittenGroup;

inline const std::vector<WrittenGroup>& H518WrittenGroups() {
    static const std::vector<WrittenGroup> groups{
        // The characteristic record (its three words as their low two bytes)
        // and parameters 1 and 2.
        {"magnet characteristic", {{156, 4}, {160, 2}, {164, 2}, {168, 2}, {172, 3}, {120, 4}, {124, 4}}},
        // The sensor serial number, the unit and the range values.
        {"range", {{20, 3}, {25, 1, 45}, {28, 4}, {32, 4}}},
        // Parameters 7 to 11.
        {"second float", {{136, 4}, {140, 4}, {144, 4}, {148, 4}, {152, 4}}},
        // The point count and the first point of both series.
        {"user trim", {{204, 1}, {208, 4}, {252, 4}}},
        // Damping, display, alarm, parameters 5 and 6, the custom unit.
        {"basic settings", {{36, 4}, {176, 4}, {175, 1}, {128, 4}, {132, 4}, {296, 5}, {304, 4}, {308, 1}}},
        // Tag, descriptor, date, final assembly, message, the construction
        // record and the inspection record.
        {"information",
         {{44, 6}, {50, 12}, {86, 3}, {40, 3}, {62, 24}, {112, 7}, {180, 8}, {188, 3}, {191, 3}, {194, 8}}},
    };
    return groups;
}

}  // namespace clone_h518_groups
