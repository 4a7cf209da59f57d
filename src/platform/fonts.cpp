/*
 * Gives the application its look: a Fusion style with fixed check box and option button sizes, and
 * a font of Tahoma or what takes its place. The two install functions work apart from each other.
 * The style is set once, while the font can be installed again, because the ids of the registered
 * font files are kept and taken back first.
 */
#include "platform/fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QList>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace kv::platform {

namespace {
// The application fonts registered here, so a later call can take them back.
QList<int> &registeredFonts()
{
    static QList<int> ids;
    return ids;
}
} // namespace

namespace {
constexpr int kIndicator = 13;
constexpr int kLabelSpacing = 4;

class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            return kIndicator;
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
            return kLabelSpacing;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    // Must agree with pixelMetric, which places the box and the caption. A caption 60 wide and 11
    // high gives 60 + 13 + 4 = 77 by 13; without text or icon the spacing is left out.
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                           const QWidget *widget) const override
    {
        if (type == CT_CheckBox || type == CT_RadioButton) {
            // The box, the spacing and the caption as drawn: no further margin.
            const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
            const bool captioned = button && (!button->text.isEmpty() || !button->icon.isNull());
            return QSize(contents.width() + kIndicator + (captioned ? kLabelSpacing : 0),
                         qMax(contents.height(), kIndicator));
        }
        return QProxyStyle::sizeFromContents(type, option, contents, widget);
    }
};
} // namespace

void installProgramStyle()
{
    if (dynamic_cast<ProgramStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new ProgramStyle);
}

QString wineTahomaFolder()
{
    return QStringLiteral("/usr/share/wine/fonts");
}

QString installProgramFont(const QString &forcedFamily, const QString &tahomaFolder)
{
    const QString tahoma = QStringLiteral("Tahoma");
    // What an earlier call set up goes first. A substitution left behind would stand ahead of a
    // new one in the list and still be chosen.
    for (int id : std::as_const(registeredFonts()))
        QFontDatabase::removeApplicationFont(id);
    registeredFonts().clear();
    QFont::removeSubstitutions(tahoma);

    QString family = forcedFamily;
    if (family.isEmpty()) {
        // The two files are tried separately and a missing one gives a negative id. One that loads
        // is enough to count as Tahoma, and so is a Tahoma the system already knows.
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
    // At 96 dots per inch this is 8.25 * 96 / 72 = 11 pixels.
    font.setPointSizeF(8.25);
    QApplication::setFont(font);
    return family;
}

} // namespace kv::platform
