#pragma once
// The small icons of the data window's file list: image lists keyed by
// icon key, and the icon of a file type drawn onto the hidden picture box.
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QLabel;

namespace kv {

// Pictures under keys, in the order they were added.
class IconList {
public:
    bool contains(const QString &key) const { return m_pictures.contains(key); }
    QIcon icon(const QString &key) const { return m_icons.value(key); }
    QPixmap picture(const QString &key) const { return m_pictures.value(key); }
    // False when the key is there already.
    bool add(const QString &key, const QPixmap &picture);
    qsizetype count() const { return m_keys.size(); }
    const QStringList &keys() const { return m_keys; }
    void clear();
    // Becomes a copy of `other`, image by image in index order.
    void copyFrom(const IconList &other);

private:
    QStringList m_keys;
    QHash<QString, QPixmap> m_pictures;
    QHash<QString, QIcon> m_icons;
};

// Where file icons come from: the desktop's icon of a file (default: Qt's
// file icon provider). A null icon means the desktop has none.
class FileIconSource {
public:
    virtual ~FileIconSource() = default;
    virtual QIcon iconFor(const QString &path) = 0;
};
// Installs a source (null: the default again); returns the previous one.
FileIconSource *setFileIconSource(FileIconSource *source);
FileIconSource &fileIconSource();

// Draws the small icon of the file at `path` on white into the 16 x 16
// picture box and adds the box's picture to the list under `key`. A file
// without an icon (gone since it was added) gives a blank picture under the
// key; any other failure adds nothing and says nothing.
void addAssociatedIcon(const QString &path, QLabel *picIcon, IconList &imageList, const QString &key);

} // namespace kv
