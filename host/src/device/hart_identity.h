// The identity of the connected instrument as the host learns it from
// command 0 (identity), command 13 (tag, descriptor, date) and, for the
// maker's own instruments, the identification record of DeviceConfigRead
// (command 202).  Pure data and decoders: the HART master keeps one of these
// and runs the decoders on every good reply of those commands.
//
// The decoders take the reply's data bytes, counted from the first byte after
// the two status bytes, and read only what the reply holds: a byte beyond the
// reply reads as 0, so a short reply never overruns and never leaves a mix of
// two instruments' values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace korvane {

struct HartIdentity {
    std::uint16_t manufacturer = 0;
    std::uint16_t deviceType = 0;
    std::uint8_t minPreambles = 0;
    std::uint8_t hartRevision = 0;
    std::uint8_t deviceRevision = 0;
    std::uint8_t softwareRevision = 0;
    std::uint8_t hardwareRevision = 0;
    std::uint8_t flags = 0;
    std::array<std::uint8_t, 5> uniqueId{};       // HART 5: d1 d2 d9 d10 d11; HART 7 the same bytes
    std::array<std::uint8_t, 4> hart7Extras{};    // HART 7 d12..d15
    std::array<std::uint8_t, 3> hart7Tail{};      // HART 7 d19..d21
    std::array<std::uint8_t, 3> identification{}; // the maker's identification bytes 1..3
    std::array<std::uint8_t, 6> tag{};            // packed ASCII, as received
    std::array<std::uint8_t, 12> descriptor{};    // packed ASCII, as received
    std::array<std::uint8_t, 3> date{};           // day, month, year - 1900
    std::array<std::uint8_t, 5> longAddress{};    // address of every later long frame

    bool operator==(const HartIdentity&) const = default;
};

// Forgets the identity before a new connect.  Device type and unique
// identifier bytes 0 and 1 keep their values (they are rewritten by the next
// command-0 reply); tag, descriptor, date and the long address are untouched.
void ClearDeviceIdentity(HartIdentity& id);

// Stores the long address; five zero bytes become five 0xFF bytes (a zero
// address is never used on the wire).
void SetUniqueAddress(HartIdentity& id, std::span<const std::uint8_t, 5> address);

// Command 0: the HART revision (d4) selects the layout: 7 the HART 7 layout,
// every other revision the HART 5 layout.  The long address follows the
// unique identifier.
void DecodeCommand0(HartIdentity& id, std::span<const std::uint8_t> data);

// Command 13: tag d0..d5, descriptor d6..d17, date d18..d20.
void DecodeCommand13(HartIdentity& id, std::span<const std::uint8_t> data);

// DeviceConfigRead (command 202) at connect: when the reply echoes the
// identification sub-command 0xFF in d0 and holds d1..d3, those are the
// identification bytes; any other reply changes nothing.
void DecodeCommand202(HartIdentity& id, std::span<const std::uint8_t> data);

// Runs the decoder of `command` (0, 13 or 202) on a good reply frame that
// starts at its delimiter; replies of other commands change nothing.
void DecodeIdentityReply(HartIdentity& id, int command, std::span<const std::uint8_t> frame);

// The data bytes (d0 onward) of the command-0 layout that a HART revision
// names: 22 for HART 7, 12 for the HART 5 layout every other revision is
// read with.
std::size_t Command0LayoutSize(std::uint8_t hartRevision);

// Whether a reply frame holds every byte its command's layout needs to be
// taken as an identity: a command-0 reply its revision byte (d4) and the
// whole layout that revision names.  A shorter one is a broken reply, not
// an identity: its missing bytes would read as zeros and make up a maker,
// a device number and a driver that belong to no instrument.
bool HoldsIdentityLayout(int command, std::span<const std::uint8_t> frame);

// The host's taking of an identity reply: DecodeIdentityReply when the reply
// holds its layout (true); otherwise nothing changes (false), and the
// command must fail as a reply that did not come whole.
bool TakeIdentityReply(HartIdentity& id, int command, std::span<const std::uint8_t> frame);

// The maker's own instruments, which are asked for their identification
// record: manufacturer 0x5C3D speaking HART 7, or its HART 5 code 0x6D
// speaking HART 5.
bool IsMakersInstrument(const HartIdentity& id);

// The request data of that DeviceConfigRead (a setting of the implementation).
std::span<const std::uint8_t, 5> IdentificationRequest();

}  // namespace korvane
