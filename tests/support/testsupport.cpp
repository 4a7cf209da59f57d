#include "support/testsupport.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kvtest {

QString fakeToolScript()
{
    return QStringLiteral(KV_FAKES_DIR "/fake_tool.sh");
}

QString programBinary()
{
    return QStringLiteral(KV_BINARY);
}

TestHome::TestHome()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("external/TEMP"));
    kv::platform::setProgramFolderOverride(m_dir.path());
}

TestHome::~TestHome()
{
    kv::platform::setProgramFolderOverride(QString());
}

QString TestHome::installFake(const QString &name)
{
    const QString target = external() + QLatin1Char('/') + name;
    QFile::remove(target);
    QFile::link(fakeToolScript(), target);
    QDir(external()).mkpath(name + QStringLiteral(".scenario"));
    return target;
}

void TestHome::scenario(const QString &tool, const QString &file, const QByteArray &content)
{
    const QString dir = external() + QLatin1Char('/') + tool + QStringLiteral(".scenario");
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

QStringList TestHome::fakeLog() const
{
    QFile f(external() + QStringLiteral("/fake.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TestHome::clearFakeLog()
{
    QFile::remove(external() + QStringLiteral("/fake.log"));
}

QByteArray TestHome::readFile(const QString &relative) const
{
    QFile f(m_dir.path() + QLatin1Char('/') + relative);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestHome::writeFile(const QString &relative, const QByteArray &content)
{
    const QString full = m_dir.path() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

} // namespace kvtest
