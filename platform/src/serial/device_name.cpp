/*
 * Turns the text of a port into a device name and computes how long the RTS hold should last.
 */
#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/serial.h"

std::string MakeDeviceName(const std::string& portText) {
    std::string upper = portText;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::size_t at = upper.find("COM");
    if (at == std::string::npos) return portText;
    const char* first = upper.data() + at + 3;
    const char* last = upper.data() + upper.size();
    int number = 0;
    // Reading stops at the first character that is no digit: "com12 x" gives 12, and "COM" alone
    // gives 0.
    if (std::from_chars(first, last, number).ec != std::errc{}) number = 0;
    // Ports from 9 up are named through the device namespace.
    return (number >= 9 ? std::string("\\\\.\\COM") : std::string("COM")) + std::to_string(number);
}

double RtsHoldTargetMs(int byteCount, double byteTimeMs, double elapsedAtHoldStartMs) {
    // Two byte times are added to the message: 10 bytes of 9 ms make 108 ms, or 118 when more than
    // 10 ms had already passed.
    double target = (std::max(byteCount, 0) + 2) * byteTimeMs;
    if (elapsedAtHoldStartMs > 10.0) target += 10.0;
    return target;
}
