// A written audio project's folder kept as an image: the names it may take
// and its TOC's FILE lines moved along with it.
#include "common/tocstrings.h"
#include "discops/keptimage.h"

#include <gtest/gtest.h>

// A kept folder's name has to work as one path component, so the empty name, the two dot names and
// anything with a slash are refused, and so are double quotes and control characters. Shell
// characters, blanks and letters beyond ASCII pass.
TEST(KeptImage, FolderNames)
{
    for (const char *good : {"My Disc", "kv0000001a", "a.b", "ü", "x'y$(z)"})
        EXPECT_TRUE(kv::validImageFolderName(QString::fromUtf8(good))) << good;
    for (const char *bad : {"", ".", "..", "a/b", "/", "say \"hi\"", "tab\there", "nl\n"})
        EXPECT_FALSE(kv::validImageFolderName(QString::fromUtf8(bad))) << bad;
}

TEST(KeptImage, FileLinesInsideTheFolderMove)
{
    const QString from = "/t/kv01";
    const QString to = "/t/My \"Disc\"";
    // Three of the lines should change. The others come close: "kv012" merely starts like the
    // folder, "/t/kv01" names the folder itself with nothing below it, the TITLE string quotes a
    // FILE line, and the last string has no end. The line ends are mixed because each must come
    // out as it went in.
    const QByteArray toc = "CD_ROM_XA\r\n"
                           "\r\n"
                           "TRACK AUDIO\r\n"
                           "FILE \"/t/kv01/a.wav\" 0\r\n"
                           "TRACK AUDIO\r\n"
                           "  FILE  \"/t/kv01/sub/b\\134c.wav\" 00:01:00 00:02:00\r\n"
                           "AUDIOFILE \"/t/kv01/c.wav\" 0\n"
                           "FILE \"/music/in place.wav\" 0\r\n"
                           "FILE \"/t/kv012/d.wav\" 0\r\n"
                           "FILE \"/t/kv01\" 0\r"
                           "TITLE \"FILE \\\"/t/kv01/x.wav\\\"\"\r\n"
                           "FILE \"/t/kv01/unended.wav 0\r\n";
    // Only the folder part is written anew, with the target's quotes as \", while the rest of a
    // name keeps its bytes, so \134 stays \134.
    const QByteArray expected = "CD_ROM_XA\r\n"
                                "\r\n"
                                "TRACK AUDIO\r\n"
                                "FILE \"/t/My \\\"Disc\\\"/a.wav\" 0\r\n"
                                "TRACK AUDIO\r\n"
                                "  FILE  \"/t/My \\\"Disc\\\"/sub/b\\134c.wav\" 00:01:00 00:02:00\r\n"
                                "AUDIOFILE \"/t/My \\\"Disc\\\"/c.wav\" 0\n"
                                "FILE \"/music/in place.wav\" 0\r\n"
                                "FILE \"/t/kv012/d.wav\" 0\r\n"
                                "FILE \"/t/kv01\" 0\r"
                                "TITLE \"FILE \\\"/t/kv01/x.wav\\\"\"\r\n"
                                "FILE \"/t/kv01/unended.wav 0\r\n";
    EXPECT_EQ(kv::moveTocFiles(toc, from, to), expected);
    // A slash at the end of the source folder makes no difference.
    EXPECT_EQ(kv::moveTocFiles(toc, from + "/", to), expected);
    // A name that is not plain ASCII keeps its bytes.
    const QByteArray utf = "FILE " + kv::quoteTocPath("/t/kv01/é.wav") + " 0\r\n";
    EXPECT_EQ(kv::moveTocFiles(utf, from, "/t/ö"), "FILE " + kv::quoteTocPath("/t/ö/é.wav") + " 0\r\n");
    // The root is no folder to move from.
    EXPECT_EQ(kv::moveTocFiles(toc, "/", to), toc);
}
