// The data window's reading of mkisofs output during an image run.
#include "common/strings.h"
#include "datadisc/isoOutput.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using kv::IsoOutputAction;

namespace {

// Flattens the actions into one string apiece, in their original order, so a whole reaction can be
// compared as a plain list. A progress action of 17 becomes "progress 17 " plus its text. A box
// shows its text only through the failure prefix.
QStringList described(const QList<IsoOutputAction> &actions)
{
    // An empty result is meaningful too: it is how the table states that a line calls for no
    // reaction.
    QStringList out;
    for (const IsoOutputAction &a : actions) {
        // A failure of the run: its text is what stays in view.
        const QString failed = a.failure ? "failed (" + a.text + ") " : QString();
        switch (a.kind) {
        case IsoOutputAction::Progress: out << failed + QString("progress %1 %2").arg(a.percent).arg(a.text); break;
        case IsoOutputAction::Status: out << failed + "status " + a.text; break;
        case IsoOutputAction::DuplicateBox: out << failed + "box"; break;
        case IsoOutputAction::Failure: out << failed + QString("failure %1").arg(a.error); break;
        }
    }
    return out;
}

} // namespace

TEST(IsoOutput, LinesAndTheirReactions)
{
    // The expected texts below are the default wording, so the default strings have to be in place
    // before a line is read.
    kv::loadDefaultStrings();
    // The percentages fix the rounding: halves go to the even neighbour, so 12.50 gives 12 while
    // 13.50 gives 14, and 9.67 gives 10. A line at 100.00 reports nothing, text that is no number
    // counts as 0, and a number far too large becomes a failure action. Matching is
    // case-sensitive, as the capital F in "Filesystem" shows. One line may hold several messages;
    // their actions come in a fixed order, not in the order of the text.
    const struct {
        const char *line;
        QStringList expected;
    } cases[] = {
        {" 16.97% done, estimate finish Sat Dec 19 05:28:09 2026", {"progress 17 Writing ISO Image, 17%"}},
        {"  9.67% done, estimate finish Sat Dec 19 05:28:09 2026", {"progress 10 Writing ISO Image, 10%"}},
        {" 12.50% done, estimate finish Sat Dec 19 05:28:09 2026", {"progress 12 Writing ISO Image, 12%"}},
        {" 13.50% done, estimate finish Sat Dec 19 05:28:09 2026", {"progress 14 Writing ISO Image, 14%"}},
        {"100.00% done, estimate finish Sat Dec 19 05:28:09 2026", {}},
        {"% done, estimate finish ", {}},
        {" x% done, estimate finish now", {"progress 0 Writing ISO Image, 0%"}},
        {" 99999999% done, estimate finish now", {"failure 6"}},
        {"Warning: creating filesystem that does not conform to ISO-9660.",
         {"status Filesystem does not conform to ISO-9660"}},
        {"Warning: creating Filesystem that does not conform to ISO-9660.", {}},
        {"genisoimage: Error: j/a and j/b have the same Joliet name",
         {"failed (Duplicate file/folder name found) box"}},
        {"genisoimage: Directories too deep for 'd1/d2/d3/d4/d5/d6/d7/d8' (7) max is 6.",
         {"failed (Directories too deep!) status Directories too deep!"}},
        {"Cannot read first writable address",
         {"failed (Cannot read first writable address) status Cannot read first writable address"}},
        {"Directories too deep; Cannot read first writable address; filesystem that does not conform to ISO-9660",
         {"status Filesystem does not conform to ISO-9660", "failed (Directories too deep!) status Directories too deep!",
          "failed (Cannot read first writable address) status Cannot read first writable address"}},
        {"Total extents written = 1234", {}},
        // mkisofs leaves the file out and ends with 0: the line names it.
        {"genisoimage: Permission denied. File /x/it's.txt is not readable - ignoring",
         {"failed (genisoimage: Permission denied. File /x/it's.txt is not readable - ignoring) "
          "status genisoimage: Permission denied. File /x/it's.txt is not readable - ignoring"}},
        {"genisoimage: Permission denied. Cannot open '/root/.genisoimagerc'.", {}},
        {"File /x/y is not readable", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(described(kv::isoOutputActions(QString::fromUtf8(c.line))), c.expected) << c.line;
}

// Runs the installed tool so that a change in its real wording shows up here, which the fixed
// lines above cannot reveal.
TEST(IsoOutput, RealGenisoimagePrintsWhatIsRead)
{
    KV_REQUIRE_TOOL(genisoimage, "genisoimage");
    kv::loadDefaultStrings();
    QTemporaryDir dir;
    const QString d = dir.path();
    QDir().mkpath(d + "/a");
    // Opening a temporary QFile for writing creates an empty file, and its destructor closes it at
    // the end of the statement.
    QFile(d + "/a/f.txt").open(QIODevice::WriteOnly);
    QDir().mkpath(d + "/j");
    // The two names are 71 characters long and differ in the last one. Joliet keeps 64, so both
    // shorten to the same name and collide.
    for (const char *last : {"A", "B"})
        QFile(d + "/j/" + QString(70, 'n') + last).open(QIODevice::WriteOnly);
    // One directory is enough, because the graft point places it at /a/b/c/d/e/f/g/h, eight levels
    // below the root.
    QDir().mkpath(d + "/deep");
    const struct {
        QStringList arguments;
        const char *expected;
    } runs[] = {
        {{"-o", "/dev/null", "-N", d + "/a"}, "status Filesystem does not conform to ISO-9660"},
        {{"-o", "/dev/null", "-J", d + "/j"}, "failed (Duplicate file/folder name found) box"},
        {{"-o", "/dev/null", "-r", "-graft-points", "/a/b/c/d/e/f/g/h=" + d + "/deep"},
         "failed (Directories too deep!) status Directories too deep!"},
    };
    for (const auto &r : runs) {
        QByteArray out;
        kvtest::runProgram(genisoimage, r.arguments, &out);
        QStringList all;
        // The reader takes one line at a time, so the captured output is split before it is passed
        // on.
        for (const QString &line : QString::fromUtf8(out).split('\n'))
            all << described(kv::isoOutputActions(line));
        // The tool may print progress and other lines as well, so the expected reaction need only
        // be among the results.
        EXPECT_TRUE(all.contains(r.expected)) << r.expected << "\n" << out.toStdString();
    }
}
