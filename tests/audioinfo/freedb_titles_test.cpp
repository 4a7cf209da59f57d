// The audio window's Freedb button through the real CD database dialog and
// a loopback CDDB server: the disc is looked up by the ID of the window's
// track lengths and the exported titles land in the project.
#include "audiodisc/frmAudioCD.h"
#include "audioinfo/frmFreeDB.h"
#include "cddbtesting.h"
#include "common/strings.h"
#include "support/fakemainwindow.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

const QByteArray kMatches = "211 Found inexact matches, list follows (until terminating `.')\r\n"
                            "rock 1a025803 Band / Live\r\n"
                            "blues 1a025804 Other / Title\r\n.\r\n";
const QByteArray kEntry = "210 rock 1a025803 CD database entry follows (until terminating `.')\r\n"
                          "# xmcd\r\nDISCID=1a025803\r\nDTITLE=Band / Live\r\n"
                          "TTITLE0=Singer / Intro\r\nTTITLE1=Band / Song\r\nTTITLE2=Guest / Outro\r\n.\r\n";

QStringList field(const kv::AudioProject &p, QString kv::AudioObjects::*member)
{
    QStringList out;
    for (int r = 0; r < p.count(); ++r)
        out << p.track(r).*member;
    return out;
}

QStringList labels(const kv::AudioProject &p)
{
    QStringList out;
    for (int r = 0; r < p.count(); ++r)
        out << p.row(r).label;
    return out;
}

} // namespace

TEST(FreeDBTitles, TheButtonLooksTheProjectUpAndTakesTheExportedTitles)
{
    kvtest::TestHome home;
    kvtest::UseService<kv::ScriptedPromptService> prompts;
    kvtest::FakeMainWindow main;
    kv::resetDefaultStrings();
    main.main.setStartupDefaults(home.path(), home.path());
    main.main.strFreedbEmail = QStringLiteral("user@example.org");
    kvtest::FakeCddbServer cddb;
    cddb.answer(QStringLiteral("cddb query"), {kMatches});
    cddb.answer(QStringLiteral("cddb read"), {kEntry});
    main.main.strServerList = cddb.address() + QLatin1Char('|');

    // 180, 200 and 220 seconds after a lead-in of 2: the disc 1a025803.
    kv::frmAudioCD *w = kv::audioCDWindow();
    const QStringList lengths = {"03:00:00", "03:20:00", "03:40:00"};
    for (int i = 0; i < 3; ++i) {
        kv::AudioObjects t;
        t.Text = QStringLiteral("t%1.wav").arg(i + 1);
        t.FullPath = home.path() + QLatin1Char('/') + t.Text;
        t.Pause = i == 0 ? QStringLiteral("00:02:00") : QStringLiteral("00:00:00");
        t.PregapType = kv::kGapPreTrack;
        t.Start = QStringLiteral("00:00:00");
        t.Finish = t.Length = t.OrigLength = lengths[i];
        t.TrackNumber = QStringLiteral("0%1").arg(i + 1);
        t.Title = t.ID3merged = QStringLiteral("Old");
        t.Artist = QStringLiteral("Old Artist");
        w->project().addTrack(t, false);
    }
    w->mnuCDText->setChecked(true);

    // Export, then Quit: the second showing returns nothing and changes no title.
    for (const bool exportTitles : {true, false}) {
        SCOPED_TRACE(exportTitles);
        prompts.service->answers = {int(kv::vbYes)}; // split "Artist / Title"
        int stage = 0;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!kv::freeDBWindowLoaded())
                return;
            kv::frmFreeDB *dlg = kv::freeDBWindow();
            if (!dlg->isVisible() || dlg->isBusy() || dlg->cmdQuit->text() != QLatin1String("&Quit"))
                return;
            if (!exportTitles) {
                stage = 2;
                dlg->cmdQuit->click();
            } else if (stage == 0 && dlg->listAlbums->topLevelItemCount() == 2) {
                stage = 1;
                dlg->cmdGetTracks->click();
            } else if (stage == 1 && dlg->listTracks->count() == 3) {
                stage = 2;
                dlg->cmdTracklist->click();
            } else if (stage < 2) {
                ADD_FAILURE() << "stage " << stage << " found nothing to do";
                dlg->unloadForm();
            }
        });
        poll.start();
        kvtest::DialogWatchdog watchdog([&] { kv::freeDBWindow()->unloadForm(); });
        w->cmdFreedb->click();
        poll.stop();

        EXPECT_EQ(stage, 2);
        EXPECT_FALSE(kv::freeDBWindow()->isVisible());
        const kv::AudioProject &p = w->project();
        EXPECT_EQ(field(p, &kv::AudioObjects::Title), (QStringList{"Intro", "Song", "Outro"}));
        EXPECT_EQ(field(p, &kv::AudioObjects::Artist), (QStringList{"Singer", "Band", "Guest"}));
        EXPECT_EQ(field(p, &kv::AudioObjects::Album), (QStringList{"Live", "Live", "Live"}));
        EXPECT_EQ(labels(p), (QStringList{"01 - Intro", "02 - Song", "03 - Outro"}));
        EXPECT_EQ(p.strAlbumTitle, QStringLiteral("Live"));
        EXPECT_EQ(p.strAlbumArtist, QStringLiteral("Band"));
    }
    EXPECT_EQ(cddb.count(QStringLiteral("cddb query 1a025803 3 150 13650 28650 602 ")), 2);
    EXPECT_EQ(cddb.count(QStringLiteral("cddb read rock 1a025803")), 1);
    kv::unload_frmFreeDB();
    kv::unloadAudioCDWindow();
    kv::resetDefaultStrings();
}
