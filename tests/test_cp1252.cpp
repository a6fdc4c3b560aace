// Windows-1252, the code page of every text file.
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

using namespace scrubbix;

namespace {

// The standard Windows-1252 table for 0x80..0x9F, written as the characters
// themselves; the five unassigned bytes stand for the control characters of
// their own value.
TEST(Cp1252, EveryByteFrom0x80To0x9FReadsAndWritesAsTheStandardTableSays) {
    const char* const table[32] = {"€", "\u0081", "‚",      "ƒ", "„",      "…",      "†", "‡",      "ˆ", "‰", "Š",
                                   "‹", "Œ",      "\u008D", "Ž", "\u008F", "\u0090", "‘", "’",      "“", "”", "•",
                                   "–", "—",      "˜",      "™", "š",      "›",      "œ", "\u009D", "ž", "Ÿ"};
    for (int b = 0x80; b <= 0x9F; ++b) {
        SCOPED_TRACE(::testing::Message() << std::hex << b);
        const QString character = QString::fromUtf8(table[b - 0x80]);
        ASSERT_EQ(character.size(), 1);
        const QByteArray byte(1, char(b));
        EXPECT_EQ(cp1252::decode(byte), character);
        EXPECT_EQ(cp1252::encode(character), byte);
        EXPECT_TRUE(cp1252::canEncode(character.at(0)));
    }
    for (int b = 0xA0; b <= 0xFF; ++b) // the Latin-1 half is the same code
        EXPECT_EQ(cp1252::decode(QByteArray(1, char(b))), QString(QChar(b)));
}

TEST(Cp1252, ACharacterTheCodePageCannotHoldIsWrittenAsAQuestionMark) {
    for (const char* text : {"Ā", "→", "中", "\u00A0\u0100"}) {
        SCOPED_TRACE(text);
        const QString s = QString::fromUtf8(text);
        EXPECT_FALSE(cp1252::canEncode(s.back()));
        EXPECT_EQ(cp1252::encode("a" + s + "b"), "a" + cp1252::encode(s.chopped(1)) + "?b");
    }
}

} // namespace
