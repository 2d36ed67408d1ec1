// Every timing of the HART link in one object: real values by default, a fast
// set for tests.  The serial port and the HART master read it; nothing else
// in the link hard-codes a time.
#pragma once

namespace hart {

struct Timing {
    double byteTimeMs = 9.167;          // one character at 1200 baud, 11 bits
    int openSettleMs = 200;             // pause before opening the device
    int beforeWriteMs = 10;             // pause before each request is written
    int afterWriteMs = 10;              // pause after the RTS hold
    int replyStartTimeoutMs = 500;      // first preamble byte must arrive within
    int replyCompleteTimeoutMs = 800;   // then the whole reply within
    int retryPauseMs = 100;             // between attempts after no good reply
    int busyPauseMs = 1000;             // between attempts after a busy answer
    int postTransactionPauseMs = 100;   // after every command, whatever its outcome
    // The pauses pages make between the steps of their sequences (the
    // progress bar held full, an instrument given time to settle), in percent
    // of their real length.
    int pagePausePercent = 100;

    static const Timing& Real();
    // Scaled-down timings for tests; the RTS hold keeps its real byte time
    // unless `scaleByteTime` is set.
    static Timing Fast(bool scaleByteTime = false);
};

// Pages pause on the timing of the link the program talks through: setting a
// port's timing makes it the pages' too (real in the program, fast in tests).
void UsePageTiming(const Timing& timing);
// Sleeps a page's pause of `milliseconds` (real length), scaled.
void PagePause(int milliseconds);
// The length of such a pause, scaled, for a page that waits on a condition
// with it as its time-out.
int ScaledPagePause(int milliseconds);

// Every named pause (a page's pause above, and the host's own holds of its
// progress bar) is told, as it begins and with the length it sleeps, to the
// listener set here (none by default; nullptr removes it).  Lets a benchmark
// weigh what an action took against what its line time and its named
// pauses make it take.  Called on the pausing thread: keep it short.
using PauseListener = void (*)(int milliseconds);
void SetPauseListener(PauseListener listener);
void NotePause(int milliseconds);

}  // namespace hart
