// The byte reader under every audio reader: the same bytes from a file and
// from memory, zeros past the end, an error before the start, blocks.
#include "audioinfo/bytereader.h"
#include "audiofixtures.h"
#include "common/errors.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kv;
using namespace kvtest;

namespace {

QByteArray pattern(qint64 n)
{
    QByteArray b(qsizetype(n), Qt::Uninitialized);
    for (qint64 i = 0; i < n; ++i)
        b[qsizetype(i)] = char((i * 7 + i / 251) & 0xff);
    return b;
}

} // namespace

TEST(ByteReader, FileAndMemoryGiveTheSameBytesAcrossBlocksAndPastTheEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.bin"));
    // Two and a half blocks: reads straddle block edges and the end.
    const QByteArray data = pattern(ByteReader::blockSize * 5 / 2);
    ASSERT_TRUE(writeBytes(path, data));
    ByteReader file(path);
    ByteReader memory(data);
    ASSERT_EQ(file.size(), data.size());
    ASSERT_EQ(memory.size(), data.size());

    struct Case { qint64 pos, count; } cases[] = {
        {0, 36},
        {ByteReader::blockSize - 3, 8},              // straddles the first edge
        {ByteReader::blockSize * 2 - 1, 2},
        {10, ByteReader::blockSize * 2},             // large block read directly
        {data.size() - 5, 16},                       // runs past the end
        {data.size(), 4},                            // wholly past the end
        {qint64(1) << 40, 4},                        // far past the end, 64-bit position
        {ByteReader::blockSize * 2 + 100, 0},
    };
    for (const Case &c : cases) {
        QByteArray expect = c.pos < data.size() ? data.mid(qsizetype(c.pos), qsizetype(c.count)) : QByteArray();
        expect.append(QByteArray(qsizetype(c.count) - expect.size(), '\0'));
        EXPECT_EQ(file.bytes(c.pos, c.count), expect) << c.pos << "+" << c.count;
        EXPECT_EQ(memory.bytes(c.pos, c.count), expect) << c.pos << "+" << c.count;
    }
    // Backwards, byte by byte over a block edge, as a reverse scan reads.
    for (qint64 p = ByteReader::blockSize + 2; p >= ByteReader::blockSize - 2; --p)
        EXPECT_EQ(file.u8(p), quint8(data[qsizetype(p)]));
}

TEST(ByteReader, NumbersInBothByteOrders)
{
    ByteReader in(QByteArray("\x01\x02\x03\x04\x05\x06\x07\x88", 8));
    EXPECT_EQ(in.u16le(0), 0x0201);
    EXPECT_EQ(in.u32le(0), 0x04030201u);
    EXPECT_EQ(in.u32be(0), 0x01020304u);
    EXPECT_EQ(in.u24be(1), 0x020304u);
    EXPECT_EQ(in.u64le(0), 0x8807060504030201ull);
    EXPECT_EQ(in.i32le(4), qint32(0x88070605));
    EXPECT_EQ(in.i16le(6), qint16(-30713));
    EXPECT_EQ(in.u32le(6), 0x8807u); // the last two bytes, then zeros
    EXPECT_TRUE(in.matches(1, "\x02\x03"));
    EXPECT_FALSE(in.matches(7, "\x88\x01"));
    EXPECT_TRUE(in.matches(8, QByteArrayView("\0\0", 2)));
}

TEST(ByteReader, ErrorsBeforeTheStartAndForMissingFiles)
{
    ByteReader in(QByteArray("abc"));
    EXPECT_EQ(errorOf([&] { in.u8(-1); }), errBadRecordNumber);
    EXPECT_EQ(errorOf([&] { in.bytes(-4, 8); }), errBadRecordNumber);
    EXPECT_EQ(errorOf([&] { in.bytes(0, -1); }), errInvalidArgument);
    QTemporaryDir dir;
    EXPECT_EQ(errorOf([&] { ByteReader r(dir.filePath(QStringLiteral("none"))); }), errFileNotFound);
}

TEST(ByteReader, UnreadableFileIsPermissionDenied)
{
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(writeBytes(locked, "x"));
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    if (QFile(locked).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running as a user who reads every file";
    EXPECT_EQ(errorOf([&] { ByteReader r(locked); }), errPermissionDenied);
}
