// The path list against the real genisoimage: the disc holds exactly the
// project, every file equals its source, and the checksum file is right.
#include "common/strings.h"
#include "datadisc/fileList.h"
#include "datatesting.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

using kv::DataProject;
using kv::FolderNode;
using kv::FolderObjects;

namespace {

// A real folder tree is written to a temporary folder, mirrored into a DataProject, turned into a
// path list and built into an image by genisoimage. isoinfo then reads the image back, and names,
// contents and checksums are compared with the source. Two lists carry the expectations: discPaths
// holds the cleaned disc names gathered while the project is filled, and sourceFiles holds the
// source paths in project order, which the checksum comparison depends on.
void makeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // ASSERT leaves only this helper: the failure is recorded, but the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// Adds a folder's contents below `node` as the folder walk does: names
// cleaned, dot entries left out. Returns the bytes added.
double addTree(DataProject &p, FolderNode *node, const QString &folder, QStringList &discPaths,
               const QString &discFolder)
{
    double total = 0;
    QDir dir(folder);
    // Without NoDotAndDotDot the recursion would enter the folder itself and its parent. Hidden
    // adds dot files, and sorting by name fixes the order.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &info : entries) {
        FolderObjects e;
        // Only the disc name is cleaned. SourcePath keeps the real one, so x=y.txt is still found
        // on the computer while the disc shows x_y.txt.
        e.Name = e.OrigName = kv::fileNameCheck(info.fileName());
        e.SourcePath = info.filePath();
        const QString disc = discFolder + "/" + e.Name;
        discPaths << disc;
        if (info.isDir()) {
            // The child node must exist before its contents can be added, but the folder's entry
            // waits until the recursion has returned its size.
            FolderNode *child = p.addChildNode(node, e.Name);
            // EXPECT is used because ASSERT does not compile in a function that returns a value.
            EXPECT_NE(child, nullptr) << disc.toStdString();
            e.isFolder = true;
            e.IconKey = "folder";
            e.Size = addTree(p, child, info.filePath(), discPaths, disc);
            p.insertEntry(node, e);
        } else {
            e.Size = double(info.size());
            p.insertEntry(node, e);
            // Only files add to the project total. A folder's bytes are already in it through the
            // files below, so adding e.Size there would count them twice.
            p.dblTotalSize += e.Size;
        }
        total += e.Size;
    }
    return total;
}

} // namespace

TEST(PathListIso, GenisoimageBuildsExactlyTheProject)
{
    KV_REQUIRE_TOOL(genisoimage, "genisoimage");
    KV_REQUIRE_TOOL(isoinfo, "isoinfo");
    KV_REQUIRE_TOOL(python, "python3");
    kv::loadDefaultStrings();
    QTemporaryDir dir;
    const QString src = dir.path() + "/src";
    const QString temp = dir.path() + "/TEMP";
    QDir().mkpath(temp);
    // The names cover a pair that differs only in case, the characters that get cleaned, a blank,
    // a non-ASCII letter, an empty file and nested folders. The folder d=;\ir becomes d___ir, and
    // no two names become equal by cleaning.
    const QStringList files = {
        "a.txt",          "A.txt",          "x=y.txt",       "semi;colon.txt", "back\\slash.txt",
        "my file.txt",    "caf\u00e9.txt",  "empty.bin",     "one/two/three/deep.txt",
        "d=;\\ir/in.txt", "one/two/mid.txt",
    };
    int n = 0;
    for (const QString &f : files) {
        // The counter gives each non-empty file its own length and letter: the first holds 8 +
        // 1000 bytes ending in b's. Two files swapped on the disc would therefore be noticed.
        ++n;
        makeFile(src + "/" + f, f == "empty.bin" ? QByteArray()
                                                 : QByteArray("content ") + QByteArray(n * 1000, char('a' + n)));
    }
    // An empty folder has no contents to compare, so only the listing can prove that it reached
    // the disc.
    QDir().mkpath(src + "/emptydir");

    DataProject project;
    project.newProject("CD");
    QStringList discPaths;
    addTree(project, project.root(), src, discPaths, "");
    ASSERT_TRUE(kvtest::modelConsistent(project));

    kv::FileListOptions options;
    options.tempFolder = temp;
    options.writeChecksum = true;
    options.imageMode = true;
    options.versionText = "1.2";
    options.now = QDateTime::currentDateTime();
    const kv::FileListResult r = kv::buildFileList(project, options);
    ASSERT_TRUE(r.written) << r.error.toStdString();

    const QString iso = dir.path() + "/x.iso";
    QByteArray out;
    // The Rock Ridge names from -r keep case and length, which a.txt beside A.txt needs, and the
    // two charset options carry the é through.
    ASSERT_EQ(kvtest::runProgram(genisoimage, {"-o", iso, "-input-charset", "utf-8", "-output-charset", "utf-8",
                                               "--path-list", r.strFileList, "-graft-points", "-J", "-r"},
                                 &out),
              0)
        << out.toStdString();

    ASSERT_EQ(kvtest::runProgram(isoinfo, {"-R", "-f", "-i", iso}, &out), 0);
    QStringList listed = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    QStringList expected = discPaths;
    // The checksum file is not part of the project; buildFileList() adds it because writeChecksum
    // is set.
    expected << "/checksum.sfv";
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);

    // Every file on the disc equals its source.
    QStringList sourceFiles;
    for (const auto &node : project.nodes()) {
        // discPath() gives backslashes and an empty text for the root, so \one\two becomes
        // /one/two and a top file becomes "/" plus its name.
        const QString folder = project.discPath(node.get()).replace('\\', '/');
        for (const FolderObjects &e : node->entries) {
            if (e.isFolder)
                continue;
            QFile f(e.SourcePath);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            ASSERT_EQ(kvtest::runProgram(isoinfo, {"-R", "-i", iso, "-x", folder + "/" + e.Name}, &out), 0);
            EXPECT_EQ(out, f.readAll()) << e.Name.toStdString();
            sourceFiles << e.SourcePath;
        }
    }
    EXPECT_EQ(sourceFiles.size(), files.size());

    // The checksum file on the disc: its CRCs are zlib's.
    ASSERT_EQ(kvtest::runProgram(isoinfo, {"-R", "-i", iso, "-x", "/checksum.sfv"}, &out), 0);
    const QStringList lines = QString::fromUtf8(out).split("\r\n");
    // A title line, an empty line and one line for each of the 11 files make 13. A line end after
    // the last entry would give a fourteenth, empty part.
    ASSERT_EQ(lines.size(), 2 + files.size());
    EXPECT_TRUE(lines[0].startsWith("; Generated by kestrovane 1.2 on "));
    EXPECT_EQ(lines[1], "");
    QByteArray pyOut;
    // The format gives eight capital hex digits with leading zeros, so that the texts can be
    // compared directly.
    const QString script = "import sys, zlib\n"
                           "for p in sys.argv[1:]:\n"
                           "    print('%08X' % (zlib.crc32(open(p, 'rb').read()) & 0xffffffff))\n";
    ASSERT_EQ(kvtest::runProgram(python, QStringList{"-c", script} + sourceFiles, &pyOut), 0);
    const QStringList crcs = QString::fromUtf8(pyOut).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(crcs.size(), sourceFiles.size());
    for (int i = 0; i < crcs.size(); ++i) {
        const QString line = lines[2 + i];
        EXPECT_EQ(line.mid(line.lastIndexOf(' ') + 1), crcs[i]) << line.toStdString();
    }
    EXPECT_TRUE(lines.contains("one\\two\\three\\deep.txt " + crcs[sourceFiles.indexOf(src + "/one/two/three/deep.txt")]));
    // The CRC-32 of no bytes is 0, which must still be written with all eight digits.
    EXPECT_TRUE(lines.contains("empty.bin 00000000"));
}
