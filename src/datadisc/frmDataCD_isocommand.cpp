// The data window's mkisofs argument string, read from the ISO options
// dialog as its controls stand.
#include "datadisc/frmDataCD.h"
#include "datadisc/fileList.h"
#include "datadisc/frmISOSettings.h"
#include "datadisc/isoCommand.h"
#include "platform/paths.h"

#include <QFileInfo>

namespace kv {

// The return value is the text True, not the command; the argument string itself is left in
// strIsoCommand.
QString frmDataCD::getIsoCommand()
{
    frmISOSettings *iso = isoSettingsWindow();
    const IsoOptions options = iso->isoOptions();
    const QString temp = platform::programPath(QStringLiteral("\\external\\TEMP"));
    IsoCommandContext context;
    context.blnDVDVideo = blnDVDVideo;
    context.blnCacheInodes = blnCacheInodes;
    // A list path whose file does not exist is left out, so the context keeps its default
    // fileList.
    if (!strFileList.isEmpty() && QFileInfo::exists(strFileList))
        context.fileList = strFileList;
    context.dvdVideoFolder = temp + QLatin1Char('/') + QString::fromUtf16(kDvdVideoFolder);
    // An unticked box reads 0, so no image is copied then.
    if (options.chkBootImage == 1)
        context.bootImageCopy = copyBootImage(options.strBootImage, temp);
    strIsoCommand = isoCommand(options, context);
    return QStringLiteral("True");
}

} // namespace kv
