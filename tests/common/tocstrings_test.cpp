// The TOC string codec: what it writes, what cdrdao reads back.
#include "common/tocstrings.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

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

// String bodies and the bytes cdrdao 1.2.4 reads from them; `refused` ones
// make it refuse the file.
const struct DecodeCase {
    QByteArray body;
    QByteArray bytes;
    bool refused = false;
} kDecodeCases[] = {
    {"a\\\\b", "a\\\\b"},     // a doubled backslash stays two
    {"\\x", "\\x"},           // so does any other
    {"\\0411", "!1"},
    {"\\128", "\n"},            // three digits, read as octal as far as they go
    {"x\\189y", "x\x01y"},
    {"x\\089y", "xy"},           // a 0 byte is left out
    {"x\\400y\\000", "xy"},      // 0x100 cut to a byte is 0
    {"\\777", "\xFF"},
    {QByteArray("x\0y", 3), "x"}, // a raw 0 byte ends the text
    {"end\\", "end\\"},
    {"\\\"", "\""},
    {"\\\\\"", "\\\""},         // the second backslash escapes the quote
    {"x\\12y", "x\\12y", true}, // one or two digits only
    {"x\\1", "x\\1", true},
    {"x\\8y", "x\\8y", true},
};

TEST(TocStrings, DecodesAsCdrdaoReads)
{
    for (const auto &c : kDecodeCases) {
        EXPECT_EQ(kv::decodeTocBytes(c.body), c.bytes) << c.body.toStdString();
        qsizetype pos = 0;
        QByteArray body;
        EXPECT_EQ(kv::readTocString('"' + c.body + '"', pos, body), !c.refused && !c.body.endsWith('\\'))
            << c.body.toStdString();
    }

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

    // A string runs over line ends; only a quote with no backslash before it
    // ends it.
    EXPECT_EQ(kv::tocStringEnd("\"a\r\nb\\\\\" c\" d", 0), 11);
    EXPECT_EQ(kv::tocStringEnd("x \"a\"", 2), 5);
    EXPECT_EQ(kv::tocStringEnd("x \"a\"", 0), -1);
    EXPECT_EQ(kv::tocStringEnd("\"a\\\"", 0), -1);
}

TEST(TocStrings, CdrdaoOpensTheFileTheCodecReads)
{
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile wav(dir.filePath("audio"));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write(kvtest::silentWav(4));
    wav.close();
    const QByteArray folder = QFile::encodeName(dir.path());
    for (const auto &c : kDecodeCases) {
        SCOPED_TRACE(c.body.toStdString());
        const QByteArray string = c.body + ".wav";
        // The name the codec reads, and for a refused string its literal
        // text too, so that only the string itself can fail.
        const QByteArray name = kv::decodeTocBytes(string);
        for (const QByteArray &link : {name, string})
            if (!link.contains('/') && !link.contains('\0'))
                ::symlink("audio", (folder + '/' + link).constData());
        QFile toc(dir.filePath("t.toc"));
        ASSERT_TRUE(toc.open(QIODevice::WriteOnly | QIODevice::Truncate));
        toc.write("CD_DA\nTRACK AUDIO\nFILE \"" + string + "\" 0\n");
        toc.close();
        QByteArray out;
        const int rc = kvtest::runProgram(cdrdao, {"toc-info", "t.toc"}, &out, dir.path());
        if (c.refused) {
            EXPECT_NE(rc, 0) << out.toStdString();
        } else {
            EXPECT_EQ(rc, 0) << out.toStdString();
            // (a name without ".wav" is read as raw samples, a little longer)
            EXPECT_TRUE(out.contains(": 1 tracks, length 00:04:0")) << out.toStdString();
        }
        for (const QByteArray &link : {name, string})
            ::unlink((folder + '/' + link).constData());
    }
}
