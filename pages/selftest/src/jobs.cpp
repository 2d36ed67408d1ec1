/*
 * Runs the page's three jobs over the host link without touching a window. The enter job and the
 * self-test read each wrap their exchange in a busy spell with progress and reduce the outcome to
 * 1 or 0. The key test loops instead, handing each answered key-state byte to a hook until another
 * hook says stop.
 */
#include "selftest/variant.h"

#include "common/genuineness.h"
#include "selftest/requests.h"

#include <chrono>

namespace selftest {

namespace {

constexpr std::uint8_t kCmdIdentity = 0;
constexpr std::uint8_t kCmdAdditionalStatus = 48;
constexpr std::uint8_t kCmdKeyState = 244;
constexpr int kKeyTestRange = 100;
constexpr int kStartPauseMs = 300;

// Command 0 unless the device id is known already.
int ReadIdentityIfNeeded(page::CDeviceData& data, page::HostLink& link) {
    {
        // The lock covers only this test and is released before the command goes out.
        const auto lock = data.Lock();
        if (!data.IdentityBytes[page::kDeviceId].IsNotRead()) return 1;
    }
    return SendEmpty(link, kCmdIdentity);
}

}  // namespace

int RunEnter(const Variant& v, page::CDeviceData& data, page::HostLink& link) {
    if (v.enter == EnterJob::None) return 1;
    link.BeginBusy();
    link.SetProgressRange(1);
    const auto started = std::chrono::steady_clock::now();
    int elapsedMs = 0;
    int result;
    if (v.enter == EnterJob::Handshake) {
        result = page::RunDeviceAuthenticity(data, link, &elapsedMs);
    } else {
        result = ReadIdentityIfNeeded(data, link);
        elapsedMs = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
    }
    // The step needs success and a longer time than the threshold: with a threshold of 0, a known
    // id found in 0 ms gives 0 > 0, so no step.
    if (result == 1 && elapsedMs > v.progressStepAboveMs) link.StepProgress();
    link.FinishProgress();
    link.EndBusy();
    return result == 1 ? 1 : 0;
}

int ReadSelfTest(page::HostLink& link) {
    link.BeginBusy();
    link.SetProgressRange(1);
    const int answered = SendEmpty(link, kCmdAdditionalStatus);
    if (answered == 1) link.StepProgress();
    link.FinishProgress();
    link.EndBusy();
    return answered == 1 ? 1 : 0;
}

int RunKeyTest(const Variant& v, SelfTestData& data, page::HostLink& link, const JobHooks& hooks) {
    // The short busy spell lets the host finish what it showed before the
    // loop takes the line; it runs here so the window never waits.
    link.BeginBusy();
    if (hooks.sleep) hooks.sleep(kStartPauseMs);
    link.EndBusy();
    do {
        if (v.keyTestProgress) {
            const int position = link.GetProgressPos();
            // The loop has no fixed length, so the range is set again whenever the bar reads 0 or
            // 100.
            if (position == 0 || position == kKeyTestRange) link.SetProgressRange(kKeyTestRange);
        }
        // An unanswered pass reports nothing and the loop simply tries again.
        if (SendEmpty(link, kCmdKeyState) == 1) {
            if (v.keyTestProgress) link.StepProgress();
            std::uint8_t state;
            {
                const auto lock = data.Lock();
                state = static_cast<std::uint8_t>(data.KeyState.GetInteger());
            }
            if (hooks.keyStateRead) hooks.keyStateRead(state);
        }
    } while (hooks.keepTesting && hooks.keepTesting());
    link.FinishProgress();
    // Pairs with the BeginBusy the dialog's Stop handler makes before it requests the stop.
    link.EndBusy();
    return 1;
}

}  // namespace selftest
