// Playlists read and written, the album names found from the tracks, and
// CD-Text cut from file names.
#include "app/settingsFile.h"
#include "audiodisc/playlists.h"
#include "platform/paths.h"

#include "trackfixtures.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>

using kv::AudioObjects;
using kv::frmAudioCD;
using tracktest::TrackWindowTest;

namespace {

// Every WAV reads as one second of CD audio, so the lists need no real audio.
struct PlaylistTest : TrackWindowTest {
    // Owned by the audio module, not the fixture: the base TearDown unloads the window, so this
    // pointer is good only inside a test body.
    frmAudioCD *w = nullptr;
    void SetUp() override
    {
        // The base SetUp puts the strings and startup defaults in place, so it has to run before
        // window() fetches the audio window.
        TrackWindowTest::SetUp();
        w = window();
        // The reply ignores what the file holds and echoes the path it was asked about, so a
        // one-byte file or a path with nothing behind it still becomes a stereo 44100 Hz track. A
        // test that wants real lengths sets this hook back to nullptr.
        w->mediaInfoQuery = [](const QString &path) {
            kv::AudioFileInfo info;
            info.FilePath = path;
            info.Millisecs = 1000;
            info.Frequency = 44100;
            info.Channels = 2;
            return info;
        };
    }
    // Parent folders are made first, so a name may contain subfolders. The check is an EXPECT
    // because gtest's ASSERT macros return without a value and cannot stand in a function that
    // returns the path.
    QString file(const QString &name, const QByteArray &content = "x")
    {
        const QString p = path(name);
        QDir().mkpath(QFileInfo(p).path());
        EXPECT_TRUE(tracktest::writeFile(p, content));
        return p;
    }
    // Reads the records in row order, so comparing the result checks order and duplicates as well
    // as which files were added.
    QStringList paths() const
    {
        QStringList list;
        for (int r = 0; r < w->project().count(); ++r)
            list << w->project().track(r).FullPath;
        return list;
    }
};

} // namespace

TEST(PlaylistLines, ReducedToAFileName)
{
    // The cases pin down what is cut, odd results included. Text up to the first "=" goes whatever
    // stands before it, so "Title1=A" becomes "A" and "C:\a=b\x.mp3" loses its folder. "file:" is
    // cut without its slashes, and "<a>b.wav" loses the ">" but keeps the "<".
    const struct {
        const char *line, *name;
    } cases[] = {
        {"  C:\\Music\\a.mp3  ", "C:\\Music\\a.mp3"},
        {"\tx.wav ", "\tx.wav"}, // tabs stay
        {"File1=C:\\Music\\a.mp3", "C:\\Music\\a.mp3"},
        {"Title1=A", "A"},
        {"file:///music/a.wav", "///music/a.wav"},
        {"FILE \"a b.wav\" WAVE", "a b.wav"},
        {"FILE a b.wav WAVE", "a b.wav WAVE"}, // no two quotes: what follows "FILE "
        {"FILE \"a.wav", "a.wav"},
        {"C:\\a=b\\x.mp3", "b\\x.mp3"},
        {"\"quoted.wav\"", "quoted.wav"},
        {"<a>b.wav", "<ab.wav"},
        {"#EXTINF:12,Band - Tune", "#EXTINF:12,Band - Tune"},
        {"", ""},
    };
    // The raw line is streamed into the failure message, since one loop serves the whole table and
    // the line number alone would not tell the cases apart.
    for (const auto &c : cases)
        EXPECT_EQ(kv::reducePlaylistLine(QString::fromUtf8(c.line)), QString::fromUtf8(c.name)) << c.line;
}

TEST(PlaylistLines, LookupBesideTheList)
{
    // The names the fake disk holds. "/list/a\b.wav" has a real backslash in its file name, which
    // is legal on Linux and must be told apart from a Windows folder separator.
    const QStringList existing{"/abs/x.wav", "/list/b.wav", "/list/c.wav", "/list/a\\b.wav", "/cwd/rel.wav"};
    // Stands in for the disk: an absolute name is looked up as it is, a relative one under /cwd,
    // and an empty string means not found. The current folder is therefore separate from the
    // list's folder in these cases.
    const kv::FileFinder find = [&](const QString &name) {
        const QString full = name.startsWith('/') ? name : "/cwd/" + name;
        return existing.contains(full) ? full : QString();
    };
    EXPECT_EQ(kv::findListEntry("/abs/x.wav", "/list", find), QString("/abs/x.wav"));
    EXPECT_EQ(kv::findListEntry("rel.wav", "/list", find), QString("/cwd/rel.wav"));
    // /cwd/b.wav does not exist, so the lookup falls back to the folder of the list.
    EXPECT_EQ(kv::findListEntry("b.wav", "/list", find), QString("/list/b.wav"));
    // The folder part is dropped for the fallback: "sub\c.wav" is found as /list/c.wav, though
    // nothing exists under a "sub" folder.
    EXPECT_EQ(kv::findListEntry("sub\\c.wav", "/list", find), QString("/list/c.wav"));
    // Backslashes read as separators turn this into /abs/x.wav.
    EXPECT_EQ(kv::findListEntry("\\abs\\x.wav", "/list", find), QString("/abs/x.wav"));
    // The name as written has to be tried before its backslashes are converted; otherwise this
    // would be looked up as /list/a/b.wav and lost.
    EXPECT_EQ(kv::findListEntry("/list/a\\b.wav", "/list", find), QString("/list/a\\b.wav"));
    // A name ending in a slash has no file part, and must not resolve to the list's own folder.
    EXPECT_EQ(kv::findListEntry("/elsewhere/", "/list", find), QString());
    EXPECT_EQ(kv::findListEntry("", "/list", find), QString());
}

TEST_F(PlaylistTest, ListsAddTheirFilesInOrderWhateverTheLineEnds)
{
    KV_REQUIRE_TOOL(sox, "sox");
    // Real WAVs this time, through the real media query.
    w->mediaInfoQuery = nullptr;
    const QString wav = tracktest::soxWav("a44.wav", 44100, 2);
    const QString x = path("elsewhere/x.wav");
    QDir().mkpath(path("elsewhere"));
    ASSERT_TRUE(tracktest::copyTo(wav, x));
    ASSERT_TRUE(tracktest::copyTo(wav, path("b.wav")));
    ASSERT_TRUE(tracktest::copyTo(wav, path("c.wav")));
    // Four of these ten lines give tracks: x.wav by its absolute path, b.wav and c.wav beside the
    // list, and x.wav again after "x=". The "a=b" path is cut to "b/q.wav", which names no file
    // here, and the comment lines, the empty line and nothere.wav add nothing.
    const QByteArray lines[] = {"#EXTM3U",          "#EXTINF:1,Band - X", x.toUtf8(), "#EXTINF:1,Band - B",
                                "b.wav",            "sub\\c.wav",         "nothere.wav", "",
                                "/nowhere/a=b/q.wav", "x=" + x.toUtf8()};
    const char *ends[] = {"\r\n", "\n", "\r"};
    for (const char *end : ends) {
        // The line end is shown as hex, such as 0d0a, because the control characters themselves
        // would be unreadable in a failure message.
        SCOPED_TRACE(QByteArray(end).toHex().constData());
        QByteArray text;
        for (const QByteArray &l : lines)
            text += l + end;
        const QString list = file("list.m3u", text);
        kvtest::addFuzzSeed("playlist", list);
        // Without this the rows of the previous round would stay and the counts below would grow
        // with each line end.
        w->ClearProject();
        // The list goes through addTrack like an audio file would, which has to recognise it and
        // add its entries instead of a row for the list itself.
        w->addTrack(list, "", "00:00:00", "");
        // x.wav appears twice: a file named again gets another row and is not merged with the
        // first.
        EXPECT_EQ(paths(), (QStringList{x, path("b.wav"), path("c.wav"), x}));
        EXPECT_EQ(column(w, 2), QStringList(4, "00:01:00"));
        EXPECT_EQ(column(w, 1), QStringList(4, "00:02:00"));
        // Four tracks of one second, each with a two-second gap: 4 * (1 + 2) = 12 seconds.
        EXPECT_EQ(w->statusPanelText(1), QString("Total Time: 0mins 12secs"));
        EXPECT_TRUE(w->cmdAddFiles->isEnabled());
    }
    // A pls list adds its File1 only.
    w->ClearProject();
    // The lines are cut at "=" like those of an m3u, so Title1 gives "A" and the last two give
    // "1". None of these is a file here, which leaves the File1 entry.
    const QString pls = file("list.pls", "[playlist]\nFile1=" + x.toUtf8() + "\nTitle1=A\nLength1=1\nNumberOfEntries=1\n");
    kvtest::addFuzzSeed("playlist", pls);
    w->importTrackList(pls);
    EXPECT_EQ(paths(), QStringList{x});
    // Entries that name no file are passed over without a message box, in the m3u rounds as well
    // as in the pls list.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PlaylistTest, NestedListsAndListsNamingThemselvesEnd)
{
    // One byte of content is enough, as the fixture's media query answers for them.
    for (const char *n : {"a1.wav", "a2.wav", "b1.wav", "b2.wav", "s1.wav", "s2.wav"})
        file(n);
    // A and B name each other. Reading A gives a1, then B in its place with b1 and b2, then a2;
    // the A named inside B is passed over because it is still being read.
    file("A.m3u", "a1.wav\nB.m3u\na2.wav\n");
    file("B.m3u", "b1.wav\r\nA.m3u\r\nb2.wav\r\n");
    // S names itself twice, once relative and once by its full path. Both have to be recognised as
    // the same list, or the import would not end.
    file("S.m3u", "s1.wav\nS.m3u\n" + path("S.m3u").toUtf8() + "\ns2.wav\nx.cue\n");
    file("x.cue", "");
    w->importTrackList(path("A.m3u"));
    EXPECT_EQ(paths(), (QStringList{path("a1.wav"), path("b1.wav"), path("b2.wav"), path("a2.wav")}));
    w->ClearProject();
    // Drops the calls recorded for the first import, so that the last entry checked below belongs
    // to S.
    readers.clear();
    w->importTrackList(path("S.m3u"));
    EXPECT_EQ(paths(), (QStringList{path("s1.wav"), path("s2.wav")}));
    // A cue sheet named by a list goes to its reader in its place.
    EXPECT_EQ(readers.last(), "cue " + path("x.cue"));
    EXPECT_TRUE(messages().isEmpty());
    // A list that cannot be read says so.
    QDir().mkpath(path("folder.m3u"));
    // A folder whose name ends in .m3u exists on disk but cannot be opened as a file, which
    // reaches the error path without depending on file permissions.
    w->importTrackList(path("folder.m3u"));
    EXPECT_EQ(messages(), QStringList{"Could not open the file.\r\n" + path("folder.m3u")});
    EXPECT_EQ(prompts.service->asked.last().buttons, int(kv::vbExclamation));
    // The error path must leave the button usable too, just as a completed import does.
    EXPECT_TRUE(w->cmdAddFiles->isEnabled());
}

TEST_F(PlaylistTest, SaveWritesEveryRowsFile)
{
    // Nothing to save: no dialog.
    w->mnuSaveTracklist->trigger();
    EXPECT_TRUE(prompts.service->asked.isEmpty());

    // The accented letter and the space show that names are written as UTF-8 and without quotes.
    const QString shared = file("long é.wav");
    w->addTrack(shared, "", "00:00:00", "");
    w->addTrack(file("b.wav"), "", "00:00:00", "");
    w->project().addTrack(w->project().track(0), false); // a second piece of the same file
    main.main.audioCurrentFolder = "/music";
    const QString target = path("out.list"); // no extension added
    // Answers are queued before the command runs, because the scripted service replies while the
    // command is still executing.
    prompts.service->answers << target;
    w->mnuSaveTracklist_Click();
    // An ASSERT, since the checks below index the first request.
    ASSERT_EQ(prompts.service->asked.size(), 1);
    EXPECT_EQ(prompts.service->asked[0].text, QString("m3u playlist (*.m3u)|*.m3u"));
    EXPECT_EQ(prompts.service->asked[0].detail, QString("/music"));
    EXPECT_EQ(prompts.service->asked[0].buttons, int(kv::FileDialogRequest::Save));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Full paths, CRLF line ends, and one line per row: the file shared by two rows is written
    // twice, not once per distinct file.
    EXPECT_EQ(f.readAll(), "#EXTM3U\r\n" + shared.toUtf8() + "\r\n" + path("b.wav").toUtf8() + "\r\n" +
                               shared.toUtf8() + "\r\n");
    // The target lies in another folder, yet the remembered audio folder stays as it was.
    EXPECT_EQ(main.main.audioCurrentFolder, QString("/music"));
    // The current folder is process-wide and relative names depend on it, so a save must end with
    // it at the program folder.
    EXPECT_EQ(QDir::currentPath(), QFileInfo(kv::platform::programFolder()).absoluteFilePath());
    // Read back, the list gives the same rows.
    w->ClearProject();
    // importTrackList reads the file as a playlist although its extension is .list.
    w->importTrackList(target);
    EXPECT_EQ(paths(), (QStringList{shared, path("b.wav"), shared}));

    // A save that fails says so and leaves the old list whole: a name at the
    // file system's limit has no room for the file written aside.
    const QString longName = path(QString(250, 'n') + ".m3u");
    ASSERT_TRUE(tracktest::writeFile(longName, "old list\r\n"));
    prompts.service->answers << longName;
    w->mnuSaveTracklist_Click();
    // The comparison is with the whole list of messages, so it also shows that the successful save
    // above raised none.
    EXPECT_EQ(messages(), QStringList{"Could not open the file.\r\n" + longName});
    QFile old(longName);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old list\r\n"));
}

TEST_F(PlaylistTest, AlbumNamesWhereEveryTrackAgrees)
{
    // Adds records straight to the project, so the album and artist are exactly the ones given and
    // no file is queried.
    auto add = [&](const QString &album, const QString &artist) {
        AudioObjects t;
        t.FullPath = "/m/x.wav";
        t.Album = album;
        t.Artist = artist;
        w->project().addTrack(t, false);
    };
    w->findAlbumNames(); // an empty list changes nothing
    EXPECT_TRUE(w->project().strAlbumTitle.isEmpty());
    add("A", "Band");
    add("A", "Band");
    add("A", "band");
    w->findAlbumNames();
    EXPECT_EQ(w->project().strAlbumTitle, QString("A"));
    EXPECT_EQ(w->project().strAlbumArtist, QString("")); // exact comparison
    add("B", "Band");
    // Cleared by hand because a title already set survives tracks that disagree, as the last check
    // of this test shows; the old "A" would otherwise hide the result.
    w->project().strAlbumTitle.clear();
    w->project().strAlbumArtist = "Set";
    w->findAlbumNames();
    EXPECT_EQ(w->project().strAlbumTitle, QString(""));
    // The artists still differ in case, so there is no common name, and the performer set before
    // is kept instead of being emptied.
    EXPECT_EQ(w->project().strAlbumArtist, QString("Set"));
    w->project().strAlbumTitle = "Title";
    w->findAlbumNames();
    EXPECT_EQ(w->project().strAlbumTitle, QString("Title"));
}

TEST(CDTextFromFileNames, PatternCases)
{
    // Codes take the text up to the next separator and the last one takes the rest, so "Song -
    // Live" stays whole. Track numbers are brought to at least two digits: "7" becomes "07" and
    // "0012" becomes "12". The merged name is "number - title", or the title alone without a
    // number. With "%2%3" the empty separator leaves the title empty and gives the album
    // everything.
    const struct {
        const char *pattern, *file;
        const char *trackNumber, *title, *artist, *album, *merged;
    } cases[] = {
        {"%4 - %2", "03 - Intro.wav", "03", "Intro", "", "", "03 - Intro"},
        {"%1 - %2", "Artist - Song - Live.mp3", "", "Song - Live", "Artist", "", "Song - Live"},
        {"%4 - %2", "Intro.wav", "Intro", "Old", "", "", "Intro - Old"}, // no separator: Title stays
        {"%4. %1 - %2", "7. Band - Tune.ogg", "07", "Tune", "Band", "", "07 - Tune"},
        {"CD1 %2", "CD1 Tune.wav", "", "Tune", "", "", "Tune"},
        {"CD1 %2", "XYZ Tune.wav", "", "Tune", "", "", "Tune"},    // skipped uncompared
        {"CD1 %2", "XYZ9 Tune.wav", "", " Tune", "", "", " Tune"}, // four skipped, no trimming
        {"%0 - %2", "Junk - Song.wav", "", "Song", "", "", "Song"},
        {"%3_%1_%2", "Album_Band_Tune.flac", "", "Tune", "Band", "Album", "Tune"},
        {"%7 %5 %2", "a b c.wav", "", "c", "", "", "c"},
        {"plain", "03 - Intro.wav", "", "Old", "", "", "before"}, // no code: nothing changes
        {"%4 - %2.mp3", "03 - Intro.mp3", "03", "Intro", "", "", "03 - Intro"}, // trailing separator
        {"%x - %2", "a - b.wav", "", "b", "", "", "b"},                          // "%" without a digit
        {"%2%3", "Tune.wav", "", "", "", "Tune", "before"},                      // side by side
        {"%2 %", "A B C.wav", "", "A", "", "", "A"},                             // "%" at the end
        {"%4 %2", "0012 x.wav", "12", "x", "", "", "12 - x"},
        {"%2 - %4", "Tune - 5.wav", "05", "Tune", "", "", "05 - Tune"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.file);
        AudioObjects t;
        t.FullPath = QString("/m/") + c.file;
        // Title and merged name start with marker values so that a field left alone can be told
        // from one set to empty: "plain" keeps "Old", while "%2%3" replaces it with "".
        t.Title = "Old";
        t.ID3merged = "before";
        kv::cutFileName(t, QString::fromUtf8(c.pattern));
        EXPECT_EQ(t.TrackNumber, QString(c.trackNumber));
        EXPECT_EQ(t.Title, QString(c.title));
        EXPECT_EQ(t.Artist, QString(c.artist));
        EXPECT_EQ(t.Album, QString(c.album));
        EXPECT_EQ(t.ID3merged, QString(c.merged));
    }
}

TEST_F(PlaylistTest, FilterCommandAsksCutsAndKeepsThePattern)
{
    w->mnuFilterFilename_Click(); // an empty list: nothing asked
    EXPECT_TRUE(prompts.service->asked.isEmpty());
    w->mnuCDText->setChecked(true);
    for (const char *n : {"Album_Band_One.wav", "Album_Band_Two.wav", "Other_Band_Three.wav"})
        w->addTrack(QString("/m/") + n, "", "00:00:00", "");
    // The pattern kept from the last use, which the input box is expected to offer as its default.
    main.main.strCDTextFilter = "%4 - %2";

    // Selected rows only: the first two.
    QItemSelectionModel *s = w->listFiles->selectionModel();
    s->select(w->project().index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    s->select(w->project().index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Two prompts, two answers, in the order they are asked: the pattern first, then the Yes/No
    // question.
    prompts.service->answers << QString("%3_%1_%2") << int(kv::vbYes);
    w->mnuFilterFilename->trigger();
    ASSERT_EQ(prompts.service->asked.size(), 2);
    const auto &box = prompts.service->asked[0];
    EXPECT_EQ(box.kind, QString("inputBox"));
    EXPECT_EQ(box.text, QString("Please enter filter for filename(s).\r\n\r\n%0 = Discard\t%1 = Artist\t%2 = Title\r\n"
                                "%3 = Album\t%4 = Track #"));
    EXPECT_EQ(box.title, QString("kestrovane"));
    EXPECT_EQ(box.detail, QString("%4 - %2"));
    EXPECT_EQ(prompts.service->asked[1].text, QString("Filter selected tracks only?"));
    EXPECT_EQ(prompts.service->asked[1].buttons, int(kv::vbQuestion | kv::vbYesNo));
    EXPECT_EQ(column(w, 0), (QStringList{"One", "Two", "Other_Band_Three"}));
    // The third row keeps no album, so the disc gets none; no artist either.
    EXPECT_EQ(w->project().strAlbumTitle, QString(""));
    EXPECT_EQ(main.main.strCDTextFilter, QString("%3_%1_%2"));

    // No: every row; the album and performer are found.
    prompts.service->answers << QString("%3_%1_%2") << int(kv::vbNo);
    // The albums are now Album, Album and Other, so the title stays empty, while all three artists
    // are Band. The cut starts from the file name again and not from the shown title, so the first
    // two rows come out unchanged.
    w->mnuFilterFilename_Click();
    EXPECT_EQ(column(w, 0), (QStringList{"One", "Two", "Three"}));
    EXPECT_EQ(w->project().strAlbumTitle, QString(""));
    EXPECT_EQ(w->project().strAlbumArtist, QString("Band"));

    // Yes with nothing selected changes no track but keeps the pattern.
    s->clearSelection();
    prompts.service->answers << QString("%4 %2") << int(kv::vbYes);
    w->mnuFilterFilename_Click();
    EXPECT_EQ(column(w, 0), (QStringList{"One", "Two", "Three"}));
    EXPECT_EQ(main.main.strCDTextFilter, QString("%4 %2"));

    // An empty answer and Cancel keep the old pattern.
    prompts.service->answers << QString("");
    w->mnuFilterFilename_Click();
    w->mnuFilterFilename_Click(); // no answer: Cancel
    EXPECT_EQ(main.main.strCDTextFilter, QString("%4 %2"));
    // The last prompt was the input box, so neither the empty answer nor Cancel went on to the
    // Yes/No question.
    EXPECT_EQ(prompts.service->asked.last().kind, QString("inputBox"));

    // The pattern reaches the settings file.
    const QString ini = home.path() + "/kestrovane.ini";
    ASSERT_TRUE(kv::saveSettingsFile(ini, kv::formatSettings(main.main, kv::ControlSettings(), {})));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The line ends on both sides make this match a whole line, so the pattern is stored as typed,
    // without quotes or escapes.
    EXPECT_TRUE(f.readAll().contains("\r\nCDTextFilter=%4 %2\r\n"));
}
