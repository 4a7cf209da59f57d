// CRC-32 of byte arrays and files, checked against Python's zlib.crc32.
#include "common/CRC32.h"
#include "common/errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Deterministic bytes that are not a short repeating pattern.
QByteArray fixtureBytes(qint64 size, quint32 seed)
{
    QByteArray b(size, Qt::Uninitialized);
    quint32 x = seed | 1u;
    for (qint64 i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b[i] = char(x >> 24);
    }
    return b;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Python's zlib.crc32 of each file, 8 upper-case hex digits, in order; with
// "chain" the value runs on from one file to the next.
QStringList pythonCrcs(const QStringList &files, bool chain = false)
{
    const QString script = QStringLiteral(
        "import sys, zlib\n"
        "chain = sys.argv[1] == '1'\n"
        "c = 0\n"
        "for p in sys.argv[2:]:\n"
        "    if not chain: c = 0\n"
        "    with open(p, 'rb') as f:\n"
        "        while True:\n"
        "            b = f.read(1 << 20)\n"
        "            if not b: break\n"
        "            c = zlib.crc32(b, c)\n"
        "    print('%08X' % c)\n");
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script, chain ? QStringLiteral("1") : QStringLiteral("0")} + files);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    return QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(CRC32, Bytes)
{
    kv::CRC32 crc;
    EXPECT_EQ(crc.Value(), 0);
    EXPECT_EQ(quint32(crc.AddBytes(QByteArrayLiteral("123456789"))), 0xCBF43926u);
    // the register runs on: the same as one call over both parts
    crc.Clear();
    crc.AddBytes(QByteArrayLiteral("1234"));
    EXPECT_EQ(quint32(crc.CalculateBytes(QByteArrayLiteral("56789"))), 0xCBF43926u);
    // no elements: unchanged
    const qint32 before = crc.Value();
    EXPECT_EQ(crc.AddBytes(QByteArray()), before);
    crc.setValue(0);
    EXPECT_EQ(crc.Value(), -1);
    crc.setValue(qint32(0x12345678));
    EXPECT_EQ(quint32(crc.Value()), ~0x12345678u);
    crc.Clear();
    EXPECT_EQ(crc.Value(), 0);
}

TEST(CRC32, FilesAgreeWithZlib)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << "python3 missing";
        GTEST_SKIP() << "python3 missing";
    }
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const qint64 sizes[] = {1, 2, 4095, 4096, 4097, 4098, 8193, 12289, 100ll * 1000 * 1000};
    QStringList files;
    for (qint64 size : sizes) {
        const QString path = tmp.filePath(QStringLiteral("f%1.bin").arg(size));
        writeFile(path, fixtureBytes(size, quint32(size)));
        files << path;
    }
    const QStringList expected = pythonCrcs(files);
    ASSERT_EQ(expected.size(), files.size());
    kv::CRC32 crc;
    for (int i = 0; i < files.size(); ++i) {
        // events keep being handled while a file is read
        bool handled = false;
        QTimer::singleShot(0, [&handled] { handled = true; });
        EXPECT_EQ(crc.CalculateFile(files[i]), expected[i]) << sizes[i] << " bytes";
        EXPECT_TRUE(handled) << sizes[i] << " bytes";
        crc.Clear();
        QCoreApplication::processEvents();
    }

    // two files without Clear: the CRC-32 of both files' bytes in a row
    const QStringList pair{files[2], files[5]};
    const QStringList chained = pythonCrcs(pair, true);
    ASSERT_EQ(chained.size(), 2);
    EXPECT_EQ(crc.CalculateFile(pair[0]), chained[0]);
    EXPECT_EQ(crc.CalculateFile(pair[1]), chained[1]);
}

TEST(CRC32, EmptyAndMissingFiles)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString empty = tmp.filePath(QStringLiteral("empty.bin"));
    const QString nine = tmp.filePath(QStringLiteral("nine.bin"));
    writeFile(empty, QByteArray());
    writeFile(nine, QByteArrayLiteral("123456789"));

    kv::CRC32 crc;
    EXPECT_EQ(crc.CalculateFile(empty), QStringLiteral("00000000"));
    EXPECT_EQ(crc.CalculateFile(nine), QStringLiteral("CBF43926"));
    // an empty file leaves the register as it was
    EXPECT_EQ(crc.CalculateFile(empty), QStringLiteral("00000000"));
    EXPECT_EQ(quint32(crc.Value()), 0xCBF43926u);

    crc.Clear();
    crc.AddBytes(QByteArrayLiteral("x"));
    const qint32 before = crc.Value();
    int number = 0;
    try {
        crc.CalculateFile(tmp.filePath(QStringLiteral("missing.bin")));
    } catch (const kv::ProgramError &e) {
        number = e.number();
    }
    EXPECT_EQ(number, kv::errFileNotFound);
    EXPECT_EQ(crc.Value(), before);

    // leading zeros are kept: find a short input whose CRC starts with 0
    QByteArray lead;
    for (int i = 0; i < 100000; ++i) {
        kv::CRC32 c;
        const QByteArray b = QByteArray::number(i);
        if ((quint32(c.AddBytes(b)) >> 28) == 0) {
            lead = b;
            break;
        }
    }
    ASSERT_FALSE(lead.isEmpty());
    const QString leadFile = tmp.filePath(QStringLiteral("lead.bin"));
    writeFile(leadFile, lead);
    kv::CRC32 c;
    const QString hex = c.CalculateFile(leadFile);
    EXPECT_EQ(hex.size(), 8);
    EXPECT_TRUE(hex.startsWith(QLatin1Char('0'))) << hex.toStdString();
    EXPECT_EQ(hex, hex.toUpper());
}

} // namespace
