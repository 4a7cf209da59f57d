// The mkisofs argument string: its exact text for the option groups, and
// real genisoimage runs on it, checked with isoinfo.
#include "common/functions.h"
#include "datadisc/frmDataCD.h"
#include "datadisc/fileList.h"
#include "datadisc/frmISOSettings.h"
#include "datadisc/isoCommand.h"
#include "runner/DOSOutputs.h"
#include "support/fakemainwindow.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// Starts with a blank because runMkisofs() puts the argument string straight after the quoted
// image path.
const QString kCharsets = QStringLiteral(" -input-charset utf-8 -output-charset utf-8");

// Made-up relative paths: ExactStrings compares text and runs nothing, so none of them has to
// exist.
IsoCommandContext tempContext()
{
    IsoCommandContext c;
    c.fileList = QStringLiteral("T/filelist.txt");
    c.dvdVideoFolder = QStringLiteral("T/~dvdvideo");
    c.bootImageCopy = QStringLiteral("T/BootImage.img");
    return c;
}

// Compares the whole string, blanks included, so a moved option or a changed separator fails. The
// order matters to a maintainer because the expected texts fix it for each group of options.
TEST(IsoCommand, ExactStrings)
{
    struct Case {
        const char *name;
        std::function<void(IsoOptions &, IsoCommandContext &)> set;
        QString expected;
    };
    // Some options depend on others. Joliet without Rock Ridge brings -T and
    // -hide-joliet-trans-tbl, and with both ticked neither appears. ISO9660:1999 swaps both
    // character sets for iso8859-1 and adds -iso-level 4 after -r.
    const Case cases[] = {
        {"data CD with Joliet and Rock Ridge",
         [](IsoOptions &o, IsoCommandContext &) {
             o.chkJoliet = o.chkRockRidge = 1;
             o.txtLabel = QStringLiteral("031028_1530");
             o.txtVolSize = o.txtVolNo = QStringLiteral("1");
         },
         kCharsets + QStringLiteral(" --path-list \"T/filelist.txt\" -graft-points -J -r -volid \"031028_1530\" "
                                    "-volset-size \"1\" -volset-seqno \"1\" ")},
        {"no path list, nothing ticked",
         [](IsoOptions &, IsoCommandContext &c) { c.fileList.clear(); }, kCharsets + QStringLiteral(" -graft-points ")},
        {"Joliet without Rock Ridge",
         [](IsoOptions &o, IsoCommandContext &) { o.chkJoliet = o.chkLongJoliet = 1; },
         kCharsets + QStringLiteral(" --path-list \"T/filelist.txt\" -graft-points -J -joliet-long "
                                    "-T -hide-joliet-trans-tbl ")},
        {"every file-system box in its order",
         [](IsoOptions &o, IsoCommandContext &c) {
             // The order of the assignments does not matter; the expected text has the order of
             // the command. chkRelaxISO stands for five options there, from -allow-multidot to -L.
             o.chkUDF = o.chkJoliet = o.chkRockRidge = o.chkISOLevel2 = o.chkVersionNo = o.chkDontRelocate =
                 o.chkRelaxISO = 1;
             c.blnCacheInodes = true;
             o.txtAbstract = QStringLiteral("ABS");
             o.txtCopyright = QStringLiteral("COPY");
         },
         kCharsets + QStringLiteral(" -udf --path-list \"T/filelist.txt\" -graft-points -J -iso-level 2 -N -D -r "
                                    "-allow-multidot -relaxed-filenames -allow-lowercase -d -L -cache-inodes "
                                    "-abstract \"ABS\" -copyright \"COPY\" ")},
        {"ISO9660:1999 takes Latin-1",
         [](IsoOptions &o, IsoCommandContext &) { o.chkISO1999 = o.chkJoliet = o.chkRockRidge = 1; },
         QStringLiteral(" -input-charset iso8859-1 -output-charset iso8859-1 --path-list \"T/filelist.txt\" "
                        "-graft-points -J -r -iso-level 4 ")},
        {"DVD-Video",
         [](IsoOptions &o, IsoCommandContext &c) {
             // UDF and the inode cache are set on purpose: the expected text has neither -udf nor
             // -cache-inodes, and no path list. The folder itself comes last as the operand, and
             // -f makes genisoimage follow the links in it.
             o.chkUDF = 1;
             c.blnDVDVideo = c.blnCacheInodes = true;
             o.txtLabel = QStringLiteral("MOVIE");
         },
         kCharsets + QStringLiteral(" -dvd-video -f -graft-points -volid \"MOVIE\" \"T/~dvdvideo\" ")},
        {"boot image with Joliet, No Emulation, Load Size 4, Boot Info Table",
         [](IsoOptions &o, IsoCommandContext &) {
             // The copy is grafted in at the root as /BootImage.img and hidden by its source path,
             // so a user's file of the same name elsewhere stays visible. The two blanks before
             // -hide-joliet are part of the compared text.
             o.chkJoliet = o.chkRockRidge = o.chkBootImage = o.chkNoEmulation = o.chkLoadSize = o.chkBootInfoTable = 1;
             o.txtLoadSize = QStringLiteral("4");
         },
         kCharsets + QStringLiteral(" --path-list \"T/filelist.txt\" -graft-points -J -r "
                                    "-b BootImage.img -c BootCatalog.cat -hide \"T/BootImage.img\" -hide "
                                    "BootCatalog.cat  -hide-joliet \"T/BootImage.img\" -hide-joliet BootCatalog.cat "
                                    "-no-emul-boot -boot-load-size 4 -boot-info-table "
                                    "/BootImage.img=\"T/BootImage.img\" ")},
        {"Load Size with an empty text, a copy path to escape",
         [](IsoOptions &o, IsoCommandContext &c) {
             c.fileList.clear();
             o.chkBootImage = o.chkLoadSize = 1;
             // One path, escaped in two ways. -hide takes a pattern, so [ ] * ? and the backslash
             // get a backslash and '=' stays. In the graft point '=' parts the two sides, so '='
             // and the backslash are escaped and the brackets stay.
             c.bootImageCopy = QStringLiteral("/p=q/[x]*?\\/BootImage.img");
         },
         kCharsets + QStringLiteral(" -graft-points -b BootImage.img -c BootCatalog.cat "
                                    "-hide \"/p=q/\\[x\\]\\*\\?\\\\/BootImage.img\" -hide BootCatalog.cat "
                                    "-boot-load-size 0 /BootImage.img=\"/p\\=q/[x]*?\\\\/BootImage.img\" ")},
        {"volume texts with quotes and shell characters",
         [](IsoOptions &o, IsoCommandContext &c) {
             c.fileList.clear();
             // A quote inside a quoted argument is doubled, so a"b becomes "a""b". The $ and the
             // backquote go through unchanged.
             o.txtLabel = QStringLiteral("a\"b $c`d");
             o.txtPublisher = QStringLiteral("P\"x");
         },
         kCharsets + QStringLiteral(" -graft-points -volid \"a\"\"b $c`d\" -publisher \"P\"\"x\" ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh options and a fresh context for each case, so no box ticked by one case carries
        // over to the next.
        IsoOptions o;
        IsoCommandContext ctx = tempContext();
        c.set(o, ctx);
        EXPECT_EQ(isoCommand(o, ctx), c.expected);
    }
}

TEST(IsoCommand, LoadSizeIsTheNumberTheTextBeginsWith)
{
    // Blanks are skipped even between digits, so "1 2" gives 12. D works as an exponent like e, so
    // "2D1" gives 20, while the unfinished "4e" gives 4. Reading stops at the first character that
    // does not fit, such as the comma in "1,5", and a text without a leading number gives 0.
    // Digits outside ASCII do not count.
    const QList<QPair<QString, QString>> cases = {
        {"12abc", "12"}, {"", "0"},     {"abc", "0"},  {" 4", "4"},    {"1 2", "12"},  {"-3", "-3"},
        {"1.5", "1.5"},  {".5", "0.5"}, {"1e3", "1000"}, {"4e", "4"},  {"2D1", "20"}, {"+7x", "7"},
        {"1,5", "1"},    {"٣", "0"},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(numericValueText(text), value) << text.toStdString();
    // A number too large for a double raises error 6 instead of giving a text.
    EXPECT_EQ(kvtest::errorOf([] { numericValueText(QStringLiteral("9e999")); }), 6);
}

// --- real runs -----------------------------------------------------------------

struct Listing {
    bool ok = false;
    QString output;
};

// genisoimage through the program's runner, as the compile runs it.
Listing runMkisofs(const QString &tool, const QString &iso, const QString &arguments, const QString &folder)
{
    DOSOutputs dos;
    Listing l;
    // The arguments follow the quoted image path without a separator, so they have to begin with a
    // blank, as the strings from isoCommand() do.
    l.ok = dos.ExecuteCommand(quote(tool) + QStringLiteral(" -o ") + quote(iso) + arguments, 1024, 50, folder, true,
                              true, false);
    l.output = dos.totalOutput();
    return l;
}

// The result of the run is not looked at, so a failed isoinfo shows up in the callers as text that
// is missing.
QString isoinfo(const QString &tool, const QStringList &arguments)
{
    QByteArray out;
    kvtest::runProgram(tool, arguments, &out);
    return QString::fromUtf8(out);
}

// Makes the parent folders and replaces a file that is already there. As in any void helper, a
// failed ASSERT ends this function and not the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets up a small source tree and a path list for it. Each test then builds its options, runs
// genisoimage into iso and reads the image back with isoinfo.
class IsoCommandRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        src = dir.path() + QStringLiteral("/src");
        writeFile(src + QStringLiteral("/readme.txt"), "read me\n");
        writeFile(src + QStringLiteral("/averyveryverylongfilename.number1.txt"), "long\n");
        // Has the name of the boot image copy, but lies in a subfolder: hiding the copy must not
        // hide this one.
        writeFile(src + QStringLiteral("/sub/BootImage.img"), "the user's own file\n");
        // Nested deeper than the eight levels ISO 9660 allows, so without -D a Rock Ridge image
        // would move part of it to RR_MOVED.
        writeFile(src + QStringLiteral("/d1/d2/d3/d4/d5/d6/d7/d8/d9/deep.txt"), "deep\n");
        fileList = dir.path() + QStringLiteral("/filelist.txt");
        QByteArray list;
        // One line per top-level item, the place in the image before the '=' and the escaped
        // source after it, as in /readme.txt=<src>/readme.txt. Folders bring their contents with
        // them.
        for (const QString &name :
             {QStringLiteral("readme.txt"), QStringLiteral("averyveryverylongfilename.number1.txt"),
              QStringLiteral("sub"), QStringLiteral("d1")})
            list += ("/" + name + "=" + graftEscape(src + "/" + name)).toUtf8() + "\n";
        // Drops the line break after the last entry, so the list does not end in an empty line.
        list.chop(1);
        writeFile(fileList, list);
        iso = dir.path() + QStringLiteral("/x.iso");
    }
    IsoCommandContext context() const
    {
        IsoCommandContext c;
        c.fileList = fileList;
        // Just a path. A test that ticks the boot image has to write the file there before the
        // run.
        c.bootImageCopy = dir.path() + QStringLiteral("/BootImage.img");
        return c;
    }
    QTemporaryDir dir;
    QString src, fileList, iso;
};

TEST_F(IsoCommandRun, EachOptionGroupBuildsAnImage)
{
    KV_REQUIRE_TOOL(mkisofs, "genisoimage");
    KV_REQUIRE_TOOL(info, "isoinfo");
    struct Group {
        const char *name;
        std::function<void(IsoOptions &, IsoCommandContext &)> set;
        // Gets the path of the finished image and that of the isoinfo tool.
        std::function<void(const QString &iso, const QString &info)> check;
    };
    // Without extra arguments isoinfo lists the plain ISO 9660 names; -J and -R switch to the
    // Joliet and Rock Ridge names of the same image.
    const auto listing = [](const QString &info, const QString &image, const QStringList &extra = {}) {
        return isoinfo(info, QStringList{QStringLiteral("-i"), image, QStringLiteral("-f")} + extra);
    };
    const Group groups[] = {
        {"UDF", [](IsoOptions &o, IsoCommandContext &) { o.chkUDF = 1; },
         [](const QString &image, const QString &) { EXPECT_TRUE(readFile(image).left(65536).contains("NSR02")); }},
        {"TRANS.TBL in ISO 9660 only",
         [](IsoOptions &o, IsoCommandContext &) { o.chkJoliet = 1; },
         [&](const QString &image, const QString &i) {
             // -T writes the table into the ISO 9660 tree, and -hide-joliet-trans-tbl keeps it out
             // of the Joliet tree.
             EXPECT_TRUE(listing(i, image).contains(QStringLiteral("/TRANS.TBL")));
             EXPECT_FALSE(listing(i, image, {QStringLiteral("-J")}).contains(QStringLiteral("TRANS.TBL")));
         }},
        {"ISO Level 2", [](IsoOptions &o, IsoCommandContext &) { o.chkISOLevel2 = 1; },
         [&](const QString &image, const QString &i) {
             // The name has 25 characters before its first dot. Level 2 allows up to 31, where
             // level 1 would cut it to eight.
             EXPECT_TRUE(listing(i, image).contains(QStringLiteral("/AVERYVERYVERYLONGFILENAME")));
         }},
        {"-N", [](IsoOptions &o, IsoCommandContext &) { o.chkVersionNo = 1; },
         [&](const QString &image, const QString &i) {
             const QString l = listing(i, image);
             EXPECT_TRUE(l.contains(QStringLiteral("/README.TXT")));
             EXPECT_FALSE(l.contains(QStringLiteral(";1")));
         }},
        {"-D", [](IsoOptions &o, IsoCommandContext &) { o.chkDontRelocate = o.chkRockRidge = 1; },
         [&](const QString &image, const QString &i) {
             // Rock Ridge is ticked as well because the lower-case names are read from its tree.
             // The plain tree is then searched for RR_MOVED.
             const QString l = listing(i, image, {QStringLiteral("-R")});
             EXPECT_TRUE(l.contains(QStringLiteral("/d1/d2/d3/d4/d5/d6/d7/d8/d9/deep.txt")));
             EXPECT_FALSE(listing(i, image).contains(QStringLiteral("RR_MOVED")));
         }},
        {"Relax ISO9660", [](IsoOptions &o, IsoCommandContext &) { o.chkRelaxISO = 1; },
         [&](const QString &image, const QString &i) {
             // Lower case is kept, but the length is still 8.3:
             // averyveryverylongfilename.number1.txt becomes averyver.txt, with the text after the
             // last dot as its extension.
             const QString l = listing(i, image);
             EXPECT_TRUE(l.contains(QStringLiteral("/readme.txt;1")));
             EXPECT_TRUE(l.contains(QStringLiteral("/averyver.txt;1")));
         }},
        {"-cache-inodes", [](IsoOptions &o, IsoCommandContext &c) { o.chkRockRidge = 1; c.blnCacheInodes = true; },
         [&](const QString &image, const QString &i) {
             EXPECT_TRUE(listing(i, image, {QStringLiteral("-R")}).contains(QStringLiteral("/readme.txt")));
         }},
        {"ISO9660:1999 with Joliet, Rock Ridge and UDF",
         [](IsoOptions &o, IsoCommandContext &) { o.chkISO1999 = o.chkJoliet = o.chkRockRidge = o.chkUDF = 1; },
         [&](const QString &image, const QString &i) {
             // Level 4 keeps the long name with both its dots and its lower case, even in the
             // plain tree.
             EXPECT_TRUE(listing(i, image).contains(QStringLiteral("averyveryverylongfilename.number1.txt")));
             // The UDF recognition records begin at byte 32768, after 16 sectors of 2048 bytes, so
             // the first 65536 bytes are enough to find NSR02.
             EXPECT_TRUE(readFile(image).left(65536).contains("NSR02"));
         }},
    };
    for (const Group &g : groups) {
        SCOPED_TRACE(g.name);
        IsoOptions o;
        IsoCommandContext c = context();
        g.set(o, c);
        // Otherwise the image of the group before could still be there and be checked in place of
        // this one.
        QFile::remove(iso);
        const Listing run = runMkisofs(mkisofs, iso, isoCommand(o, c), dir.path());
        // Ends the whole test, since the check after it would have no usable image to read.
        ASSERT_TRUE(run.ok) << run.output.toStdString();
        g.check(iso, info);
    }
}

TEST_F(IsoCommandRun, VolumeTextsAndBootRecordReachTheImage)
{
    KV_REQUIRE_TOOL(mkisofs, "genisoimage");
    KV_REQUIRE_TOOL(info, "isoinfo");
    IsoOptions o;
    o.chkJoliet = o.chkRockRidge = 1;
    o.txtLabel = QStringLiteral("a\"b $c`d");
    // Would create a file named x if a shell ever expanded it; the run below looks for that file
    // and for the unchanged text in the image.
    o.txtSysID = QStringLiteral("$(touch x)");
    o.txtVolSet = QStringLiteral("SET");
    o.txtVolSize = o.txtVolNo = QStringLiteral("1");
    o.txtPublisher = QStringLiteral("P\"x");
    o.txtPreparer = QStringLiteral("PREP");
    o.txtApplication = QStringLiteral("KESTROVANE");
    o.txtAbstract = QStringLiteral("ABSTRACT.TXT");
    o.txtBibliographic = QStringLiteral("BIBLIO.TXT");
    o.txtCopyright = QStringLiteral("COPYING.TXT");
    o.chkBootImage = o.chkNoEmulation = o.chkLoadSize = 1;
    o.txtLoadSize = QStringLiteral("4");
    IsoCommandContext c = context();
    // 2048 bytes are four sectors of 512, which matches the load size of 4 and the "Nsect 4"
    // expected below.
    writeFile(c.bootImageCopy, QByteArray(2048, '\x90'));
    const Listing run = runMkisofs(mkisofs, iso, isoCommand(o, c), dir.path());
    ASSERT_TRUE(run.ok) << run.output.toStdString();
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/x")));

    const QString d = isoinfo(info, {QStringLiteral("-i"), iso, QStringLiteral("-d")});
    // Looked for as parts of the isoinfo text, in no fixed order. On a failure the whole text is
    // printed beside the missing line.
    for (const char *line :
         {"Volume id: a\"b $c`d", "System id: $(touch x)", "Volume set id: SET", "Publisher id: P\"x",
          "Data preparer id: PREP", "Application id: KESTROVANE", "Copyright File id: COPYING.TXT",
          "Abstract File id: ABSTRACT.TXT", "Bibliographic File id: BIBLIO.TXT", "Volume set size is: 1",
          "Volume set sequence number is: 1", "Joliet", "Rock Ridge", "El Torito", "No Emulation Boot", "Nsect 4"})
        EXPECT_TRUE(d.contains(QString::fromUtf8(line))) << line << "\n" << d.toStdString();

    // Without No Emulation a floppy-sized image is a floppy.
    o.chkNoEmulation = o.chkLoadSize = 0;
    // 2 sides * 80 tracks * 18 sectors * 512 bytes = 1474560, the size of a 1.44 MB floppy.
    // Without -no-emul-boot genisoimage goes by the size to choose the floppy type.
    writeFile(c.bootImageCopy, QByteArray(1474560, '\0'));
    QFile::remove(iso);
    ASSERT_TRUE(runMkisofs(mkisofs, iso, isoCommand(o, c), dir.path()).ok);
    EXPECT_TRUE(isoinfo(info, {QStringLiteral("-i"), iso, QStringLiteral("-d")}).contains(QStringLiteral("1.44MB Floppy")));
}

TEST_F(IsoCommandRun, TheBootImageIsACopyAndOnlyItIsHidden)
{
    KV_REQUIRE_TOOL(mkisofs, "genisoimage");
    KV_REQUIRE_TOOL(info, "isoinfo");
    // Set up before the windows are made, since the copy of the boot image is expected below this
    // home folder.
    kvtest::TestHome home;
    kvtest::FakeMainWindow fake;
    // The blank and the brackets in the name test the way from the dialog to the copy.
    const QString boot = src + QStringLiteral("/boot [1].img");
    QByteArray bootBytes(4096, '\0');
    // Byte i holds i * 7 modulo 256, so a table written over zeros or a shifted copy would be
    // noticed in the comparisons below.
    for (int i = 0; i < bootBytes.size(); ++i)
        bootBytes[i] = char(i * 7);
    writeFile(boot, bootBytes);
    // The original is read-only, while genisoimage writes the boot info table into the file it is
    // given. The run can succeed only with a copy that may be written.
    QFile::setPermissions(boot, QFile::ReadOwner | QFile::ReadUser);

    frmDataCD *data = dataCDWindow();
    frmISOSettings *dialog = isoSettingsWindow();
    dialog->chkJoliet->setChecked(true);
    dialog->chkRockRidge->setChecked(true);
    dialog->chkBootImage->setChecked(true);
    dialog->chkNoEmulation->setChecked(true);
    dialog->chkBootInfoTable->setChecked(true);
    dialog->strBootImage = boot;
    // Set by hand, because no path list has been written by a compile here.
    data->strFileList = fileList;
    // A stale copy from an earlier compile is replaced.
    writeFile(home.path() + QStringLiteral("/external/TEMP/BootImage.img"), "stale");
    // The result is the text "True", not a bool; the command itself is left in strIsoCommand.
    EXPECT_EQ(data->getIsoCommand(), "True");
    const QString copy = home.path() + QStringLiteral("/external/TEMP/BootImage.img");
    EXPECT_TRUE(data->strIsoCommand.contains(QStringLiteral("-boot-info-table /BootImage.img=") + quote(copy)));
    const Listing run = runMkisofs(mkisofs, iso, data->strIsoCommand, dir.path());
    // The windows are closed before the ASSERT, so a failed run does not leave them open for later
    // tests.
    unload_frmISOSettings();
    unloadDataCDWindow();
    ASSERT_TRUE(run.ok) << run.output.toStdString();

    EXPECT_EQ(readFile(boot), bootBytes);
    EXPECT_NE(readFile(copy), bootBytes); // the copy was patched
    // The boot info table takes 56 bytes from offset 8, so it ends at 64 and the rest of the copy
    // has to equal the original.
    EXPECT_EQ(readFile(copy).mid(64), bootBytes.mid(64));
    for (const char *tree : {"-R", "-J"}) {
        const QString l = isoinfo(info, {QStringLiteral("-i"), iso, QStringLiteral("-f"), QString::fromLatin1(tree)});
        EXPECT_TRUE(l.contains(QStringLiteral("/sub/BootImage.img"))) << tree << l.toStdString();
        // The anchor with the multiline option matches at the start of a line. A plain search
        // would also find the end of /sub/BootImage.img, which has to be there.
        EXPECT_FALSE(l.contains(QRegularExpression(QStringLiteral("^/BootImage.img"), QRegularExpression::MultilineOption)))
            << tree;
        EXPECT_FALSE(l.contains(QStringLiteral("BootCatalog"))) << tree;
    }
    EXPECT_TRUE(isoinfo(info, {QStringLiteral("-i"), iso, QStringLiteral("-d")}).contains(QStringLiteral("No Emulation Boot")));
}

// A minimal DVD-Video: one title set of one VOB.
void writeVideoTs(const QString &folder)
{
    // Two sectors of 2048 bytes; the fields written from offset 2048 on lie in the second one.
    // Bytes not set below stay zero.
    QByteArray vmg(4096, '\0');
    vmg.replace(0, 12, "DVDVIDEO-VMG");
    // Stores the number with its high byte first, whatever the host's own order. The caller has to
    // keep the whole number within the array.
    const auto be32 = [](QByteArray &b, int at, quint32 v) { qToBigEndian(v, b.data() + at); };
    const auto be16 = [](QByteArray &b, int at, quint16 v) { qToBigEndian(v, b.data() + at); };
    be32(vmg, 0x0C, 3);
    be32(vmg, 0x1C, 1);
    be32(vmg, 0xC4, 1);
    be16(vmg, 0x3E, 1);
    be16(vmg, 2048, 1);
    be16(vmg, 2050, 0);
    be32(vmg, 2052, 19);
    vmg.replace(2056, 12, QByteArray::fromHex("000100010000010100000004"));
    QByteArray vts(4096, '\0');
    vts.replace(0, 12, "DVDVIDEO-VTS");
    be32(vts, 0x0C, 5);
    be32(vts, 0x1C, 1);
    be32(vts, 0xC4, 2);
    QByteArray vob(4096, '\0');
    // 251 does not divide 2048, so the two sectors differ: the second begins with 2048 % 251 = 40.
    // Swapped or repeated sectors would show when the file is read back.
    for (int i = 0; i < vob.size(); ++i)
        vob[i] = char(i % 251);
    writeFile(folder + QStringLiteral("/VIDEO_TS.IFO"), vmg);
    // The BUP files get the same bytes as their IFO files, as backups of them.
    writeFile(folder + QStringLiteral("/VIDEO_TS.BUP"), vmg);
    writeFile(folder + QStringLiteral("/VTS_01_0.IFO"), vts);
    writeFile(folder + QStringLiteral("/VTS_01_0.BUP"), vts);
    writeFile(folder + QStringLiteral("/VTS_01_1.VOB"), vob);
}

TEST_F(IsoCommandRun, DvdVideoFromTheFolderOfLinks)
{
    KV_REQUIRE_TOOL(mkisofs, "genisoimage");
    KV_REQUIRE_TOOL(info, "isoinfo");
    const QString video = src + QStringLiteral("/movie/VIDEO_TS");
    writeVideoTs(video);
    // The folder the path-list writer makes: real folders, a link per file.
    const QString links = dir.path() + QStringLiteral("/~dvdvideo");
    QDir().mkpath(links + QStringLiteral("/VIDEO_TS"));
    QDir().mkpath(links + QStringLiteral("/AUDIO_TS"));
    // The links hold the full path of each file, so they lead to it from wherever the run is
    // started.
    for (const QString &name : QDir(video).entryList(QDir::Files))
        ASSERT_TRUE(QFile::link(video + "/" + name, links + "/VIDEO_TS/" + name));

    IsoOptions o;
    o.chkUDF = 1;
    o.txtLabel = QStringLiteral("MOVIE");
    IsoCommandContext c = context();
    c.blnDVDVideo = true;
    c.dvdVideoFolder = links;
    const Listing run = runMkisofs(mkisofs, iso, isoCommand(o, c), dir.path());
    ASSERT_TRUE(run.ok) << run.output.toStdString();
    EXPECT_TRUE(isoinfo(info, {QStringLiteral("-i"), iso, QStringLiteral("-f")})
                    .contains(QStringLiteral("/VIDEO_TS/VTS_01_1.VOB;1")));
    QByteArray extracted;
    kvtest::runProgram(info, {QStringLiteral("-i"), iso, QStringLiteral("-x"), QStringLiteral("/VIDEO_TS/VTS_01_1.VOB;1")},
                       &extracted);
    // Equal bytes show that the image holds the contents of the file and not the link.
    EXPECT_EQ(extracted, readFile(video + QStringLiteral("/VTS_01_1.VOB")));
}

} // namespace
