/*
 * Defines the four page variants and answers what differs between them from the form alone. Each
 * Variant is a function-local static, so every call returns the same address, which TemplateOf
 * relies on as its cache key. The level form has its own ids for the re-enter button and its note.
 */
#include "additional/frame.h"

namespace additional {

const Variant& Variant01() {
    static const Variant v{Form::Direction, "AdditionalFuncPage01", "Note"};
    return v;
}

const Variant& Variant02() {
    static const Variant v{Form::Base, "AdditionalFuncPage02", "Note"};
    return v;
}

const Variant& Variant03() {
    static const Variant v{Form::Level, "AdditionalFuncPage03", "Note"};
    return v;
}

const Variant& Variant04() {
    static const Variant v{Form::Sensitivity, "AdditionalFuncPage04", "提示"};
    return v;
}

bool HasDensityRow(const Variant& v) { return v.form != Form::Level; }
bool UsesLcdCodes(const Variant& v) { return v.form == Form::Level || v.form == Form::Sensitivity; }
bool CompiledTexts(const Variant& v) { return v.form == Form::Sensitivity; }
int ReEnterButton(const Variant& v) { return v.form == Form::Level ? kLevelReEnter : kReEnter; }
int EnterFailedNote(const Variant& v) { return v.form == Form::Level ? kLevelEnterFailedNote : kEnterFailedNote; }

// The sensitivity form keeps the Chinese rows even in English, because its texts are compiled in.
std::vector<ComboRow> LcdDisplayRows(const Variant& v, bool english) {
    if (english && !CompiledTexts(v)) return {{0, "Off"}, {1, "On"}};
    return {{0, "关闭"}, {1, "开启"}};
}

std::vector<ComboRow> DirectionRows(bool english) {
    if (english) return {{0, "Forward"}, {1, "Reverse"}};
    return {{0, "正向"}, {1, "反向"}};
}

}  // namespace additional
