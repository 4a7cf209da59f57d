#pragma once
// The data project in memory: every folder of the disc is a node (the root
// included) that owns the collection of the entries directly inside it. The
// window's tree and list only show this model.
//
// Keys (node Keys, entry keys) compare exactly, letter case included: the
// disc keeps a.txt and A.txt apart, so the project does too.
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <list>
#include <optional>
#include <memory>
#include <vector>

namespace kv {

// One file or folder of the project (the root has none).
struct FolderObjects {
    QString Name;       // name on the disc (changed by a rename)
    QString OrigName;   // name at creation: the key in its folder's collection
    bool isFolder = false;
    double Size = 0;    // bytes; a folder: all files below it
    qint32 SortOrder = 0;
    QString SourcePath; // full path on this computer; "" for folders made in the project
    QString IconKey;    // small icon key: "folder" for folders
};

// The entries of one folder keyed by OrigName, in the order they were added.
class FolderCollection {
public:
    using const_iterator = std::list<FolderObjects>::const_iterator;

    FolderCollection() = default;
    FolderCollection(const FolderCollection &) = delete;
    FolderCollection &operator=(const FolderCollection &) = delete;

    qsizetype count() const { return qsizetype(m_items.size()); }
    bool contains(const QString &key) const { return m_index.contains(key); }
    FolderObjects *item(const QString &key);
    const FolderObjects *item(const QString &key) const;
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

private:
    friend class DataProject;
    bool add(const FolderObjects &entry);
    bool remove(const QString &key);
    void clear();

    std::list<FolderObjects> m_items;
    QHash<QString, std::list<FolderObjects>::iterator> m_index;
};

// A folder of the disc: one node of the folder tree.
struct FolderNode {
    QString Key;  // parent's Key & "\" & the folder's OrigName; the label at creation for the root
    QString Text; // shown name (the volume label for the root)
    QString Tag;  // path on the disc: parent's Tag & "\" & Text; the label at creation for the root
    // Key of this folder's entry in its parent's collection ("" for the root).
    QString entryKey;
    FolderNode *parent = nullptr;
    std::vector<FolderNode *> children; // in creation order
    bool Sorted = false;
    qsizetype Index = 0; // position among all nodes in creation order, from 1
    FolderCollection entries;
};

class DataProject {
public:
    DataProject();
    ~DataProject();
    DataProject(const DataProject &) = delete;
    DataProject &operator=(const DataProject &) = delete;

    bool blnDirty = false;       // content was added since the project was made
    bool blnDVD = false;         // a DVD (also for DVD-Video)
    bool blnDVDVideo = false;    // a DVD-Video disc
    bool blnCacheInodes = false; // an mkisofs setting
    double dblTotalSize = 0;     // bytes of all files of the project

    // A new empty project under the volume label: no content, total 0, not
    // dirty, the root alone (Sorted); a DVD-Video project then holds the
    // empty folders VIDEO_TS and AUDIO_TS, in this order.
    void newProject(const QString &label);

    FolderNode *root() const { return m_nodes.empty() ? nullptr : m_nodes.front().get(); }
    // Nodes in creation order (a parent always before its children).
    const std::vector<std::unique_ptr<FolderNode>> &nodes() const { return m_nodes; }
    qsizetype nodeCount() const { return qsizetype(m_nodes.size()); }
    FolderNode *node(const QString &Key) const { return m_byKey.value(Key, nullptr); }
    // The node at a position counted from 1; null outside.
    FolderNode *nodeAt(qsizetype index) const;
    // The collection of the folder whose node has this Key; null when none.
    FolderCollection *folder(const QString &Key) const;
    // All entries of all collections (files and folders).
    qint64 entryCount() const { return m_entryCount; }

    // A folder made inside the project under parent: the first Key among
    // parent's Key & "\" & name, then name & "(1)", "(2)", ... that no node
    // holds and that is no entry key or shown name in parent; its entry (Size 0, no
    // source, IconKey "folder") goes into parent's collection. Null when the
    // name holds a line break.
    FolderNode *addFolderNode(FolderNode *parent, const QString &name);
    // The node of a folder being added from the computer (no entry: the
    // caller adds it). Null when a node of that Key exists already, when
    // the name is taken among parent's entries, or holds a line break.
    FolderNode *addChildNode(FolderNode *parent, const QString &name);

    // Puts the entry into folder's collection under its OrigName, with no
    // size bookkeeping. Refused (false) when the key is taken, empty, or a
    // name or the source path holds CR or LF.
    bool insertEntry(FolderNode *folder, const FolderObjects &entry);
    // Adds T bytes to the entry of `node` and of every folder above it (the
    // root has none), following parent links.
    void updateAncestors(const FolderNode *node, double T);
    // A file into folder: insertEntry, then dblTotalSize and the ancestors
    // grow by its Size.
    bool addFile(FolderNode *folder, const FolderObjects &entry);

    // Removes the entry `key` of folder: the total and the ancestors drop by
    // its Size; a folder entry takes its node, every node below and their
    // collections with it. False when there is no such entry.
    bool removeEntry(FolderNode *folder, const QString &key);
    // Removes a folder node other than the root the same way (its entry in
    // the parent's collection included).
    bool removeFolder(FolderNode *node);
    // Removes every node below `node` with its collection, deepest first;
    // the node stays, no size changes.
    void RemoveChildren(FolderNode *node);
    // After a rename: every node below `node` whose Tag begins with oldPath
    // (exactly) gets newPath in place of that beginning.
    void ReTagChildren(FolderNode *node, const QString &oldPath, const QString &newPath);

    // A rename of the entry `key` of `folder` to what the user typed: the
    // name passes fileNameCheck; a blank name, one with CR or LF, "." and
    // "..", and the exact name of another entry of the folder are refused
    // (nullopt). A folder's node takes the new Text and Tag and the Tags
    // below follow; Keys, OrigName, sizes stay. Returns the name now shown.
    std::optional<QString> renameEntry(FolderNode *folder, const QString &key, const QString &typed);
    // The same for a folder node (not the root), through its entry.
    std::optional<QString> renameFolder(FolderNode *node, const QString &typed);

    // The names shown in `folder` that are not the keys they stand under
    // (renamed entries, and folder nodes whose Text differs from their
    // entry key), each with True when a folder shows it. A name taken there
    // cannot be added again: two folders of one name would become one on
    // the disc, a file and a folder of one name fail it.
    QHash<QString, bool> renamedNames(const FolderNode *folder) const;

    // The folder's path on the disc: its Tag after the root's Tag, "\"
    // first ("" for the root). The label never plays a part.
    QString discPath(const FolderNode *node) const;

    // True when the text holds CR or LF (such names and paths are refused).
    static bool hasLineBreak(const QString &text);
    // "." and "..": a path component that names no entry of its own.
    static bool isDotName(const QString &name);

private:
    FolderNode *makeNode(FolderNode *parent, const QString &Key, const QString &Text, const QString &entryKey);
    void dropNodes(FolderNode *top, bool withTop);
    void renumber();

    std::vector<std::unique_ptr<FolderNode>> m_nodes;
    QHash<QString, FolderNode *> m_byKey;
    qint64 m_entryCount = 0;
};

// Cleans a name from the file system or the user: "=", ";", "\" and "/"
// become "_", nothing else changes.
QString fileNameCheck(const QString &strFilename);

} // namespace kv
