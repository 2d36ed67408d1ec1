// "Informations": the identification texts, written group by group where
// the user changed them, after the date, the final assembly number and the
// packed texts have been checked.
#include <cstdio>
#include <cstring>

#include "pages.h"
#include "tables.h"
#include "typed_field.h"

namespace h7e2c {

namespace device_info_page {

enum Field { kTag, kLongTag, kAssembly, kYear, kMonth, kDay, kDescriptor, kMessage };
constexpr int kIds[8] = {19007, 19014, 19008, 19009, 19012, 19013, 19010, 19011};
constexpr std::size_t kLimits[8] = {8, 32, 8, 4, 2, 2, 16, 32};
constexpr int kLabels[] = {19021, 19022, 19023, 19024, 19025, 19029};

DialogTemplate Make() {
    DialogTemplate t;
    t.id = 19003;
    t.cx = 400;
    t.cy = 200;
    t.style = WS_CHILD;
    const DWORD caps = ES_UPPERCASE | ES_AUTOHSCROLL;
    const DWORD digits = ES_NUMBER | ES_AUTOHSCROLL;
    t.controls = {
        {19020, ControlKind::Static, 14, 10, 200, 12, 0, "Device information:"},
        {19021, ControlKind::Static, 20, 30, 90, 12, SS_RIGHT, "Tag:"},
        {19007, ControlKind::Edit, 116, 28, 80, 13, caps, ""},
        {19022, ControlKind::Static, 20, 48, 90, 12, SS_RIGHT, "Long Tag:"},
        {19014, ControlKind::Edit, 116, 46, 200, 13, caps, ""},
        {19023, ControlKind::Static, 20, 66, 90, 12, SS_RIGHT, "Final Assembly Num:"},
        {19008, ControlKind::Edit, 116, 64, 80, 13, digits, ""},
        {19024, ControlKind::Static, 20, 84, 90, 12, SS_RIGHT, "Date:"},
        {19009, ControlKind::Edit, 116, 82, 34, 13, digits, ""},
        {19026, ControlKind::Static, 152, 84, 8, 12, 0, "/"},
        {19012, ControlKind::Edit, 162, 82, 20, 13, digits, ""},
        {19027, ControlKind::Static, 184, 84, 8, 12, 0, "/"},
        {19013, ControlKind::Edit, 194, 82, 20, 13, digits, ""},
        {19028, ControlKind::Static, 116, 97, 120, 10, 0, "YY    /       MM   /      DD"},
        {19025, ControlKind::Static, 20, 114, 90, 12, SS_RIGHT, "Descriptor:"},
        {19010, ControlKind::Edit, 116, 112, 120, 13, caps, ""},
        {19029, ControlKind::Static, 20, 132, 90, 12, SS_RIGHT, "Message:"},
        {19011, ControlKind::Edit, 116, 130, 200, 13, caps, ""},
        {19000, ControlKind::Button, 116, 160, 60, 16, 0, "Read"},
        {19001, ControlKind::Button, 190, 160, 60, 16, 0, "Write"},
    };
    return t;
}

const DialogTemplate kTemplate = Make();

std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// The text packed into `bytes` as `characters` characters, blank-padded.
void PackPadded(HartRequest& request, std::size_t at, const std::string& text, std::size_t characters) {
    std::array<char, 48> field{};
    CopyPadded40(field, text);
    std::string padded(field.data(), characters);
    std::array<std::uint8_t, 24> packed{};
    const std::size_t n = PackAscii(padded, packed, characters);
    for (std::size_t i = 0; i < n; ++i) request.SetReqByte(at + i, packed[i]);
}

}  // namespace device_info_page

BEGIN_MESSAGE_MAP(CDialog1_3, CMenuPage)
    ON_BN_CLICKED(19000, &CDialog1_3::OnRead)
    ON_BN_CLICKED(19001, &CDialog1_3::OnWrite)
END_MESSAGE_MAP()

CDialog1_3::CDialog1_3() : CMenuPage(device_info_page::kTemplate) {}

std::vector<int> CDialog1_3::Labels() const {
    return {std::begin(device_info_page::kLabels), std::end(device_info_page::kLabels)};
}

std::vector<int> CDialog1_3::EditableControls() const {
    return {std::begin(device_info_page::kIds), std::end(device_info_page::kIds)};
}

void CDialog1_3::Enter() {
    for (std::size_t i = 0; i < 8; ++i)
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(device_info_page::kIds[i])))
            edit->SetLimitText(static_cast<UINT>(device_info_page::kLimits[i]));
    Read();
    Display();
}

void CDialog1_3::Read() {
    // Four commands, announced as three, as the instrument's pages always have.
    if (!RunSequence(3, {{12, {}}, {13, {}}, {16, {}}, {20, {}}})) WarnCommFailure();
}

std::array<std::string, 8> CDialog1_3::Current() const {
    std::array<std::string, 8> texts;
    for (std::size_t i = 0; i < 8; ++i) texts[i] = Text(device_info_page::kIds[i]);
    return texts;
}

void CDialog1_3::Display() {
    using namespace device_info_page;
    const DeviceVars v = Vars();
    const char* longTag = reinterpret_cast<const char*>(v.longTag.data());
    const std::size_t longTagEnd = strnlen(longTag, v.longTag.size());
    std::array<std::string, 8> texts;
    texts[kTag] = TrimRight(v.tag.data());
    texts[kLongTag] = TrimRight(std::string_view(longTag, longTagEnd));
    texts[kAssembly] = std::to_string(Be24(v.finalAssemblyNumber));
    texts[kYear] = TwoDigits(v.dateYear + 1900);
    texts[kMonth] = TwoDigits(v.dateMonth);
    texts[kDay] = TwoDigits(v.dateDay);
    texts[kDescriptor] = TrimRight(v.descriptor.data());
    texts[kMessage] = TrimRight(v.message.data());
    for (std::size_t i = 0; i < 8; ++i) SetText(kIds[i], texts[i].substr(0, kLimits[i]));
    shown_ = Current();
    const bool editable = v.writeProtect != 1;
    for (int id : kIds) EnableControls({id}, editable);
    EnableControls({19001}, editable);
}

void CDialog1_3::OnRead() {
    Read();
    Display();
}

std::optional<CDialog1_3::Numbers> CDialog1_3::Validate() {
    using namespace device_info_page;
    const std::array<std::string, 8> t = Current();
    const auto refuse = [](const std::string& text) {
        ShowWarning(text, "Warning", 1);
        return std::nullopt;
    };
    // The page's own texts stand for a value out of range; an empty field
    // and one that is no whole number have the framework's.
    const FieldRead month = ReadIntegerField(t[kMonth], "Month of Date", 1, 12, "Month of Date is out of range!");
    if (!month) return refuse(month.refusal);
    const FieldRead day = ReadIntegerField(t[kDay], "Day of Date", 1, 31, "Day of Date is out of range!");
    if (!day) return refuse(day.refusal);
    constexpr const char* kAssemblyOutOfRange = "Final Assembly Num is out of range!";
    if (t[kAssembly].size() > 8) return refuse(kAssemblyOutOfRange);
    const FieldRead assembly = ReadIntegerField(t[kAssembly], LabelName(*this, 19023), 0, 16777215, kAssemblyOutOfRange);
    if (!assembly) return refuse(assembly.refusal);
    // The year goes out as one byte counted from 1900.
    const FieldRead year = ReadIntegerField(t[kYear], "Year of Date", 1900, 2155, kYearOutOfRange);
    if (!year) return refuse(year.refusal);
    // The packed texts as the instrument will hold them: a character its
    // 6-bit set lacks, or a text longer than the field, would come back as
    // something else.
    for (const auto& [field, label] : {std::pair{kTag, 19021}, std::pair{kDescriptor, 19025}, std::pair{kMessage, 19029}}) {
        const page::PackedTextRead read = page::ReadPackedText(t[field], kLimits[field]);
        if (!read) return refuse(PackedRefusalOf(read, LabelName(*this, label)));
    }
    // The long tag goes out as the typed text's own bytes, at most the
    // field's: the edit counts characters, so a longer text (eleven Chinese
    // characters already) is refused whole rather than cut, perhaps inside
    // a character.
    if (t[kLongTag].size() > kLimits[kLongTag]) {
        page::PackedTextRead tooLong;
        tooLong.error = page::TextError::TooLong;
        tooLong.characters = kLimits[kLongTag];
        return refuse(PackedRefusalOf(tooLong, LabelName(*this, 19022)));
    }
    return Numbers{static_cast<int>(*year.value()), static_cast<int>(*month.value()), static_cast<int>(*day.value()),
                   static_cast<std::uint32_t>(*assembly.value())};
}

void CDialog1_3::OnWrite() {
    using namespace device_info_page;
    // A refused write keeps the user's texts in the fields to be mended.
    const std::optional<Numbers> numbers = Validate();
    if (!numbers) return;
    const std::array<std::string, 8> t = Current();
    const auto changed = [&](std::initializer_list<Field> fields) {
        for (Field f : fields)
            if (t[f] != shown_[f]) return true;
        return false;
    };
    const bool tagBlock = changed({kTag, kDescriptor, kYear, kMonth, kDay});
    const bool longTag = changed({kLongTag});
    const bool assembly = changed({kAssembly});
    const bool message = changed({kMessage});
    const int count = int{tagBlock} + int{longTag} + int{assembly} + int{message};
    if (count > 0) {
        HartProgress(count);
        // In this order, up to the first failure, which ends the write silently.
        bool ok = true;
        if (ok && tagBlock) {
            HartRequest r(21);
            PackPadded(r, 0, t[kTag], 8);
            PackPadded(r, 6, t[kDescriptor], 16);
            r.SetReqByte(18, static_cast<std::uint8_t>(numbers->day));
            r.SetReqByte(19, static_cast<std::uint8_t>(numbers->month));
            r.SetReqByte(20, static_cast<std::uint8_t>(numbers->year - 1900));
            ok = SendCmd(18, r) == 1;
        }
        if (ok && longTag) {
            HartRequest r(32);
            for (std::size_t i = 0; i < t[kLongTag].size(); ++i)
                r.SetReqByte(i, static_cast<std::uint8_t>(t[kLongTag][i]));
            ok = SendCmd(22, r) == 1;
        }
        if (ok && assembly) {
            const std::uint32_t n = numbers->assembly;
            HartRequest r(3);
            r.SetReqByte(0, static_cast<std::uint8_t>(n >> 16)).SetReqByte(1, static_cast<std::uint8_t>(n >> 8));
            r.SetReqByte(2, static_cast<std::uint8_t>(n));
            ok = SendCmd(19, r) == 1;
        }
        if (ok && message) {
            HartRequest r(24);
            PackPadded(r, 0, t[kMessage], 32);
            SendCmd(17, r);
        }
    }
    Display();
}

CDialog1_3& DeviceInfoPage() {
    static CDialog1_3 page;
    return page;
}

}  // namespace h7e2c
