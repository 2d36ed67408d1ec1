// The B712 flow transmitters with the user unit factor: what BasicSetPage03,
// 06 and 12 share (their data table, their configuration decoders, their
// write blocks).  The variants are tables built from these.
#pragma once

#include "basicset/frame.h"

namespace basicset::flowu {

// Control ids of the flow pages with the user unit factor (dialog 12000).
using namespace basicset::ids;

enum Control : int {
    kDisplay1 = 12006,
    kDisplay1Pos = 12007,
    kDisplay2 = 12008,
    kDisplay2Pos = 12009,
    kCutOffEnable = 12010,
    kCutOffValue = 12011,
    kUserFactor = 12014,
    kLowerAlarmLimit = 12015,
    kFaultCurrent = 12018,
    kTitle = 12019,
    kUpperAlarmLimit = 12032,
    kCutOffRangeText = 12044,
    kAlarmModeLabel = 12062,
    kAlarmMode = 12063,
    kAlarmModeNote = 12064,
    kFaultCurrentNote = 12065,
};

// The family's data table: the frame's items and the alarm mode.
class FlowUserData : public BasicSetData {
public:
    FlowUserData() { Register(AlarmMode); }
    page::CHartEnumItem AlarmMode{1};
};

// The maker's configuration records these pages read and write: sub-command
// 0 (configuration bytes 1 and 2), 10 (cut-off value), 64 (alarm mode, only
// when `alarmModes`) and, on command 202, 255 (identification codes).  Other
// sub-commands change nothing.  Also clears the frame's 184/185 decoders,
// which these pages do not use.
void InstallConfigDecoders(BasicSetData& data, bool alarmModes);

// Write blocks.
int WriteAlarmLimits(WriteContext& c);
int WriteFaultCurrent(WriteContext& c);
int WriteDisplay(WriteContext& c);
int WriteCutOffEnable(WriteContext& c);
int WriteAlarmMode(WriteContext& c);
int WriteCutOffValue(WriteContext& c);
int WriteUserFactor(WriteContext& c);

// The refusal of a changed cut-off value outside [low, high] per cent.
WriteCheck CutOffCheck(float low, float high);

// The dictionary keys of the alarm-mode notes (12064, 12065) for a mode; no
// mode selected counts as the standard mode.
struct AlarmModeNotes {
    const char* saturation;
    const char* alarm;
};
AlarmModeNotes NotesForAlarmMode(std::optional<int> mode);

}  // namespace basicset::flowu

namespace basicset::flowu {

// Takes every trace of the controls `gone` out of `v`: the read steps
// `readStepGone` names, the write blocks of those controls, their combo
// boxes and their places in the control lists.
void Drop(Variant& v, const std::vector<int>& gone, const std::function<bool(const ReadStep&)>& readStepGone);

// BasicSetPage03's table without the alarm modes (no 12063 row, sub-command
// 64 neither read, written nor decoded) and with the fault current texts
// that name the currents; the base of BasicSetPage06 and 12.
Variant WithoutAlarmModes();

}  // namespace basicset::flowu
