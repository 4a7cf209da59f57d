// Adding files to the audio project: by folder, by the Add Files dialog and
// by dropping, with the CD audio format rule and a failing media query.
#include "audiodisc/addTracks.h"
#include "common/errors.h"
#include "platform/paths.h"

#include "trackfixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTreeView>

using kv::AudioFileInfo;
using kv::frmAudioCD;
using tracktest::TrackWindowTest;

namespace {

// Builds the separator from a QChar, because a "\0" literal converted to QString would end at the
// zero and give an empty string.
QString nul()
{
    return QString(QChar(u'\0'));
}

struct AddTracksTest : TrackWindowTest {
    // a.wav (44.1 kHz stereo), b48.wav (48 kHz), m.wav (mono), a48.mp3
    // (48 kHz), mono.mp3, o.ogg, a hidden WAV, a.cue, l.m3u, x.txt and a
    // subfolder with a WAV of its own.
    void makeFolder()
    {
        // A missing tool or a failed assertion leaves only this function, not the test that called
        // it. Callers therefore check HasFatalFailure() and IsSkipped() before they go on.
        KV_REQUIRE_TOOL(sox, "sox");
        KV_REQUIRE_TOOL(lame, "lame");
        const QString a = tracktest::soxWav("a44.wav", 44100, 2);
        ASSERT_TRUE(tracktest::copyTo(a, path("a.wav")));
        ASSERT_TRUE(tracktest::copyTo(tracktest::soxWav("b48.wav", 48000, 2), path("b48.wav")));
        ASSERT_TRUE(tracktest::copyTo(tracktest::soxWav("m.wav", 44100, 1), path("m.wav")));
        ASSERT_TRUE(tracktest::copyTo(tracktest::lameMp3("a48.mp3", 48000, 2), path("a48.mp3")));
        ASSERT_TRUE(tracktest::copyTo(tracktest::lameMp3("mono.mp3", 44100, 1), path("mono.mp3")));
        // The content is a valid 44.1 kHz stereo WAV, so when this file is left out the reason is
        // its name and not the format rule. The same holds for the hidden file.
        ASSERT_TRUE(tracktest::copyTo(a, path("o.ogg")));
        ASSERT_TRUE(tracktest::copyTo(a, path(".hidden.wav")));
        ASSERT_TRUE(tracktest::writeFile(path("a.cue"), "FILE \"a.wav\" WAVE\n"));
        ASSERT_TRUE(tracktest::writeFile(path("l.m3u"), "a.wav\n"));
        ASSERT_TRUE(tracktest::writeFile(path("x.txt"), "text\n"));
        ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
        ASSERT_TRUE(tracktest::copyTo(a, path("sub/s.wav")));
    }
};

} // namespace

TEST(AddTracksRules, KindsPatternsAndTheFormatRule)
{
    // The refusal messages below are compared word for word, so the default texts are restored
    // first.
    kv::resetDefaultStrings();
    using K = kv::TrackFileKind;
    // The kind comes from the last extension alone, in any letter case. A dot in a folder name
    // does not count: "/m.wav/noext" is Other, as is a file simply called "wav".
    const struct {
        const char *path;
        K kind;
    } kinds[] = {
        {"/m/a.WAV", K::Audio},     {"/m/a.mp+", K::Audio},     {"/m/a.Flac", K::Audio},
        {"/m/a.cue", K::CueSheet},  {"/m/a.TOC", K::TocFile},   {"/m/a.bpl", K::Playlist},
        {"/m/a.m3u", K::Playlist},  {"/m/a.txt", K::Other},     {"/m.wav/noext", K::Other},
        {"/m/a.tar.mp3", K::Audio}, {"/m/wav", K::Other},
    };
    for (const auto &k : kinds)
        EXPECT_EQ(kv::trackFileKind(k.path), k.kind) << k.path;

    // A plain substring test of the lower-cased extension.
    EXPECT_TRUE(kv::patternsAccept("*.wav;*.wave", "WAV"));
    EXPECT_TRUE(kv::patternsAccept("*.wav;*.wave", "WAVE"));
    EXPECT_FALSE(kv::patternsAccept("*.wav;*.wave", "OGG"));
    EXPECT_TRUE(kv::patternsAccept("*.wav;*.wave;*.aac;*.mp4", "MP4"));

    AudioFileInfo info;
    info.Frequency = 48000;
    info.Channels = 1;
    // Both values are wrong here, and the sample rate is reported because it is tested first. The
    // same values pass for an MP2 file, to which the rule does not apply.
    EXPECT_EQ(kv::formatRefusal(info, "/m/x.wav"), QString("Samplerate of x.wav is unsupported."));
    EXPECT_EQ(kv::formatRefusal(info, "/m/x.mp2"), QString());
    info.Frequency = 44100;
    EXPECT_EQ(kv::formatRefusal(info, "/m/x.flac"), QString("Number of channels in x.flac is unsupported."));
    // Unknown values pass (Musepack, Monkey's Audio, AAC).
    EXPECT_EQ(kv::formatRefusal(AudioFileInfo(), "/m/x.mpc"), QString());
}

TEST(AddTracksRules, RecordOfAFile)
{
    AudioFileInfo info;
    info.Millisecs = 180000;
    info.Frequency = 44100;
    info.Channels = 2;
    info.Title = "  Intro ";
    info.Artist = " Band";
    info.TrackNumber = 3;
    info.Comment = "c ";
    // 180000 ms are 180 seconds, written as "03:00:00" in minutes, seconds and frames. Start is
    // zero, so Finish equals Length. The last argument is the number of tracks already there, so 4
    // gives Index "05".
    kv::AudioObjects t = kv::trackRecord(info, "/m/03 x.wav", "", "00:00:00", "", true, true, 4);
    EXPECT_EQ(t.Title, QString("Intro"));
    EXPECT_EQ(t.Artist, QString("Band"));
    EXPECT_EQ(t.Comments, QString("c"));
    // The number is padded to two digits before it is joined to the trimmed title.
    EXPECT_EQ(t.TrackNumber, QString("03"));
    EXPECT_EQ(t.ID3merged, QString("03 - Intro"));
    EXPECT_EQ(t.Text, QString("03 - Intro"));
    EXPECT_EQ(t.Pause, QString("00:02:00"));
    EXPECT_EQ(t.Finish, QString("03:00:00"));
    EXPECT_EQ(t.Length, QString("03:00:00"));
    EXPECT_EQ(t.OrigLength, QString("03:00:00"));
    EXPECT_EQ(t.Index, QString("05"));
    EXPECT_EQ(t.PregapType, QString("PREGAP"));
    // No title: no display title, the label is the file name.
    info.Title.clear();
    // The track number is still 3, but a number without a title makes no display title. With both
    // flags off the gap is zero as well.
    t = kv::trackRecord(info, "/m/03 x.wav", "", "00:00:00", "", false, false, 0);
    EXPECT_EQ(t.ID3merged, QString());
    EXPECT_EQ(t.Text, QString("03 x.wav"));
    EXPECT_EQ(t.Pause, QString("00:00:00"));
}

TEST(AddTracksRules, SelectionOfTheDialog)
{
    // One chosen file arrives as a plain path and is split at its last slash. Several arrive as
    // the folder followed by the names, separated by zero characters, and the empty pieces at the
    // end are ignored.
    const kv::FileSelection one = kv::splitFileSelection("/m/sub/a.wav");
    EXPECT_EQ(one.folder, QString("/m/sub"));
    EXPECT_EQ(one.names, QStringList{"a.wav"});
    const kv::FileSelection several = kv::splitFileSelection("/m" + nul() + "b.wav" + nul() + "B.wav" + nul() +
                                                             "a.cue" + nul() + nul());
    EXPECT_EQ(several.folder, QString("/m"));
    // Sorted by character code, so the capital "B.wav" comes before "a.cue".
    EXPECT_EQ(several.names, (QStringList{"B.wav", "a.cue", "b.wav"}));
    EXPECT_TRUE(kv::splitFileSelection("").names.isEmpty());
    // The root folder already ends in a slash and must not get a second one.
    EXPECT_EQ(kv::joinFolder("/", "a.wav"), QString("/a.wav"));
    EXPECT_EQ(kv::joinFolder("/m", "a.wav"), QString("/m/a.wav"));
}

TEST_F(AddTracksTest, AFolderAddsItsAcceptedFilesSorted)
{
    makeFolder();
    if (HasFatalFailure() || IsSkipped())
        return;
    frmAudioCD *w = window();
    // Filled in so that the checks further down can show that adding files clears the album's
    // title and artist.
    w->project().strAlbumTitle = "Album";
    w->project().strAlbumArtist = "Artist";
    w->addFolder(dir.path());
    // The WAV files with the wrong rate or channel count are refused with a message. The OGG,
    // hidden, text and track list files and the subfolder are passed over silently.
    EXPECT_EQ(column(w, 0), (QStringList{"a.wav", "a48.mp3", "mono.mp3"}));
    EXPECT_EQ(column(w, 1), (QStringList{"00:02:00", "00:02:00", "00:02:00"}));
    QStringList indexes, types;
    for (int r = 0; r < w->project().count(); ++r) {
        indexes << w->project().track(r).Index;
        types << w->project().track(r).PregapType;
        // The label is the bare file name here, so it can be used to rebuild the full path.
        EXPECT_EQ(w->project().track(r).FullPath, path(w->project().row(r).label));
    }
    EXPECT_EQ(indexes, (QStringList{"01", "02", "03"}));
    EXPECT_EQ(types, (QStringList{"PREGAP", "PREGAP", "PREGAP"}));
    EXPECT_EQ(messages(), (QStringList{"Samplerate of b48.wav is unsupported.",
                                       "Number of channels in m.wav is unsupported."}));
    // Track lists found inside a folder are not opened, unlike those chosen in the dialog.
    EXPECT_TRUE(readers.isEmpty());
    EXPECT_TRUE(w->project().strAlbumTitle.isEmpty());
    EXPECT_TRUE(w->project().strAlbumArtist.isEmpty());
    // The total once, at the end; the controls enabled again.
    EXPECT_TRUE(w->cmdAddFiles->isEnabled());
    // The lengths of the generated files are not fixed here, so this only checks that the total
    // has moved from zero. The three gaps alone bring six seconds.
    EXPECT_NE(w->statusPanelText(1), QString("Total Time: 00mins 00secs"));

    // Without the default gap; a dropped OGG file without its decoder drops out.
    w->ClearProject();
    w->chk2secgap->setChecked(false);
    // Dropped in another order on purpose: the files are sorted before they are added, and the
    // positions start again from 01.
    w->listFiles_OLEDragDrop({path("o.ogg"), path("mono.mp3"), path("a.wav")});
    EXPECT_EQ(column(w, 0), (QStringList{"a.wav", "mono.mp3"}));
    EXPECT_EQ(column(w, 1), (QStringList{"00:00:00", "00:00:00"}));
    EXPECT_EQ(column(w, 3), (QStringList{"01", "02"}));
    // A dropped folder goes to addFolder at once, the files come after it.
    w->ClearProject();
    w->listFiles_OLEDragDrop({path("mono.mp3"), path("sub")});
    EXPECT_EQ(column(w, 0), (QStringList{"s.wav", "mono.mp3"}));
    // Still the two messages from the first folder, so the dropped OGG file went without a word.
    EXPECT_EQ(messages().size(), 2);
}

TEST_F(AddTracksTest, AddFilesHandsTrackListsToTheirReaders)
{
    makeFolder();
    if (HasFatalFailure() || IsSkipped())
        return;
    frmAudioCD *w = window();
    // The dialog must open in this folder; afterwards it is replaced by the folder of the files
    // chosen.
    main.main.audioCurrentFolder = "/somewhere";
    w->project().strAlbumTitle = "Album";
    w->project().strAlbumArtist = "Artist";
    // The answer has to be queued before the click, because the scripted prompt replies at once.
    // The cue sheet sits between two audio files to show that it is taken out and the rest sorted.
    prompts.service->answers << dir.path() + nul() + "mono.mp3" + nul() + "a.cue" + nul() + "a.wav";
    w->cmdAddFiles->click();
    ASSERT_FALSE(prompts.service->asked.isEmpty());
    const auto &asked = prompts.service->asked.first();
    EXPECT_EQ(asked.kind, QString("fileDialog"));
    EXPECT_EQ(asked.detail, QString("/somewhere"));
    EXPECT_EQ(asked.text, QString("Audio Files (*.wav;*.wave;*.mp3;*.mp2)|*.wav;*.wave;*.mp3;*.mp2|Tracklist Files "
                                  "(*.cue;*.toc;*.m3u;*.pls;*.bpl)|*.cue;*.toc;*.m3u;*.pls;*.bpl"));
    EXPECT_EQ(readers, QStringList{"cue " + path("a.cue")});
    EXPECT_EQ(column(w, 0), (QStringList{"a.wav", "mono.mp3"}));
    EXPECT_EQ(w->project().track(0).FullPath, path("a.wav"));
    EXPECT_EQ(main.main.audioCurrentFolder, dir.path());
    EXPECT_TRUE(w->project().strAlbumTitle.isEmpty());
    EXPECT_TRUE(w->project().strAlbumArtist.isEmpty());
    // The working directory ends up at the program's folder, not at the folder of the chosen
    // files.
    EXPECT_EQ(QDir::currentPath(), QFileInfo(kv::platform::programFolder()).absoluteFilePath());
    EXPECT_TRUE(w->cmdAddFiles->isEnabled());

    // One file: its folder and name; Cancel leaves the controls enabled.
    w->ClearProject();
    prompts.service->answers << path("sub/s.wav");
    w->mnuAddFiles->trigger();
    EXPECT_EQ(column(w, 0), QStringList{"s.wav"});
    EXPECT_EQ(main.main.audioCurrentFolder, path("sub"));
    // The controls are disabled first, so finding them enabled afterwards shows that the cancelled
    // path enables them too.
    w->enableControls(false);
    w->mnuAddFiles_Click(); // no answer: cancelled
    EXPECT_EQ(w->project().count(), 1);
    EXPECT_TRUE(w->cmdAddFiles->isEnabled());
    EXPECT_TRUE(w->listFiles->isEnabled());
}

// addTrack() chooses the reader by extension, ignoring case, and adds no row itself for a track
// list. An unknown extension is ignored silently.
TEST_F(TrackWindowTest, TrackListsFromAddTrackGoToTheirReaders)
{
    frmAudioCD *w = window();
    w->addTrack("/m/a.toc", "", "00:00:00", "");
    w->addTrack("/m/a.CUE", "", "00:00:00", "");
    w->addTrack("/m/a.pls", "", "00:00:00", "");
    w->addTrack("/m/a.txt", "", "00:00:00", "");
    EXPECT_EQ(readers, (QStringList{"toc /m/a.toc", "cue /m/a.CUE", "tracklist /m/a.pls"}));
    EXPECT_EQ(w->project().count(), 0);
    // Only the missing playlist has anything to say.
    EXPECT_EQ(messages(), QStringList{"Could not open the file.\r\n/m/a.pls"});
}

TEST_F(TrackWindowTest, AFailingMediaQueryAddsTheTrackWithZeros)
{
    frmAudioCD *w = window();
    int calls = 0;
    // Replaces the media query with one that fails every time and counts how often it is asked.
    w->mediaInfoQuery = [&](const QString &) -> AudioFileInfo {
        ++calls;
        throw kv::ProgramError(kv::errFileNotFound);
    };
    w->addTrack("/m/broken.wav", "", "00:00:00", "");
    EXPECT_EQ(messages(), QStringList{"Cannot read header of track broken.wav."});
    EXPECT_EQ(prompts.service->asked.last().buttons, int(kv::vbExclamation));
    // The track is kept although its header could not be read. Its values stay at zero, and the
    // format rule lets unknown values pass.
    ASSERT_EQ(w->project().count(), 1);
    const kv::AudioObjects &t = w->project().track(0);
    EXPECT_EQ(t.Length, QString("00:00:00"));
    EXPECT_EQ(t.Finish, QString("00:00:00"));
    EXPECT_EQ(t.OrigLength, QString("00:00:00"));
    EXPECT_EQ(t.Frequency, 0.f);

    // A second failure in one addition ends only that addition.
    auto draw = w->project().keyGenerator;
    // Drawing the key now fails as well, after the query's failure has already been dealt with.
    // The track is not added, and the message count below shows that only the query's failure was
    // reported.
    w->project().keyGenerator = []() -> QString { throw kv::ProgramError(kv::errOverflow); };
    w->addTrack("/m/second.wav", "", "00:00:00", "");
    EXPECT_EQ(w->project().count(), 1);
    EXPECT_EQ(messages().size(), 2);
    w->project().keyGenerator = draw;
    w->addTrack("/m/third.wav", "", "00:00:00", "");
    EXPECT_EQ(w->project().count(), 2);
    // One query per addition: earlier failures do not stop later files from being asked about.
    EXPECT_EQ(calls, 3);
}
