#pragma once
// The mkisofs arguments that describe a data disc's file system: the ISO
// options as plain values and the builder that turns them into the argument
// string. The string names neither the program nor an output.
#include <QString>

namespace kv {

// The ISO options dialog's state: boxes as their values (1 ticked, 0 clear),
// the texts as they stand, and the chosen boot image.
struct IsoOptions {
    int chkUDF = 0;
    int chkJoliet = 0;
    int chkLongJoliet = 0;
    int chkRockRidge = 0;
    int chkISOLevel2 = 0;
    int chkVersionNo = 0;
    int chkDontRelocate = 0;
    int chkISO1999 = 0;
    int chkRelaxISO = 0;
    int chkBootImage = 0;
    int chkNoEmulation = 0;
    int chkLoadSize = 0;
    int chkBootInfoTable = 0;
    QString txtLabel;
    QString txtSysID;
    QString txtVolSet;
    QString txtVolSize;
    QString txtVolNo;
    QString txtPublisher;
    QString txtPreparer;
    QString txtApplication;
    QString txtAbstract;
    QString txtBibliographic;
    QString txtCopyright;
    QString txtLoadSize;
    QString strBootImage;
};

// What the builder takes from the data project and the files made for it.
struct IsoCommandContext {
    bool blnDVDVideo = false;
    bool blnCacheInodes = false;
    // The path list (strFileList) when that file exists, else "".
    QString fileList;
    // DVD-Video: the folder that holds the project as real folders and links.
    QString dvdVideoFolder;
    // The copy of the boot image that goes onto the disc (see copyBootImage).
    QString bootImageCopy;
};

// The argument string: every piece in its order, nothing between them. It
// begins with a space; the pieces from " -graft-points " on end with one.
QString isoCommand(const IsoOptions &options, const IsoCommandContext &context);

// The number a text begins with, as plain decimal ("12abc" 12, "" 0, " 4" 4,
// "1.5" 1.5); read in the C locale, blanks skipped.
QString numericValueText(const QString &text);

// A path as a -hide pattern that matches only itself: "\", "[", "]", "*"
// and "?" each preceded by "\".
QString hidePattern(const QString &path);

// The name of the boot image's copy in the working folder.
inline constexpr char kBootImageCopyName[] = "BootImage.img";

// Copies `source` afresh to `tempFolder`/BootImage.img and returns the
// copy's path. mkisofs patches the boot file it is given (-boot-info-table),
// so the user's file is never handed to it. An old copy is removed first,
// also when copying fails: mkisofs then reports the missing file.
QString copyBootImage(const QString &source, const QString &tempFolder);

} // namespace kv
