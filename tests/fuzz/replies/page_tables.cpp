/*
 * Builds the list of factories from which the reply checks take fresh tables. The Add helpers
 * append closures to one shared vector; nothing is constructed until a closure is called, and each
 * call then makes a new table and installs its decoders before handing it out. Two calls of one
 * entry therefore give separate tables set up alike, which a comparison of two decodings relies
 * on. An entry's place in the list is its number, so the order of the appends matters to stored
 * inputs.
 */
#include "page_tables.h"

#include "additional/frame.h"
#include "float73k5/level_frame.h"
#include "floatproperties/medium_properties.h"
#include "information/frame.h"
#include "information/pages.h"
#include "linearisation/linearisation.h"
#include "linetrim/linetrim.h"
#include "monitor/frame.h"
#include "monitor/pages.h"
#include "parameters/correction_table.h"
#include "parameters/dryness_dlg.h"
#include "parameters/multi_parameters.h"
#include "parameters/workmode_dlg.h"
#include "rerange/frame.h"
#include "rerange/temprange.h"
#include "selftest/variant.h"
#include "snsrauto/edition.h"
#include "snsrauto/snsrauto_dlg.h"
#include "temptrim/temptrim.h"
#include "trim/gptemp_trim.h"
#include "trim/highlow.h"
#include "trim/tempres_trim.h"
#include "trim/trim_data.h"
#include "usertrim/usertrim.h"
#include "vortex/frame.h"
#include "vortexut/vortexut.h"

namespace fuzz {
namespace {

// Each table is set up as its page's registration sets it up: the data
// class, then the decoders the registration installs on it.

template <typename Data, typename Arg>
void AddEach(std::vector<TableFactory>& list, std::initializer_list<const Arg*> args) {
    // The pointer is captured by value because the list of arguments ends with the call to
    // AddEach, long before the closure runs. What it points to is read again at each call, so it
    // must outlive the factories.
    for (const Arg* a : args) list.push_back([a] { return std::make_unique<Data>(*a); });
}

template <typename Data>
void AddPlain(std::vector<TableFactory>& list) {
    // The closure returns a pointer to Data, which TableFactory converts to one to
    // page::CDeviceData, so Data must derive publicly from it.
    list.push_back([] { return std::make_unique<Data>(); });
}

void AddInformation(std::vector<TableFactory>& list) {
    using namespace information;
    for (const PageSpec* spec : {&InformationPage01(), &InformationPage02(), &InformationPage03(), &InformationPage04(),
                                 &InformationPage05(), &NormalSettingPage01(), &NormalInformationPage01()})
        list.push_back([spec]() -> std::unique_ptr<page::CDeviceData> {
            // These pages need no data class of their own: the variant's decoders go straight onto
            // the framework's table.
            auto data = std::make_unique<page::CDeviceData>();
            InstallDecoders(*spec->variant, *data);
            return data;
        });
}

void AddMonitor(std::vector<TableFactory>& list) {
    using namespace monitor;
    for (const PageSpec* spec : {&Page01(), &Page02(), &Page03(), &Page04(), &Page05(), &Page06(), &Page07(),
                                 &Page08(), &Page09(), &Page10(), &Page11()})
        list.push_back([spec]() -> std::unique_ptr<page::CDeviceData> {
            // Held as the derived type until the return, since Prepare works on a MonitorData.
            auto data = std::make_unique<MonitorData>();
            Prepare(*spec->variant, *data);
            return data;
        });
}

void AddTrim(std::vector<TableFactory>& list) {
    using namespace trim;
    for (const Edition* e : {&HighLowTrimPage01(), &HighLowTrimPage02(), &HighLowTrimPage03(), &HighLowTrimPage04(),
                             &HighLowTrimPage05(), &ZeroTrimPage01()})
        list.push_back([e]() -> std::unique_ptr<page::CDeviceData> {
            auto data = std::make_unique<TrimData>();
            // The two installers share one table: the edition's choice of shared decoders goes on
            // first, its trim decoders second.
            page::InstallSharedDecoders(*data, e->shared);
            InstallTrimDecoders(*data, e->decoders);
            return data;
        });
    AddPlain<GPTempData>(list);
    AddPlain<TempPresData>(list);
    // The loop current page: the write-protect code of command 169.
    list.push_back([]() -> std::unique_ptr<page::CDeviceData> {
        auto data = std::make_unique<page::CDeviceData>();
        page::CDeviceData* d = data.get();
        // The decoder writes into the table it is installed on, through a plain pointer. That
        // stays valid when the unique_ptr is moved out, because the table itself keeps its heap
        // address; capturing the local unique_ptr by reference would dangle after the return.
        data->SetDecoder(169, [d](const page::ReplyData& r) { r.Integer(d->WriteProtect, 0); });
        return data;
    });
}

void AddLineTrim(std::vector<TableFactory>& list) {
    using namespace linetrim;
    for (const Variant* v : {&LineTrimPage01(), &LineTrimPage02(), &LineTrimPage03(), &LineTrimPage04(),
                             &LineTrimPage05(), &LineTrimPage06(), &LineTrimPage07(), &LineTrimPage08(),
                             &LineTrimPage09()})
        list.push_back([v]() -> std::unique_ptr<page::CDeviceData> {
            auto data = std::make_unique<LineTrimData>();
            page::SharedDecoderSet shared;
            shared.cmd169 = true;
            // The variant's own fields pick the shared decoders, so a changed variant changes its
            // table here too. Command 169 is on for all nine; 144 and 145 go on together, for a
            // flow medium alone. A field not set here keeps the default of SharedDecoderSet.
            shared.cmd238And239 = v->unitRecord;
            shared.cmd253 = v->handshake;
            if (v->flowMedium) {
                shared.cmd144 = page::ValueSetForm::TwoSets;
                shared.cmd145 = true;
            }
            page::InstallSharedDecoders(*data, shared);
            InstallLineTrimDecoders(*data, *v);
            return data;
        });
}

void AddUserTrim(std::vector<TableFactory>& list) {
    using namespace usertrim;
    for (const Variant* v : {&UserTrimPage01(), &UserTrimPage03(), &UserTrimPage04(), &UserTrimPage05(),
                             &UserTrimPage06(), &UserTrimPage07()})
        list.push_back([v]() -> std::unique_ptr<page::CDeviceData> {
            auto data = std::make_unique<UserTrimData>();
            page::SharedDecoderSet shared;
            shared.cmd169 = true;
            // As for the line trim tables, but without 144 and 145, and the page's own installer
            // takes just the variant's rows.
            shared.cmd238And239 = v->unitRecordLayout;
            shared.cmd253 = v->handshake;
            page::InstallSharedDecoders(*data, shared);
            InstallUserTrimDecoders(*data, v->rows);
            return data;
        });
}

// The range pages' variants live in their plug-ins; the table depends only
// on the unit list's mode, the unit table, the divisor item and the custom
// unit family, so one variant of each form the plug-ins use stands for them.
void AddRerange(std::vector<TableFactory>& list) {
    using namespace rerange;
    struct Form {
        UnitList list;
        // A function, not a table: it is called when a factory runs, so the static array below
        // needs no unit table built beforehand.
        page::CodeTextTable (*units)();
        page::PressureFactorBuild factor;
        page::CustomUnitFamily custom;
    };
    // Static because the factories keep references to these elements after this function has
    // returned. A new plug-in needs a row here when it brings a combination of these four fields
    // that no row has.
    static const Form forms[] = {
        {UnitList::Fixed, units::Pressure, page::pressure_build::kReadsDivisor, page::CustomUnitFamily::SixCharText},
        {UnitList::Fixed, units::PressureShort, page::pressure_build::kReadsThirdDivisorPrecise,
         page::CustomUnitFamily::FiveCharThreeValues},
        {UnitList::Fixed, units::LengthFt, page::pressure_build::kExactNoDivisor,
         page::CustomUnitFamily::FiveCharWithCode},
        {UnitList::ByPvKind, units::PressureWithDegF, page::pressure_build::kRoundedNoDivisor,
         page::CustomUnitFamily::None},
        {UnitList::ByFlowKind, units::FlowAll, page::pressure_build::kReadsDivisor, page::CustomUnitFamily::None},
    };
    // Capturing f by reference binds to the array element, not to the loop variable, so it holds
    // after the loop.
    for (const Form& f : forms)
        list.push_back([&f]() -> std::unique_ptr<page::CDeviceData> {
            // Empty braces give the fields not set below their default values instead of leaving
            // them indeterminate.
            Variant v{};
            v.unitList = f.list;
            v.units = f.units();
            v.factor = f.factor;
            v.customUnit = f.custom;
            return std::make_unique<RerangeData>(v);
        });
    AddPlain<temp::TempRangeData>(list);
}

}  // namespace

// Gives 77 factories: 29 appended here, then 7 information, 11 monitor, 9 trim, 9 line trim, 6
// user trim and 6 range tables. Adding one in the middle shifts the number of those behind it, and
// a stored input then decodes into another table.
std::vector<TableFactory> PageKindTables() {
    std::vector<TableFactory> list;
    AddEach<additional::AdditionalData, additional::Variant>(
        list, {&additional::Variant01(), &additional::Variant02(), &additional::Variant03(), &additional::Variant04()});
    AddEach<selftest::SelfTestData, selftest::Variant>(
        list, {&selftest::Variant01(), &selftest::Variant02(), &selftest::Variant03(), &selftest::Variant04(),
               &selftest::Variant05()});
    AddEach<vortex::VortexData, vortex::Variant>(list, {&vortex::Variant01(), &vortex::Variant02()});
    AddEach<parameters::CorrectionData, parameters::CorrectionKind>(
        list, {&parameters::PressureCorrection(), &parameters::TemperatureCorrection()});
    AddPlain<parameters::MultiParameterData>(list);
    AddPlain<parameters::DrynessData>(list);
    AddPlain<parameters::WorkModeData>(list);
    AddPlain<float73k5::FloatData>(list);
    AddPlain<float73k5::RangeData>(list);
    AddPlain<floatproperties::MediumData>(list);
    // An edition's decoding part is all its table is built from; the rest of the edition plays no
    // role here.
    for (const snsrauto::PageEdition* e :
         {&snsrauto::BaseEdition(), &snsrauto::T4Edition(), &snsrauto::ChineseTextEdition(), &snsrauto::Tr4917Edition(),
          &snsrauto::Gc4917Edition(), &snsrauto::StepClassEdition(), &snsrauto::ResponseTimeEdition()})
        list.push_back([e] { return std::make_unique<snsrauto::PageData>(e->decoding); });
    list.push_back([]() -> std::unique_ptr<page::CDeviceData> {
        auto data = std::make_unique<temptrim::TempTrimData>();
        temptrim::InstallTempTrimDecoders(*data);
        return data;
    });
    list.push_back([]() -> std::unique_ptr<page::CDeviceData> {
        auto data = std::make_unique<vortexut::VortexTrimData>();
        vortexut::InstallVortexTrimDecoders(*data);
        return data;
    });
    list.push_back([]() -> std::unique_ptr<page::CDeviceData> {
        auto data = std::make_unique<linearisation::LinearisationData>();
        linearisation::InstallDecoders(*data);
        return data;
    });
    AddInformation(list);
    AddMonitor(list);
    AddTrim(list);
    AddLineTrim(list);
    AddUserTrim(list);
    AddRerange(list);
    return list;
}

}  // namespace fuzz
