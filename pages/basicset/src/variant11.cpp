// BasicSetPage11: BasicSetPage04 without the local display and the
// square-root mode, for the firmware that has neither (commands 164, 165,
// 184 and 185 are not spoken).  It judges write protection from the code it
// read and reports two failures with texts of its own.
#include "basicset/variant11.h"

#include "basicset/press_family.h"

#include "common/unit_lists.h"

#include <array>

namespace basicset {
namespace v11 {
namespace {

using page::CodeText;


Variant Make() {
    Variant v = Variant04();
    v.buildIdentifier = "BasicSetPage11.dll";
    v.readProgress = 5;
    v.writeProgress = 11;
    press::DropReads(v, {164, 184});
    press::Drop(v, {v04::kSqrtMode, v04::kDisplay1, v04::kDisplay1Pos, v04::kDisplay2, v04::kDisplay2Pos});
    press::Rebind(v, kFaultCurrent, press::kFaultEnglish, press::kFaultChinese, press::kFaultCount);
    const page::CodeTextTable units = page::units::PressureShort();
    press::Rebind(v, kRangeUnit, units.data(), units.data(), int(units.size()));
    v.editableControls = {12016, 12017, 12000, 12001, 12002, 12003, 12004, 12018, 12010, 12014, 12011};
    v.pageControls = {12025, 12017, 12046, 12041, 12016, 12045, 12020, 12026, 12005, 12021, 12027,
                      12000, 12028, 12001, 12047, 12029, 12002, 12048, 12022, 12030, 12003, 12043,
                      12031, 12004, 12033, 12018, 12024, 12038, 12010, 12039, 12014, 12040, 12011,
                      12044, 12050, 12051, 12052, 12053, 12054, 12056, 12012, 12013};
    v.referenceRule = kReferenceRule;
    v.enterFailedNote = kEnterFailedNote;
    v.reEnterButton = kReEnterButton;
    v.decoders.cmd164And165 = false;
    // The firmware's custom unit records: decoded though this page neither
    // asks for nor shows them.
    v.decoders.cmd238And239 = page::CustomUnitFamily::FiveCharWithCode;
    v.makeData = press::MakeDataWithoutExtendedStatus;
    v.installDecoders = [](BasicSetData& d) {
        d.SetDecoder(184, {});
        d.SetDecoder(185, {});
    };
    v.dependents = press::CutOffDependents;
    v.writeProtectFromCode = true;
    // Two failures are reported in texts of the plug-in's own.
    v.texts.readFailed = press::kReadFailedKey;
    v.texts.dampingFailed = press::kDampingFailedKey;
    return v;
}

}  // namespace
}  // namespace v11

const std::map<std::string, std::string>& BuiltInTexts11() {
    static const std::map<std::string, std::string> texts = press::SharedBuiltInTexts();
    return texts;
}

const Variant& Variant11() {
    static const Variant v = v11::Make();
    return v;
}

}  // namespace basicset
