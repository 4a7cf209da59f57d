#pragma once
// Audio fixtures for the reader tests: real files made by the real tools at
// test time, and small synthetic files written by the test itself.
#include "support/testsupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace kvtest {

// A sine of `seconds` made by sox into build/fixtures/audio/<name>; the
// format options (e.g. {"-r","44100","-c","2","-b","16"}) go before the
// output name. "" when sox failed.
inline QString soxSine(const QString &name, const QStringList &format, int seconds = 10)
{
    QStringList args{QStringLiteral("-n")};
    args << format << QStringLiteral("%out") << QStringLiteral("synth") << QString::number(seconds)
         << QStringLiteral("sine") << QStringLiteral("440");
    return makeFixture(QStringLiteral("audio"), name, {{QStringLiteral("sox"), args}});
}

// Writes bytes to path; false when that failed.
inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Little- and big-endian numbers for synthetic headers.
inline QByteArray le16(quint32 v)
{
    const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
    return QByteArray(b, 2);
}
inline QByteArray le32(quint32 v)
{
    return le16(v & 0xffff) + le16(v >> 16);
}
inline QByteArray be32(quint32 v)
{
    const char b[4] = {char(v >> 24), char((v >> 16) & 0xff), char((v >> 8) & 0xff), char(v & 0xff)};
    return QByteArray(b, 4);
}

} // namespace kvtest
