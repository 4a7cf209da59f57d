#pragma once
// Cuts a stream of text into lines. CR LF, a lone CR and a lone LF each end
// exactly one line, however the text is chunked: a CR at the end of one chunk
// and an LF at the start of the next are one line end.
#include <QString>
#include <QStringView>

namespace kv {

class LineSplitter {
public:
    // Calls sink(QString line) for every line completed by this chunk.
    template <typename Sink> void feed(QStringView chunk, Sink &&sink)
    {
        qsizetype start = 0;
        const qsizetype n = chunk.size();
        const QChar *d = chunk.data();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = d[i].unicode();
            if (c != u'\r' && c != u'\n') {
                m_afterCR = false;
                continue;
            }
            if (c == u'\n' && m_afterCR && i == start && m_held.isEmpty()) {
                // The LF of a CR LF whose CR ended the previous line.
                m_afterCR = false;
                start = i + 1;
                continue;
            }
            QString line;
            if (m_held.isEmpty()) {
                line = chunk.mid(start, i - start).toString();
            } else {
                m_held.append(chunk.mid(start, i - start));
                line.swap(m_held);
            }
            m_afterCR = (c == u'\r');
            start = i + 1;
            sink(std::move(line));
        }
        if (start < n)
            m_held.append(chunk.mid(start));
    }

    // The unterminated tail, if any, as the last line.
    template <typename Sink> void finish(Sink &&sink)
    {
        m_afterCR = false;
        if (!m_held.isEmpty()) {
            QString line;
            line.swap(m_held);
            sink(std::move(line));
        }
    }

    void reset()
    {
        m_held.clear();
        m_afterCR = false;
    }

private:
    QString m_held;
    bool m_afterCR = false;
};

} // namespace kv
