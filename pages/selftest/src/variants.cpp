/*
 * Describes the five page variants and interprets the key-state byte by the masks of a variant.
 * The reply to command 244 fills the three key values that SelfTestData registers, and PressedKeys
 * turns a key-state byte into one flag per key.
 */
#include "selftest/variant.h"

#include "common/shared_decoders.h"

namespace selftest {

namespace {

// M on bit 4, S on bit 2, Z on bit 1; the base page also wants bit 6 for S
// and bit 5 for Z.
constexpr std::array<std::uint8_t, kKeyCount> kSingleBits{0x10, 0x04, 0x02};
constexpr std::array<std::uint8_t, kKeyCount> kPairedBits{0x10, 0x44, 0x22};

}  // namespace

// The static is built once, so each call returns the same address, which TemplateOf relies on as
// its key.
const Variant& Variant01() {
    static const Variant v{"SelfTestPage01", "Note", true, kPairedBits, EnterJob::Handshake, 50,
                           true, false, false, false, false};
    return v;
}

const Variant& Variant02() {
    static const Variant v{"SelfTestPage01", "提示", true, kSingleBits, EnterJob::Handshake, 50,
                           true, false, false, true, false};
    return v;
}

const Variant& Variant03() {
    static const Variant v{"SelfTestPage01", "提示", true, kSingleBits, EnterJob::None, 0,
                           false, true, false, false, false};
    return v;
}

const Variant& Variant04() {
    static const Variant v{"SelfTestPage01", "Note", false, {}, EnterJob::Handshake, 100,
                           false, false, false, false, false};
    return v;
}

const Variant& Variant05() {
    static const Variant v{"SelfTestPage01", "提示", true, kSingleBits, EnterJob::IdentityOnly, 50,
                           false, true, true, false, true};
    return v;
}

std::array<bool, kKeyCount> PressedKeys(const Variant& v, std::uint8_t keyState) {
    std::array<bool, kKeyCount> pressed{};
    // A key is released only when all bits of its mask are set. State 0x04 leaves S pressed under
    // mask 0x44 but released under 0x04. An empty mask never reports a press.
    for (int k = 0; k < kKeyCount; ++k) pressed[k] = (keyState & v.releasedMask[k]) != v.releasedMask[k];
    return pressed;
}

SelfTestData::SelfTestData(const Variant& v) {
    Register(KeyState);
    Register(KeyWord1);
    Register(KeyWord2);
    SetDecoder(244, [this](const page::ReplyData& d) {
        d.Integer(KeyState, 0);
        d.Integer(KeyWord1, 1);
        d.Integer(KeyWord2, 2);
    });
    page::SharedDecoderSet shared;
    shared.cmd169 = true;
    // IdentityOnly gets this decoder too; only a variant without an enter job goes without.
    shared.cmd253 = v.enter != EnterJob::None;
    page::InstallSharedDecoders(*this, shared);
}

}  // namespace selftest
