// Paths, flags, bit texts, the volume-label stamp, the ISO filter and the sort.
#include "common/errors.h"
#include "common/functions.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

using kvtest::errorOf;

// GoogleTest reports each EXPECT failure and goes on, while ASSERT in the loop ends the test at
// the first bad draw instead of reporting up to 2000.
TEST(Functions, SystemInformation)
{
    EXPECT_EQ(kv::getPlatformId(), 2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(kv::getWindowsVersion()).hasMatch())
        << kv::getWindowsVersion().toStdString();
    for (int i = 0; i < 2000; ++i) {
        const qint16 r = kv::randomNumber();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}

TEST(Functions, ShowHelpTopicOpensTheFile)
{
    auto scripted = std::make_unique<kv::ScriptedPromptService>();
    // Ownership moves into setPromptService on the next line, so this raw pointer is what is left
    // for reading what was asked. It is usable only until the earlier service is put back.
    kv::ScriptedPromptService *s = scripted.get();
    auto previous = kv::setPromptService(std::move(scripted));
    kv::showHelpTopic(QStringLiteral("/opt/kv/languages/kestrovane.chm"), QStringLiteral("index.htm"));
    ASSERT_EQ(s->asked.size(), 1);
    EXPECT_EQ(s->asked[0].kind, QStringLiteral("openExternal"));
    EXPECT_EQ(s->asked[0].text, QStringLiteral("/opt/kv/languages/kestrovane.chm"));
    kv::setPromptService(std::move(previous));
}

TEST(Functions, ShortAndLongPaths)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.path() + QStringLiteral("/Mixed Case Dir");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString file = dir + QStringLiteral("/Track One.WAV");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QFile::link(file, tmp.path() + QStringLiteral("/link.wav"));

    EXPECT_EQ(kv::getShortPath(file), file); // case kept, never upper-cased
    EXPECT_EQ(kv::getShortPath(dir + QStringLiteral("/missing.wav")), QString());
    EXPECT_EQ(kv::getShortPath(QString()), QString());

    // The temporary folder may itself lie behind a link, so the expected value is the canonical
    // path and not the text of file.
    const QString canonical = QFileInfo(file).canonicalFilePath();
    EXPECT_EQ(kv::getLongPath(file), canonical);
    EXPECT_EQ(kv::getLongPath(tmp.path() + QStringLiteral("/link.wav")), canonical);
    EXPECT_EQ(kv::getLongPath(dir + QStringLiteral("/../Mixed Case Dir/Track One.WAV")), canonical);
    EXPECT_EQ(kv::getLongPath(tmp.path() + QStringLiteral("/nope/Track One.WAV")), QString());
    // Network names, with either kind of slash, come back as they were given, unlike the missing
    // local path above, which gives empty text.
    EXPECT_EQ(kv::getLongPath(QStringLiteral("\\\\server\\share\\x")), QStringLiteral("\\\\server\\share\\x"));
    EXPECT_EQ(kv::getLongPath(QStringLiteral("//server/share/x")), QStringLiteral("//server/share/x"));
}

TEST(Functions, TextHelpers)
{
    EXPECT_EQ(kv::addBackslash(QString()), QStringLiteral("/"));
    EXPECT_EQ(kv::addBackslash(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(kv::addBackslash(QStringLiteral("/tmp")), QStringLiteral("/tmp/"));
    EXPECT_EQ(kv::addBackslash(QStringLiteral("/tmp/")), QStringLiteral("/tmp/"));

    EXPECT_EQ(kv::trimAtNul(QString(QChar(0)) + QStringLiteral("abc")), QString());
    EXPECT_EQ(kv::trimAtNul(QStringLiteral("ab") + QChar(0) + QStringLiteral("c")), QStringLiteral("ab"));
    EXPECT_EQ(kv::trimAtNul(QStringLiteral("abc")), QStringLiteral("abc"));

    EXPECT_EQ(kv::quote(QStringLiteral("a b")), QStringLiteral("\"a b\""));
    // A quote of its own is doubled, so the text stays one argument.
    EXPECT_EQ(kv::quote(QStringLiteral("a\" --eject \"b")), QStringLiteral("\"a\"\" --eject \"\"b\""));
    EXPECT_EQ(kv::quote(QString()), QStringLiteral("\"\""));

    EXPECT_EQ(kv::digitsOnly(QStringLiteral("11/19/2011 4:45")), QStringLiteral("11192011445"));
    EXPECT_EQ(kv::digitsOnly(QStringLiteral("abc")), QString());
}

TEST(Functions, BinaryTexts)
{
    // The digit count is a width, not a mask: 5 in four digits is "0101", but in two it is "11"
    // and not its low bits "01". A width of zero or less gives empty text and a negative value
    // gives zeros. The row of 32 ones needs a 64-bit value, as 0xFFFFFFFF does not fit a signed
    // 32-bit number.
    const struct {
        qint64 value;
        qint16 digits;
        const char *bits;
    } cases[] = {{5, 4, "0101"}, {5, 0, ""}, {5, -1, ""}, {5, 2, "11"}, {-3, 4, "0000"},
                 {0xFFFFFFFFll, 32, "11111111111111111111111111111111"}, {1, 1, "1"}};
    for (const auto &c : cases)
        EXPECT_EQ(kv::toBinaryString(c.value, c.digits), QLatin1String(c.bits)) << c.value << "/" << c.digits;

    EXPECT_EQ(kv::binaryToLong(QStringLiteral("0101")), 5);
    EXPECT_EQ(kv::binaryToLong(QStringLiteral("2")), 0);
    EXPECT_EQ(kv::binaryToLong(QString()), 0);
    EXPECT_EQ(kv::binaryToLong(QStringLiteral("1111111111111111111111111111111")), 2147483647); // 31 ones
    // Thirty-two characters are fine as long as the value fits: the leading zero leaves 2^31 - 1,
    // the largest signed 32-bit number. With a leading one the next line reaches 2147483648, one
    // too many.
    EXPECT_EQ(kv::binaryToLong(QStringLiteral("0") + QString(31, QLatin1Char('1'))), 2147483647);
    EXPECT_EQ(errorOf([] { kv::binaryToLong(QStringLiteral("1") + QString(31, QLatin1Char('0'))); }), kv::errOverflow);
}

TEST(Functions, HexFlags)
{
    const struct {
        // Texts are read as hex even when they look decimal, so QString::number(40) stays hex 40.
        // Leading zeros go, letters come out in upper case and an empty list gives "0". The row
        // with 80000000 keeps the top bit, so results are unsigned 32-bit values.
        QStringList values;
        const char *result;
    } ors[] = {
        {{"10", "40"}, "50"}, {{"00000040"}, "40"}, {{"1", "2", "4"}, "7"}, {{QString::number(40)}, "40"},
        {{}, "0"},           {{"ff", "100"}, "1FF"}, {{"80000000", "1"}, "80000001"},
    };
    for (const auto &c : ors)
        EXPECT_EQ(kv::orHexFlags(c.values), QLatin1String(c.result)) << c.values.join(',').toStdString();
    EXPECT_EQ(errorOf([] { kv::orHexFlags({QStringLiteral("10"), QString()}); }), kv::errTypeMismatch);
    EXPECT_EQ(errorOf([] { kv::orHexFlags({QStringLiteral("0x10")}); }), kv::errTypeMismatch);
    EXPECT_EQ(errorOf([] { kv::orHexFlags({QStringLiteral("1G")}); }), kv::errTypeMismatch);
    EXPECT_EQ(errorOf([] { kv::orHexFlags({QStringLiteral("100000000")}); }), kv::errOverflow);

    const struct {
        // A flag is taken out only when all its bits are set. Hex 50 is 40 + 10 and 30 is 20 + 10,
        // so they share just the 10 and 50 stays 50. Plain bit clearing would have given 40 in
        // that first row.
        const char *value, *flag, *result;
    } removes[] = {
        {"50", "30", "50"}, {"50", "10", "40"}, {"0", "10", "0"},   {"FF", "1", "FE"},
        {"10", "10", "0"},  {"50", "20", "50"}, {"200040", "40", "200000"}, {"0010", "010", "0"},
    };
    for (const auto &c : removes)
        EXPECT_EQ(kv::removeHexFlag(QLatin1String(c.value), QLatin1String(c.flag)), QLatin1String(c.result))
            << c.value << " - " << c.flag;
    EXPECT_EQ(errorOf([] { kv::removeHexFlag(QStringLiteral("zz"), QStringLiteral("1")); }), kv::errTypeMismatch);
}

TEST(Functions, DateStamp)
{
    const QDateTime evening(QDate(2011, 11, 19), QTime(16, 45));
    // Month, day, hour and minute are all single digits here, so a missing leading zero would
    // show: 2 April 2012, 9:05 must give 120402_0905.
    const QDateTime morning(QDate(2012, 4, 2), QTime(9, 5));
    EXPECT_EQ(kv::dateStamp(true, evening), QStringLiteral("111119_1645"));
    EXPECT_EQ(kv::dateStamp(true, morning), QStringLiteral("120402_0905"));
    // Fixed forms whatever the locale: month first when not sortable, 24-hour
    // time, two digits each.
    const QDateTime late(QDate(1999, 12, 31), QTime(23, 59));
    // A default-constructed QLocale copies the current default, so it must be taken before the
    // loop changes it. Without the restore after the loop, later tests would run under en_US.
    const QLocale previous;
    for (const char *name : {"C", "de_DE", "en_US"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        EXPECT_EQ(kv::dateStamp(false, evening), QStringLiteral("111911_1645")) << name;
        EXPECT_EQ(kv::dateStamp(true, evening), QStringLiteral("111119_1645")) << name;
        EXPECT_EQ(kv::dateStamp(false, morning), QStringLiteral("040212_0905")) << name;
        EXPECT_EQ(kv::dateStamp(false, late), QStringLiteral("123199_2359")) << name;
        EXPECT_EQ(kv::dateStamp(true, late), QStringLiteral("991231_2359")) << name;
    }
    QLocale::setDefault(previous);
    EXPECT_EQ(kv::dateStamp(true).size(), 11);
}

TEST(Functions, DateStampWhateverTheSystemLanguage)
{
    // The system locale comes from LANG at start: run the table above again
    // under each.
    for (const char *lang : {"C.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANG"), QString::fromLatin1(lang));
        // LC_ALL outranks LANG, so setting LANG alone could have no effect where LC_ALL is already
        // set.
        env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(lang));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setWorkingDirectory(QCoreApplication::applicationDirPath());
        // The program starts itself with a filter that has no wildcard, so the child runs only
        // DateStamp. A pattern such as DateStamp* would match this test too and start children
        // without end.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=Functions.DateStamp")});
        ASSERT_TRUE(child.waitForFinished(60000)) << lang;
        const QByteArray out = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << lang << "\n" << out.toStdString();
        // The exit code alone is not enough: by default GoogleTest also returns 0 when the filter
        // matches no test.
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << lang << "\n" << out.toStdString();
    }
}

TEST(Functions, IsoFilter)
{
    const QString disc = QStringLiteral("My Disc (1)!");
    const QString marks = QStringLiteral("a#b$c@d[e\\f]g^h`i{j|k}l~m") + QChar(233) + QStringLiteral("n");
    // The literal is split after \x01 because C is a hex digit and would otherwise be read as part
    // of the escape.
    const QString controls = QStringLiteral("A\tB\x01" "C") + QChar(127) + QStringLiteral("D");
    const struct {
        QString text;
        // With all flags off the letters of disc turn upper case and each space, bracket and
        // exclamation mark becomes its own underscore, giving MY_DISC__1__. The signs in marks are
        // dropped without a replacement unless full is set. With all four flags on the controls
        // row loses its control characters, while full alone keeps the backspace in the last row.
        bool punct, space, lower, full;
        QString result;
    } cases[] = {
        {disc, false, false, false, false, QStringLiteral("MY_DISC__1__")},
        {disc, false, false, true, false, QStringLiteral("My_Disc__1__")},
        {disc, true, true, false, false, QStringLiteral("MY DISC (1)!")},
        {disc, false, false, false, true, disc},
        {marks, false, false, false, false, QStringLiteral("ABCDEFGHIJKLMN")},
        {marks, true, true, true, false, QStringLiteral("abcdefghijklmn")},
        {marks, false, false, false, true, marks},
        {controls, true, true, true, true, QStringLiteral("ABCD")},
        {QStringLiteral("\"%&'()*+,-./:;<=>?"), false, false, false, false, QString(18, QLatin1Char('_'))},
        {QStringLiteral("\"%&'()*+,-./:;<=>?"), true, false, false, false, QStringLiteral("\"%&'()*+,-./:;<=>?")},
        {QStringLiteral("Ab_09") + QString::fromUcs4(U"\U0001F600", 1) + QChar(0x4E2D), false, false, false, true,
         QStringLiteral("Ab_09") + QString::fromUcs4(U"\U0001F600", 1) + QChar(0x4E2D)},
        {QStringLiteral("Ab_09") + QString::fromUcs4(U"\U0001F600", 1) + QChar(0x4E2D), false, false, false, false,
         QStringLiteral("AB_09")},
        {QStringLiteral("x") + QChar(8) + QStringLiteral("y"), false, false, true, false, QStringLiteral("xy")},
        {QStringLiteral("x") + QChar(8) + QStringLiteral("y"), false, false, false, true, QStringLiteral("x") + QChar(8) + QStringLiteral("y")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kv::isoFilter(c.text, c.punct, c.space, c.lower, c.full), c.result) << c.text.toStdString();
}

TEST(Functions, SortArray)
{
    const struct {
        // The first entry keeps its place even when it would sort later, as zfolder does. The rest
        // is ordered by character code: B, Z, _ and a are 66, 90, 95 and 97, so upper case comes
        // before lower.
        QStringList in, out;
    } cases[] = {
        {{"C:\\dir", "b.wav", "A.wav", "a.wav"}, {"C:\\dir", "A.wav", "a.wav", "b.wav"}},
        {{"zfolder", "b", "a"}, {"zfolder", "a", "b"}},
        {{"only"}, {"only"}},
        {{}, {}},
        {{"/d", "Z", "a", "B", "_"}, {"/d", "B", "Z", "_", "a"}},
    };
    // Copied from the const table because sortArray works in place; the reference it returns must
    // be the argument itself, not a sorted copy.
    for (auto c : cases) {
        QStringList &r = kv::sortArray(c.in);
        EXPECT_EQ(&r, &c.in);
        EXPECT_EQ(c.in, c.out) << c.in.join('|').toStdString();
    }
}

} // namespace
