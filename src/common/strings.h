#pragma once
// The program-wide string table: message key to text, in insertion order.
#include <QHash>
#include <QString>
#include <QStringList>

namespace kv {

class StringTable {
public:
    // Adds a key at the end, or replaces the text of a key already there
    // (keeping its place).
    void insert(const QString &key, const QString &text);
    // The text of a key, "" when the key is missing. Keys compare exactly.
    QString value(const QString &key) const;
    bool contains(const QString &key) const { return m_index.contains(key); }
    const QStringList &keys() const { return m_keys; }
    int count() const { return int(m_keys.size()); }
    void clear();

private:
    QStringList m_keys;
    QStringList m_texts;
    QHash<QString, qsizetype> m_index;
};

StringTable &dicStrings();

// Adds the 276 built-in English texts in their order; a key already in the
// table keeps the text it has.
void loadDefaultStrings();
// Empties the table and loads the built-in texts afresh (tests use it to
// undo what an earlier test put in).
void resetDefaultStrings();

// Shorthand for dicStrings().value(key).
QString str(const QString &key);

// Replaces every "%1", "%2" and "%3" in one pass, so a value that itself
// holds a placeholder is not replaced again.
QString replacePlaceholders(const QString &text, const QString &a1, const QString &a2 = QString(),
                            const QString &a3 = QString());

} // namespace kv
