// After an audio project has been written: the working folder deleted, or
// kept under a name of the user's as an image that can be written again.
#include "app/frmMain.h"
#include "common/errortrap.h"
#include "common/folderDelete.h"
#include "common/strings.h"
#include "discops/keptimage.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kv {

// Settles what becomes of the working folder named by strTempName. On Yes the folder is deleted
// and the loaded image forgotten; otherwise keepImage asks for a name, renames the folder,
// rewrites its TOC to match and loads the result through parseCommand. Once the question has been
// put, strTempName is cleared whichever way it was answered.
void frmMain::deleteImage()
{
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("deleteImage"));
    const QString folder = strTempName;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // Preset to No so that an error while asking leads to keeping the folder, not to deleting it.
    int answer = vbNo;
    trap.step(1, [&] {
        answer = MsgBoxOverMe(str(QStringLiteral("msgDeleteTemp")) + folder + QStringLiteral("?"),
                              vbQuestion + vbYesNo);
    });
    if (answer == vbYes) {
        trap.step(2, [&] {
            if (!deleteFolderInside(folder, strTempFolder))
                MsgBoxOverMe(str(QStringLiteral("msgCannotDelete")) + folder, vbExclamation);
        });
        // Nothing is left to write again.
        trap.step(3, [&] {
            strFilename.clear();
            ChangeCurrentMode(QString());
            sbStatusBar.setText(1, str(QStringLiteral("msgNoImageLoaded")).toUpper());
        });
    } else {
        trap.step(4, [&] { keepImage(folder); });
    }
    strTempName.clear();
}

void frmMain::keepImage(const QString &folder)
{
    const QFileInfo old(folder);
    const QString oldName = old.fileName();
    InputBoxRequest request;
    request.prompt = folder;
    request.title = chkDelImage->text().remove(QLatin1Char('&'));
    request.defaultText = oldName;
    request.parent = this;
    const std::optional<QString> answer = prompt().inputBoxEx(request);
    // Cancel keeps the folder as it is, its TOC still loaded.
    if (!answer)
        return;
    const QString name = *answer;
    const QString newFolder = QDir(old.absolutePath()).filePath(name);
    // Both TOC paths lie in the new folder, because they are used after the rename. With the name
    // "Live", Live/authored.toc is read and Live/Live.toc is written.
    const QString oldToc = QDir(newFolder).filePath(QStringLiteral("authored.toc"));
    const QString newToc = QDir(newFolder).filePath(name + QStringLiteral(".toc"));
    const auto refuse = [this] { MsgBoxOverMe(str(QStringLiteral("msgRenameDeleteError")), vbExclamation); };
    if (!validImageFolderName(name)) {
        refuse();
        return;
    }
    // An unchanged name skips the rename, as the folder would otherwise collide with itself. The
    // symlink test is needed because exists() follows links and reports false for a dangling one.
    // The rename comes last in the condition, so it is tried only when the new name is free.
    if (name != oldName && (QFileInfo::exists(newFolder) || QFileInfo(newFolder).isSymLink() ||
                            !QDir().rename(old.absoluteFilePath(), newFolder))) {
        refuse();
        return;
    }
    QFile toc(oldToc);
    if (!toc.open(QIODevice::ReadOnly)) {
        refuse();
        return;
    }
    const QByteArray moved = moveTocFiles(toc.readAll(), old.absoluteFilePath(), QFileInfo(newFolder).absoluteFilePath());
    toc.close();
    // QSaveFile puts the new content in place only on commit, so a failed write leaves an existing
    // file of that name as it was.
    QSaveFile out(newToc);
    if (!out.open(QIODevice::WriteOnly) || out.write(moved) != moved.size() || !out.commit()) {
        refuse();
        return;
    }
    // With the name "authored" both paths are the same, and removing the old TOC would delete the
    // one just written.
    if (newToc != oldToc)
        QFile::remove(oldToc);
    i = QStringLiteral("-i ") + newToc;
    parseCommand();
}

} // namespace kv
