// What the B711 pressure-transmitter variants share beyond BasicSetPage04:
// each of them is BasicSetPage04 with a few tables swapped or left out, so
// these helpers edit a copy of its variant rather than restate it.
#pragma once

#include "basicset/frame.h"

#include <initializer_list>
#include <map>
#include <string>

namespace basicset::press {

// The fault current levels of the later firmware (3.8 mA / 22.0 mA).
extern const page::CodeText* const kFaultEnglish;
extern const page::CodeText* const kFaultChinese;
inline constexpr int kFaultCount = 2;

// Gives the combo box of `control` other tables.
void Rebind(Variant& v, int control, const page::CodeText* english, const page::CodeText* chinese, int count);
// Uses the Chinese tables whatever the host language is.
void ChineseOnly(Variant& v);

// Leaves out the combo boxes, write blocks and shown values of `controls`
// (a block goes when any of its controls is named).
void Drop(Variant& v, std::initializer_list<int> controls);
// Leaves out the read steps of `commands`, and the separate first read of
// the write-protect code.
void DropReads(Variant& v, std::initializer_list<std::uint8_t> commands);

// The write block of `control`; null when the variant has none.
WriteBlock* BlockOf(Variant& v, int control);

// The data table of the families that store command 0 without the extended
// device status.
std::unique_ptr<BasicSetData> MakeDataWithoutExtendedStatus();

// The cut-off mode and value follow the cut-off switch; nothing else depends.
std::map<int, bool> CutOffDependents(const BasicSetData& d);

// Keys of texts the later firmware's pages carry built in (their plug-ins
// put them into PageSpec::builtInTexts): a failed read and a failed damping
// write.
inline constexpr const char* kReadFailedKey = "b711_read_failed";
inline constexpr const char* kDampingFailedKey = "b711_damping_failed";
// Those two texts by key.
std::map<std::string, std::string> SharedBuiltInTexts();

// Makes the block of `control` show the text of `key` (caption: the
// variant's error caption) when it fails.
void ReportFailure(Variant& v, int control, const char* key);

}  // namespace basicset::press
