// The audio window's commands that hand the project to a dialog: the CD
// database's titles, the split of the only track, and the track properties.
#include "audiodisc/frmAudioCD.h"

#include "audiodisc/databaseTitles.h"
#include "audiodisc/frmTrackProperties.h"
#include "audioinfo/frmFreeDB.h"
#include "common/functions.h"
#include "common/strings.h"
#include "platform/prompt.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>

#include <exception>

namespace kv {

namespace {

// The CD database dialog itself.
class FreeDBDialog final : public DatabaseDialog {
public:
    std::optional<FreedbResult> QueryFreedb(const QList<qint32> &TrackLengths) override
    {
        return freeDBWindow()->QueryFreedb(TrackLengths);
    }
    std::optional<FreedbResult> GetTrackLengths() override { return freeDBWindow()->GetTrackLengths(); }
};

} // namespace

// Returns databaseDialogStandIn when it is set, otherwise a function-local static built on first
// use and kept until the program ends, so callers can hold the reference across the dialog's run.
DatabaseDialog &frmAudioCD::databaseDialog()
{
    static FreeDBDialog real;
    return databaseDialogStandIn ? *databaseDialogStandIn : real;
}

void frmAudioCD::connectDialogCommands()
{
    // A failure of a command ends it; the window stays.
    auto guarded = [this](void (frmAudioCD::*command)()) {
        // The member pointer is captured by value because guarded's parameter is gone by the time
        // the signal fires. Qt does not support exceptions leaving a slot, so they have to stop
        // here.
        return [this, command] {
            try {
                (this->*command)();
            } catch (const std::exception &) {
            }
        };
    };
    connect(cmdFreedb, &QPushButton::clicked, this, guarded(&frmAudioCD::cmdFreedb_Click));
    connect(mnuSplit, &QAction::triggered, this, guarded(&frmAudioCD::mnuSplit_Click));
    connect(mnuProperties, &QAction::triggered, this, guarded(&frmAudioCD::mnuProperties_Click));
}

void frmAudioCD::cmdFreedb_Click()
{
    AudioProject &project = *m_project;
    if (project.count() == 0)
        return;
    const std::optional<FreedbResult> result = databaseDialog().QueryFreedb(freedbTrackLengths(project));
    // Without a result the titles stay as they were; the labels are rebuilt either way.
    if (result)
        applyDatabaseTitles(project, *result);
    refreshTrackLabels(mnuCDText->isChecked());
}

void frmAudioCD::mnuSplit_Click()
{
    AudioProject &project = *m_project;
    if (project.count() == 0)
        return;
    // Only a project of exactly one track gets past here: none ends silently above, two or more
    // get the message.
    if (project.count() > 1) {
        MsgBoxOverMe(str(QStringLiteral("msgSplitTracks")), vbInformation | vbOKOnly);
        return;
    }
    const std::optional<FreedbResult> result = databaseDialog().GetTrackLengths();
    if (result)
        applySplitTitles(project, *result);
    refreshTrackLabels(mnuCDText->isChecked());
}

void frmAudioCD::mnuProperties_Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const QString path = m_project->track(row).FullPath;
    // The path was stored when the track was added, so the file may have gone since; a folder of
    // that name is refused too.
    if (!QFileInfo(path).isFile()) {
        MsgBoxOverMe(replacePlaceholders(str(QStringLiteral("msgNotFound")), path), vbExclamation | vbOKOnly);
        return;
    }
    // addTrack blanks the album title and artist, so they are looked up again before the window
    // shows them.
    findAlbumNames();
    showTrackPropertiesWindow();
    refreshTrackLabels(mnuCDText->isChecked());
    updateTotalTime();
}

} // namespace kv
