// The page data table: what a page plug-in knows of the connected instrument,
// one item per value, filled by the reply decoders, shown by bound controls
// and read back by write sequences.  One table per plug-in.
//
// Locking: replies are decoded on the thread that ran the command while the
// UI thread reads items, so the table has a lock.  DecodeReply, OnReply and
// InvalidateAll take it themselves; a reader that looks at several items
// together holds Lock() for the while.  The lock is never held while calling
// the host or the UI.
#pragma once

#include "common/hart_item.h"
#include "common/host_codes.h"
#include "common/reply_frame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace page {

// How command 0 is stored; the forms differ between page families.
struct Cmd0Layout {
    bool setsLengths;             // revision 5: both lengths 1; revision 7: DeviceType 2
    bool setsManufacturerLength;  // revision 7: ManufacturerId length 2 before storing
    bool keepsExtendedStatus;     // revision 7: byte 16 kept in ExtendedDeviceStatus
    static constexpr Cmd0Layout SetsLengths() { return {true, true, true}; }
    // Revision 5 keeps the built lengths and stores the byte as SetInteger
    // does; revision 7 sets only ManufacturerId's length.
    static constexpr Cmd0Layout KeepsLengths() { return {false, true, true}; }
    // As KeepsLengths, without ExtendedDeviceStatus, and ManufacturerId is
    // stored with the length it has.
    static constexpr Cmd0Layout NoExtendedStatus() { return {false, false, false}; }
};

// Command 33: the full form also fills the four slot items and the further
// device variables; the compact form only codes 0, 1 and 2.
enum class Cmd33Form { Full, Compact };

struct DecoderOptions {
    Cmd0Layout cmd0 = Cmd0Layout::SetsLengths();
    Cmd33Form cmd33 = Cmd33Form::Compact;
};

// A decoder of one command's data bytes.  It runs with the table locked
// over the reply's view: it reads the reply only through the view and
// stores only through it, so each field the reply carries whole is stored
// and each it stops short of is left unread.
using Decoder = std::function<void(const ReplyData&)>;

class CDeviceData;

// A field of a page data table named as data: a page's tables name the
// fields of its replies it does not use this way (the function gives the
// table's item).
using TableField = const CHartItem& (*)(const CDeviceData&);

namespace table_field {
template <typename Member>
struct MemberOf;
template <typename Table, typename Item>
struct MemberOf<Item Table::*> {
    using Class = Table;
};
}  // namespace table_field

// The item `Member` of the framework's table or of a page's own table
// derived from it (`&CDeviceData::DistributorCode`, `&TrimData::Sub70First`).
template <auto Member>
const CHartItem& Field(const CDeviceData& table) {
    using Table = typename table_field::MemberOf<decltype(Member)>::Class;
    return static_cast<const Table&>(table).*Member;
}
// Element `Index` of the item array `Member`.
template <auto Member, std::size_t Index>
const CHartItem& ElementField(const CDeviceData& table) {
    using Table = typename table_field::MemberOf<decltype(Member)>::Class;
    return (static_cast<const Table&>(table).*Member)[Index];
}

// Indices of IdentityBytes.
enum IdentityByte {
    kRequestPreambles = 0,
    kUniversalRevision,
    kDeviceRevision,
    kSoftwareRevision,
    kHardwareRevision,
    kDeviceFlags,
    kDeviceId,
    kIdentityByteCount
};

class CDeviceData {
public:
    explicit CDeviceData(const DecoderOptions& options = {});
    CDeviceData(const CDeviceData&) = delete;
    CDeviceData& operator=(const CDeviceData&) = delete;
    virtual ~CDeviceData() = default;

    std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(mutex_); }

    // Every item back to NotRead; values, raw bytes and status bytes stay.
    void InvalidateAll();
    // Adds a page's own items so that InvalidateAll reaches them.
    void Register(CHartItem& item) { items_.push_back(&item); }
    template <typename Item, std::size_t N>
    void Register(std::array<Item, N>& items) {
        for (Item& item : items) Register(item);
    }

    // A long frame goes to DecodeReply; a short frame is decoded only for
    // command 0 (its status bytes are not kept).  Returns whether the reply
    // carried every field the page uses of it (see DecodeReply).
    bool TakeReply(int command, std::span<const std::uint8_t> reply);
    // TakeReply for a reply the host hands on (control code 147): returns 1.
    int OnReply(int command, std::span<const std::uint8_t> reply);
    // Keeps the byte count of a long-frame reply and the status bytes it
    // reaches, then runs the command's decoder over the data inside the
    // byte count.  A reply without a response code, or one whose
    // response code is not 0 is one the link reported as failed: its data
    // are not decoded.  A reply shorter than the bytes its decoder reads
    // stores the fields it carries whole and leaves the others unread; it
    // returns false when one of those it stopped short of is a field the
    // page uses (its step has failed with the data-length error).
    bool DecodeReply(std::span<const std::uint8_t> reply, int command);
    bool DecodeShortFrame(int command, std::span<const std::uint8_t> reply);

    // The decoder slot of a command number: families add their own commands
    // and may replace a framework decoder (an empty decoder clears the slot).
    void SetDecoder(int command, Decoder decoder);
    bool HasDecoder(int command) const;
    // The decoder in a command's slot (empty when none), so that a page can
    // run a shared decoder and then its own over the same reply.
    Decoder DecoderOf(int command) const;
    // Every item InvalidateAll reaches: the framework's and those a page registered.
    const std::vector<CHartItem*>& Items() const { return items_; }

    // The fields the page's decoders store that the page itself never
    // shows, writes back or decides by: a reply that stops short of them
    // still serves the page's steps (they are left unread, as any field a
    // reply cuts).  Every other field a decoder reads is one the page uses.
    void SetNotUsed(std::span<const TableField> fields);
    void SetNotUsed(const CHartItem& item);
    bool Uses(const CHartItem& item) const;

    // The universal decoders, each over the data bytes of its reply.
    void DecodeCmd0(const ReplyData& d);
    void DecodeCmd1(const ReplyData& d);
    void DecodeCmd2(const ReplyData& d);
    void DecodeCmd12(const ReplyData& d);
    void DecodeCmd13(const ReplyData& d);
    void DecodeCmd14(const ReplyData& d);
    void DecodeCmd15(const ReplyData& d);
    void DecodeCmd33(const ReplyData& d);
    void DecodeCmd34(const ReplyData& d);
    void DecodeCmd35(const ReplyData& d);

    const DecoderOptions& Options() const { return options_; }

    // The identity the host announces to every page (control codes 145 and
    // 160).  Manufacturer and device type become Valid items, the unique
    // identifier is kept in Identity, and for the maker's own instruments
    // the two identification codes land in ConfigCodes (for every maker
    // when `configCodesForAllMakers`, as two pages need).
    void ApplyDeviceInfo(const plugin::DeviceInfo& info, bool configCodesForAllMakers = false);
    // `record` is the DeviceIdentity record (empty when the host passed
    // none); only bytes inside it are read.
    void ApplyDeviceIdentity(int pollingAddress, std::span<const std::uint8_t> record);

    // Copies of the unique identifier the page addresses the device by.
    struct IdentityCopy {
        std::uint8_t byte0 = 0;
        std::uint8_t byte1 = 0;
        std::uint32_t deviceId = 0;  // 24 bits
    } Identity;

    // Status bytes of the last long-frame reply decoded.
    std::uint8_t ResponseCode = 0;
    std::uint8_t DeviceStatus = 0;
    std::uint8_t ByteCount = 0;

    // Universal items.
    CHartEnumItem ManufacturerId{2};
    CHartEnumItem DeviceType{2};
    std::array<CHartEnumItem, kIdentityByteCount> IdentityBytes{
        CHartEnumItem(1), CHartEnumItem(1), CHartEnumItem(1), CHartEnumItem(1),
        CHartEnumItem(1), CHartEnumItem(1), CHartEnumItem::Unsigned(3)};
    CHartEnumItem ResponsePreambles{1};
    CHartEnumItem MaxDeviceVariables{1};
    CHartEnumItem ConfigChangeCounter = CHartEnumItem::Unsigned(2);
    CHartEnumItem ExtendedDeviceStatus = CHartEnumItem::Flags(1);
    CHartEnumItem PrivateLabel{2};
    CHartEnumItem DeviceProfile{1};
    CHartEnumItem PvUnit{1};
    CHartItem PvValue;
    CHartItem LoopCurrent;
    CHartItem PercentOfRange;
    CHartEnumItem PollingAddress{1};
    std::array<CHartEnumItem, 4> SlotUnit{};
    std::array<CHartItem, 4> SlotValue{};
    std::array<CHartEnumItem, 3> DeviceVariableUnit{};   // device variables 3..5
    std::array<CHartItem, 3> DeviceVariableValue{};
    CHartEnumItem FinalAssemblyNumber = CHartEnumItem::Unsigned(3);
    CHartTextItem Tag = CHartTextItem::Packed(6);
    CHartTextItem Descriptor = CHartTextItem::Packed(12);
    CHartDateItem Date;
    CHartTextItem Message = CHartTextItem::Packed(24);
    CHartEnumItem SensorSerial = CHartEnumItem::Unsigned(3);
    CHartEnumItem SensorLimitUnit{1};
    CHartItem UpperSensorLimit;
    CHartItem LowerSensorLimit;
    CHartItem MinimumSpan;
    CHartEnumItem AlarmSelection{1};
    CHartEnumItem TransferFunction{1};
    CHartEnumItem RangeUnit{1};
    CHartItem UpperRangeValue;
    CHartItem LowerRangeValue;
    CHartItem Damping;
    CHartEnumItem WriteProtect{1};
    CHartEnumItem DistributorCode{1};

    // Items of the maker's commands shared by several page kinds; a page
    // installs the decoders it uses (shared_decoders.h).
    std::array<CHartEnumItem, 11> Cmd129Bytes{};
    // The rest of the construction record that command 128 reads in its
    // base layout: two codes and two floats that no page shows (its byte 13
    // is the range unit and lands in RangeUnit).
    std::array<CHartEnumItem, 2> Cmd128Codes{};
    std::array<CHartItem, 2> Cmd128Floats{};
    CHartEnumItem PairUnit{1};
    CHartEnumItem PairSecondUnit{1};  // only where the two unit bytes are kept apart
    CHartItem PairFirst;
    CHartItem PairSecond;
    CHartEnumItem ValueSetSelector{1};
    std::array<CHartEnumItem, 2> ValueSet0Unit{};
    std::array<CHartItem, 2> ValueSet0Value{};
    std::array<CHartEnumItem, 3> ValueSet1Unit{};
    std::array<CHartItem, 3> ValueSet1Value{};
    // Command 150 in reply order: flags, three 16-bit values, five codes, a
    // float, flags, a code.
    struct Cmd150Block {
        CHartEnumItem flags1 = CHartEnumItem::Flags(1);
        std::array<CHartEnumItem, 3> words{CHartEnumItem::Unsigned(2), CHartEnumItem::Unsigned(2),
                                           CHartEnumItem::Unsigned(2)};
        std::array<CHartEnumItem, 5> codes{};
        CHartItem value;
        CHartEnumItem flags2 = CHartEnumItem::Flags(1);
        CHartEnumItem lastCode{1};
    } Cmd150Items;
    CHartEnumItem AlarmDirection{1};
    std::array<CHartEnumItem, 4> DisplayLines{};
    CHartEnumItem ConfigByteA = CHartEnumItem::Flags(1);
    CHartEnumItem ConfigByteB = CHartEnumItem::Flags(1);
    CHartEnumItem ConfigByteC = CHartEnumItem::Unsigned(1);
    std::array<CHartItem, 11> PointX{};
    std::array<CHartItem, 11> PointY{};
    std::array<CHartEnumItem, 2> ConfigFlags{CHartEnumItem::Flags(1), CHartEnumItem::Flags(1)};
    std::array<CHartEnumItem, 2> ConfigCodes{CHartEnumItem::Unsigned(1), CHartEnumItem::Unsigned(1)};
    CHartTextItem CustomUnitText = CHartTextItem::Ascii(6);
    CHartItem CustomUnitFactor;
    CHartItem CustomUnitSecondValue;
    CHartItem CustomUnitThirdValue;
    CHartEnumItem CustomUnitCode{1};

    // The inspection record of commands 172 and 173: who inspected the
    // instrument, when it left the factory and when it was installed, and
    // (in one layout) the displacer number.  One layout keeps the dates as
    // six bytes counted from 2000 and from 1, the other as two dates of the
    // command-13 kind.
    CHartTextItem Inspector = CHartTextItem::Ascii(8);
    CHartTextItem DisplacerNumber = CHartTextItem::Ascii(8);
    std::array<CHartEnumItem, 6> InspectionDateBytes{
        CHartEnumItem::Unsigned(1), CHartEnumItem::Unsigned(1), CHartEnumItem::Unsigned(1),
        CHartEnumItem::Unsigned(1), CHartEnumItem::Unsigned(1), CHartEnumItem::Unsigned(1)};
    CHartDateItem FactoryDate;
    CHartDateItem InstallationDate;
    // The service query of command 169 (selector 0 or 1): the service PIN
    // state and, for selector 1, two further bytes.
    CHartEnumItem ServicePinState = CHartEnumItem::Unsigned(1);
    std::array<CHartEnumItem, 2> ServiceBytes{CHartEnumItem::Unsigned(1), CHartEnumItem::Unsigned(1)};

    // The reply to the genuineness challenge (command 253) and the challenge
    // it answers.  ChallengePaired is set by the handshake that sent
    // SentChallenge and cleared by every decoded reply of 253, so a reply to
    // a challenge this page did not send is never checked against its own.
    CHartTextItem GenuinenessPrefix = CHartTextItem::Ascii(3);
    CHartTextItem GenuinenessAnswer = CHartTextItem::Ascii(14);
    CHartTextItem GenuinenessSignature = CHartTextItem::Ascii(14);
    std::array<std::uint8_t, 15> SentChallenge{};
    bool ChallengePaired = false;

private:
    void InstallUniversalDecoders();
    // Runs the command's decoder over `data`; false when the data stop
    // short of a field the page uses.
    bool RunDecoder(int command, std::span<const std::uint8_t> data);
    void StoreCmd33Slot(const ReplyData& d, std::size_t at, bool full);

    DecoderOptions options_;
    mutable std::recursive_mutex mutex_;
    std::array<Decoder, 256> decoders_;
    std::vector<CHartItem*> items_;
    std::vector<const CHartItem*> notUsed_;
};

}  // namespace page
