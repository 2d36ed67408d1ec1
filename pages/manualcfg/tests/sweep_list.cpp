// The writes of the manualcfg pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

// Named after the kind: the lists build as one unity target.
namespace manualcfg_list {

// The excitation current typed in mA: emptied or past the front end's
// bounds, the family's own texts.
Field Current(double low, double high) {
    Field field = OwnEmpty(Real(2014, 2027, low, high), "err_input_excit_curr");
    field.own.push_back({page::ParseError::OutOfRange, "err_excit_curr_out_range"});
    return field;
}

// The same on the pages whose texts are fixed Chinese in either language.
Field FixedTextCurrent() {
    Field field = Real(2014, 2027, 0.1, 2.0);
    field.own.push_back({page::ParseError::Empty, "err_input_excit_curr", "错误: 激励电流值不能为空!"});
    field.own.push_back({page::ParseError::OutOfRange, "err_excit_curr_out_range", "错误: 激励电流值超出范围!"});
    return field;
}

// A count of the density page past its bounds: the page's own fixed text
// naming the field as its label does.
Field CountPast(Field field, const char* text) {
    field.own.push_back({page::ParseError::OutOfRange, nullptr, text});
    return field;
}

}  // namespace manualcfg_list

KindList ManualcfgSweepList() {
    using namespace manualcfg_list;
    return {"manualcfg",
            {
                {"DensitySnsrConfigPage01",
                 {
                     {2058,
                      {Real(2048, 2067),
                       Real(2049, 2068),
                       Real(2051, 2071),
                       Real(2052, 2072),
                       CountPast(Integer(2053, 2074, 1, 20), "错误: \"输入取中\"范围超限!"),
                       CountPast(Integer(2054, 2075, 1, 20), "错误: \"输出平均\"范围超限!"),
                       Real(2055, 2077),
                       CountPast(Integer(2056, 2078, 0, 10), "错误: \"时间限制值\"范围超限!")}},
                 }},
                {"SnsrConfigPage01", {}},
                {"SnsrManuConfigPage01", {}},
                {"SnsrManuConfigPage02",
                 {
                     {2017,
                      {Current(0.1, 2.0)}},
                 }},
                {"SnsrManuConfigPage03", {}},
                {"SnsrManuConfigPage04",
                 {
                     {2017,
                      {Current(0.09, 0.7)}},
                 }},
                {"SnsrManuConfigPage05",
                 {
                     {2017,
                      {Current(0.1, 2.0)}},
                 }},
                {"SnsrManuConfigPage06",
                 {
                     {2017,
                      {FixedTextCurrent()}},
                 }},
                {"SnsrManuConfigPage07",
                 {
                     {2017,
                      {FixedTextCurrent()}},
                 }},
                {"SnsrManuConfigPage08", {}},
                {"SnsrManuConfigPage09",
                 {
                     {2017,
                      {Real(2014, 2027, 0.1, 2.0)}},
                 }},
            }};
}

}  // namespace sweep
