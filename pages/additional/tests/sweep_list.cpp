// The writes of the additional pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

// Named after the kind: the lists build as one unity target.
namespace additional_list {

// The output sensitivity coefficient: past its bounds the page's own fixed
// text.
Field Sensitivity() {
    Field field = Real(19012, 19111, 0, 60);
    field.own.push_back({page::ParseError::OutOfRange, nullptr, "错误: 输出灵敏度系数不合理!"});
    return field;
}

}  // namespace additional_list

KindList AdditionalSweepList() {
    using namespace additional_list;
    return {"additional",
            {
                {"AdditionalFuncPage01",
                 {
                     {19040,
                      {Real(19010, 19026),
                       Real(19012, 19111)}},
                 }},
                {"AdditionalFuncPage02",
                 {
                     {19040,
                      {Real(19010, 19026),
                       Real(19012, 19111)}},
                 }},
                {"AdditionalFuncPage03",
                 {
                     {19040,
                      {Real(19010, 19026)}},
                 }},
                {"AdditionalFuncPage04",
                 {
                     {19040,
                      {Real(19010, 19026),
                       Sensitivity()}},
                 }},
            }};
}

}  // namespace sweep
