/*
 * Keeps the items of one device and fills them from reply frames. A reply enters through
 * TakeReply, which tells long from short frames; the header is checked, and RunDecoder then picks
 * the decoder by command number. Decoders are plain functions in a table that can be replaced, and
 * they place fields by their byte offset in the data. One recursive lock guards items and table,
 * so methods may call each other while holding it. The boolean result tells whether a field in use
 * was missed, not whether anything was stored.
 */
#include "common/device_data.h"

#include <algorithm>
#include <initializer_list>

namespace page {

CDeviceData::CDeviceData(const DecoderOptions& options) : options_(options) {
    // Single items are gathered by address so that one loop can register them; the calls after it
    // take the groups.
    CHartItem* const universal[] = {
        &ManufacturerId, &DeviceType, &ResponsePreambles, &MaxDeviceVariables, &ConfigChangeCounter,
        &ExtendedDeviceStatus, &PrivateLabel, &DeviceProfile, &PvUnit, &PvValue, &LoopCurrent,
        &PercentOfRange, &PollingAddress, &FinalAssemblyNumber, &Tag, &Descriptor, &Date, &Message,
        &SensorSerial, &SensorLimitUnit, &UpperSensorLimit, &LowerSensorLimit, &MinimumSpan,
        &AlarmSelection, &TransferFunction, &RangeUnit, &UpperRangeValue, &LowerRangeValue, &Damping,
        &WriteProtect, &DistributorCode,
        &PairUnit, &PairSecondUnit, &PairFirst, &PairSecond, &ValueSetSelector,
        &Cmd150Items.flags1, &Cmd150Items.value, &Cmd150Items.flags2, &Cmd150Items.lastCode,
        &AlarmDirection, &ConfigByteA, &ConfigByteB, &ConfigByteC, &CustomUnitText, &CustomUnitFactor,
        &CustomUnitSecondValue, &CustomUnitThirdValue, &CustomUnitCode, &GenuinenessPrefix, &GenuinenessAnswer,
        &GenuinenessSignature};
    for (CHartItem* item : universal) Register(*item);
    Register(IdentityBytes);
    Register(SlotUnit);
    Register(SlotValue);
    Register(DeviceVariableUnit);
    Register(DeviceVariableValue);
    Register(Cmd129Bytes);
    Register(Cmd128Codes);
    Register(Cmd128Floats);
    Register(ValueSet0Unit);
    Register(ValueSet0Value);
    Register(ValueSet1Unit);
    Register(ValueSet1Value);
    Register(Cmd150Items.words);
    Register(Cmd150Items.codes);
    Register(DisplayLines);
    Register(PointX);
    Register(PointY);
    Register(ConfigFlags);
    Register(ConfigCodes);
    for (CHartItem* item : std::initializer_list<CHartItem*>{&Inspector, &DisplacerNumber, &FactoryDate,
                                                             &InstallationDate, &ServicePinState})
        Register(*item);
    Register(InspectionDateBytes);
    Register(ServiceBytes);
    InstallUniversalDecoders();
    // The byte of command 15 after the write protection is kept, but no page
    // shows it, writes it back or decides by it.
    SetNotUsed(DistributorCode);
}

void CDeviceData::InvalidateAll() {
    // Held over the whole loop, so another holder of the lock does not meet a table that is half
    // marked.
    auto lock = Lock();
    for (CHartItem* item : items_) item->MarkNotRead();
}

bool CDeviceData::TakeReply(int command, std::span<const std::uint8_t> reply) {
    // The bytes of the frame decide its form, not the command number.
    return IsLongFrame(reply) ? DecodeReply(reply, command) : DecodeShortFrame(command, reply);
}

int CDeviceData::OnReply(int command, std::span<const std::uint8_t> reply) {
    TakeReply(command, reply);
    // The result is 1 even if a field was missed; a caller who needs to know uses TakeReply.
    return 1;
}

bool CDeviceData::DecodeReply(std::span<const std::uint8_t> reply, int command) {
    // Too short for the header bytes read below. True is returned because no decoder ran and no
    // field counts as missed.
    if (reply.size() <= frame::kLongDeviceStatus) return true;
    auto lock = Lock();
    // The reply buffer holds what earlier replies left behind this frame: a
    // status byte its byte count does not reach is kept as it was, and a
    // reply without a response code is not decoded.
    ByteCount = reply[frame::kLongByteCount];
    if (ByteCount >= 1) ResponseCode = reply[frame::kLongResponseCode];
    if (ByteCount >= 2) DeviceStatus = reply[frame::kLongDeviceStatus];
    // With a count of 0, ResponseCode still holds an earlier reply's value, so the count needs its
    // own test. A non-zero code updates the status bytes above but no items.
    if (ByteCount == 0 || ResponseCode != 0) return true;
    return RunDecoder(command, LongFrameData(reply));
}

bool CDeviceData::DecodeShortFrame(int command, std::span<const std::uint8_t> reply) {
    // Only command 0 is decoded from a short frame. Unlike the long form, this path leaves
    // ByteCount, ResponseCode and DeviceStatus alone.
    if (command != 0 || reply.size() <= frame::kShortResponseCode) return true;
    if (reply[frame::kShortResponseCode] != 0) return true;
    auto lock = Lock();
    return RunDecoder(0, ShortFrameData(reply));
}

bool CDeviceData::RunDecoder(int command, std::span<const std::uint8_t> data) {
    // Both callers already hold the lock here. A number outside the table, or an empty slot,
    // counts as nothing missed.
    if (command < 0 || command >= static_cast<int>(decoders_.size())) return true;
    const Decoder& decoder = decoders_[static_cast<std::size_t>(command)];
    if (!decoder) return true;
    // Each field the reply carries whole is stored; the ones it stops short
    // of are left unread, so none of them looks current with an old value.
    const ReplyData view(data, notUsed_);
    decoder(view);
    // Items marked as not used do not count, so a reply that stops short of those alone still
    // gives true.
    return !view.MissesAUsedField();
}

void CDeviceData::SetNotUsed(std::span<const TableField> fields) {
    for (const TableField field : fields)
        if (field != nullptr) SetNotUsed(field(*this));
}

void CDeviceData::SetNotUsed(const CHartItem& item) {
    auto lock = Lock();
    // Uses locks again, which the recursive mutex allows. The test keeps an item from being listed
    // twice.
    if (Uses(item)) notUsed_.push_back(&item);
}

bool CDeviceData::Uses(const CHartItem& item) const {
    auto lock = Lock();
    // Items are compared by address, so two items with equal contents stay distinct.
    return std::find(notUsed_.begin(), notUsed_.end(), &item) == notUsed_.end();
}

void CDeviceData::SetDecoder(int command, Decoder decoder) {
    if (command < 0 || command >= static_cast<int>(decoders_.size())) return;
    auto lock = Lock();
    // Replaces whatever was there. An empty decoder switches the command off, as RunDecoder then
    // returns early.
    decoders_[static_cast<std::size_t>(command)] = std::move(decoder);
}

bool CDeviceData::HasDecoder(int command) const {
    if (command < 0 || command >= static_cast<int>(decoders_.size())) return false;
    auto lock = Lock();
    return static_cast<bool>(decoders_[static_cast<std::size_t>(command)]);
}

Decoder CDeviceData::DecoderOf(int command) const {
    if (command < 0 || command >= static_cast<int>(decoders_.size())) return {};
    auto lock = Lock();
    // Returns a copy made under the lock, so it stays usable after SetDecoder has replaced the
    // entry, for example inside a new decoder that calls the old one.
    return decoders_[static_cast<std::size_t>(command)];
}

void CDeviceData::InstallUniversalDecoders() {
    // Wraps a member function as a decoder. The wrapper holds this object's address, so it must
    // not be called after the object is gone.
    auto bind = [this](void (CDeviceData::*fn)(const ReplyData&)) {
        return [this, fn](const ReplyData& d) { (this->*fn)(d); };
    };
    struct Entry {
        int command;
        void (CDeviceData::*decoder)(const ReplyData&);
    };
    // Commands 17 and 18 share the decoders of 12 and 13, so either reply of a pair fills the same
    // items.
    static constexpr Entry kTable[] = {
        {0, &CDeviceData::DecodeCmd0},   {1, &CDeviceData::DecodeCmd1},   {2, &CDeviceData::DecodeCmd2},
        {12, &CDeviceData::DecodeCmd12}, {17, &CDeviceData::DecodeCmd12}, {13, &CDeviceData::DecodeCmd13},
        {18, &CDeviceData::DecodeCmd13}, {14, &CDeviceData::DecodeCmd14}, {15, &CDeviceData::DecodeCmd15},
        {33, &CDeviceData::DecodeCmd33}, {34, &CDeviceData::DecodeCmd34}, {35, &CDeviceData::DecodeCmd35},
    };
    // These indexes are not range-checked. The highest one used in this method is 49, so the table
    // needs at least 50 slots.
    for (const Entry& e : kTable) decoders_[static_cast<std::size_t>(e.command)] = bind(e.decoder);

    // Commands whose reply is one integer item at data byte 0.
    decoders_[6] = [this](const ReplyData& d) { d.Integer(PollingAddress, 0); };
    decoders_[16] = [this](const ReplyData& d) { d.Integer(FinalAssemblyNumber, 0); };
    // Copies the entry for 16, so it has to come after that assignment.
    decoders_[19] = decoders_[16];
    decoders_[44] = [this](const ReplyData& d) { d.Integer(RangeUnit, 0); };
    decoders_[47] = [this](const ReplyData& d) { d.Integer(TransferFunction, 0); };
    decoders_[49] = [this](const ReplyData& d) { d.Integer(SensorSerial, 0); };
}

void CDeviceData::DecodeCmd0(const ReplyData& d) {
    // The revision at byte 4 decides where the other fields lie, so it is read first. Without it,
    // or with a value other than 5 or 7, nothing is stored.
    const std::optional<std::uint8_t> revision = d.Byte(4);
    if (!revision) return;
    const Cmd0Layout layout = options_.cmd0;
    if (*revision == 5) {
        for (CHartEnumItem* item : {&ManufacturerId, &DeviceType}) {
            const std::size_t at = item == &ManufacturerId ? 1 : 2;
            d.Store(at, 1, [item, layout](std::span<const std::uint8_t> b) {
                // Undoes the two-byte length that a revision 7 reply may have set on the same
                // item.
                if (layout.setsLengths) item->SetLength(1);
                item->SetInteger(b[0]);
            });
        }
        // Identity byte k lies at data byte 3 + k, so the second one is the revision itself.
        for (std::size_t k = 0; k < IdentityBytes.size(); ++k) d.Integer(IdentityBytes[k], 3 + k);
    } else if (*revision == 7) {
        // The layout's lengths go only with a reply that is stored; the
        // bytes read end at the device profile whatever they are.
        if (!d.IsMeasuring()) {
            // Set before the reads below. Two bytes from offset 1 end just before the identity
            // bytes at 3, and two from 17 just before PrivateLabel at 19.
            if (layout.setsLengths) DeviceType.SetLength(2);
            if (layout.setsManufacturerLength) ManufacturerId.SetLength(2);
        }
        d.Integer(DeviceType, 1);
        for (std::size_t k = 0; k < IdentityBytes.size(); ++k) d.Integer(IdentityBytes[k], 3 + k);
        d.Integer(ResponsePreambles, 12);
        d.Integer(MaxDeviceVariables, 13);
        d.Integer(ConfigChangeCounter, 14);
        if (layout.keepsExtendedStatus) d.Integer(ExtendedDeviceStatus, 16);
        d.Integer(ManufacturerId, 17);
        d.Integer(PrivateLabel, 19);
        d.Integer(DeviceProfile, 21);
    }
}

void CDeviceData::DecodeCmd1(const ReplyData& d) {
    // One unit byte, then the float in bytes 1 to 4.
    d.Integer(PvUnit, 0);
    d.Float(PvValue, 1);
}

void CDeviceData::DecodeCmd2(const ReplyData& d) {
    d.Float(LoopCurrent, 0);
    d.Float(PercentOfRange, 4);
}

void CDeviceData::DecodeCmd12(const ReplyData& d) { d.Text(Message, 0); }

void CDeviceData::DecodeCmd13(const ReplyData& d) {
    // The offsets leave 6 bytes for Tag and 12 for Descriptor, which is 8 and 16 characters if
    // packed four to three bytes.
    d.Text(Tag, 0);
    d.Text(Descriptor, 6);
    d.Date(Date, 18);
}

void CDeviceData::DecodeCmd14(const ReplyData& d) {
    // The serial number has bytes 0 to 2, the unit follows at 3, and the floats then come every
    // four bytes.
    d.Integer(SensorSerial, 0);
    d.Integer(SensorLimitUnit, 3);
    d.Float(UpperSensorLimit, 4);
    d.Float(LowerSensorLimit, 8);
    d.Float(MinimumSpan, 12);
}

void CDeviceData::DecodeCmd15(const ReplyData& d) {
    d.Integer(AlarmSelection, 0);
    d.Integer(TransferFunction, 1);
    d.Integer(RangeUnit, 2);
    // Three single bytes come first, so the floats start at 3, 7 and 11 and the last single bytes
    // at 15 and 16.
    d.Float(UpperRangeValue, 3);
    d.Float(LowerRangeValue, 7);
    d.Float(Damping, 11);
    d.Integer(WriteProtect, 15);
    d.Integer(DistributorCode, 16);
}

// A slot is six bytes: a code, a unit and a four-byte float. The code names the item to fill, so
// the same variable may arrive in any slot, and if two slots carry it the later one wins.
void CDeviceData::StoreCmd33Slot(const ReplyData& d, std::size_t at, bool full) {
    const std::optional<std::uint8_t> code = d.Byte(at);
    // The reply may hold fewer slots than are asked for; a slot without its code byte is passed
    // over.
    if (!code) return;
    switch (*code) {
    // For codes 0 and 1 the unit byte is skipped and only the float is stored.
    case 0: d.Float(LoopCurrent, at + 2); break;
    case 1: d.Float(PercentOfRange, at + 2); break;
    case 2:
        d.Integer(PvUnit, at + 1);
        d.Float(PvValue, at + 2);
        break;
    case 3: case 4: case 5:
        if (full) {
            // Codes 3 to 5 map to indexes 0 to 2, so code 4 fills the second entry.
            d.Integer(DeviceVariableUnit[*code - 3u], at + 1);
            d.Float(DeviceVariableValue[*code - 3u], at + 2);
        }
        break;
    default: break;
    }
}

void CDeviceData::DecodeCmd33(const ReplyData& d) {
    const bool full = options_.cmd33 == Cmd33Form::Full;
    if (full) {
        // The full form also keeps each slot by position, whatever its code: for k = 2 the unit is
        // at 13 and the value at 14.
        for (std::size_t k = 0; k < SlotUnit.size(); ++k) {
            d.Integer(SlotUnit[k], 6 * k + 1);
            d.Float(SlotValue[k], 6 * k + 2);
        }
    }
    // Runs in both forms; the slots start at bytes 0, 6, 12 and 18.
    for (std::size_t k = 0; k < 4; ++k) StoreCmd33Slot(d, 6 * k, full);
}

// Fills the same Damping item as command 15, so either reply brings it up to date.
void CDeviceData::DecodeCmd34(const ReplyData& d) { d.Float(Damping, 0); }

void CDeviceData::DecodeCmd35(const ReplyData& d) {
    // The same three items as in command 15, each two bytes earlier because the alarm and transfer
    // bytes are absent.
    d.Integer(RangeUnit, 0);
    d.Float(UpperRangeValue, 1);
    d.Float(LowerRangeValue, 5);
}

}  // namespace page
