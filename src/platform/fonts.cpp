#include "platform/fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QList>

namespace kv::platform {

namespace {
// The application fonts registered here, so a later call can take them back.
QList<int> &registeredFonts()
{
    static QList<int> ids;
    return ids;
}
} // namespace

QString wineTahomaFolder()
{
    return QStringLiteral("/usr/share/wine/fonts");
}

QString installProgramFont(const QString &forcedFamily, const QString &tahomaFolder)
{
    const QString tahoma = QStringLiteral("Tahoma");
    for (int id : std::as_const(registeredFonts()))
        QFontDatabase::removeApplicationFont(id);
    registeredFonts().clear();
    QFont::removeSubstitutions(tahoma);

    QString family = forcedFamily;
    if (family.isEmpty()) {
        for (const char *file : {"tahoma.ttf", "tahomabd.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(tahomaFolder + QLatin1Char('/') + QLatin1String(file));
            if (id >= 0)
                registeredFonts().append(id);
        }
        const bool haveTahoma = !registeredFonts().isEmpty() || QFontDatabase::hasFamily(tahoma);
        family = haveTahoma ? tahoma : QString::fromLatin1(kStandInFamily);
    }
    // Windows that name Tahoma get the same family.
    if (family != tahoma)
        QFont::insertSubstitution(tahoma, family);
    QFont font(family);
    font.setPointSizeF(8.25);
    QApplication::setFont(font);
    return family;
}

} // namespace kv::platform
