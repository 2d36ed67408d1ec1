// The information pages: their templates, texts and variants.  The pages
// share the upper half (polling address, tag, final assembly number,
// descriptor, date, message) and differ in the records below it.
#include "information/pages.h"

#include "information/layout.h"
#include "platform/text_key.h"

#include <array>
#include <memory>
#include <tuple>

namespace information {

// This file's own names, apart from the other files' (a unity build compiles
// several of them as one unit).
namespace information_pages {

using layout::Grid;

// Ids of the shared controls.
enum : int {
    // The numbers 8044 to 8065 and those from 8077 up are left out here because each page gives
    // them to its own construction and inspection controls. One number can therefore differ in
    // meaning between pages: 8082 is part of the factory date in MakeCountedFrom2000 and the
    // inspector edit in MakePage04. A new shared id has to stay out of both ranges.
    kTitle = 8004, kTitleV2 = 8005, kAddress = 8030, kTag = 8031, kFinalAssembly = 8032, kYear = 8033,
    kDescriptor = 8034, kMessage = 8035, kRead = 8036, kWrite = 8037, kLabelAddress = 8038, kLabelTag = 8039,
    kLabelFinalAssembly = 8040, kLabelDate = 8041, kLabelDescriptor = 8042, kLabelMessage = 8043, kRuleTop = 8066,
    kRuleMiddle = 8067, kRuleBottom = 8068, kNoteAddress = 8069, kYearSuffix = 8070, kMonth = 8071, kDay = 8072,
    kMonthSuffix = 8073, kDaySuffix = 8074, kNoteRange = 8075, kEnglishNote = 8076, kReEnter = 3015, kNote = 3016,
};

// Functions, not objects: the pages are built while the plug-ins' statics
// are initialised, in no set order with this file's.
std::vector<int> UniversalEdits() { return {kTag, kFinalAssembly, kYear, kDescriptor, kMessage, kMonth, kDay}; }

// The upper half: the universal fields with their labels and notes.
void AddUniversal(Grid& g, bool englishNote, const char* descriptorCaption, const char* messageCaption) {
    // Adds six rows, 108 units of height. The captions are the compiled-in Chinese wording; pages
    // with text keys list the same ids in UniversalTexts, while MakePage04 lists none of them.
    g.Row({g.Label(kLabelAddress, "短地址:"), g.Combo(kAddress, 60), g.Note(kNoteAddress, "短地址不为0时, 回路电流固定为4mA.", 260)});
    // Tag, descriptor and message are forced to capitals because HART carries them as packed
    // ASCII, a six-bit code without lower-case letters.
    g.Row({g.Label(kLabelTag, "工位号:"), g.Edit(kTag, 100, ES_UPPERCASE)});
    // ES_NUMBER keeps typing to digits but knows no upper bound, so the note states it: 16777215
    // is 2^24 - 1, the most that three bytes hold.
    g.Row({g.Label(kLabelFinalAssembly, "装配代码:"), g.Edit(kFinalAssembly, 100, ES_NUMBER),
           g.Note(kNoteRange, "范围: 0~16777215.", 160)});
    g.Row({g.Label(kLabelDescriptor, descriptorCaption), g.Edit(kDescriptor, 160, ES_UPPERCASE)});
    // The whole date is gathered before it is placed, since each call of Row starts a new line.
    std::vector<layout::Item> date{g.Label(kLabelDate, "日期:")};
    for (const auto& c : g.DateParts({kYear, kYearSuffix, "年"}, {kMonth, kMonthSuffix, "月"}, {kDay, kDaySuffix, "日"}, ES_NUMBER))
        date.push_back(c);
    // Goes together with Variant::englishNote: a page that passes false here also has to set that
    // id to 0, as MakePage04 does.
    if (englishNote) date.push_back(g.Note(kEnglishNote, "Note: year/month/day", 120));
    g.Row(date);
    g.Row({g.Label(kLabelMessage, messageCaption), g.Edit(kMessage, 260, ES_UPPERCASE)});
}

// The texts every keyed information page sets on the upper half.
std::vector<ControlText> UniversalTexts(const char* descriptorKey) {
    // Field labels leave the last member at its default; notes and date suffixes pass false. Only
    // the descriptor's key is left to the page, as some pages use that field for the device model.
    return {{kNoteAddress, TEXT_KEY("note_short_addr"), false}, {kLabelAddress, TEXT_KEY("short_addr")}, {kLabelTag, TEXT_KEY("tag")},
            {kNoteRange, TEXT_KEY("range0_16777215"), false},    {kLabelFinalAssembly, TEXT_KEY("final_assembly_number")},
            {kLabelDescriptor, descriptorKey},          {kLabelDate, TEXT_KEY("date")}, {kLabelMessage, TEXT_KEY("message")},
            {kYearSuffix, TEXT_KEY("years"), false},              {kMonthSuffix, TEXT_KEY("months"), false},
            {kDaySuffix, TEXT_KEY("dates"), false}};
}

std::vector<ControlText> FrameTexts() {
    // These four belong to the controls that Finish creates, so Finish appends them and the pages'
    // own lists leave them out.
    return {{kRead, TEXT_KEY("read"), false}, {kWrite, TEXT_KEY("write"), false}, {kNote, TEXT_KEY("enter_failed"), false},
            {kReEnter, TEXT_KEY("resend"), false}};
}

void Append(std::vector<ControlText>& to, const std::vector<ControlText>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

std::map<int, int> UniversalLimits() {
    // Counted in characters. Eight digits are needed for 16777215, and 8, 16 and 32 are the HART
    // lengths of tag, descriptor and message.
    return {{kTag, 8}, {kFinalAssembly, 8}, {kYear, 4}, {kDescriptor, 16}, {kMessage, 32}, {kMonth, 2}, {kDay, 2}};
}

// The base page's dispatcher: the process-connection record, the sensor
// limits of 132, the write protection of 169, the identification codes of
// 202 and the genuineness reply.  Of the construction record the page shows
// the eleven construction codes; the bytes after them (two codes, the
// range unit, two floats) it only keeps.
page::SharedDecoderSet BaseDecoders() {
    page::SharedDecoderSet set;
    set.cmd128 = page::ConstructionLayout::Base;
    set.cmd129 = true;
    set.cmd132 = true;
    set.cmd169 = true;
    set.cmd202 = true;
    set.cmd253 = true;
    // Appended rather than assigned, so entries a new set already holds survive. The five fields
    // are the ones the page decodes but has no control for.
    set.notUsed.insert(set.notUsed.end(),
                       {page::ElementField<&page::CDeviceData::Cmd128Codes, 0>,
                        page::ElementField<&page::CDeviceData::Cmd128Codes, 1>,
                        page::Field<&page::CDeviceData::RangeUnit>,
                        page::ElementField<&page::CDeviceData::Cmd128Floats, 0>,
                        page::ElementField<&page::CDeviceData::Cmd128Floats, 1>});
    return set;
}

// What every information variant has alike; the records come after.
Variant BaseVariant(const char* pageId) {
    // A starting point only: each page overrides members on its own copy, and must do so before
    // Finish moves the variant away.
    Variant v;
    v.pageId = pageId;
    v.englishNote = kEnglishNote;
    // The variant keeps the address of the table, so PollingAddresses must return an object that
    // outlives it. AddConstruction relies on the same for its tables.
    v.combos = {{kAddress, &PollingAddresses()}};
    v.textLimits = UniversalLimits();
    v.editable = UniversalEdits();
    // The address combo and the write button join the edits here. The read button stays out of the
    // list.
    v.editable.insert(v.editable.end(), {kAddress, kWrite});
    // Edits only, without the address combo. A page with inspection edits has to extend these
    // lists itself; AddInspection extends only editable.
    v.enterEdits = UniversalEdits();
    v.cursorEdits = UniversalEdits();
    // The default rule; MakePage01 replaces it with EditingByServicePin.
    v.editingAllowed = EditingByWriteProtect;
    return v;
}

// A construction combo: its byte, control, label, label key and tables.
struct ConstructionField {
    // The label gets the number just below, so combo 8045 has label 8044. That number must be free
    // as well.
    int control;
    // May be null only when AddConstruction is called without a text list, as in MakePage04.
    const char* labelKey;
    // Left empty where a key supplies the label's text.
    const char* caption;
    // A function instead of a pointer to the table, so the table is fetched while the page is
    // built and not during static initialisation of this list.
    const CodeTables& (*tables)();
};

// Adds the record's combos (in control order, two columns) and returns the
// combo of each byte.
void AddConstruction(Grid& g, Variant& v, const std::vector<ConstructionField>& byControl,
                     const std::vector<int>& controlOfByte, std::vector<ControlText>* texts) {
    // Takes the fields in pairs. Eleven fields give six rows, the last with one combo; seven give
    // four rows.
    for (std::size_t k = 0; k < byControl.size(); k += 2) {
        std::vector<layout::Item> row;
        for (std::size_t j = k; j < k + 2 && j < byControl.size(); ++j) {
            const ConstructionField& f = byControl[j];
            row.push_back(g.Label(f.control - 1, f.caption, j == k ? 0 : 1));
            // The 120 asked for is granted on a page 493 wide; on one 458 wide FieldWidth cuts it
            // to 105 so that both columns fit.
            row.push_back(g.Combo(f.control, g.FieldWidth(120), j == k ? 0 : 1));
            v.combos.push_back({f.control, &f.tables()});
            v.editable.push_back(f.control);
            // Without a text list the caption given to the label is the only wording this function
            // provides.
            if (texts != nullptr) texts->push_back({f.control - 1, f.labelKey});
        }
        g.Row(row);
    }
    // The result is stored in the variant, not returned: index is the byte, value its combo.
    // Nothing compares the list with byControl, so both must name the same controls.
    v.records.construction = controlOfByte;
}

// The inspection record's rows: inspector (and displacer number), factory
// date and installation date.
struct InspectionRows {
    // Only the static controls are named here. The edits come from the variant's inspectionIds.
    int inspectorLabel, displacerLabel, factoryLabel, installationLabel;
    const char* inspectorCaption;
    const char* factoryCaption;
    const char* installationCaption;
    // In the order year, month, day, as AddInspection indexes them.
    std::array<int, 3> factorySuffixes, installationSuffixes;
    DWORD dateStyle;
    DWORD inspectorStyle;
};

void AddInspection(Grid& g, Variant& v, const InspectionRows& rows) {
    // Read here to create the edits, so the page has to fill inspectionIds before the call.
    const InspectionIds& ids = v.records.inspectionIds;
    std::vector<layout::Item> first{g.Label(rows.inspectorLabel, rows.inspectorCaption),
                                       g.Edit(ids.inspector, 100, rows.inspectorStyle)};
    // An id of 0 means the page has no displacer number; the inspector then stands alone in its
    // row.
    if (ids.displacer != 0) {
        first.push_back(g.Label(rows.displacerLabel, "", 1));
        first.push_back(g.Edit(ids.displacer, 100, 0, 1));
    }
    g.Row(first);
    // The factory and installation dates differ only in ids and caption, so one loop builds both
    // rows. The two tuples must keep the same member types to share a list.
    for (const auto& [label, caption, date, suffixes] :
         {std::tuple{rows.factoryLabel, rows.factoryCaption, ids.factory, rows.factorySuffixes},
          std::tuple{rows.installationLabel, rows.installationCaption, ids.installation, rows.installationSuffixes}}) {
        std::vector<layout::Item> row{g.Label(label, caption)};
        for (const auto& c : g.DateParts({date.year, suffixes[0], "年"}, {date.month, suffixes[1], "月"},
                                         {date.day, suffixes[2], "日"}, rows.dateStyle))
            row.push_back(c);
        g.Row(row);
    }
    for (const int id : ids.All()) v.editable.push_back(id);
}

// Completes a page once all its rows are placed: rule, buttons, failure controls, then the id
// lists drawn from the finished template. It moves the variant away, so the caller may still
// change the returned spec but must not use v again.
PageSpec Finish(Grid& g, Variant& v, std::vector<ControlText> texts) {
    g.Rule(kRuleBottom);
    g.Buttons(kRead, "读取", kWrite, "写入");
    g.EnterFailure(kNote, kReEnter);
    PageSpec spec;
    spec.dialog = g.Template();
    // Has to follow the last control added, or the list would miss some, and precede the move of
    // v, whose ids it reads. The title, its rule and the two failure controls are excluded.
    v.pageControls = layout::PageControls(spec.dialog, {v.title, v.referenceRule, v.enterFailedNote, v.reEnterButton});
    spec.labelControls = layout::Statics(spec.dialog);
    // The spec holds only a pointer, so the variant is handed to KeepVariant instead of staying a
    // local that ends with the caller.
    spec.variant = &KeepVariant(std::move(v));
    Append(texts, FrameTexts());
    spec.texts = std::move(texts);
    return spec;
}

// --- the pages ------------------------------------------------------------------

PageSpec MakePage03() {
    Variant v = BaseVariant("InformationPage03");
    v.records.handshake = true;
    v.decoders = BaseDecoders();
    Grid g(8000, 493, 422, kTitle, kRuleTop);
    AddUniversal(g, true, "描述符:", "消息:");
    g.Rule(kRuleMiddle);
    std::vector<ControlText> texts = UniversalTexts(TEXT_KEY("descriptor"));
    using namespace process;
    // The second list maps bytes to combos: byte 0 is the flange type in 8049, byte 1 the flange
    // material in 8061, byte 5 the remote seal type in 8045. Reordering the first list changes the
    // screen only; reordering the second changes which byte each combo stands for.
    AddConstruction(g, v,
                    {{8045, TEXT_KEY("remote_seal_type"), "", RemoteSealType},
                     {8047, TEXT_KEY("remote_seal_isolator_material"), "", RemoteSealIsolator},
                     {8049, TEXT_KEY("flange_type"), "", FlangeType},
                     {8051, TEXT_KEY("o_ring_material"), "", ORingMaterial},
                     {8053, TEXT_KEY("drain_vent_material"), "", DrainVentMaterial},
                     {8055, TEXT_KEY("module_isolator_material"), "", ModuleIsolator},
                     {8057, TEXT_KEY("rmt_press_remote_seal_fill_fluid"), "", RemoteSealFill},
                     {8059, TEXT_KEY("number_of_remote_seals"), "", NumberOfSeals},
                     {8061, TEXT_KEY("flange_material"), "", FlangeMaterial},
                     {8063, TEXT_KEY("meter_installation"), "", MeterInstallation},
                     {8065, TEXT_KEY("module_fill_fluid"), "", ModuleFill}},
                    {8049, 8061, 8051, 8063, 8053, 8045, 8057, 8047, 8059, 8065, 8055}, &texts);
    return Finish(g, v, texts);
}

// The installation record's combos of the flow and level pages (V4 form).
std::vector<ConstructionField> InstallationFields() {
    using namespace installation;
    // The order is both that of the screen and that of the bytes, as the byte list in
    // MakeCountedFrom2000 shows.
    return {{8045, TEXT_KEY("installation_mode"), "", Mode},
            {8047, TEXT_KEY("engineering_pressure"), "", WorkingPressure},
            {8049, TEXT_KEY("medium_temperature"), "", MediumTemperature},
            {8051, TEXT_KEY("interface_type"), "", InterfaceType},
            {8053, TEXT_KEY("tube_material"), "", TubeMaterial},
            {8055, TEXT_KEY("tube_type"), "", TubeType},
            {8057, TEXT_KEY("explosion_proof_type"), "", ExplosionProof}};
}

// V4 and the 73K5 page: the installation record and the inspection record
// counted from 2000.
PageSpec MakeCountedFrom2000(Variant v) {
    // Takes the variant by value and adds to it, so what the caller has set, such as page id,
    // service query and editing rule, carries through to the finished page.
    v.decoders.cmd128 = page::ConstructionLayout::Installation;
    v.decoders.cmd129 = true;
    v.decoders.cmd202 = true;
    // A page that already asks for the service query form of 169 must not get the plain form as
    // well. MakePage01 therefore sets its flag before calling.
    if (!v.decoders.cmd169ServiceQuery) v.decoders.cmd169 = true;
    v.decoders.cmd172And173 = page::InspectionLayout::CountedFrom2000;
    // The layout is given twice, to the decoder above and to the records here, and the two have to
    // agree.
    v.records.inspection = page::InspectionLayout::CountedFrom2000;
    v.records.inspectionIds = {8077, 8080, {8081, 8082, 8083}, {8084, 8085, 8086}};
    v.records.dateShowClearsChanged = true;
    // Added one by one to keep the limits of the universal fields. Years take four digits, months
    // and days two.
    for (const auto& [id, limit] : std::map<int, int>{{8077, 8}, {8080, 8}, {8081, 4}, {8082, 2}, {8083, 2},
                                                      {8084, 4}, {8085, 2}, {8086, 2}})
        v.textLimits[id] = limit;
    // The same eight edits as in inspectionIds; a change there has to be repeated here and in the
    // limits above.
    for (const int id : {8077, 8080, 8081, 8082, 8083, 8084, 8085, 8086}) {
        v.enterEdits.push_back(id);
        v.cursorEdits.push_back(id);
    }
    Grid g(8000, 493, 458, kTitle, kRuleTop);
    AddUniversal(g, true, "仪表型号:", "产品编号:");
    g.Rule(kRuleMiddle);
    std::vector<ControlText> texts = UniversalTexts(TEXT_KEY("device_model"));
    AddConstruction(g, v, InstallationFields(), {8045, 8047, 8049, 8051, 8053, 8055, 8057}, &texts);
    AddInspection(g, v, {8062, 8079, 8058, 8060, "检验员:", "出厂日期:", "安装日期:", {8087, 8088, 8089},
                         {8090, 8091, 8092}, ES_NUMBER | ES_CENTER, 0});
    Append(texts, {{8062, TEXT_KEY("qc_inspector")}, {8079, TEXT_KEY("float_model")}, {8058, TEXT_KEY("factory_date")}, {8060, TEXT_KEY("install_date")},
                   {8087, TEXT_KEY("years"), false}, {8088, TEXT_KEY("months"), false}, {8089, TEXT_KEY("dates"), false}, {8090, TEXT_KEY("years"), false},
                   {8091, TEXT_KEY("months"), false}, {8092, TEXT_KEY("dates"), false}});
    return Finish(g, v, texts);
}

// Carries the same page id as 03, 04 and 05, so the id does not tell these specs apart.
PageSpec MakePage02() { return MakeCountedFrom2000(BaseVariant("InformationPage03")); }

PageSpec MakePage01() {
    Variant v = BaseVariant("InformationPage01");
    v.records.serviceQuery = true;
    // Set before MakeCountedFrom2000, which tests it when choosing the form of 169.
    v.decoders.cmd169ServiceQuery = true;
    v.decoders.cmd202 = true;
    v.editingAllowed = EditingByServicePin;
    return MakeCountedFrom2000(std::move(v));
}

// The compiled-in control texts of the first B712 firmware's page.
std::map<std::string, std::string> FirstFirmwareTexts() {
    std::map<std::string, std::string> texts = CompiledTexts();
    // Inserting into a map leaves an existing key as it is, so these keys have their own prefix to
    // keep apart from the entries of CompiledTexts.
    texts.insert({{"v1_read", "读取"},
                  {"v1_write", "写入"},
                  {"v1_enter_failed", "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."},
                  {"v1_resend", "重新进入"}});
    return texts;
}

PageSpec MakePage04() {
    Variant v = BaseVariant("InformationPage03");
    v.pageIdCaption = "提示";
    // Matches the false passed to AddUniversal below, which creates no such note.
    v.englishNote = 0;
    v.selectionFocus = kRead;
    v.records.repairsZeroDate = true;
    v.decoders.cmd128 = page::ConstructionLayout::Installation;
    v.decoders.cmd129 = true;
    v.decoders.cmd172And173 = page::InspectionLayout::DayMonthYear;
    v.decoders.cmd132 = true;
    v.decoders.cmd169 = true;
    v.decoders.cmd202 = true;
    v.decoders.cmd253 = true;
    v.records.inspection = page::InspectionLayout::DayMonthYear;
    // The 0 stands for the absent displacer number, so AddInspection makes neither its label nor
    // its edit.
    v.records.inspectionIds = {8082, 0, {8084, 8085, 8089}, {8091, 8092, 8095}};
    v.textLimits[8082] = 8;
    v.messages = CompiledMessages();
    for (const int id : {8082, 8084, 8085, 8089, 8091, 8092, 8095}) v.cursorEdits.push_back(id);
    Grid g(8000, 458, 422, kTitle, kRuleTop);
    AddUniversal(g, false, "仪表型号:", "产品编号:");
    g.Rule(kRuleMiddle);
    using namespace installation;
    // The record's bytes come in another order than in MakeCountedFrom2000: here byte 2 is the
    // explosion protection in 8047, there it is the medium temperature. The keys are null because
    // no text list is passed.
    AddConstruction(g, v,
                    {{8045, nullptr, "安装形式:", Mode},
                     {8047, nullptr, "防爆型式:", ExplosionProofFirst},
                     {8049, nullptr, "接口形式:", InterfaceType},
                     {8051, nullptr, "测量管类型:", TubeType},
                     {8053, nullptr, "工程压力:", WorkingPressureFirst},
                     {8055, nullptr, "被测介质温度:", MediumTemperature},
                     {8057, nullptr, "测量管材质:", TubeMaterial}},
                    {8045, 8053, 8047, 8055, 8049, 8057, 8051}, nullptr);
    v.chineseTablesOnly = true;
    // Its texts are Chinese in both languages, in its own SimSun font.
    v.ownFontFace = "宋体";
    v.ownFontHeight = 14;
    AddInspection(g, v, {8077, 0, 8079, 8080, "检验员:", "出厂日期:", "安装日期:", {8087, 8088, 8090},
                         {8093, 8094, 8096}, ES_UPPERCASE | ES_CENTER, 0});
    // The empty list still receives the frame texts inside Finish; the assignment below replaces
    // them with this page's own keys, which FirstFirmwareTexts resolves.
    PageSpec spec = Finish(g, v, {});
    spec.texts = {{kRead, "v1_read", false}, {kWrite, "v1_write", false}, {kNote, "v1_enter_failed", false},
                  {kReEnter, "v1_resend", false}};
    spec.builtInTexts = FirstFirmwareTexts();
    return spec;
}

PageSpec MakePage05() {
    // The short form: the universal fields alone, with no construction or inspection rows, hence a
    // height of 284 instead of 422 or more.
    Variant v = BaseVariant("InformationPage03");
    Grid g(8000, 493, 284, kTitle, kRuleTop);
    g.Row({g.Note(kTitleV2, "变送器信息:", 200)});
    AddUniversal(g, true, "描述符:", "消息:");
    // Its table still decodes the construction record that passes by.
    v.decoders = BaseDecoders();
    return Finish(g, v, UniversalTexts(TEXT_KEY("descriptor")));
}

}  // namespace information_pages

// The spec is built on the first call and lives until the program ends, so the reference can be
// kept. A static inside the function also works when another file's static initialisation calls it
// first. The accessors below do the same.
const PageSpec& InformationPage03() {
    static const PageSpec spec = information_pages::MakePage03();
    return spec;
}
const PageSpec& InformationPage02() {
    static const PageSpec spec = information_pages::MakePage02();
    return spec;
}
const PageSpec& InformationPage04() {
    static const PageSpec spec = information_pages::MakePage04();
    return spec;
}
const PageSpec& InformationPage05() {
    static const PageSpec spec = information_pages::MakePage05();
    return spec;
}
const PageSpec& InformationPage01() {
    static const PageSpec spec = information_pages::MakePage01();
    return spec;
}

// Requires a spec whose variant pointer is set, as it is in those that Finish returns.
const Variant& InformationVariant(const PageSpec& spec) { return *spec.variant; }

}  // namespace information
