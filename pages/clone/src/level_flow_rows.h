// What the level and flow clone pages (ClonePage12, 01, 11, 13) share: the
// universal commands' fields and the maker's information records as decode
// rows, the head of their blocks, and the dialog of six rows or fewer under
// three section labels.
#pragma once

#include "clone/tables.h"
#include "clone/write_driver.h"

namespace clonepage::level_flow {

using namespace tables;

// The items a page keeps of the universal commands.
struct UniversalItems {
    ItemId sensorSerial, upperSensorLimit, lowerSensorLimit, pvUnit, upperRange, lowerRange, damping,
        finalAssembly, tag, descriptor, message, date;
};

inline std::vector<DecodeRow> UniversalRows(const UniversalItems& i) {
    return {
        Plain(11, 0, 6, i.tag),                 Plain(12, 0, 24, i.message),          Plain(17, 0, 24, i.message),
        Plain(13, 0, 6, i.tag),                 Plain(13, 6, 12, i.descriptor),       Plain(13, 18, 3, i.date),
        Plain(18, 0, 6, i.tag),                 Plain(18, 6, 12, i.descriptor),       Plain(18, 18, 3, i.date),
        Plain(14, 0, 3, i.sensorSerial),        Plain(14, 4, 4, i.upperSensorLimit),  Plain(14, 8, 4, i.lowerSensorLimit),
        Plain(49, 0, 3, i.sensorSerial),        Plain(15, 2, 1, i.pvUnit),            Plain(15, 3, 4, i.upperRange),
        Plain(15, 7, 4, i.lowerRange),          Plain(15, 11, 4, i.damping),          Plain(35, 0, 1, i.pvUnit),
        Plain(44, 0, 1, i.pvUnit),              Plain(35, 1, 4, i.upperRange),        Plain(35, 5, 4, i.lowerRange),
        Plain(34, 0, 4, i.damping),             Plain(16, 0, 3, i.finalAssembly),     Plain(19, 0, 3, i.finalAssembly),
    };
}

// Where the universal fields stand in every block of these pages (the
// range unit's byte is the page's own).
inline std::vector<BlockRow> UniversalBlock(const UniversalItems& i, std::uint16_t pvUnitAt) {
    using F = Field;
    return {{20, F::U32, i.sensorSerial},    {pvUnitAt, F::Byte, i.pvUnit},     {28, F::Float, i.upperRange},
            {32, F::Float, i.lowerRange},    {36, F::Float, i.damping},         {40, F::U32, i.finalAssembly},
            {44, F::Raw, i.tag, 1, 0, 6},    {50, F::Raw, i.descriptor, 1, 0, 12}, {62, F::Raw, i.message, 1, 0, 24},
            {86, F::Raw, i.date, 1, 0, 3},   {92, F::Float, i.upperSensorLimit}, {96, F::Float, i.lowerSensorLimit}};
}

// Commands 128 and 129: reply byte k into code k of seven.
inline std::vector<DecodeRow> InformationCodeRows(ItemId codes) {
    std::vector<DecodeRow> rows;
    for (const std::uint8_t command : {128, 129})
        for (std::uint8_t k = 0; k < 7; ++k) rows.push_back(Plain(command, k, 1, codes + k));
    return rows;
}
// The seven codes in the block: 0, 1, 6, then 2 to 5.
inline std::vector<BlockRow> InformationCodeBlock(ItemId codes, std::uint16_t at) {
    return {{at, Field::Byte, codes},
            {static_cast<std::uint16_t>(at + 1), Field::Byte, codes + 1},
            {static_cast<std::uint16_t>(at + 2), Field::Byte, codes + 6},
            {static_cast<std::uint16_t>(at + 3), Field::Byte, codes + 2, 4, 1}};
}

// Commands 172 and 173: a text of 8, two dates of 3 and (`text2` >= 0) a
// second text of 8.
inline std::vector<DecodeRow> InspectionRows(ItemId text1, ItemId date1, ItemId date2, ItemId text2) {
    std::vector<DecodeRow> rows;
    for (const std::uint8_t command : {172, 173}) {
        rows.push_back(Plain(command, 0, 8, text1));
        rows.push_back(Plain(command, 8, 3, date1));
        rows.push_back(Plain(command, 11, 3, date2));
        if (text2 >= 0) rows.push_back(Plain(command, 14, 8, text2));
    }
    return rows;
}

// Alarm direction (162/163) and the four display bytes (164/165).
inline std::vector<DecodeRow> DisplayRows(ItemId alarm, ItemId display, std::uint8_t bytes) {
    std::vector<DecodeRow> rows{Plain(162, 0, 1, alarm), Plain(163, 0, 1, alarm)};
    for (const std::uint8_t command : {164, 165})
        for (std::uint8_t k = 0; k < bytes; ++k) rows.push_back(Plain(command, k, 1, display + k));
    return rows;
}

// Commands 239 (read) and 238 (its write's echo, the guard first): text of
// five, factor, and (`option` >= 0) the option byte.
inline std::vector<DecodeRow> CustomUnitRows(ItemId text, ItemId factor, ItemId option) {
    std::vector<DecodeRow> rows{Plain(239, 1, 5, text), Plain(239, 6, 4, factor), Plain(238, 2, 5, text),
                                Plain(238, 7, 4, factor)};
    if (option >= 0) {
        rows.push_back(Plain(239, 10, 1, option));
        rows.push_back(Plain(238, 11, 1, option));
    }
    return rows;
}

// The identification read (202 selector 255): byte 1 (twice, where the page
// keeps it twice) and byte 3.
inline std::vector<DecodeRow> IdentificationRows(ItemId byte1, ItemId extra, ItemId byte3) {
    std::vector<DecodeRow> rows{Byte(202, 0xFF, 1, byte1), Byte(202, 0xFF, 3, byte3)};
    if (extra >= 0) rows.push_back(Byte(202, 0xFF, 1, extra));
    return rows;
}

// 202 rows and their 201 echoes (every field two bytes later).
inline void WithEchoes(std::vector<DecodeRow>& rows, const std::vector<DecodeRow>& config) {
    rows.insert(rows.end(), config.begin(), config.end());
    for (const DecodeRow& r : config) rows.push_back(Echo(201, r));
}

// The parameter sets of a command-144 reply of one selector (at data byte
// 0): `pairs` pairs of a code and a float from data byte 2 into items
// `item`, `item` + 1, ...
inline void ParameterSetRows(std::vector<DecodeRow>& rows, int selector, ItemId item, int pairs) {
    for (int k = 0; k < pairs; ++k) {
        const auto at = static_cast<std::uint8_t>(2 + 5 * k);
        rows.push_back(Byte(144, selector, at, item + 2 * k));
        rows.push_back(Value(144, selector, static_cast<std::uint8_t>(at + 1), item + 2 * k + 1));
    }
}

inline ReadStep Table(std::uint8_t selector, Bound loop = Fixed(1)) { return {202, 5, selector, 0, 0, loop}; }
// Command 144 with the selector as its one request byte.
inline ReadStep Parameter(std::uint8_t selector) {
    ReadStep s{144, 1, selector};
    s.selectorOnly = true;
    return s;
}
// A group written by one program, whatever the block holds.
inline WriteGroup Written(WriteProgram program) { return WriteGroup{{WriteStage{-1, 0, std::move(program), {}}}}; }

inline ReadProgram Reads(std::vector<ReadStep> steps) { return ReadProgram{std::move(steps), -1, 0, 0}; }

}  // namespace clonepage::level_flow
