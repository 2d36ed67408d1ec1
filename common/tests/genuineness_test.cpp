/*
 * Runs the genuineness check against a simulated instrument, with the date and the millisecond
 * clock supplied by the test. The host answers command 0 from a prepared reply and works out the
 * answer to command 253 from the challenge bytes it received, then damages that answer as the
 * flags ask. Check gives the code of the fault, Run gives 1 or 0 and the elapsed time, and the
 * challenge counter shows whether a held reply was used or a new command went out.
 */
#include "common/device_data.h"
#include "common/genuineness.h"
#include "common/host_link.h"
#include "common/shared_decoders.h"
#include "fake_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace genuineness_test {

using namespace page;
using testing_support::FakeHost;
using testing_support::LongReply;
using Bytes = std::vector<std::uint8_t>;

struct GenuinenessTest : ::testing::Test {
    FakeHost host;
    CDeviceData data;
    HostLink link{&data};
    korvane::ImplementationSettings settings = korvane::DefaultImplementationSettings();
    hart::ChallengeTime now{2026, 12, 16, 4, 30, 5};
    int challenges = 0;
    // How the simulated instrument answers.
    bool breakPrefix = false, breakSignature = false, shortReply = false;
    // Index of the answer word to damage; -1 matches none.
    int breakWord = -1;
    // Each command the instrument answers takes this long on the test's clock.
    static constexpr std::int64_t kCommandMs = 120;
    std::int64_t clockMs = 5000;

    void SetUp() override {
        SharedDecoderSet set;
        set.cmd253 = true;
        InstallSharedDecoders(data, set, settings);
        link.SetExeFunc(&FakeHost::Entry);
        // The last three data bytes, 22 33 44, are the device identifier 0x223344 that the first
        // test builds its expected challenge from.
        host.replies[0] = {LongReply(0, {0xFE, 0x3D, 0x0A, 5, 5, 1, 2, 3, 0, 0x22, 0x33, 0x44}), 1};
        host.onCommand = [this](int command, FakeHost::Reply& reply) {
            // Time passes for every command, before the hook decides whether to answer it, so the
            // identity read counts too.
            clockMs += kCommandMs;
            if (command != 253) return false;
            ++challenges;
            EXPECT_EQ(host.requestCount, 15);
            hart::Challenge c{};
            std::copy_n(host.request.begin(), c.size(), c.begin());
            // A good reply starts with the first three challenge bytes.
            Bytes data(c.begin(), c.begin() + 3);
            if (breakPrefix) data[2] ^= 1;
            const hart::Answer w = hart::GenuinenessAnswer(c);
            for (std::size_t k = 0; k < w.size(); ++k) {
                std::uint16_t v = w[k];
                // Flips one bit of the high byte, so this word differs from the computed one and
                // the others stay right.
                if (static_cast<int>(k) == breakWord) v ^= 0x100;
                data.push_back(static_cast<std::uint8_t>(v >> 8));
                data.push_back(static_cast<std::uint8_t>(v));
            }
            // Read when the command is answered, so a test can change the signature after SetUp.
            data.insert(data.end(), settings.genuinenessSignature.begin(), settings.genuinenessSignature.end());
            if (breakSignature) data.back() = '?';
            // Drops the last signature byte; LongReply then counts the shorter data, so the frame
            // itself stays consistent.
            if (shortReply) data.pop_back();
            reply = {LongReply(253, data), 1};
            return true;
        };
    }
    int Check() {
        // The time is read through the lambda at each call, so a test can move `now` between two
        // checks.
        return CheckDeviceAuthenticity(data, link, settings, [this] { return now; });
    }
    int Run(int* elapsed = nullptr) {
        return RunDeviceAuthenticity(data, link, elapsed, settings, [this] { return now; }, [this] { return clockMs; });
    }
};

TEST_F(GenuinenessTest, AGenuineInstrumentPassesAndTheChallengeIsTheOneSent) {
    int elapsed = -1;
    EXPECT_EQ(Run(&elapsed), 1);
    EXPECT_EQ(elapsed, 2 * kCommandMs) << "from before the identity read to after the challenge";
    EXPECT_EQ(challenges, 1);
    const hart::Challenge expected = hart::BuildChallenge(settings.guardPrefix, 0x223344, now);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), host.request.begin()));
    // The identity was read first because the device identifier was unread.
    EXPECT_EQ(host.Codes()[1], 128);
    EXPECT_THAT(host.calls[1].in, ::testing::ElementsAre(0));
}

TEST_F(GenuinenessTest, AHeldReplyIsCheckedAgainWithoutACommand) {
    ASSERT_EQ(Check(), kGenuine);
    // Had a second challenge been sent, its time byte would be 40; that is what the last line
    // finds once the data is invalidated.
    now.second = 40;  // a new challenge would differ
    EXPECT_EQ(Check(), kGenuine);
    EXPECT_EQ(challenges, 1);
    data.InvalidateAll();
    EXPECT_EQ(Check(), kGenuine);
    EXPECT_EQ(challenges, 2);
    EXPECT_EQ(host.request[4], 40);  // the new time went out
}

TEST_F(GenuinenessTest, AReplyToAnotherPagesChallengeIsNotTrusted) {
    ASSERT_EQ(Check(), kGenuine);
    // Another page's handshake reply reaches this page with control code 147.
    Bytes foreign(31, 0);
    // Delivered without this page having sent a challenge. All-zero data could not pass as an
    // answer, so success here needs the second challenge.
    data.OnReply(253, LongReply(253, foreign));
    EXPECT_EQ(Check(), kGenuine);  // a fresh challenge of its own
    EXPECT_EQ(challenges, 2);
}

TEST_F(GenuinenessTest, EachFaultHasItsCode) {
    struct Case {
        const char* name;
        std::function<void(GenuinenessTest&)> arrange;
        int code;
    };
    // A wrong word gives 12 plus its index: word 0 gives 12, word 3 gives 15, word 6 gives 18.
    const Case cases[] = {
        {"prefix", [](GenuinenessTest& t) { t.breakPrefix = true; }, kPrefixDiffers},
        {"signature", [](GenuinenessTest& t) { t.breakSignature = true; }, kSignatureDiffers},
        {"first relation", [](GenuinenessTest& t) { t.breakWord = 0; }, 12},
        {"fourth relation", [](GenuinenessTest& t) { t.breakWord = 3; }, 15},
        {"last relation", [](GenuinenessTest& t) { t.breakWord = 6; }, 18},
        {"short reply", [](GenuinenessTest& t) { t.shortReply = true; }, kChallengeFailed},
        {"no reply", [](GenuinenessTest& t) { t.host.onCommand = nullptr; }, kChallengeFailed},
    };
    for (const Case& c : cases) {
        breakPrefix = breakSignature = shortReply = false;
        breakWord = -1;
        // Drops the reply held from the case before, so this one has to ask the instrument again.
        data.InvalidateAll();
        // The last case removes the hook altogether; restoring it keeps the cases independent of
        // their order.
        auto saved = host.onCommand;
        c.arrange(*this);
        EXPECT_EQ(Check(), c.code) << c.name;
        // Run reports every fault as plain 0, whatever its code.
        EXPECT_EQ(Run(), 0) << c.name;
        host.onCommand = saved;
    }
}

TEST_F(GenuinenessTest, ASignatureFromTheSettingsIsTheOneExpected) {
    settings.genuinenessSignature = {'O', 'T', 'H', 'E', 'R', ' ', 'S', 'I', 'G', 'N', 'A', 'T', 'U', 'R'};
    EXPECT_EQ(Check(), kGenuine);  // the instrument answers with the same settings
    // Only this copy changes. The instrument keeps answering from the fixture's settings, so its
    // 'O' meets an expected 'X'.
    korvane::ImplementationSettings other = settings;
    other.genuinenessSignature[0] = 'X';
    data.ChallengePaired = true;
    EXPECT_EQ(CheckDeviceAuthenticity(data, link, other, [this] { return now; }), kSignatureDiffers);
}

TEST_F(GenuinenessTest, NoIdentityMeansNoHandshake) {
    // Without a reply to command 0 the device identifier stays unread, and the challenge is built
    // from it.
    host.replies.erase(0);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(challenges, 0);
}

}  // namespace genuineness_test
