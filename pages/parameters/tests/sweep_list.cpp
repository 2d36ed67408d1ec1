// The writes of the parameters pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

// Named after the kind: the lists build as one unity target.
namespace parameters_list {

// The liquefaction temperature: past its bounds the page's own fixed text,
// which names them.
Field LiquefactionTemperature() {
    Field field = Real(19063, 19094, 0, 40);
    field.own.push_back({page::ParseError::OutOfRange, nullptr, "错误：液化温度范围不合理！(范围: 大于 0 degC，不大于 40.0 degC)"});
    return field;
}

}  // namespace parameters_list

KindList ParametersSweepList() {
    using namespace parameters_list;
    return {"parameters",
            {
                {"DrynessCompensatePage01",
                 {
                     {19068,
                      {LiquefactionTemperature()}},
                 }},
                {"MultiParametersPage01",
                 {
                     {15003,
                      {Real(19071, 19020),
                       Real(19072, 19021),
                       Real(19007, 19022),
                       Real(19011, 19024),
                       Real(19050, 19025),
                       Real(19014, 19026),
                       Real(19010, 19027),
                       Real(19017, 19028),
                       Real(19013, 19029),
                       Real(19015, 19030),
                       Real(19008, 19031),
                       Real(19009, 19108),
                       Real(19012, 19109),
                       Real(19016, 19118),
                       Real(19053, 19031),
                       Real(19066, 19031),
                       Real(19054, 19108),
                       Real(19067, 19108),
                       Real(19063, 19108),
                       Real(19068, 19108),
                       Real(19064, 19109),
                       Real(19069, 19109),
                       Real(19065, 19118),
                       Real(19070, 19118),
                       Real(19073, 19150),
                       Real(19084, 19151),
                       Real(19088, 19153),
                       Real(19085, 19154),
                       Real(19086, 19156),
                       Real(19087, 19157)}},
                 }},
                {"PFCorrectFactorPage01", {}},
                {"TFCorrectFactorPage01", {}},
                {"WorkModePage01", {}},
            }};
}

}  // namespace sweep
