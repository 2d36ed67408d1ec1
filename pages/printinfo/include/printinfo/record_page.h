// The printed verification record: one page drawn on any CDC (the preview,
// the printer, an image) from what the page holds when it is drawn.  The
// page grid follows the size of the drawing surface: ux = W / 100 and
// uy = H / 100 as single-precision units (a position k ux is trunc(k x ux)),
// the data table in whole units U = trunc(ux) and V = trunc(uy).
#pragma once

#include "printinfo/ids.h"
#include "printinfo/points.h"
#include "printinfo/record_fields.h"

#include <array>
#include <string>

class CDC;

namespace printinfo {

struct LocalDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
// The date line's clock: the local time now.
LocalDateTime LocalNow();

// Everything the record page shows, taken when it is drawn.
struct RecordPage {
    RecordLines lines;              // from config.ini, read at drawing time
    double verdictAccuracy = 0.0;   // likewise
    std::string productSn, sensorLimit, range, transferFunction, damping;   // the device lines' values
    std::string rangeUnit;
    int travel = 0;                 // the lists at drawing time (none selected: 0)
    int count = 0;
    ValidatedPoints points;         // the last validation
    // The point rows' cell texts, rows 1-6 by column.
    std::array<std::array<std::string, kMaxPoints>, kColumnCount> cells;
    LocalDateTime now;
};

// The hysteresis line of the record (travel up and down).
std::string HysteresisLine(double hysteresis, const std::string& unit);

void DrawRecordPage(CDC& dc, const RecordPage& page);

// The grid of a page of W x H device units.
struct PageGrid {
    float ux = 0, uy = 0;
    int U = 0, V = 0;
    int X(double k) const;   // trunc(k x ux)
    int Y(double k) const;   // trunc(k x uy)
};
PageGrid GridOf(int width, int height);
// Point k of an error curve: the percentage across, the clipped error up.
struct CurvePoint {
    int x = 0, y = 0;
};
CurvePoint CurvePointAt(const PageGrid& grid, double percent, float plot, float accuracy);

}  // namespace printinfo
