#include "datadisc/isoOutput.h"

#include "common/errors.h"
#include "common/numbers.h"
#include "common/strings.h"

namespace kv {

namespace {

// The number at the start of a text, as the classic Val reads it: blanks
// skipped, a sign, digits with one ".", an exponent; 0 when there is none.
double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    QString number;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        number += text[i++];
    bool dot = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            number += c;
            digits = true;
        } else if (c == u'.' && !dot) {
            number += c;
            dot = true;
        } else {
            break;
        }
    }
    if (digits && i + 1 < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exponent += text[j++];
        const qsizetype start = j;
        while (j < text.size() && text[j].isDigit() && text[j].unicode() < 128)
            exponent += text[j++];
        if (j > start)
            number += exponent;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace

QList<IsoOutputAction> isoOutputActions(const QString &CommandOutputs)
{
    QList<IsoOutputAction> actions;
    const QString &line = CommandOutputs;

    static const QString kProgress = QStringLiteral("% done, estimate finish ");
    const qsizetype p1 = line.indexOf(kProgress);
    if (p1 >= 0) {
        // The last blank at or before the "%" (0-based here).
        const qsizetype p2 = p1 > 0 ? line.lastIndexOf(QLatin1Char(' '), p1 - 1) : -1;
        if (p2 >= 0) {
            const double value = leadingNumber(QStringView(line).mid(p2, p1 - p2));
            IsoOutputAction a;
            a.kind = IsoOutputAction::Progress;
            a.step = 3;
            try {
                a.percent = cint(value);
                a.text = str(QStringLiteral("msgWritingISO")) + QString::number(a.percent) + QLatin1Char('%');
            } catch (const ProgramError &e) {
                a.kind = IsoOutputAction::Failure;
                a.error = e.number();
            }
            actions.append(a);
        }
    }
    // The reactions to whole messages: the line's kind, its step, the text
    // shown (looked up only for a line that has the message) and whether
    // the image has failed.
    const auto react = [&](const char *found, IsoOutputAction::Kind kind, int step, const auto &text, bool failure) {
        if (!line.contains(QLatin1String(found)))
            return;
        IsoOutputAction a;
        a.kind = kind;
        a.step = step;
        a.text = text();
        a.failure = failure;
        actions.append(a);
    };
    const auto key = [](const char *name) { return [name] { return str(QLatin1String(name)); }; };
    react("filesystem that does not conform to ISO-9660", IsoOutputAction::Status, 4,
          [] { return QStringLiteral("Filesystem does not conform to ISO-9660"); }, false);
    react("same Joliet name", IsoOutputAction::DuplicateBox, 5, key("msgDupeFileName"), true);
    react("Directories too deep", IsoOutputAction::Status, 6, key("msgFolderTooDeep"), true);
    react("Cannot read first writable address", IsoOutputAction::Status, 7, key("msgCannotReadAddress"), true);
    // "<tool>: Permission denied. File <path> is not readable - ignoring"
    react(" is not readable - ignoring", IsoOutputAction::Status, 8, [&line] { return line; }, true);
    return actions;
}

} // namespace kv
