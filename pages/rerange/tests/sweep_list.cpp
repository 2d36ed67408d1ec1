// The writes of the rerange pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

// Named after the kind: the lists build as one unity target.
namespace rerange_list {

// The sensor serial number: past its bounds the page's own text.
Field Serial() {
    Field field = Integer(15004, 15017, 0, 16777215);
    field.own.push_back({page::ParseError::OutOfRange, "err_snsr_sn_out_range"});
    return field;
}

// The same on the pages whose serial refusal is a fixed Chinese text in
// either language.
Field FixedTextSerial() {
    Field field = Integer(15004, 15017, 0, 16777215);
    field.own.push_back({page::ParseError::OutOfRange, nullptr, "错误: 传感器序列号超限!范围(0 ~ 16777215)"});
    return field;
}

// A temperature limit: emptied, the page's own fixed text naming it.
Field TempLimit(int edit, int label, const char* emptyText) {
    Field field = Real(edit, label);
    field.own.push_back({page::ParseError::Empty, nullptr, emptyText});
    return field;
}

}  // namespace rerange_list

KindList RerangeSweepList() {
    using namespace rerange_list;
    return {"rerange",
            {
                {"RerangePage02",
                 {
                     {15003,
                      {Serial(),
                       Real(15006, 15019),
                       Real(15007, 15020),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage03",
                 {
                     {15003,
                      {Serial(),
                       Real(15006, 15019),
                       Real(15007, 15020),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage04",
                 {
                     {15003,
                      {Serial(),
                       Real(15006, 15019),
                       Real(15007, 15020),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage05",
                 {
                     {15003,
                      {Serial(),
                       Real(15006, 15019),
                       Real(15007, 15020),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage06",
                 {
                     {15003,
                      {Serial(),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage07",
                 {
                     {15003,
                      {Serial(),
                       Real(15006, 15019),
                       Real(15007, 15020),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage08",
                 {
                     {15003,
                      {Serial(),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage09",
                 {
                     {15003,
                      {Serial(),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage10",
                 {
                     {15003,
                      {FixedTextSerial(),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage11",
                 {
                     {15003,
                      {Serial(),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage12",
                 {
                     {15003,
                      {FixedTextSerial(),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage13",
                 {
                     {15003,
                      {FixedTextSerial(),
                       Real(15006, 15019),
                       Real(15007, 15020),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"TempRangePage01",
                 {
                     {2049,
                      {TempLimit(2046, 2051, "错误: 温度表量程下限不能为空!"),
                       TempLimit(2047, 2052, "错误: 温度表量程上限不能为空!")}},
                 }},
            }};
}

}  // namespace sweep
