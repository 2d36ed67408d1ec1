// A typed text for a packed field: what is accepted as the instrument will
// hold it, and the refusal of what it cannot hold.
#include "common/ddl_text.h"
#include "common/host_link.h"
#include "common/typed_text.h"
#include "fake_host.h"

#include <gtest/gtest.h>

#include <vector>

namespace typed_text_test {

using namespace page;
using testing_support::FakeHost;

TEST(TypedTextTest, PackedTextsAreRaisedOrRefusedNamingTheCharacter) {
    struct Case {
        const char* typed;
        std::size_t characters;
        std::optional<std::string> accepted;
        TextError error;
        const char* character;
    };
    const Case cases[] = {
        {"pt-101a", 8, "PT-101A", {}, ""},
        {"", 8, "", {}, ""},
        {" !\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_", 32, " !\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_", {}, ""},
        {"12345678", 8, "12345678", {}, ""},
        // Blanks past the field are its padding, nothing lost.
        {"TAG1      ", 8, "TAG1    ", {}, ""},
        {"123456789", 8, std::nullopt, TextError::TooLong, ""},
        {"1234567 X", 8, std::nullopt, TextError::TooLong, ""},
        {"\xE4\xB8\xAD\xE6\x96\x87", 8, std::nullopt, TextError::Unpackable, "\"\xE4\xB8\xAD\" (U+4E2D)"},
        {"\xEF\xBD\x81\xEF\xBD\x82", 8, std::nullopt, TextError::Unpackable, "\"\xEF\xBD\x81\" (U+FF41)"},
        {"AB\tC", 8, std::nullopt, TextError::Unpackable, "U+0009"},
        {"A\x7F", 8, std::nullopt, TextError::Unpackable, "U+007F"},
        {"a~b", 8, std::nullopt, TextError::Unpackable, "\"~\""},
        {"`", 8, std::nullopt, TextError::Unpackable, "\"`\""},
        {"{", 8, std::nullopt, TextError::Unpackable, "\"{\""},
        {"caf\xC3\xA9", 8, std::nullopt, TextError::Unpackable, "\"\xC3\xA9\" (U+00E9)"},
        // Bytes that are no UTF-8 character, a cut one too.
        {"A\xFF", 8, std::nullopt, TextError::Unpackable, "0xFF"},
        {"A\xE4\xB8", 8, std::nullopt, TextError::Unpackable, "0xE4"},
        // A bad character is named before the length is counted.
        {"123456789\xE4\xB8\xAD", 8, std::nullopt, TextError::Unpackable, "\"\xE4\xB8\xAD\" (U+4E2D)"},
    };
    for (const Case& c : cases) {
        const PackedTextRead read = ReadPackedText(c.typed, c.characters);
        EXPECT_EQ(read.text, c.accepted) << '"' << c.typed << '"';
        if (c.accepted) continue;
        EXPECT_EQ(read.error, c.error) << '"' << c.typed << '"';
        EXPECT_EQ(read.character, c.character) << '"' << c.typed << '"';
        EXPECT_EQ(read.characters, c.characters);
    }
}

TEST(TypedTextTest, RefusalsNameTheFieldInTheDictionarysWordsOrTheProgramsOwn) {
    FakeHost host;
    HostLink link;
    link.SetExeFunc(&FakeHost::Entry);
    const PackedTextRead chinese = ReadPackedText("\xE4\xB8\xAD", 8);
    const PackedTextRead tooLong = ReadPackedText("123456789", 8);
    EXPECT_EQ(PackedTextRefusal(link, chinese, "Tag"),
              "Tag cannot hold the character \"\xE4\xB8\xAD\" (U+4E2D). Enter only letters, digits, blanks and the "
              "signs ! to _.");
    EXPECT_EQ(PackedTextRefusal(link, tooLong, "Tag"), "Tag is too long: it holds at most 8 characters.");
    host.dictionary["packed_text_unpackable"] = "%s: %s";
    host.dictionary["packed_text_too_long"] = "%s > %d";
    host.dictionary["packed_text_field"] = "It";
    EXPECT_EQ(PackedTextRefusal(link, chinese, "Tag"), "Tag: \"\xE4\xB8\xAD\" (U+4E2D)");
    EXPECT_EQ(PackedTextRefusal(link, tooLong, ""), "It > 8");
    // A translation that takes other arguments falls back to the program's words.
    host.dictionary["packed_text_too_long"] = "%s > %s";
    EXPECT_EQ(PackedTextRefusal(link, tooLong, "Tag"), "Tag is too long: it holds at most 8 characters.");
}

// The edit's packed request goes through the same rule: nothing is written
// for a text the instrument would hold as other characters.
TEST(TypedTextTest, ParseVariableRefusesWhatThePackedSetCannotHold) {
    for (const char* typed : {"\xE4\xB8\xAD\xE6\x96\x87", "\xEF\xBD\x81\xEF\xBD\x82", "TAG12345X", "a\tb"}) {
        std::vector<std::uint8_t> buffer(6, 0xEE);
        EXPECT_EQ(ParseVariableText(typed, kPackedText, buffer), ParseError::OutOfRange) << typed;
        EXPECT_EQ(buffer, std::vector<std::uint8_t>(6, 0xEE)) << typed;
    }
    std::vector<std::uint8_t> buffer(6, 0xEE);
    EXPECT_EQ(ParseVariableText("tag1    ", kPackedText, buffer), std::nullopt);
    // "TAG1    " packed.
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{0x50, 0x11, 0xF1, 0x82, 0x08, 0x20}));
}

}  // namespace typed_text_test
