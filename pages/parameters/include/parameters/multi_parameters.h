// The multi-parameter page without its window: which edit, radio, check box
// and combo carries which field of which parameter record (all as tables),
// the page's items and decoders, the read of every record group and the
// write of what the user changed.
#pragma once

#include "common/device_data.h"
#include "common/host_link.h"
#include "parameters/work_mode.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace parameters {

inline constexpr int kValueEdits = 20;
inline constexpr int kTableRows = 5;

// The twenty value edits, in the order of the page's items.
inline constexpr std::array<int, kValueEdits> kValueEditIds{19071, 19072, 19007, 19011, 19050, 19014, 19010,
                                                            19017, 19013, 19015, 19008, 19009, 19012, 19016,
                                                            19073, 19084, 19088, 19085, 19086, 19087};
int ValueEditIndex(int editId);   // -1 for an id not in the list

// A record of floats: the edits of float A, B and C (0: the float is 0.0;
// kConstantOne: 1.0, and the instrument's value there is not shown).
inline constexpr int kConstantOne = -1;
struct FloatGroup {
    std::uint8_t selector;
    std::array<int, 3> edits;
};
// In the order the write sends them.
inline constexpr std::array<FloatGroup, 9> kFloatGroups{{{0, {19007, 19011, 0}},
                                                         {1, {19071, 19072, 0}},
                                                         {2, {19010, 19050, 19014}},
                                                         {3, {kConstantOne, 19017, 19013}},
                                                         {4, {19015, 19008, 19009}},
                                                         {5, {19012, 19016, 0}},
                                                         {35, {19086, 19087, 0}},
                                                         {36, {19073, 19084, 0}},
                                                         {37, {19088, 19085, 0}}}};

// A five-row table: its row selector, count selector, combo and two columns.
struct RowTable {
    std::uint8_t rowSelector;
    std::uint8_t countSelector;
    int combo;
    std::array<int, kTableRows> first;
    std::array<int, kTableRows> second;
};
inline constexpr RowTable kDensityTable{6, 32, 19019, {19051, 19052, 19055, 19056, 19057},
                                        {19058, 19059, 19060, 19061, 19062}};
inline constexpr RowTable kDischargeTable{7, 33, 19032, {19053, 19054, 19063, 19064, 19065},
                                          {19066, 19067, 19068, 19069, 19070}};

// Selector 34: the flow unit, the medium, the two sources and seven options.
inline constexpr std::uint8_t kFlagsSelector = 34;
inline constexpr int kFlowUnitCombo = 19018;
inline constexpr std::array<CodeRadio, 5> kMediumRadios{{{0, 19105, "液体", "liquid"},
                                                         {1, 19106, "压缩气体", "compressed_gas"},
                                                         {2, 19110, "蒸汽(P.T.)", "steam"},
                                                         {4, 19111, "饱和蒸汽(P)", "saturated_steam_p"},
                                                         {3, 19112, "饱和蒸汽(T)", "saturated_steam_t"}}};
inline constexpr std::uint8_t kMediumLiquid = 0;
inline constexpr int kPressureMeasured = 19115, kPressureManual = 19116;
inline constexpr int kTemperatureMeasured = 19114, kTemperatureManual = 19113;
inline constexpr std::uint8_t kPressureMeasuredBits = 0x10, kTemperatureMeasuredBits = 0x01;
// The option check boxes and the record byte each one is sent in.
struct OptionCheck {
    int check;
    std::uint8_t at;
};
inline constexpr std::array<OptionCheck, 7> kOptionChecks{
    {{19098, 6}, {19099, 7}, {19100, 8}, {19101, 9}, {19147, 11}, {19148, 12}, {19149, 10}}};

page::CodeTextTable DesignFlowUnitTable();
page::CodeTextTable PointCountTable();

class MultiParameterData : public page::CDeviceData {
public:
    MultiParameterData();
    page::CHartEnumItem WorkMode{1};
    page::CHartEnumItem DensityCount{1};
    page::CHartEnumItem DischargeCount{1};
    page::CHartEnumItem FlowUnit{1};
    page::CHartEnumItem Medium{1};
    page::CHartEnumItem TemperatureSource = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem PressureSource = page::CHartEnumItem::Unsigned(1);
    std::array<page::CHartEnumItem, kOptionChecks.size()> Options{};   // in kOptionChecks order
    std::array<page::CHartItem, kValueEdits> Values{};                // in kValueEditIds order
    std::array<page::CHartItem, kTableRows> DensityFirst{}, DensitySecond{};
    std::array<page::CHartItem, kTableRows> DischargeFirst{}, DischargeSecond{};

    // One read a group: the selector, its index byte and the items it fills.
    struct ReadGroup {
        std::uint8_t selector;
        std::uint8_t index;
        std::vector<const page::CHartItem*> items;
    };
    const std::vector<ReadGroup>& ReadGroups() const { return readGroups_; }

private:
    std::vector<ReadGroup> readGroups_;
};

// Every group (force) or the groups with an unread item; 1 when every read
// was answered.
int ReadMultiParameters(MultiParameterData& data, page::HostLink& link, bool force);

// What a write sends, decided on the UI thread from the controls.
struct FloatRecordWrite {
    std::uint8_t selector;
    float a, b, c;
};
struct TableWrite {
    std::vector<std::pair<float, float>> rows;   // the rows below the count, in order
    std::uint8_t count = 0;
};
struct MultiWrite {
    std::optional<std::uint8_t> workMode;
    std::optional<std::array<std::uint8_t, 10>> flags;   // record bytes 3 to 12 of selector 34
    std::vector<FloatRecordWrite> floats;
    std::optional<TableWrite> density;
    std::optional<TableWrite> discharge;
};
// The work mode (with 1, 14 and 15 after it), the flags, the float groups,
// then each table's rows and its count followed by a pause of `pauseMs`.
int WriteMultiParameters(page::HostLink& link, const MultiWrite& write, const std::function<void(int)>& pause);
inline constexpr int kCountPauseMs = 1000;

// Command 143 with the guard prefix: the totaliser back to 0.
int ResetTotaliser(page::HostLink& link);

}  // namespace parameters
