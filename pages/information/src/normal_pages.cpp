// The universal settings and information pages: what every HART instrument
// answers through the universal commands, whatever its maker.  Their items
// stay read when the host invalidates the pages; each failed command reports
// itself through SendCommandShowError.
#include "information/layout.h"
#include "information/pages.h"
#include "platform/text_key.h"

#include <memory>

namespace information {

// This file's own names, apart from the other files' (a unity build compiles
// several of them as one unit).
namespace normal_pages {

using layout::Grid;

// The sensor limits unit and the range unit show as unit texts.
void AttachUnitTables(page::CDeviceData& d) {
    // Both pages in this file use this function as their prepareData.
    const page::CodeTextTable units = RangeUnits().chinese;
    d.SensorLimitUnit.SetTable(units);
    d.RangeUnit.SetTable(units);
}

// The failure note and its button have the same numbers on both pages of this file; the other
// constants are the settings page's alone.
enum : int {
    kSettingsTitle = 15011, kSettingsRule = 15012, kSettingsRead = 15002, kSettingsWrite = 15003,
    kNote = 24026, kReEnter = 24025,
};

PageSpec MakeNormalSetting() {
    // The ids taken from here have to match the numbers given to the grid below, or a table or
    // limit would go to a control the dialog does not have.
    const SettingsIds& s = kSettingsIds;
    Variant v;
    v.pageId = "NormalSettingPage01";
    v.pageIdCaption = "提示";
    v.title = kSettingsTitle;
    v.referenceRule = kSettingsRule;
    v.readButton = kSettingsRead;
    v.writeButton = kSettingsWrite;
    v.enterFailedNote = kNote;
    v.reEnterButton = kReEnter;
    // On the information pages 8036 and 8037 are the read and write buttons. Here they are the
    // month and day edits, so the variant has to be told.
    v.ids.month = 8036;
    v.ids.day = 8037;
    v.messages = CompiledMessages();
    v.combos = {{8030, &PollingAddresses()}, {s.rangeUnit, &RangeUnits()}, {s.transferFunction, &TransferFunctions()}};
    v.textLimits = {{8031, 8}, {8034, 16}, {8035, 32}, {s.sensorSerial, 8}, {8033, 4}, {8036, 2}, {8037, 2}};
    // This page's own automatic form: the value itself is compared and
    // formatted, zero included.
    v.numberForm.autoStyle = page::AutoFormStyle::Plain;
    // Edits only, the read-only sensor fields 15004 to 15007 included; the three combos are left
    // out.
    v.cursorEdits = {8031, 8032, 8033, 8036, 8037, 8034, 8035, 15004, 15005, 15006, 15007, 15008, 15009, 12003};
    v.rangeUnitCombo = s.rangeUnit;
    v.invalidates = false;
    // No decoder of 1 or 44: the unit change reads the range back with 15.
    v.ignoredCommands = {1, 2, 33, 44, 49};
    v.run = RunSettingsJob;
    v.show = ShowSettings;
    v.prepareData = AttachUnitTables;

    // The height is nearly used up. Nineteen rows and four rules bring the running height from 36
    // to 410, and the buttons stand at 419. One more row would push them to 434, and with their
    // height of 15 they would pass the bottom edge at 446.
    Grid g(18000, 566, 446, kSettingsTitle, kSettingsRule);
    g.Row({g.Note(15028, "仪表信息:", 200)});
    g.Row({g.Label(8038, "短地址:"), g.Combo(8030, 60), g.Note(18001, "短地址不为0时, 回路电流固定为4mA.", 260)});
    g.Row({g.Label(8039, "工位号:"), g.Edit(8031, 100, ES_UPPERCASE)});
    g.Row({g.Label(8040, "装配代码:"), g.Edit(8032, 100, ES_NUMBER), g.Note(18004, "范围: 0~16777215.", 160)});
    g.Row({g.Label(8042, "描述符:"), g.Edit(8034, 160, ES_UPPERCASE)});
    std::vector<layout::Item> date{g.Label(8041, "日期:")};
    // The date is built as on the information pages, but with this page's own suffix ids and
    // centred digits.
    for (const auto& c : g.DateParts({8033, 18000, "年"}, {8036, 18002, "月"}, {8037, 18003, "日"}, ES_NUMBER | ES_CENTER))
        date.push_back(c);
    g.Row(date);
    g.Row({g.Label(8043, "消息:"), g.Edit(8035, 260, ES_UPPERCASE)});
    g.Rule(15026);
    g.Row({g.Note(15014, "传感器量程:", 200)});
    // The sensor's serial number, unit and limits are shown in read-only edits: the user can
    // select and copy them but not type.
    g.Row({g.Label(15017, "传感器序列号:"), g.Edit(15004, 100, ES_READONLY | ES_NUMBER),
           g.Note(18005, "范围: 0~16777215.", 160)});
    g.Row({g.Label(15018, "传感器量程单位:"), g.Edit(15005, 100, ES_READONLY)});
    g.Row({g.Label(15019, "传感器量程下限:"), g.Edit(15006, 100, ES_READONLY)});
    g.Row({g.Label(15020, "传感器量程上限:"), g.Edit(15007, 100, ES_READONLY)});
    g.Rule(15013);
    g.Row({g.Note(15015, "变送器量程:", 200)});
    g.Row({g.Label(15021, "量程单位:"), g.Combo(15010, 100)});
    // The note ties the lower range value to the 4 mA end of the current loop; the next row does
    // the same for 20 mA.
    g.Row({g.Label(15022, "量程下限:"), g.Edit(15008, 100, 0), g.Note(15024, "=  4 mA", 60)});
    g.Row({g.Label(15023, "量程上限:"), g.Edit(15009, 100, 0), g.Note(15025, "=  20 mA", 60)});
    g.Rule(15016);
    g.Row({g.Note(15027, "输出特性:", 200)});
    g.Row({g.Label(12030, "阻尼:"), g.Edit(12003, 100, 0), g.Note(12043, "s", 20)});
    g.Row({g.Label(12032, "电流输出特性:"), g.Combo(12015, 100)});
    g.Rule(15029);
    g.Buttons(kSettingsRead, "读取", kSettingsWrite, "写入");
    // Comes before the template is taken below, so the hidden controls are part of the dialog,
    // though PageControls then leaves them out.
    g.EnterFailure(kNote, kReEnter);

    PageSpec spec;
    spec.dialog = g.Template();
    // Reads the title and rule ids from v, so it has to stay ahead of the move into KeepVariant.
    v.pageControls = layout::PageControls(spec.dialog, {v.title, v.referenceRule, kNote, kReEnter});
    spec.labelControls = layout::Statics(spec.dialog);
    spec.cursor = kFourArrowCursor;
    spec.builtInTexts = CompiledTexts();
    // The notes 15024, 15025 and 12043 have no entry: they hold only symbols and units, which need
    // no translation.
    spec.texts = {{15028, TEXT_KEY("informations")}, {8038, TEXT_KEY("short_addr")},
                  {18001, TEXT_KEY("note_short_addr"), false}, {8039, TEXT_KEY("tag")},
                  {8040, TEXT_KEY("final_assembly_number")}, {18004, TEXT_KEY("range0_16777215"), false},
                  {8042, TEXT_KEY("descriptor")}, {8041, TEXT_KEY("date")}, {18000, TEXT_KEY("years"), false},
                  {18002, TEXT_KEY("months"), false}, {18003, TEXT_KEY("dates"), false}, {8043, TEXT_KEY("message")},
                  {15014, TEXT_KEY("snsr_range")}, {15017, TEXT_KEY("sensor_serial_number")},
                  {18005, TEXT_KEY("range0_16777215"), false}, {15018, TEXT_KEY("pv_sensor_unit")},
                  {15019, TEXT_KEY("pv_lsl")}, {15020, TEXT_KEY("pv_usl")}, {15015, TEXT_KEY("pv_range_set")},
                  {15021, TEXT_KEY("pv_range_units")}, {15022, TEXT_KEY("pv_lrv")}, {15023, TEXT_KEY("pv_urv")},
                  {15027, TEXT_KEY("output_set")}, {12030, TEXT_KEY("pv_damp")},
                  {12032, TEXT_KEY("transfer_function")}, {kSettingsRead, TEXT_KEY("read"), false},
                  {kSettingsWrite, TEXT_KEY("write"), false}, {kNote, TEXT_KEY("enter_failed"), false},
                  {kReEnter, TEXT_KEY("resend"), false}};
    // The spec stores a pointer, so it has to point at the kept variant and not at the local v,
    // which ends with this function.
    const Variant& kept = KeepVariant(std::move(v));
    spec.variant = &kept;
    return spec;
}

PageSpec MakeNormalInformation() {
    Variant v;
    v.pageId = "NormalInformationPage01";
    v.title = 21043;
    v.referenceRule = 17001;
    v.readButton = 21000;
    // The page only reads. The 0 is repeated in the call of Buttons, which then creates no write
    // button.
    v.writeButton = 0;
    v.enterFailedNote = kNote;
    v.reEnterButton = kReEnter;
    v.invalidates = false;
    // Unlike the settings page this list has 6, HART's command for writing the polling address,
    // which this page does not show.
    v.ignoredCommands = {1, 2, 6, 33, 49};
    v.run = RunNormalInformationJob;
    v.show = ShowNormalInformation;
    v.prepareData = AttachUnitTables;

    // One table line feeds both the row and the label's text entry, so a new field needs only one
    // line here, plus the filling of its value control.
    struct Field {
        int label;
        const char* caption;
        const char* key;
        int value;
    };
    const Field fields[] = {
        {21023, "变送器编码:", TEXT_KEY("identification"), 21003},
        {21025, "通用指令版本号:", TEXT_KEY("universal_revision"), 21005},
        {21026, "专用指令版本号:", TEXT_KEY("transmitter_revision"), 21006},
        {21027, "硬件版本号:", TEXT_KEY("hardware_revision"), 21007},
        {21028, "消息:", TEXT_KEY("message"), 21008},
        {21029, "工位号:", TEXT_KEY("tag"), 21009},
        {21030, "描述符:", TEXT_KEY("descriptor"), 21010},
        {21031, "最终装配代码:", TEXT_KEY("final_assembly_number"), 21011},
        {21032, "日期:", TEXT_KEY("date"), 21012},
        {21033, "传感器序列号:", TEXT_KEY("sensor_serial_number"), 21013},
        {21034, "传感器量程:", TEXT_KEY("snsr_range"), 21014},
        {21035, "变送器量程:", TEXT_KEY("pv_range"), 21015},
        {21036, "阻尼:", TEXT_KEY("pv_damp"), 21016},
        {21037, "写保护状态:", TEXT_KEY("write_protected_state"), 21017},
    };
    // Fourteen rows of 18 bring the running height from 36 to 288 and the rule to 296, so the
    // button keeps its place at the bottom, 347. Three more rows would still leave it clear of
    // them; a fourth would move it down.
    Grid g(17000, 404, 374, 21043, 17001);
    PageSpec spec;
    for (const Field& f : fields) {
        // The value starts at 118, after the label and its gap, and ends at 378, inside the right
        // margin at 392. It shows dashes at first.
        g.Row({g.Label(f.label, f.caption), g.Value(f.value, 260)});
        spec.texts.push_back({f.label, f.key});
    }
    g.Rule(17000);
    g.Buttons(21000, "读取变送器信息", 0, "");
    g.EnterFailure(kNote, kReEnter);
    spec.dialog = g.Template();
    v.pageControls = layout::PageControls(spec.dialog, {v.title, v.referenceRule, kNote, kReEnter});
    spec.labelControls = layout::Statics(spec.dialog);
    // Added after the loop, which has already entered the fourteen labels; assigning here would
    // drop them.
    spec.texts.insert(spec.texts.end(), {{21000, TEXT_KEY("read"), false},
                                         {kNote, TEXT_KEY("enter_failed"), false},
                                         {kReEnter, TEXT_KEY("resend"), false}});
    // The move comes last because the lines above still read ids from v.
    const Variant& kept = KeepVariant(std::move(v));
    spec.variant = &kept;
    return spec;
}

}  // namespace normal_pages

// Built once, on the first call, so the reference stays valid for the rest of the program and the
// call also works during static initialisation.
const PageSpec& NormalSettingPage01() {
    static const PageSpec spec = normal_pages::MakeNormalSetting();
    return spec;
}

const PageSpec& NormalInformationPage01() {
    static const PageSpec spec = normal_pages::MakeNormalInformation();
    return spec;
}

}  // namespace information
