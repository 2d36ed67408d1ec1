// The writes of the information pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds, or the
// characters of a packed text).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

// Named after the kind: the lists build as one unity target.
namespace information_list {

// The final assembly number: past its bounds the page's own text.
Field FinalAssembly() {
    Field field = Integer(8032, 8040, 0, 16777215);
    field.own.push_back({page::ParseError::OutOfRange, "err_final_assembly_number"});
    return field;
}

// The pages whose date and final assembly texts are fixed Chinese in either
// language.
Field FixedTextFinalAssembly() {
    Field field = Integer(8032, 8040, 0, 16777215);
    field.own.push_back({page::ParseError::OutOfRange, nullptr, "错误: 装配代码超限!"});
    return field;
}

Field FixedText(Field field, const char* text) {
    for (const page::ParseError error : {page::ParseError::Empty, page::ParseError::NotANumber, page::ParseError::OutOfRange})
        field.own.push_back({error, nullptr, text});
    return field;
}

// The packed texts every information page writes: tag, descriptor, message.
Field Tag() { return PackedText(8031, 8039, 8); }
Field Descriptor() { return PackedText(8034, 8042, 16); }
Field Message() { return PackedText(8035, 8043, 32); }

constexpr const char* kYearText = "错误: 年份数据输入不合理!";
constexpr const char* kMonthText = "错误: 月份数据输入不合理!";
constexpr const char* kDayText = "错误: 日期数据输入不合理!";

}  // namespace information_list

KindList InformationSweepList() {
    using namespace information_list;
    return {"information",
            {
                {"InformationPage01",
                 {
                     {8037,
                      {Tag(), Descriptor(), Message(), FinalAssembly(),
                       Own(Integer(8033, 8041, 1900, 2155), "err_input_year"),
                       Own(Integer(8071, 8041, 1, 12), "err_input_month"),
                       Own(Integer(8072, 8041, 1, 31), "err_input_day"),
                       Own(Integer(8081, 8058, 2000, 2255), "err_input_year_2000"),
                       Own(Integer(8082, 8058, 1, 12), "err_input_month"),
                       Own(Integer(8083, 8058, 1, 31), "err_input_day"),
                       Own(Integer(8084, 8060, 2000, 2255), "err_input_year_2000"),
                       Own(Integer(8085, 8060, 1, 12), "err_input_month"),
                       Own(Integer(8086, 8060, 1, 31), "err_input_day")}},
                 }},
                {"InformationPage02",
                 {
                     {8037,
                      {Tag(), Descriptor(), Message(), FinalAssembly(),
                       Own(Integer(8033, 8041, 1900, 2155), "err_input_year"),
                       Own(Integer(8071, 8041, 1, 12), "err_input_month"),
                       Own(Integer(8072, 8041, 1, 31), "err_input_day"),
                       Own(Integer(8081, 8058, 2000, 2255), "err_input_year_2000"),
                       Own(Integer(8082, 8058, 1, 12), "err_input_month"),
                       Own(Integer(8083, 8058, 1, 31), "err_input_day"),
                       Own(Integer(8084, 8060, 2000, 2255), "err_input_year_2000"),
                       Own(Integer(8085, 8060, 1, 12), "err_input_month"),
                       Own(Integer(8086, 8060, 1, 31), "err_input_day")}},
                 }},
                {"InformationPage03",
                 {
                     {8037,
                      {Tag(), Descriptor(), Message(), FinalAssembly(),
                       Own(Integer(8033, 8041, 1900, 2155), "err_input_year"),
                       Own(Integer(8071, 8041, 1, 12), "err_input_month"),
                       Own(Integer(8072, 8041, 1, 31), "err_input_day")}},
                 }},
                {"InformationPage04",
                 {
                     {8037,
                      {Tag(), Descriptor(), Message(), FixedTextFinalAssembly(),
                       FixedText(Integer(8033, 8041, 1900, 2155), kYearText),
                       FixedText(Integer(8071, 8041, 1, 12), kMonthText),
                       FixedText(Integer(8072, 8041, 1, 31), kDayText),
                       FixedText(Integer(8084, 8079, 1900, 2155), kYearText),
                       FixedText(Integer(8085, 8079, 1, 12), kMonthText),
                       FixedText(Integer(8089, 8079, 1, 31), kDayText),
                       FixedText(Integer(8091, 8080, 1900, 2155), kYearText),
                       FixedText(Integer(8092, 8080, 1, 12), kMonthText),
                       FixedText(Integer(8095, 8080, 1, 31), kDayText)}},
                 }},
                {"InformationPage05",
                 {
                     {8037,
                      {Tag(), Descriptor(), Message(), FinalAssembly(),
                       Own(Integer(8033, 8041, 1900, 2155), "err_input_year"),
                       Own(Integer(8071, 8041, 1, 12), "err_input_month"),
                       Own(Integer(8072, 8041, 1, 31), "err_input_day")}},
                 }},
                {"NormalInformationPage01", {}},
                {"NormalSettingPage01",
                 {
                     {15003,
                      {Tag(), Descriptor(), Message(), FixedTextFinalAssembly(),
                       FixedText(Integer(8033, 8041, 1900, 2155), kYearText),
                       FixedText(Integer(8036, 8041, 1, 12), kMonthText),
                       FixedText(Integer(8037, 8041, 1, 31), kDayText),
                       Real(15008, 15022),
                       Real(15009, 15023),
                       Real(12003, 12030)}},
                 }},
            }};
}

}  // namespace sweep
