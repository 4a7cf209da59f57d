/*
 * Keeps texts by key in two parallel lists, with a hash that maps each key to its position in
 * both. Lookups go through the hash, and str reads the one shared table that dicStrings creates on
 * first use. Placeholder filling is separate and works on whatever text it is given.
 */
#include "common/strings.h"

namespace kv {

void StringTable::insert(const QString &key, const QString &text)
{
    const auto it = m_index.constFind(key);
    if (it != m_index.cend()) {
        m_texts[*it] = text;
        return;
    }
    // The position is the list size before the append, so the index entry is made first; both
    // lists then grow together.
    m_index.insert(key, m_keys.size());
    m_keys.append(key);
    m_texts.append(text);
}

QString StringTable::value(const QString &key) const
{
    const auto it = m_index.constFind(key);
    return it == m_index.cend() ? QString() : m_texts[*it];
}

void StringTable::clear()
{
    m_keys.clear();
    m_texts.clear();
    m_index.clear();
}

StringTable &dicStrings()
{
    static StringTable table;
    return table;
}

QString str(const QString &key)
{
    return dicStrings().value(key);
}

QString replacePlaceholders(const QString &text, const QString &a1, const QString &a2, const QString &a3)
{
    QString out;
    out.reserve(text.size() + a1.size() + a2.size() + a3.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('%') && i + 1 < text.size()) {
            const QChar d = text[i + 1];
            if (d == QLatin1Char('1') || d == QLatin1Char('2') || d == QLatin1Char('3')) {
                // Only one digit after % counts: with a1 "x", "%12" gives "x2", while "%4" and a
                // final "%" stay as they are.
                out += d == QLatin1Char('1') ? a1 : d == QLatin1Char('2') ? a2 : a3;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace kv
