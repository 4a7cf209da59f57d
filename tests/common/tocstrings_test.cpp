// The TOC string codec: what it writes, what cdrdao reads back.
#include "common/tocstrings.h"

#include <gtest/gtest.h>

TEST(TocStrings, CdTextBothWays)
{
    const struct {
        const char16_t *text;
        const char *written;
        const char16_t *readBack; // null: the text itself
    } cases[] = {
        {u"plain", "plain", nullptr},
        {u"Best \"Of\" \\ 2", "Best \\\"Of\\\" \\134 2", nullptr},
        {u"Café", "Caf\\351", nullptr},
        {u"\u00A0\u00FF\u0080x", "\\240\\377x", u"\u00A0\u00FFx"}, // C1 controls dropped
        {u"tab\there\r\nend\x7F", "tabhereend", u"tabhereend"},
        {u"Ελλάδα", "??????", u"??????"},
        {u"ends in \\", "ends in \\134", nullptr},
        {u"\\101", "\\134101", nullptr}, // no longer read as "A"
        {u"", "", nullptr},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(kv::encodeTocCdText(text), QByteArray(c.written));
        EXPECT_EQ(kv::decodeTocCdText(c.written), c.readBack ? QString::fromUtf16(c.readBack) : text);
    }
    EXPECT_EQ(kv::quoteTocCdText("a\"b"), QByteArray("\"a\\\"b\""));
}

TEST(TocStrings, PathsBothWays)
{
    const struct {
        const char16_t *path;
        const char *written;
    } cases[] = {
        {u"/music/a.wav", "/music/a.wav"},
        {u"/m/q\"x.wav", "/m/q\\\"x.wav"},
        {u"/m/back\\slash.wav", "/m/back\\134slash.wav"},
        {u"/m/new\nline\t.wav", "/m/new\\012line\\011.wav"},
        {u"/m/é €.wav", "/m/\xC3\xA9 \xE2\x82\xAC.wav"}, // UTF-8 bytes as they are
        {u"/m/it's $(touch y).wav", "/m/it's $(touch y).wav"},
    };
    for (const auto &c : cases) {
        const QString path = QString::fromUtf16(c.path);
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(kv::encodeTocPath(path), QByteArray(c.written));
        EXPECT_EQ(kv::decodeTocPath(c.written), path);
    }
}

TEST(TocStrings, DecodesAsCdrdaoReads)
{
    const struct {
        const char *body, *bytes;
    } cases[] = {
        {"a\\\\b", "a\\\\b"},    // a doubled backslash stays two
        {"\\x", "\\x"},          // so does any other
        {"\\12", "\\12"},        // two digits are no escape
        {"\\128", "\\128"},      // nor is a digit beyond 7
        {"\\0411", "!1"},
        {"end\\", "end\\"},
        {"\\\"", "\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kv::decodeTocBytes(c.body), QByteArray(c.bytes)) << c.body;

    // Round trips of every Latin-1 text without controls, and of paths
    // holding every byte.
    QString latin;
    for (char16_t u = 0x20; u <= 0xFF; ++u)
        if (u != 0x7F && (u < 0x80 || u > 0x9F))
            latin += QChar(u);
    EXPECT_EQ(kv::decodeTocCdText(kv::encodeTocCdText(latin)), latin);
    QString path = QStringLiteral("/");
    for (char16_t u = 1; u < 0x80; ++u)
        path += QChar(u);
    path += QStringLiteral("ÄÖÜ\U0001F3B5");
    EXPECT_EQ(kv::decodeTocPath(kv::encodeTocPath(path)), path);
}

TEST(TocStrings, ReadsAQuotedString)
{
    const QByteArray line = "FILE \"a \\\"b\\\" \\134\" 00:00:00";
    qsizetype pos = 5;
    QByteArray body;
    ASSERT_TRUE(kv::readTocString(line, pos, body));
    EXPECT_EQ(body, QByteArray("a \\\"b\\\" \\134"));
    EXPECT_EQ(kv::decodeTocPath(body), QString("a \"b\" \\"));
    EXPECT_EQ(line.mid(pos), QByteArray(" 00:00:00"));

    for (const char *bad : {"no quote", "\"unterminated", "\"ends in escaped quote\\\"", ""}) {
        qsizetype at = 0;
        EXPECT_FALSE(kv::readTocString(QByteArray(bad), at, body)) << bad;
        EXPECT_EQ(at, 0);
    }
    qsizetype past = line.size();
    EXPECT_FALSE(kv::readTocString(line, past, body));
}
