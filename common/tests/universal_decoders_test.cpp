/*
 * Feeds made-up replies to the decoders of CDeviceData and checks which items they fill, what is
 * left alone and what result comes back. A table of cases pairs a command and its data bytes with
 * the items it fills and a check of their values. The first tests loop over that table with whole,
 * empty, cut and refused replies, some straight through DecodeReply and some through a HostLink
 * whose calls end in a fake host. The later tests take one rule at a time: status bytes, short
 * frames, identity layouts, slot codes, decoders set by a page and the write protection query. In
 * the long frames used here the two status bytes sit at index 8 and 9 and the data start at index
 * 10, and the byte count covers the status bytes too.
 */
#include "common/device_data.h"
#include "common/host_link.h"
#include "common/write_protect.h"
#include "decoder_checks.h"
#include "fake_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace universal_decoders_test {

using namespace page;
using testing_support::Concat;
using testing_support::FakeHost;
using testing_support::FloatBytes;
using testing_support::LongReply;
using testing_support::ShortReply;
using Bytes = std::vector<std::uint8_t>;

using testing_support::ExpectAll;
using testing_support::ExpectAllButTheLast;
using testing_support::ItemList;

// One command with a reply that decodes completely. The items are given as functions, not
// pointers, because they are members of a table that a test builds later; the returned pointers
// are good only while that table lives.
struct DecodeCase {
    const char* name;
    int command;
    Bytes data;
    DecoderOptions options;
    // The items the reply fills, the last one ending at the reply's last byte.
    std::function<ItemList(const CDeviceData&)> items;
    // Compares the decoded values after a whole reply, while the item list only tells which items
    // must be filled.
    std::function<void(const CDeviceData&)> check;
    // How many of the items listed last end at that byte.
    std::size_t endingAtTheLastByte = 1;
};

// Byte 4 is the revision, here 5, and the reply ends after the three-byte device id. Bytes 1 and 2
// are the manufacturer 0x37 and the type 0x05.
const Bytes kHart5Identity = {0xFE, 0x37, 0x05, 5, 5, 2, 3, 4, 0x01, 0xAA, 0xBB, 0xCC};
// With revision 7 in byte 4, bytes 1 and 2 join to the device type 0xE105 and the manufacturer
// moves to bytes 17 and 18. The ten bytes from index 12 on exist in this form only.
const Bytes kHart7Identity = {0xFE, 0xE1, 0x05, 5, 7, 2, 3, 4, 0x01, 0xAA, 0xBB, 0xCC,
                              6, 8, 0x01, 0x02, 0x10, 0x12, 0x34, 0x56, 0x78, 0x9A};

// The order matters: the revision 5 case uses this list as it is, and the short-reply tests take
// its last entry for the item that ends at the reply's last byte.
ItemList IdentityItems(const CDeviceData& d) {
    ItemList l = {&d.ManufacturerId, &d.DeviceType};
    for (const auto& i : d.IdentityBytes) l.push_back(&i);
    return l;
}

// Builds the table afresh on each call. A new case must list the items that end at the last data
// byte at the back, and its data must stop at the last byte the decoder reads, or the tests that
// cut one byte off check the wrong item.
std::vector<DecodeCase> Cases() {
    const Bytes message(24, 0x41);
    return {
        {"cmd0 revision 5", 0, kHart5Identity, {}, IdentityItems,
         [](const CDeviceData& d) {
             // Under revision 5 both identity numbers are one byte long, and these default options
             // set the item lengths to match.
             EXPECT_EQ(d.ManufacturerId.GetInteger(), 0x37);
             EXPECT_EQ(d.ManufacturerId.Length(), 1);
             EXPECT_EQ(d.DeviceType.GetInteger(), 0x05);
             EXPECT_EQ(d.DeviceType.Length(), 1);
             EXPECT_EQ(d.IdentityBytes[kRequestPreambles].GetInteger(), 5);
             EXPECT_EQ(d.IdentityBytes[kUniversalRevision].GetInteger(), 5);
             EXPECT_EQ(d.IdentityBytes[kSoftwareRevision].GetInteger(), 3);
             EXPECT_EQ(d.IdentityBytes[kDeviceFlags].GetInteger(), 1);
             // The bytes AA, BB, CC are joined with the high byte first.
             EXPECT_EQ(d.IdentityBytes[kDeviceId].GetInteger(), 0xAABBCC);
             // This field lies at byte 12, behind the end of a revision 5 reply.
             EXPECT_TRUE(d.ResponsePreambles.IsNotRead());
         }},
        {"cmd0 revision 7", 0, kHart7Identity, {},
         [](const CDeviceData& d) {
             ItemList l = IdentityItems(d);
             // DeviceProfile has to stay at the end, as it takes byte 21, the last of the 22.
             l.insert(l.end(), {&d.ResponsePreambles, &d.MaxDeviceVariables, &d.ConfigChangeCounter,
                                &d.ExtendedDeviceStatus, &d.PrivateLabel, &d.DeviceProfile});
             return l;
         },
         [](const CDeviceData& d) {
             // Same decoder, other places: the revision decides that 0xE1, 0x05 is the device type
             // and that the manufacturer is 0x1234 with a length of two.
             EXPECT_EQ(d.DeviceType.GetInteger(), 0xE105);
             EXPECT_EQ(d.ManufacturerId.GetInteger(), 0x1234);
             EXPECT_EQ(d.ManufacturerId.Length(), 2);
             EXPECT_EQ(d.ResponsePreambles.GetInteger(), 6);
             EXPECT_EQ(d.MaxDeviceVariables.GetInteger(), 8);
             EXPECT_EQ(d.ConfigChangeCounter.GetInteger(), 0x0102);
             EXPECT_EQ(d.ExtendedDeviceStatus.GetInteger(), 0x10);
             EXPECT_EQ(d.PrivateLabel.GetInteger(), 0x5678);
             EXPECT_EQ(d.DeviceProfile.GetInteger(), 0x9A);
         }},
        {"cmd1", 1, Concat({{12}, FloatBytes(1.5f)}), {},
         [](const CDeviceData& d) { return ItemList{&d.PvUnit, &d.PvValue}; },
         [](const CDeviceData& d) {
             EXPECT_EQ(d.PvUnit.GetInteger(), 12);
             EXPECT_EQ(d.PvValue.GetFloat(), 1.5f);
         }},
        {"cmd2", 2, Concat({FloatBytes(12.0f), FloatBytes(50.0f)}), {},
         [](const CDeviceData& d) { return ItemList{&d.LoopCurrent, &d.PercentOfRange}; },
         [](const CDeviceData& d) {
             EXPECT_EQ(d.LoopCurrent.GetFloat(), 12.0f);
             EXPECT_EQ(d.PercentOfRange.GetFloat(), 50.0f);
         }},
        {"cmd6", 6, {3}, {}, [](const CDeviceData& d) { return ItemList{&d.PollingAddress}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.PollingAddress.GetInteger(), 3); }},
        {"cmd12", 12, message, {}, [](const CDeviceData& d) { return ItemList{&d.Message}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.Message.GetTextChar(23), 0x41); }},
        {"cmd17", 17, message, {}, [](const CDeviceData& d) { return ItemList{&d.Message}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.Message.GetTextChar(0), 0x41); }},
        {"cmd13", 13, Concat({Bytes(6, 1), Bytes(12, 2), {31, 12, 124}}), {},
         [](const CDeviceData& d) { return ItemList{&d.Tag, &d.Descriptor, &d.Date}; },
         [](const CDeviceData& d) {
             EXPECT_EQ(d.Tag.GetTextChar(5), 1);
             // The tag takes data bytes 0 to 5. Character 6 reads as 0 and not as 2, which would
             // be the first byte of the descriptor.
             EXPECT_EQ(d.Tag.GetTextChar(6), 0);
             EXPECT_EQ(d.Descriptor.GetTextChar(11), 2);
             // The year byte counts from 1900, so 124 gives 2024, and the 100 in the next case
             // gives 2000.
             EXPECT_EQ(d.Date.GetYear(), 2024);
         }},
        {"cmd18", 18, Concat({Bytes(6, 1), Bytes(12, 2), {1, 2, 100}}), {},
         [](const CDeviceData& d) { return ItemList{&d.Tag, &d.Descriptor, &d.Date}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.Date.GetYear(), 2000); }},
        {"cmd14", 14, Concat({{0, 1, 2, 12}, FloatBytes(100), FloatBytes(-100), FloatBytes(1)}), {},
         [](const CDeviceData& d) {
             // The upper limit comes before the lower one in the reply, which the values 100 and
             // -100 would show if they were swapped.
             return ItemList{&d.SensorSerial, &d.SensorLimitUnit, &d.UpperSensorLimit, &d.LowerSensorLimit,
                             &d.MinimumSpan};
         },
         [](const CDeviceData& d) {
             EXPECT_EQ(d.SensorSerial.GetInteger(), 0x000102);
             EXPECT_EQ(d.SensorLimitUnit.GetInteger(), 12);
             EXPECT_EQ(d.LowerSensorLimit.GetFloat(), -100.0f);
             EXPECT_EQ(d.MinimumSpan.GetFloat(), 1.0f);
         }},
        {"cmd15", 15, Concat({{0, 1, 12}, FloatBytes(10), FloatBytes(0), FloatBytes(0.5f), {1, 250}}), {},
         [](const CDeviceData& d) {
             // The write protection is byte 15 and the distributor code byte 16, the last one. The
             // short-reply tests depend on these two being the end of the list, in this order.
             return ItemList{&d.AlarmSelection, &d.TransferFunction, &d.RangeUnit, &d.UpperRangeValue,
                             &d.LowerRangeValue, &d.Damping, &d.WriteProtect, &d.DistributorCode};
         },
         [](const CDeviceData& d) {
             EXPECT_EQ(d.TransferFunction.GetInteger(), 1);
             EXPECT_EQ(d.UpperRangeValue.GetFloat(), 10.0f);
             EXPECT_EQ(d.Damping.GetFloat(), 0.5f);
             EXPECT_EQ(d.WriteProtect.GetInteger(), 1);
             EXPECT_EQ(d.DistributorCode.GetInteger(), 250);
         }},
        {"cmd16", 16, {1, 2, 3}, {}, [](const CDeviceData& d) { return ItemList{&d.FinalAssemblyNumber}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.FinalAssemblyNumber.GetInteger(), 0x010203); }},
        {"cmd19", 19, {0, 0, 9}, {}, [](const CDeviceData& d) { return ItemList{&d.FinalAssemblyNumber}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.FinalAssemblyNumber.GetInteger(), 9); }},
        {"cmd33 full", 33,
         Concat({{2, 12}, FloatBytes(1), {0, 39}, FloatBytes(4), {4, 32}, FloatBytes(25), {1, 57}, FloatBytes(50)}),
         {Cmd0Layout::SetsLengths(), Cmd33Form::Full},
         [](const CDeviceData& d) {
             // The reply has four slots of six bytes: a code, a unit and a four-byte float. The
             // full form keeps the slots as they come and also copies them to the item the code
             // stands for.
             ItemList l;
             for (int k = 0; k < 4; ++k) {
                 l.push_back(&d.SlotUnit[static_cast<std::size_t>(k)]);
                 // The value of the fourth slot is held back, because it ends at the last byte and
                 // so belongs at the back of the list. Its unit, at byte 19, survives a reply one
                 // byte short.
                 if (k < 3) l.push_back(&d.SlotValue[static_cast<std::size_t>(k)]);
             }
             // Here code 2 fills the PV pair, code 0 the loop current, code 4 the device variable
             // at index 1 and code 1 the percent of range.
             l.insert(l.end(), {&d.PvUnit, &d.PvValue, &d.LoopCurrent, &d.DeviceVariableUnit[1],
                                &d.DeviceVariableValue[1]});
             // The last slot's value, kept twice.
             l.insert(l.end(), {&d.SlotValue[3], &d.PercentOfRange});
             return l;
         },
         [](const CDeviceData& d) {
             EXPECT_EQ(d.SlotUnit[1].GetInteger(), 39);
             EXPECT_EQ(d.SlotValue[3].GetFloat(), 50.0f);
             EXPECT_EQ(d.PvUnit.GetInteger(), 12);
             EXPECT_EQ(d.LoopCurrent.GetFloat(), 4.0f);
             EXPECT_EQ(d.DeviceVariableUnit[1].GetInteger(), 32);
             EXPECT_EQ(d.DeviceVariableValue[1].GetFloat(), 25.0f);
             // Code 4 goes to index 1, so index 0 must stay unread.
             EXPECT_TRUE(d.DeviceVariableValue[0].IsNotRead());
         },
         2},
        {"cmd33 compact", 33,
         Concat({{9, 1}, FloatBytes(7), {2, 12}, FloatBytes(1), {0, 39}, FloatBytes(4), {1, 57}, FloatBytes(50)}),
         {Cmd0Layout::SetsLengths(), Cmd33Form::Compact},
         [](const CDeviceData& d) { return ItemList{&d.PvUnit, &d.PvValue, &d.LoopCurrent, &d.PercentOfRange}; },
         [](const CDeviceData& d) {
             // The compact form leaves the slot items alone. The first slot, with code 9,
             // therefore fills nothing, while the fourth still reaches the percent of range.
             EXPECT_TRUE(d.SlotUnit[0].IsNotRead());
             EXPECT_TRUE(d.SlotValue[0].IsNotRead());
             EXPECT_EQ(d.PercentOfRange.GetFloat(), 50.0f);
         }},
        {"cmd34", 34, FloatBytes(2.0f), {}, [](const CDeviceData& d) { return ItemList{&d.Damping}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.Damping.GetFloat(), 2.0f); }},
        {"cmd35", 35, Concat({{7}, FloatBytes(5), FloatBytes(-5)}), {},
         [](const CDeviceData& d) { return ItemList{&d.RangeUnit, &d.UpperRangeValue, &d.LowerRangeValue}; },
         [](const CDeviceData& d) {
             EXPECT_EQ(d.RangeUnit.GetInteger(), 7);
             EXPECT_EQ(d.LowerRangeValue.GetFloat(), -5.0f);
         }},
        {"cmd44", 44, {8}, {}, [](const CDeviceData& d) { return ItemList{&d.RangeUnit}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.RangeUnit.GetInteger(), 8); }},
        {"cmd47", 47, {1}, {}, [](const CDeviceData& d) { return ItemList{&d.TransferFunction}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.TransferFunction.GetInteger(), 1); }},
        {"cmd49", 49, {0, 1, 0}, {}, [](const CDeviceData& d) { return ItemList{&d.SensorSerial}; },
         [](const CDeviceData& d) { EXPECT_EQ(d.SensorSerial.GetInteger(), 256); }},
    };
}

// A fresh table for each case makes sure that a filled item comes from this reply and not from an
// earlier case.
TEST(UniversalDecoders, AWholeReplyFillsEveryItemOfItsCommand) {
    for (const DecodeCase& c : Cases()) {
        CDeviceData d(c.options);
        EXPECT_TRUE(d.DecodeReply(LongReply(c.command, c.data), c.command)) << c.name;
        ExpectAll(c.items(d), true, c.name);
        c.check(d);
        // The byte count includes the two status bytes, hence the 2.
        EXPECT_EQ(d.ByteCount, c.data.size() + 2) << c.name;
    }
}

TEST(UniversalDecoders, AReplyWithoutDataBytesFillsNothing) {
    // The buffer behind the byte count holds the whole data, as an old reply would.
    for (const DecodeCase& c : Cases()) {
        CDeviceData d(c.options);
        // A byte count of 2 covers the status bytes and no data, so the decoder must go by the
        // count and not by the buffer's size.
        EXPECT_FALSE(d.DecodeReply(LongReply(c.command, c.data, 0, 2), c.command)) << c.name;
        ExpectAll(c.items(d), false, c.name);
    }
}

// Each case's data end with the last byte its decoder reads: one byte
// fewer is a reply too short, which stores the fields it carries whole and
// nothing of the one it cuts, even over a value an earlier reply stored.
// It fails unless no page uses the field it cuts (the last byte of 15).
TEST(UniversalDecoders, AReplyOneByteShortFillsTheFieldsItCarriesWholeAndFails) {
    for (const DecodeCase& c : Cases()) {
        CDeviceData d(c.options);
        // The whole reply goes first so that the items hold values; the short one after it must
        // then clear the item it cuts. ASSERT is used because the rest means nothing without those
        // values.
        ASSERT_TRUE(d.DecodeReply(LongReply(c.command, c.data), c.command)) << c.name;
        const bool lastUsed = d.Uses(*c.items(d).back());
        // Pins 15 as the one command in the table whose last item is unused by default. A new case
        // with an unused last item has to be added here.
        EXPECT_EQ(lastUsed, c.command != 15) << c.name;
        // The byte count is the data size plus 1, which is one data byte fewer. For command 1 that
        // is 6: two status bytes, the unit and three of the float's four bytes, so the unit is
        // stored and the value is not.
        EXPECT_EQ(d.DecodeReply(LongReply(c.command, c.data, 0, static_cast<int>(c.data.size()) + 1), c.command),
                  !lastUsed)
            << c.name;
        ExpectAllButTheLast(c.items(d), c.name, c.endingAtTheLastByte);
        // The reply is still the last one seen.
        EXPECT_EQ(d.ByteCount, c.data.size() + 1) << c.name;
    }
}

// A page that does not use the last field of a reply: the reply fails its
// step only when it stops short of a field before it, which the page uses.
TEST(UniversalDecoders, AStepFailsOnlyWhenAFieldThePageUsesIsMissing) {
    for (const DecodeCase& c : Cases()) {
        const std::size_t n = c.data.size();
        struct Step {
            std::size_t carried;
            bool lastUsed;
            int result;
        };
        // The results hold for a command whose last field is used by default; 15 is corrected
        // further down. For a one-byte reply such as command 6, n - 1 is 0, so the first row is a
        // reply without data that still succeeds, because no used field is missing.
        const Step steps[] = {{n - 1, false, 1}, {n - 1, true, 0}, {n, true, 1}, {0, true, 0}};
        for (const Step& s : steps) {
            // Host, table and link are new for each step, so the count of good replies starts at 0
            // and a field marked as not used does not carry over.
            FakeHost host;
            CDeviceData d(c.options);
            // The items ending at the reply's last byte.
            const ItemList items = c.items(d);
            // The full form of command 33 keeps its last value in two items, so both are marked,
            // not just the last in the list.
            if (!s.lastUsed)
                for (std::size_t k = items.size() - c.endingAtTheLastByte; k < items.size(); ++k)
                    d.SetNotUsed(*items[k]);
            HostLink link(&d);
            link.SetExeFunc(&FakeHost::Entry);
            const auto command = static_cast<std::uint8_t>(c.command);
            host.replies[c.command] = {LongReply(c.command, c.data, 0, static_cast<int>(s.carried) + 2), 1};
            const std::string name = std::string(c.name) + ", " + std::to_string(s.carried) + " carried, " +
                                     (s.lastUsed ? "the last field used" : "the last field not used");
            // No page uses the last byte of 15.
            const int result = s.lastUsed && !d.Uses(*items.back()) && s.carried > 0 ? 1 : s.result;
            EXPECT_EQ(link.SendHartCommand(command), result) << name;
            // A reply that stops short of a used field is reported as a length error, even though
            // the host itself delivered it.
            EXPECT_EQ(link.GetLastStatus().linkError, result == 1 ? plugin::kLinkOk : plugin::kDataLengthError)
                << name;
            EXPECT_EQ(link.GoodReplies(), result == 1 ? 1u : 0u) << name;
            // Whether the last field is used changes the result of the step, not what is stored:
            // in both steps with n - 1 bytes the cut item stays empty and those before it are
            // filled.
            if (s.carried == n - 1) ExpectAllButTheLast(c.items(d), name.c_str(), c.endingAtTheLastByte);
        }
    }
}

// Through the page's send routine, as every page sends: exactly the
// decoder's bytes are a good reply; one byte fewer fails the command with
// the data-length error, stores only the fields it carries whole and is
// reported as such.
TEST(UniversalDecoders, AShortReplyFailsItsCommandWithTheDataLengthError) {
    for (const DecodeCase& c : Cases()) {
        FakeHost host;
        host.dictionary["data_len_error"] = "Data length error";
        // With this format command 1 gives "Data length error <1>". The full stop expected below
        // is in neither entry, so it is added on the sending side.
        host.dictionary["format_string1"] = "%s <%d>";
        CDeviceData d(c.options);
        HostLink link(&d);
        link.SetExeFunc(&FakeHost::Entry);
        std::vector<std::string> boxes;
        // The second of the three hooks receives the text of a message box. Collecting the texts
        // lets the test check that exactly one box appears per failed command.
        link.SetHooks({{}, [&boxes](std::intptr_t, const std::string& text, const std::string&, unsigned) {
                           boxes.push_back(text);
                           return 1;
                       }, {}});
        const auto command = static_cast<std::uint8_t>(c.command);

        // Cut into the last field a page uses: of 15 the write protection
        // before its last byte.
        const bool lastUsed = d.Uses(*c.items(d).back());
        // Command 15 has 17 data bytes. Cutting one would lose just the unused distributor code
        // and still succeed, so two are cut: the byte count is 17, which leaves 15 data bytes and
        // drops the write protection as well.
        const int cut = lastUsed ? 1 : 2;
        host.replies[c.command] = {LongReply(c.command, c.data, 0, static_cast<int>(c.data.size()) + 2 - cut), 1};
        EXPECT_EQ(link.SendCommandShowError(0, command), 0) << c.name;
        // For 15 the last two items are missing, although they end at different bytes.
        ExpectAllButTheLast(c.items(d), c.name, lastUsed ? c.endingAtTheLastByte : 2);
        EXPECT_EQ(link.GetLastStatus().linkError, plugin::kDataLengthError) << c.name;
        EXPECT_EQ(boxes, std::vector<std::string>{"Data length error <" + std::to_string(c.command) + ">."}) << c.name;
        EXPECT_EQ(link.GoodReplies(), 0u) << c.name;

        // The same link and table now get the whole reply. The earlier failure must leave nothing
        // behind: the error goes back to OK, the items fill and the count goes from 0 to 1.
        host.replies[c.command] = {LongReply(c.command, c.data), 1};
        EXPECT_EQ(link.SendHartCommand(command), 1) << c.name;
        ExpectAll(c.items(d), true, c.name);
        c.check(d);
        EXPECT_EQ(link.GetLastStatus().linkError, plugin::kLinkOk) << c.name;
        EXPECT_EQ(link.GoodReplies(), 1u) << c.name;
    }
}

TEST(UniversalDecoders, ARefusedReplyKeepsItsStatusButDecodesNoData) {
    for (const DecodeCase& c : Cases()) {
        CDeviceData d(c.options);
        // The frame carries its data in full, so it is the response code 0x40 alone that keeps
        // them from being decoded.
        d.DecodeReply(LongReply(c.command, c.data, 0x40), c.command);
        ExpectAll(c.items(d), false, c.name);
        EXPECT_EQ(d.ResponseCode, 0x40) << c.name;
    }
}

TEST(UniversalDecoders, RefusedWithTwoBytesDecodesNothing) {
    CDeviceData d;
    // Seven data bytes lie in the buffer behind a byte count of 2, and 64 is the same refusing
    // code as 0x40 above.
    d.DecodeReply(LongReply(15, Concat({{0, 1, 12}, FloatBytes(10)}), 64, 2), 15);
    EXPECT_EQ(d.ResponseCode, 64);
    EXPECT_EQ(d.ByteCount, 2);
    EXPECT_TRUE(d.AlarmSelection.IsNotRead());
}

// The host's reply buffer keeps what earlier replies left behind the frame:
// a status byte the byte count does not reach is not this reply's.
TEST(UniversalDecoders, StatusBytesComeOnlyFromInsideTheByteCount) {
    struct Case {
        int byteCount;
        std::uint8_t responseCode;  // as the table holds it afterwards
        std::uint8_t deviceStatus;
    };
    // With a count of 0 both old values stay, with 1 the response code is taken from the reply,
    // and with 2 the device status as well.
    const Case cases[] = {{0, 0x11, 0x22}, {1, 0x40, 0x22}, {2, 0x40, 0x30}};
    for (const Case& c : cases) {
        CDeviceData d;
        // Leaves 0x11 as the old response code; the device status is set by hand on the next line.
        // Both differ from the values in the second reply, so it shows which reply a value came
        // from.
        d.DecodeReply(LongReply(1, {}, 0x11), 1);
        d.DeviceStatus = 0x22;
        auto reply = LongReply(1, Concat({{7}, FloatBytes(2.5f)}), 0x40, c.byteCount);
        // Index 9 is the device status, right behind the response code.
        reply[9] = 0x30;
        d.DecodeReply(reply, 1);
        EXPECT_EQ(d.ByteCount, c.byteCount);
        EXPECT_EQ(d.ResponseCode, c.responseCode) << "byte count " << c.byteCount;
        EXPECT_EQ(d.DeviceStatus, c.deviceStatus) << "byte count " << c.byteCount;
        EXPECT_TRUE(d.PvValue.IsNotRead()) << "byte count " << c.byteCount;
    }
}

TEST(UniversalDecoders, AnUnknownCommandOnlyUpdatesTheStatusBytes) {
    CDeviceData d;
    // No decoder is set for 100, yet the byte count is still kept: three data bytes and two status
    // bytes make 5.
    auto reply = LongReply(100, {1, 2, 3});
    reply[9] = 0x20;
    d.DecodeReply(reply, 100);
    EXPECT_EQ(d.ResponseCode, 0);
    EXPECT_EQ(d.DeviceStatus, 0x20);
    EXPECT_EQ(d.ByteCount, 5);
}

TEST(UniversalDecoders, ATruncatedBufferIsNeverReadPastItsEnd) {
    CDeviceData d;
    auto reply = LongReply(15, Bytes(17, 1));
    reply.resize(14);  // byte count says 19, the buffer holds four data bytes
    EXPECT_FALSE(d.DecodeReply(reply, 15));
    EXPECT_EQ(d.RangeUnit.GetInteger(), 1);  // byte 2, inside the buffer
    // This value needs data bytes 3 to 6, and the buffer ends after byte 3. The limit is the
    // smaller of byte count and buffer size.
    EXPECT_TRUE(d.UpperRangeValue.IsNotRead());
    // Five bytes end before the response code at index 8, so the size has to be checked before the
    // status bytes are read as well.
    d.DecodeReply(std::span(reply.data(), 5), 15);  // not even the status bytes
}

TEST(UniversalDecoders, ShortFramesDecodeOnlyCommandZero) {
    CDeviceData d;
    // A short frame for another command is passed over without an error: the result is 1 and the
    // item stays unread.
    EXPECT_EQ(d.OnReply(1, ShortReply(1, Concat({{12}, FloatBytes(1.0f)}))), 1);
    EXPECT_TRUE(d.PvUnit.IsNotRead());
    // A value that the reply does not contain, so that an overwrite would show.
    d.ResponseCode = 9;
    d.OnReply(0, ShortReply(0, kHart5Identity));
    EXPECT_EQ(d.ManufacturerId.GetInteger(), 0x37);
    EXPECT_EQ(d.ResponseCode, 9);  // a short frame's status is not kept
    CDeviceData refused;
    // The response code of a short frame is not stored, but it still decides whether the data are
    // decoded.
    refused.OnReply(0, ShortReply(0, kHart5Identity, 0x40));
    EXPECT_TRUE(refused.ManufacturerId.IsNotRead());
}

TEST(UniversalDecoders, RevisionSixStoresNoIdentity) {
    CDeviceData d;
    Bytes identity = kHart5Identity;
    // Byte 4 is the revision. The layouts are chosen for 5 and 7, and 6 must not fall into either
    // of them.
    identity[4] = 6;
    d.DecodeReply(LongReply(0, identity), 0);
    ExpectAll(IdentityItems(d), false, "revision 6");
}

TEST(UniversalDecoders, Cmd0LayoutsKeepOrSetTheIdentityLengths) {
    CDeviceData keeps({Cmd0Layout::KeepsLengths(), Cmd33Form::Compact});
    keeps.DecodeReply(LongReply(0, kHart5Identity), 0);
    // This layout leaves the length at two for revision 5, so the single byte 0x37 is stored as
    // 0x0037. It lands in raw byte 3, the lowest one, and the value is the same as with a length
    // of one.
    EXPECT_EQ(keeps.ManufacturerId.Length(), 2);
    EXPECT_EQ(keeps.ManufacturerId.GetInteger(), 0x37);
    EXPECT_EQ(keeps.ManufacturerId.GetRawByte(3), 0x37);
    EXPECT_EQ(keeps.DeviceType.Length(), 2);

    // The length is shortened on purpose: a revision 7 reply sets it back to two even in the
    // layout that keeps lengths for revision 5.
    keeps.ManufacturerId.SetLength(1);
    keeps.DecodeReply(LongReply(0, kHart7Identity), 0);
    EXPECT_EQ(keeps.ManufacturerId.Length(), 2);
    EXPECT_EQ(keeps.ManufacturerId.GetInteger(), 0x1234);
    EXPECT_TRUE(keeps.ExtendedDeviceStatus.IsValid());

    CDeviceData none({Cmd0Layout::NoExtendedStatus(), Cmd33Form::Compact});
    // In this layout the length stays as the page set it. With one byte, just the first of 0x12,
    // 0x34 is read, which gives 0x12.
    none.ManufacturerId.SetLength(1);
    none.DecodeReply(LongReply(0, kHart7Identity), 0);
    EXPECT_TRUE(none.ExtendedDeviceStatus.IsNotRead());
    EXPECT_EQ(none.ManufacturerId.Length(), 1);
    EXPECT_EQ(none.ManufacturerId.GetInteger(), 0x12);
    // Leaving out the extended status does not move the fields after it: the label is still read
    // from bytes 19 and 20.
    EXPECT_EQ(none.PrivateLabel.GetInteger(), 0x5678);
}

TEST(UniversalDecoders, Cmd33SlotCodesPickTheirItems) {
    const Bytes data = Concat({{2, 12}, FloatBytes(1), {0, 39}, FloatBytes(4), {1, 57}, FloatBytes(50), {9, 1},
                               FloatBytes(7)});
    CDeviceData full({Cmd0Layout::SetsLengths(), Cmd33Form::Full});
    full.DecodeReply(LongReply(33, data), 33);
    EXPECT_EQ(full.PvValue.GetFloat(), 1.0f);
    EXPECT_EQ(full.LoopCurrent.GetFloat(), 4.0f);
    EXPECT_EQ(full.PercentOfRange.GetFloat(), 50.0f);
    // Code 9 belongs to no named item here, but the full form still keeps the slot's unit 1 and
    // value 7.
    EXPECT_EQ(full.SlotUnit[3].GetInteger(), 1);
    EXPECT_EQ(full.SlotValue[3].GetFloat(), 7.0f);
    // A table built without options uses the compact form.
    CDeviceData compact;
    compact.DecodeReply(LongReply(33, data), 33);
    // The percent of range comes from the third slot here and from the fourth in the table above:
    // the code picks the item, not the slot's position.
    EXPECT_EQ(compact.PercentOfRange.GetFloat(), 50.0f);
    EXPECT_TRUE(compact.SlotValue[3].IsNotRead());
}

TEST(DecoderSlots, APageAddsOverridesAndClearsDecoders) {
    CDeviceData d;
    CHartItem own;
    d.Register(own);
    EXPECT_FALSE(d.HasDecoder(140));
    // The second argument is the offset in the data, so the float is read from bytes 1 to 4 and
    // the leading 0 is skipped.
    d.SetDecoder(140, [&own](const ReplyData& r) { r.Float(own, 1); });
    d.DecodeReply(LongReply(140, Concat({{0}, FloatBytes(3.0f)})), 140);
    EXPECT_EQ(own.GetFloat(), 3.0f);

    int calls = 0;
    // A decoder can also be run with IsMeasuring true, and such runs are left out of the count. A
    // decoder with side effects has to make the same distinction, or they happen more than once
    // per reply.
    d.SetDecoder(33, [&calls](const ReplyData& r) { calls += r.IsMeasuring() ? 0 : 1; });
    d.DecodeReply(LongReply(33, Bytes(24, 0)), 33);
    EXPECT_EQ(calls, 1);
    // Zero bytes are slots with code 0, which the built-in decoder would store as the loop
    // current. That it stays unread shows that the new decoder replaces the old one and does not
    // run beside it.
    EXPECT_TRUE(d.LoopCurrent.IsNotRead());

    // An empty function removes the decoder, after which the command's data are ignored.
    d.SetDecoder(1, {});
    EXPECT_FALSE(d.HasDecoder(1));
    d.DecodeReply(LongReply(1, Concat({{12}, FloatBytes(1)})), 1);
    EXPECT_TRUE(d.PvUnit.IsNotRead());
    d.SetDecoder(300, [](const ReplyData&) {});  // out of range: ignored
    EXPECT_FALSE(d.HasDecoder(300));
}

// Gives each test its own host, table and link. The link is built with the address of the table,
// so the table is declared before it and outlives it.
struct WriteProtectTest : ::testing::Test {
    FakeHost host;
    CDeviceData data;
    HostLink link{&data};
    void SetUp() override { link.SetExeFunc(&FakeHost::Entry); }
    // A full reply of 17 data bytes with the write protection at byte 15; the distributor code
    // behind it is 0.
    static Bytes Cmd15(std::uint8_t protect) {
        return Concat({{0, 0, 12}, FloatBytes(10), FloatBytes(0), FloatBytes(1), {protect, 0}});
    }
};

TEST_F(WriteProtectTest, ReadsOnceThenAnswersFromTheItem) {
    host.replies[15] = {LongReply(15, Cmd15(0)), 1};
    EXPECT_EQ(QueryWriteProtect(data, link), 0);
    EXPECT_THAT(host.Codes(), ::testing::ElementsAre(131, 128));
    EXPECT_EQ(host.requestCount, 0);
    // Emptied so that a call made by the second query would show. There must be none, as the item
    // already holds the answer.
    host.calls.clear();
    EXPECT_EQ(QueryWriteProtect(data, link), 0);
    EXPECT_TRUE(host.calls.empty());
    // Makes the item unread again, so the next query has to ask the device and picks up the
    // changed value 1.
    data.InvalidateAll();
    host.replies[15] = {LongReply(15, Cmd15(1)), 1};
    EXPECT_EQ(QueryWriteProtect(data, link), 1);
    EXPECT_EQ(host.Codes().size(), 2u);
}

TEST_F(WriteProtectTest, AFailedOrShortReadCountsAsProtected) {
    EXPECT_EQ(QueryWriteProtect(data, link), 1);  // no reply at all
    // A byte count of 10 gives eight data bytes, so the protection at byte 15 is not reached. The
    // buffer holds a 0 there, which would mean unprotected, and must not be used.
    host.replies[15] = {LongReply(15, Cmd15(0), 0, 10), 1};
    EXPECT_EQ(QueryWriteProtect(data, link), 1);
    // The answer 1 is not stored in the item, so a later query reads again instead of repeating
    // the result of a failed read.
    EXPECT_TRUE(data.WriteProtect.IsNotRead());
}

}  // namespace universal_decoders_test
