/*
 * Decodes a reply in one table, then decodes the same frame with altered bytes behind it in a
 * second table of the same kind, and compares the two item by item. A difference means that a
 * decoder used bytes the byte count does not cover. The list of factories is built once and kept
 * for all runs, while the tables are made anew for each decoding, so nothing decoded from one
 * input reaches the next. FrameExtent draws the line between what may and what may not influence a
 * table.
 */
#include "reply_tables.h"

#include "basicset/frame.h"
#include "basicset/variant01.h"
#include "basicset/variant02.h"
#include "basicset/variant03.h"
#include "basicset/variant04.h"
#include "basicset/variant05.h"
#include "basicset/variant06.h"
#include "basicset/variant07.h"
#include "basicset/variant08.h"
#include "basicset/variant09.h"
#include "basicset/variant10.h"
#include "basicset/variant11.h"
#include "basicset/variant12.h"
#include "basicset/variant13.h"
#include "basicset/variant14.h"
#include "basicset/variant15.h"
#include "clone/clone_data.h"
#include "common/device_data.h"
#include "common/reply_frame.h"
#include "common/shared_decoders.h"
#include "fuzz_support.h"
#include "manualcfg/densitysensor_dlg.h"
#include "manualcfg/diffpress_dlg.h"
#include "manualcfg/manualcfg_dlg.h"
#include "manualcfg/tempsensor_dlg.h"
#include "review/multivar.h"
#include "review/pressure.h"
#include "review/density.h"
#include "review/levelmeter.h"
#include "review/fixedtext.h"
#include "review/level.h"
#include "page_tables.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fuzz {
namespace {

// The framework's table in each command-0 and command-33 form, with every
// shared decoder in each of its family forms; then the basic settings
// variants' tables and those of every other page kind.
std::unique_ptr<page::CDeviceData> FrameworkTable(page::DecoderOptions options, page::PairUnits pairs,
                                                  page::ValueSetForm sets, page::CustomUnitFamily units) {
    // The forms of commands 0 and 33 are fixed by the constructor; the remaining decoders are
    // chosen through the set and installed afterwards.
    auto table = std::make_unique<page::CDeviceData>(options);
    page::SharedDecoderSet set;
    set.cmd128 = page::ConstructionLayout::Base;
    set.cmd129 = set.cmd132 = set.cmd145 = set.cmd150 = set.cmd162And163 = set.cmd164And165 = true;
    set.cmd169 = set.cmd201 = set.cmd202 = set.cmd253 = true;
    set.cmd138 = set.cmd139 = pairs;
    set.cmd144 = sets;
    set.cmd238And239 = units;
    page::InstallSharedDecoders(*table, set);
    return table;
}

// Built at the first call and then returned by reference, so a fuzzing run does not pay for the
// list again.
const std::vector<TableFactory>& Factories() {
    static const std::vector<TableFactory> factories = [] {
        using page::Cmd0Layout;
        using page::Cmd33Form;
        using page::CustomUnitFamily;
        // Four tables instead of all combinations: the forms used here would give 3 x 2 x 2 x 2 x
        // 4 = 96. Each of them appears in at least one table, but a fault that needs a particular
        // pairing absent here would not show. A new form needs a place in one of these rows.
        std::vector<TableFactory> list = {
            [] { return FrameworkTable({Cmd0Layout::SetsLengths(), Cmd33Form::Full}, page::PairUnits::Single,
                                       page::ValueSetForm::TwoSets, CustomUnitFamily::SixCharText); },
            [] { return FrameworkTable({Cmd0Layout::KeepsLengths(), Cmd33Form::Compact}, page::PairUnits::Separate,
                                       page::ValueSetForm::OneUnitSet0, CustomUnitFamily::FiveCharThreeValues); },
            [] { return FrameworkTable({Cmd0Layout::NoExtendedStatus(), Cmd33Form::Full}, page::PairUnits::Single,
                                       page::ValueSetForm::TwoSets, CustomUnitFamily::FiveCharWithCode); },
            [] { return FrameworkTable({Cmd0Layout::SetsLengths(), Cmd33Form::Compact}, page::PairUnits::Separate,
                                       page::ValueSetForm::TwoSets, CustomUnitFamily::FiveCharWithCodeNoSecond); },
        };
        const basicset::Variant* const variants[] = {
            &basicset::Variant01(), &basicset::Variant02(), &basicset::Variant03(), &basicset::Variant04(),
            &basicset::Variant05(), &basicset::Variant06(), &basicset::Variant07(), &basicset::Variant08(),
            &basicset::Variant09(), &basicset::Variant10(), &basicset::Variant11(), &basicset::Variant12(),
            &basicset::Variant13(), &basicset::Variant14(), &basicset::Variant15(),
        };
        // v is copied into the closure, so it does not matter that the array of pointers ends with
        // this initialiser.
        for (const basicset::Variant* v : variants)
            list.push_back([v]() -> std::unique_ptr<page::CDeviceData> { return basicset::MakePageData(*v); });
        // The review pages' configuration tables and parameter records.
        for (const auto firmware : {review::multivar::Firmware::First, review::multivar::Firmware::Second})
            list.push_back([firmware]() -> std::unique_ptr<page::CDeviceData> {
                return std::make_unique<review::multivar::MultivarData>(firmware);
            });
        // The pressure review pages' tables, each with its deliverable's sizes.
        for (const auto which : {review::pressure::Page::Review04, review::pressure::Page::Review05,
                                 review::pressure::Page::Review06, review::pressure::Page::Review07,
                                 review::pressure::Page::Review08})
            list.push_back([which]() -> std::unique_ptr<page::CDeviceData> {
                return std::make_unique<review::pressure::PressureData>(which);
            });
        // The density review page's table.
        list.push_back([]() -> std::unique_ptr<page::CDeviceData> {
            return std::make_unique<review::density::DensityData>();
        });
        list.push_back([]() -> std::unique_ptr<page::CDeviceData> {
            return std::make_unique<review::levelmeter::LevelMeterData>();
        });
        list.push_back([]() -> std::unique_ptr<page::CDeviceData> {
            return std::make_unique<review::fixedtext::PressureTextData>();
        });
        list.push_back([]() -> std::unique_ptr<page::CDeviceData> {
            return std::make_unique<review::fixedtext::VortexTextData>();
        });
        // The level and float flow review pages' tables (points, sensor block,
        // values by selector, inspection record).
        for (const auto form : {review::level::Form::Level, review::level::Form::LevelDebug, review::level::Form::Flow})
            list.push_back([form]() -> std::unique_ptr<page::CDeviceData> {
                return std::make_unique<review::level::LevelData>(form);
            });
        // The returned vector lives until the loop ends, so its factories can be moved out. They
        // take numbers 33 to 109, behind the 33 tables above.
        for (TableFactory& f : PageKindTables()) list.push_back(std::move(f));
        // The sensor manual configuration pages' tables, one per way their
        // replies are read.
        for (const auto decoding : {sensorcfg::Edition::Base, sensorcfg::Edition::ResponseTime,
                                    sensorcfg::Edition::CurrentFloat, sensorcfg::Edition::ExtraLetter})
            list.push_back([decoding]() -> std::unique_ptr<page::CDeviceData> {
                return std::make_unique<manualcfg::PageData>(decoding);
            });
        // The clone pages' tables.
        list.push_back([]() -> std::unique_ptr<page::CDeviceData> {
            return std::make_unique<clonepage::CloneData>(clonepage::ClonePage03());
        });
        list.push_back([]() -> std::unique_ptr<page::CDeviceData> {
            return std::make_unique<clonepage::CloneData>(clonepage::ClonePage04());
        });
        list.push_back([]() -> std::unique_ptr<page::CDeviceData> {
            return std::make_unique<clonepage::CloneData>(clonepage::ClonePage02());
        });
        for (const clonepage::Variant* v : {&clonepage::ClonePage07(), &clonepage::ClonePage08(), &clonepage::ClonePage09(),
                                            &clonepage::ClonePage10(), &clonepage::ClonePage12(), &clonepage::ClonePage01(),
                                            &clonepage::ClonePage11(), &clonepage::ClonePage13()})
            list.push_back([v]() -> std::unique_ptr<page::CDeviceData> { return std::make_unique<clonepage::CloneData>(*v); });
        for (const clonepage::Variant* v : {&clonepage::ClonePage05(), &clonepage::ClonePage06()})
            list.push_back([v]() -> std::unique_ptr<page::CDeviceData> { return std::make_unique<clonepage::CloneData>(*v); });
        // The differential-pressure, temperature and density sensor pages'
        // tables (variable 15 of command 33, the 144/145 set-up, the
        // selector records and 132).
        list.push_back([]() -> std::unique_ptr<page::CDeviceData> { return std::make_unique<manualcfg::DiffPressureData>(); });
        list.push_back([]() -> std::unique_ptr<page::CDeviceData> { return std::make_unique<manualcfg::TempSensorData>(); });
        list.push_back([]() -> std::unique_ptr<page::CDeviceData> { return std::make_unique<manualcfg::DensitySensorData>(); });
        // 130 tables in all. The table number arrives as one byte, so a list of more than 256
        // would have entries that no input can reach.
        return list;
    }();
    return factories;
}

// Where the frame ends by its byte count: delimiter, address, command and
// count, then the counted bytes (status and data).
std::size_t FrameExtent(std::span<const std::uint8_t> reply) {
    // The count says how many bytes follow it, and the check byte is not among them. A short frame
    // has its count at index 3; with a count of 4 the extent is 3 + 1 + 4 = 8, and the check byte
    // at index 8 already lies outside.
    const std::size_t countAt = page::IsLongFrame(reply) ? page::frame::kLongByteCount : page::frame::kShortByteCount;
    // A reply cut before its count has no known end, so all of it is taken as frame. Below, the
    // extent can exceed the size when the data is cut short; the caller must allow for that.
    if (reply.size() <= countAt) return reply.size();
    return countAt + 1 + reply[countAt];
}

// Compares raw bytes and integers, not floating values: a NaN never equals itself and would look
// like a difference.
bool SameItem(const page::CHartItem& a, const page::CHartItem& b) {
    if (a.Status() != b.Status() || a.GetInteger() != b.GetInteger() || a.Length() != b.Length() ||
        a.Type() != b.Type() || a.Decimals() != b.Decimals() || !std::ranges::equal(a.Raw(), b.Raw()))
        return false;
    const auto* textA = dynamic_cast<const page::CHartTextItem*>(&a);
    const auto* textB = dynamic_cast<const page::CHartTextItem*>(&b);
    // Two items at the same place must be of the same kind; past this test both are text items or
    // neither is.
    if ((textA == nullptr) != (textB == nullptr)) return false;
    if (textA != nullptr && !std::ranges::equal(textA->Text(), textB->Text())) return false;
    const auto* dateA = dynamic_cast<const page::CHartDateItem*>(&a);
    const auto* dateB = dynamic_cast<const page::CHartDateItem*>(&b);
    if ((dateA == nullptr) != (dateB == nullptr)) return false;
    // With no date in either item, the comparisons above have settled it.
    return dateA == nullptr || (dateA->GetYear() == dateB->GetYear() && dateA->GetMonth() == dateB->GetMonth() &&
                                dateA->GetDay() == dateB->GetDay());
}

void CheckSameTables(const page::CDeviceData& a, const page::CDeviceData& b, std::size_t table, int command) {
    const std::string where = "table " + std::to_string(table) + ", command " + std::to_string(command);
    FUZZ_CHECK(a.ResponseCode == b.ResponseCode && a.DeviceStatus == b.DeviceStatus && a.ByteCount == b.ByteCount &&
                   a.ChallengePaired == b.ChallengePaired,
               "status bytes depend on bytes past the frame: " + where);
    // Must come before the loop, which uses the first table's size to index both. Items are paired
    // by position, so both tables must come from the same factory.
    FUZZ_CHECK(a.Items().size() == b.Items().size(), "tables of one kind differ in size: " + where);
    for (std::size_t i = 0; i < a.Items().size(); ++i)
        FUZZ_CHECK(SameItem(*a.Items()[i], *b.Items()[i]),
                   "item " + std::to_string(i) + " was decoded from bytes past the byte count: " + where);
}

}  // namespace

void CheckReplyDecoders(std::uint8_t table, int command, std::span<const std::uint8_t> reply) {
    // Heap copies of exactly the reply's size: a read past them is caught.
    const std::vector<std::uint8_t> exact(reply.begin(), reply.end());
    const std::vector<TableFactory>& factories = Factories();
    // Table byte 200 gives 200 % 130 = 70, which is the second monitor page. Bytes 0 and 130 pick
    // the same table.
    const std::size_t t = table % factories.size();
    const std::unique_ptr<page::CDeviceData> first = factories[t]();
    first->OnReply(command, exact);

    const std::size_t extent = FrameExtent(reply);
    // With nothing behind the frame there is nothing to vary, and the decoding above was the whole
    // test. This also covers a cut reply, whose extent may lie past its end and would make the
    // copy below run out of range.
    if (reply.size() <= extent) return;
    // The same frame, followed by different bytes (and more of them).
    std::vector<std::uint8_t> other(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(extent));
    // XOR with a nonzero value changes every byte that was there; the 16 added ones become 0x5A ^
    // 0xA5 = 0xFF. For a reply of 9 bytes with extent 8, this appends 17 and gives 25. The new
    // length also exposes a decoder that goes by the reply's size instead of its count.
    for (std::size_t i = extent; i < reply.size() + 16; ++i)
        other.push_back(static_cast<std::uint8_t>((i < reply.size() ? reply[i] : 0x5A) ^ 0xA5));
    // A new table, since the first still holds what it decoded: an item the second decoding failed
    // to write would keep the old value and pass as equal.
    const std::unique_ptr<page::CDeviceData> second = factories[t]();
    second->OnReply(command, other);
    CheckSameTables(*first, *second, t, command);
}

}  // namespace fuzz
