/*
 * Supplies file icons and keeps them in lists by key. addAssociatedIcon asks the current icon
 * source for a file's icon, paints it over white, shows it in the label and stores the label's
 * picture in the list. The source is a global pointer that setFileIconSource swaps; while it is
 * null, a provider-based one answers.
 */
#include "datadisc/dataIcons.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>

namespace kv {

bool IconList::add(const QString &key, const QPixmap &picture)
{
    if (m_pictures.contains(key))
        return false;
    m_keys.append(key);
    m_pictures.insert(key, picture);
    m_icons.insert(key, QIcon(picture));
    return true;
}

void IconList::clear()
{
    m_keys.clear();
    m_pictures.clear();
    m_icons.clear();
}

void IconList::copyFrom(const IconList &other)
{
    clear();
    for (const QString &key : other.m_keys)
        add(key, other.m_pictures.value(key));
}

namespace {

class ProviderSource : public FileIconSource {
public:
    QIcon iconFor(const QString &path) override
    {
        const QFileInfo info(path);
        if (!info.exists())
            return QIcon();
        // Reached only for a path that exists; a missing one yields a null icon, which
        // addAssociatedIcon turns into a plain white picture.
        return m_provider.icon(info);
    }

private:
    QFileIconProvider m_provider;
};

FileIconSource *g_source = nullptr;

} // namespace

FileIconSource *setFileIconSource(FileIconSource *source)
{
    FileIconSource *previous = g_source;
    // Only the pointer is kept, so the caller owns the source and must keep it alive while it is
    // installed.
    g_source = source;
    return previous;
}

FileIconSource &fileIconSource()
{
    static ProviderSource standard;
    return g_source ? *g_source : standard;
}

void addAssociatedIcon(const QString &path, QLabel *picIcon, IconList &imageList, const QString &key)
{
    if (!picIcon || key.isEmpty())
        return;
    constexpr int kSize = 16;
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::white);
    const QIcon icon = fileIconSource().iconFor(path);
    if (!icon.isNull()) {
        // The painter ends with this block, so it has let go of picture before the label takes it.
        QPainter painter(&picture);
        icon.paint(&painter, QRect(0, 0, kSize, kSize));
    }
    picIcon->setPixmap(picture);
    // A key already in the list keeps its old picture, although the label now shows the new one.
    imageList.add(key, picIcon->pixmap());
}

} // namespace kv
