// Numbers and texts as the tag readers take them.
#include "audioinfo/tagText.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(TagText, LeadingNumbersAndNumericTexts)
{
    // A number may have blanks around it. "1e3" shows the two rules apart: the leading number
    // stops at the exponent and gives 1, while the whole text still counts as numeric.
    struct Case {
        const char *text;
        double leading;
        bool numeric;
    } cases[] = {
        {"3/12", 3, false}, {"07", 7, true},     {"2.5", 2.5, true}, {" -4x", -4, false}, {"A1", 0, false},
        {"", 0, false},     {".5", 0.5, true},   {"5.", 5, true},    {"1e3", 1, true},    {" 17 ", 17, true},
        {"+", 0, false},    {"-.", 0, false},    {"1e", 1, false},   {"(17)", 0, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(leadingNumber(QString::fromLatin1(c.text)), c.leading) << c.text;
        EXPECT_EQ(isNumericText(QString::fromLatin1(c.text)), c.numeric) << c.text;
    }
    // Blanks are dropped before 17 is looked up as a genre number; text that is no number comes
    // back as it is.
    EXPECT_EQ(namedGenre(QStringLiteral(" 17 ")), QStringLiteral("Rock"));
    EXPECT_EQ(namedGenre(QStringLiteral("17.5")), QStringLiteral("Techno")); // 18, halves to even
    EXPECT_EQ(namedGenre(QStringLiteral("Rock")), QStringLiteral("Rock"));
}

TEST(TagText, CodePages)
{
    // 0x81 has no character in Windows-1252 and passes through as U+0081.
    EXPECT_EQ(windows1252("\x80\x9F\xE9\x81"), QString::fromUtf8("€Ÿé\u0081"));
    EXPECT_EQ(utf8OrWindows1252("Caf\xC3\xA9"), QString::fromUtf8("Café"));
    // A lone 0xE9 is not valid UTF-8, so the text is read as Windows-1252.
    EXPECT_EQ(utf8OrWindows1252("Caf\xE9"), QString::fromUtf8("Café"));
    // The byte order mark FE FF selects big-endian although the argument is false.
    EXPECT_EQ(utf16Text(QByteArrayView("\xFE\xFF\0A", 4), false), QStringLiteral("A"));
    EXPECT_EQ(utf16Text(QByteArrayView("A\0B", 3), false), QStringLiteral("A")); // an odd byte is dropped
}
