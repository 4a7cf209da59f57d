/*
 * Fills one dialog request, lets the prompt service show it, and trims the path both going in and
 * coming out.
 */
#include "common/browseFolder.h"

#include "platform/prompt.h"

namespace kv {

qint16 blnBrowseCheck = 0;

QString stripTrailingSeparator(const QString &folder)
{
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        return folder.chopped(1);
    return folder;
}

QString browseForFolder(const QString &initialFolder, QWidget *hwndOwner, const QString &prompt,
                        qint16 showCheckBox, qint16 checkState, const QString &checkCaption)
{
    blnBrowseCheck = checkState;

    FolderDialogRequest request;
    request.prompt = prompt.isEmpty() ? QStringLiteral("Browse for folder.") : prompt;
    request.initialFolder = stripTrailingSeparator(initialFolder);
    request.parent = hwndOwner;
    request.showCheckBox = showCheckBox != 0;
    request.checkCaption = checkCaption;
    request.checkState = checkState != 0 ? 1 : 0;

    // The parameter prompt hides the function of that name, hence the kv:: in front.
    const QString chosen = kv::prompt().folderDialog(request);
    // Without the box the global keeps the raw checkState stored above, so a 2 stays 2.
    if (request.showCheckBox)
        blnBrowseCheck = qint16(request.checkState);
    return stripTrailingSeparator(chosen);
}

} // namespace kv
