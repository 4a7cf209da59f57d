/*
 * Reads a disk-info report by looking for fixed phrases, and packs the outcome into one
 * NUL-separated string that a caller can take apart again. readDiscStatusReport fills a report
 * struct; discStatusResult, or one of the two answers without a report, builds the string, and
 * discStatusState and discStatusBlocks read it back, so builders and readers must keep the same
 * field positions. The rest composes the erase and unlock command lines. No state is kept here; an
 * earlier pass is known only through rewritableBefore.
 */
#include "discops/discstatus.h"

#include "common/errors.h"
#include "common/functions.h"
#include "drives/cdrdaocommands.h"

namespace kv {

namespace {

// A QString carries its length, so a NUL inside it does not end the text.
const QChar kNul(0);

// The block count on the label's own line: between the first "(" after the
// label and the next " blocks, ". 0 when the label, the bracket or the
// number is missing.
qint32 blocksAfter(const QString &output, const QString &label)
{
    const qsizetype at = output.indexOf(label);
    if (at < 0)
        return 0;
    // The search stays on the label's line, so a bracket or count from a later line cannot be
    // taken.
    qsizetype end = output.size();
    for (const QChar c : {QLatin1Char('\n'), QLatin1Char('\r')}) {
        const qsizetype e = output.indexOf(c, at);
        if (e >= 0 && e < end)
            end = e;
    }
    const QString line = output.mid(at, end - at);
    const qsizetype open = line.indexOf(QLatin1Char('('), label.size());
    if (open < 0)
        return 0;
    const qsizetype close = line.indexOf(QLatin1String(" blocks, "), open + 1);
    if (close < 0)
        return 0;
    bool ok = false;
    // From "(359847 blocks, " this takes 359847.
    const qint32 n = line.mid(open + 1, close - open - 1).trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

DiscStatusReport readDiscStatusReport(const QString &output, const QString &callerMode, bool addNewSession,
                                      bool rewritableBefore)
{
    DiscStatusReport r;
    r.mediumData = output.contains(QLatin1String("That data below may not reflect"));
    // The other fields keep their defaults here, state 'C' included, so mediumData has to be
    // tested before state.
    if (!r.mediumData)
        return r;
    if (output.contains(QLatin1String("CD-R empty           : yes"))) {
        r.state = QLatin1Char('E');
        r.blocks = blocksAfter(output, QStringLiteral("Total Capacity       :"));
    }
    // Tested second, so it wins if both phrases occur.
    if (output.contains(QLatin1String("Appendable           : yes"))) {
        r.state = QLatin1Char('A');
        r.blocks = blocksAfter(output, QStringLiteral("Remaining Capacity   :"));
    }
    r.rewritable = output.contains(QLatin1String("CD-RW                : yes"));
    // The earlier pass counts only for the erase offer; r.rewritable tells what this report says.
    const bool rewritable = r.rewritable || rewritableBefore;
    const bool newSession = callerMode == QLatin1String("DATA CD") && addNewSession;
    r.offerErase = r.state != QLatin1Char('E') && rewritable && !newSession;
    return r;
}

QString discStatusResult(QChar state, qint32 blocks, bool rewritable)
{
    return QString(state) + kNul + QString::number(blocks) + kNul + (rewritable ? QLatin1Char('1') : QLatin1Char('0'));
}

QString discStatusFailed()
{
    return QStringLiteral("X") + kNul + QLatin1Char('0');
}

QString discStatusNoMedium()
{
    return QStringLiteral("0") + kNul + QLatin1Char('0');
}

QChar discStatusState(const QString &result)
{
    return result.isEmpty() ? QChar() : result.at(0);
}

qint32 discStatusBlocks(const QString &result)
{
    if (result.size() < 3)
        return 0;
    // Skips the state and its NUL: "A", NUL, "1200", NUL, "1" gives 1200, and the short answer
    // "X", NUL, "0" gives 0.
    const QString rest = result.mid(2);
    const qsizetype nul = rest.indexOf(kNul);
    bool ok = false;
    const qint32 n = (nul < 0 ? rest : rest.left(nul)).toInt(&ok);
    return ok ? n : 0;
}

bool isDVDMediaType(const QString &mediaType)
{
    static const QStringList types = {QStringLiteral("DVD-ROM"), QStringLiteral("DVD-R"), QStringLiteral("DVD-RW"),
                                      QStringLiteral("DVD+R"), QStringLiteral("DVD+RW")};
    return types.contains(mediaType);
}

QString cdEraseCommand(const QString &cdrdaoPath, const QString &writeDeviceFragment, const QString &eraseMode)
{
    return quote(cdrdaoPath) + QLatin1String(" blank") + writeDeviceFragment + QLatin1String(" --reload --blank-mode ") +
           eraseMode;
}

QString dvdEraseCommand(const QString &dvdrecordPath, const QString &eraseMode, bool useSPTI,
                        const QString &writerText)
{
    // A writer text "0,1,0: name" gives the address "0,1,0".
    const qsizetype colon = writerText.indexOf(QLatin1Char(':'));
    if (colon < 0)
        throw ProgramError(errInvalidArgument);
    // A mode other than "minimal", such as "full", erases all.
    return quote(dvdrecordPath) + QLatin1String(" blank=") +
           (eraseMode == QLatin1String("minimal") ? QLatin1String("minimal ") : QLatin1String("all ")) +
           QLatin1String("dev=") + deviceAddress(useSPTI, writerText.left(colon), true) +
           QLatin1String(" gracetime=0");
}

QString unlockCommand(const QString &cdrdaoPath, const QString &writeDeviceFragment)
{
    return quote(cdrdaoPath) + QLatin1String(" unlock ") + writeDeviceFragment;
}

} // namespace kv
