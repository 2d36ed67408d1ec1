// HART data items: one value of the connected instrument as a page knows it,
// with the reply bytes it came from and whether it has been read since the
// page was entered.  Stores take the item's bytes from a reply span and
// refuse (store nothing, return false) when the span is too short.
#pragma once

#include "common/code_text.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace page {

enum class ItemStatus : std::uint8_t { NotRead = 1, Valid = 2 };

enum VariableType : std::int32_t {
    kAsciiText = 0,
    kPackedText = 1,
    kFloatValue = 2,
    kEnumeration = 3,
    kFlagBytes = 4,
    kUnsignedValue = 6,
    kDateValue = 7,
};

constexpr int kItemRawSize = 66;
constexpr int kItemTextSize = 64;
constexpr std::int8_t kAutoDecimals = -1;

// The base item; in its own right the float item of analog values.
class CHartItem {
public:
    CHartItem() : CHartItem(kFloatValue, 4) {}
    explicit CHartItem(int decimals) : CHartItem(kFloatValue, 4) { decimals_ = static_cast<std::int8_t>(decimals); }

    // Integer of min(length, 4) big-endian bytes (0 for a length outside 1..4).
    bool StoreInteger(std::span<const std::uint8_t> reply);
    // Big-endian IEEE single.
    bool StoreFloat(std::span<const std::uint8_t> reply);
    // value := n, raw bytes 0..3 := n big-endian, Valid.
    void SetInteger(std::int32_t n);

    void SetLength(int n) { length_ = n; }
    int Length() const { return length_; }
    // The number of reply bytes a store takes: min(length, 4) for numbers.
    virtual int StoreSize() const;
    VariableType Type() const { return static_cast<VariableType>(type_); }
    int Decimals() const { return decimals_; }
    void SetDecimals(int d) { decimals_ = static_cast<std::int8_t>(d); }

    ItemStatus Status() const { return status_; }
    void MarkValid() { status_ = ItemStatus::Valid; }
    void MarkNotRead() { status_ = ItemStatus::NotRead; }
    bool IsNotRead() const { return status_ == ItemStatus::NotRead; }
    bool IsValid() const { return status_ == ItemStatus::Valid; }
    bool Equals(std::int32_t n) const { return GetInteger() == n; }

    float GetFloat() const;
    std::int32_t GetInteger() const { return static_cast<std::int32_t>(value_); }
    std::uint8_t GetRawByte(int i) const;
    std::span<const std::uint8_t> Raw() const { return raw_; }
    // The integer value shifted right by `shift`, kept to its lowest `count`
    // bits (0 or 32 and above keep every remaining bit).
    std::uint32_t GetBits(int shift, int count) const;

    virtual ~CHartItem() = default;
    CHartItem(const CHartItem&) = default;
    CHartItem& operator=(const CHartItem&) = default;

protected:
    CHartItem(VariableType type, int length) : type_(type), length_(length) {}

    ItemStatus status_ = ItemStatus::NotRead;
    std::int8_t decimals_ = kAutoDecimals;
    std::array<std::uint8_t, kItemRawSize> raw_{};
    std::int32_t type_;
    std::int32_t length_;
    std::uint32_t value_ = 0;  // float bits or integer, by kind
};

// Unit codes, selection codes and identity bytes; flag-byte and unsigned
// items share the layout with an empty table.
class CHartEnumItem : public CHartItem {
public:
    CHartEnumItem() : CHartItem(kEnumeration, 1) {}
    explicit CHartEnumItem(int length, VariableType type = kEnumeration) : CHartItem(type, length) {}
    static CHartEnumItem Flags(int length) { return CHartEnumItem(length, kFlagBytes); }
    static CHartEnumItem Unsigned(int length) { return CHartEnumItem(length, kUnsignedValue); }

    void SetTable(const CodeText* table, int count) { table_ = table; count_ = count; }
    void SetTable(CodeTextTable table) { SetTable(table.data(), static_cast<int>(table.size())); }
    const CodeText* Table() const { return table_; }
    int Count() const { return count_; }

private:
    const CodeText* table_ = nullptr;
    std::int32_t count_ = 0;
};

// Tag, descriptor, message and unit texts, ASCII or packed (kept packed).
class CHartTextItem : public CHartItem {
public:
    CHartTextItem(int length, VariableType type) : CHartItem(type, length) {}
    static CHartTextItem Ascii(int length) { return CHartTextItem(length, kAsciiText); }
    static CHartTextItem Packed(int length) { return CHartTextItem(length, kPackedText); }

    // Clears the first min(length, 64) text bytes, then copies as many reply
    // bytes into raw and text.
    bool StoreText(std::span<const std::uint8_t> reply);
    int StoreSize() const override;
    char GetTextChar(int i) const;
    std::span<const char> Text() const { return text_; }

private:
    std::array<char, kItemTextSize> text_{};
};

// The date of commands 13 and 18: day, month, year - 1900.
class CHartDateItem : public CHartItem {
public:
    CHartDateItem() : CHartItem(kDateValue, 3) {}
    bool StoreDate(std::span<const std::uint8_t> reply);
    int StoreSize() const override;
    int GetYear() const { return year_; }
    int GetMonth() const { return month_; }
    int GetDay() const { return day_; }

private:
    std::uint16_t year_ = 0;
    std::uint8_t month_ = 0;
    std::uint8_t day_ = 0;
};

}  // namespace page
