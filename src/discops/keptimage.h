#pragma once
// Keeping a written audio project's working folder as an image: the name it
// may take and the TOC's FILE lines moved along with it.
#include <QByteArray>
#include <QString>

namespace kv {

// A name the folder (and its TOC, "<name>.toc") can take beside the old one
// and that the image loader reads back: not empty, not "." or "..", no "/",
// no double quote, no control character.
bool validImageFolderName(const QString &name);

// The TOC with every FILE or AUDIOFILE name that lies inside `fromFolder`
// (absolute) moved to the same place inside `toFolder`; names elsewhere, and
// every other byte, stay as they are. Names are read and written by the TOC
// string codec.
QByteArray moveTocFiles(const QByteArray &toc, const QString &fromFolder, const QString &toFolder);

} // namespace kv
