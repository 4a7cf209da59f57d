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
        const qsizetype n = chunk.size();
        if (n == 0)
            return;
        qsizetype start = 0;
        if (m_afterCR && chunk[0] == u'\n')
            start = 1; // the LF of a CR LF whose CR ended the previous chunk
        m_afterCR = false;
        // The next CR and the next LF at or after `start`, found with the
        // library's fast search rather than a test per character.
        qsizetype cr = chunk.indexOf(u'\r', start);
        qsizetype lf = chunk.indexOf(u'\n', start);
        while (cr >= 0 || lf >= 0) {
            const bool isCR = cr >= 0 && (lf < 0 || cr < lf);
            const qsizetype end = isCR ? cr : lf;
            QString line;
            if (m_held.isEmpty()) {
                line = chunk.mid(start, end - start).toString();
            } else {
                m_held.append(chunk.mid(start, end - start));
                line.swap(m_held);
            }
            start = end + 1;
            if (isCR) {
                if (start < n && chunk[start] == u'\n')
                    ++start;
                else if (start == n)
                    m_afterCR = true;
            }
            if (cr >= 0 && cr < start)
                cr = chunk.indexOf(u'\r', start);
            if (lf >= 0 && lf < start)
                lf = chunk.indexOf(u'\n', start);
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
