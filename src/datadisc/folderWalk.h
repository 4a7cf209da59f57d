#pragma once
// Bringing files and folders from this computer into a data project: the
// pre-scan that counts what a folder walk will take, the walk itself, and
// the addition of single files. Plain code over the model; the window
// answers the host's calls (progress, pumps, Cancel, messages).
//
// What is taken: regular files and folders. A link to a regular file counts
// as its target (its size, its path as the source); links to folders are
// never followed, FIFOs, devices and dangling links are left out, and so
// are hidden entries (a leading "."), names holding CR or LF and names that
// are no valid UTF-8 (neither could reach the path list); the last two, and
// folders that cannot be listed (added empty), are told to the host. Each
// folder is listed in the order of its names' character codes.
#include "datadisc/dataProject.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <vector>

namespace kv {

struct WalkEntry;

// What a walk or an addition asks of the window.
class FolderWalkHost {
public:
    virtual ~FolderWalkHost() = default;
    virtual void statusText(const QString &text) { Q_UNUSED(text); }
    virtual void progressMaximum(int maximum) { Q_UNUSED(maximum); }
    virtual void progressValue(int value) { Q_UNUSED(value); }
    // Keep the windows live (a Cancel click lands here).
    virtual void pump() {}
    virtual bool cancelRequested() { return false; }
    // The added folder, or a subfolder of it, is there already: its name is
    // a node's, an entry's key or a name shown in its parent (msgFolderExists).
    virtual void folderExists() {}
    // A node the walk made (parents before children).
    virtual void nodeAdded(FolderNode *node) { Q_UNUSED(node); }
    // Around a top-level walk: collapse the root; then expand it, forget the
    // open node and select the node the walk added below.
    virtual void walkStarting() {}
    virtual void walkEnded(FolderNode *parent) { Q_UNUSED(parent); }
    // A file of addFiles that cannot be added; true goes on with the next.
    virtual bool fileNotAdded(const QString &prompt) { Q_UNUSED(prompt); return true; }
    // An entry of a walk left out (its name is no valid UTF-8 or holds a
    // line break) or a folder added empty (it cannot be listed): its path.
    virtual void entryLeftOut(const QString &path) { Q_UNUSED(path); }
};

class FolderWalker {
public:
    FolderWalker(DataProject &project, FolderWalkHost &host);

    // The entries the pre-scans of this addition counted, and the entries
    // the walks have taken so far.
    double sglItemsFound = 0;
    double sglItemsAdded = 0;

    // Counts the entries below the folder, breadth first (the bar's first
    // half); 0 when cancelled.
    double PreScanAlt(const QString &SearchFolder);

    // Adds the folder with everything below it under `parent` (or only its
    // contents into `parent`). Top level runs the pre-scan and the start
    // and end of the display; contents only is honoured for this outermost
    // walk alone. Returns the bytes added.
    double addFolderTree(const QString &SearchFolder, FolderNode *parent, bool topLevel, bool contentsOnly);

    // strFiles[0] is a folder, the others names of files in it, added in
    // this order into `folder`.
    void addFiles(FolderNode *folder, const QStringList &strFiles);

    // Keeps the windows live, at most once every 5 ms.
    void pump();

private:
    double walk(const QString &SearchFolder, FolderNode *parent, bool contentsOnly);
    // A folder's listing for the walk; what it left out goes to the host.
    std::vector<WalkEntry> listForWalk(const QString &folder);
    void showProgress(int value);
    bool keyTaken(const FolderNode *folder, const QString &key) const;

    DataProject &m_project;
    FolderWalkHost &m_host;
    QElapsedTimer m_sincePump;
    int m_shown = -1;
};

// The text of the message for a file that could not be added:
// msgIllegalFilename, two line breaks, and its place below the root.
QString fileNotAddedText(const DataProject &project, const FolderNode *folder, const QString &name);

// The folder holds no parent: "/" or a mount point.
bool isRootFolder(const QString &path);

// One folder's entries as the walk takes them.
struct WalkEntry {
    QString name;   // as found (decoded from UTF-8)
    QString source; // full path of the source (a link's target)
    bool isFolder = false;
    qint64 size = 0;
};
// What a listing could not take: the folder itself (it cannot be listed),
// or the paths of entries whose names (or link targets) are no valid UTF-8
// or hold a line break, shown as well as they decode.
struct WalkSkips {
    bool unlistable = false;
    QStringList paths;
};
// withSizes False skips what only the sizes need (the pre-scan).
std::vector<WalkEntry> listWalkFolder(const QString &folder, bool withSizes, WalkSkips *skips = nullptr);

} // namespace kv
