// The game's one error type: whole numbers and the texts of their errors.
#include "platform/Error.h"

#include <gtest/gtest.h>

using namespace scrubbix;

namespace {

TEST(StrToInt, AcceptsAnOptionalSignAndDigitsWithin32Bits) {
    // The lowest value is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // in an int.
    const std::pair<const char*, int> good[] = {{"0", 0},
                                                {"23", 23},
                                                {"-5", -5},
                                                {"+7", 7},
                                                {"007", 7},
                                                {"9", 9},
                                                {"1234567890", 1234567890},
                                                {"2147483647", 2147483647},
                                                {"-2147483648", -2147483647 - 1}};
    for (const auto& [text, value] : good)
        EXPECT_EQ(StrToInt(text), value) << text;
    // 2147483648 and -2147483649 lie one past either end of the range; the twenty nines would
    // overflow 64 bits as well.
    for (const char* bad :
         {"", "-", "+", " 1", "1 ", "1.0", "0x10", "2147483648", "-2147483649", "99999999999999999999", "abc"}) {
        try {
            StrToInt(bad);
            // Reached only when StrToInt returns instead of throwing; it records the failure and
            // the loop goes on to the next text.
            ADD_FAILURE() << bad;
        } catch (const GameError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("'%1' is not a valid integer value").arg(bad));
        }
    }
}

TEST(ErrorText, AQuotedValueIsCutToAReadableLengthAndTheRestOfTheTextStays) {
    // Forty characters is the longest value quoted whole; one more brings the cut and the ellipsis
    // (U+2026).
    const QString forty(40, u'7');
    const struct {
        QString value;
        QString quoted;
    } cases[] = {
        {"abc", "abc"},
        {forty + "x", forty + QChar(0x2026)},
        {"x" + forty, "x" + forty.left(39) + QChar(0x2026)},
        {QString(1 << 20, u'a'), QString(40, u'a') + QChar(0x2026)}, // a line of 1 MB
    };
    // The cut keeps the front: "x" and forty sevens make 41 characters, so "x", 39 sevens and the
    // ellipsis remain.
    for (const auto& c : cases) {
        try {
            StrToInt(c.value);
            ADD_FAILURE() << c.value.left(50).toStdString();
        } catch (const GameError& e) {
            EXPECT_EQ(e.text(), "'" + c.quoted + "' is not a valid integer value");
        }
    }
    // Exactly at the limit, so no ellipsis; the error is built directly, without parsing.
    EXPECT_EQ(GameError::notAnInteger(forty).text(), "'" + forty + "' is not a valid integer value");
}

} // namespace
