/*
 * Holds the folder tree of a disc project and keeps its nodes, entries, sizes and counts in step.
 * A subfolder normally exists twice: as a node and as an entry in its parent's collection, joined
 * by entryKey. Adding or removing content changes the collection first or last as needed, and
 * carries the size up through the parent links. Renames change only shown names and Tags, while
 * Keys stay, so lookups by Key go on working. newProject must run first, since it makes the root
 * that other folders hang from.
 */
#include "datadisc/dataProject.h"

#include <algorithm>
#include <unordered_set>

namespace kv {

// --- FolderCollection ---

FolderObjects *FolderCollection::item(const QString &key)
{
    const auto it = m_index.constFind(key);
    // The index holds list iterators, so the pointer returned stays valid while other entries come
    // and go, until this entry itself is removed.
    return it == m_index.cend() ? nullptr : &*it.value();
}

const FolderObjects *FolderCollection::item(const QString &key) const
{
    const auto it = m_index.constFind(key);
    return it == m_index.cend() ? nullptr : &*it.value();
}

bool FolderCollection::add(const FolderObjects &entry)
{
    if (m_index.contains(entry.OrigName))
        return false;
    m_items.push_back(entry);
    m_index.insert(entry.OrigName, std::prev(m_items.end()));
    return true;
}

bool FolderCollection::remove(const QString &key)
{
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return false;
    // The list entry goes first because its iterator is read from the index; the index entry is
    // then erased by position, without using key again.
    m_items.erase(it.value());
    m_index.erase(it);
    return true;
}

void FolderCollection::clear()
{
    m_index.clear();
    m_items.clear();
}

// --- DataProject ---

DataProject::DataProject() = default;
DataProject::~DataProject() = default;

bool DataProject::hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

bool DataProject::isDotName(const QString &name)
{
    return name == u"." || name == u"..";
}

void DataProject::newProject(const QString &label)
{
    // Every FolderNode pointer handed out before becomes invalid here, so callers must fetch their
    // nodes again.
    m_byKey.clear();
    m_nodes.clear();
    m_entryCount = 0;
    dblTotalSize = 0;
    blnDirty = false;
    FolderNode *top = makeNode(nullptr, label, label, QString());
    top->Sorted = true;
    // The flag is read here and not reset, so it has to be set before the call. The two folders
    // come with entries, so entryCount is then 2.
    if (blnDVDVideo) {
        addFolderNode(top, QStringLiteral("VIDEO_TS"));
        addFolderNode(top, QStringLiteral("AUDIO_TS"));
    }
}

FolderNode *DataProject::nodeAt(qsizetype index) const
{
    if (index < 1 || index > qsizetype(m_nodes.size()))
        return nullptr;
    // Positions count from 1, so index 1 is m_nodes[0], the root.
    return m_nodes[size_t(index - 1)].get();
}

FolderCollection *DataProject::folder(const QString &Key) const
{
    FolderNode *n = node(Key);
    return n ? &n->entries : nullptr;
}

FolderNode *DataProject::makeNode(FolderNode *parent, const QString &Key, const QString &Text,
                                  const QString &entryKey)
{
    // Nodes live on the heap behind unique_ptr, so the raw pointers in m_byKey, parent and
    // children stay good when m_nodes grows.
    auto owned = std::make_unique<FolderNode>();
    FolderNode *n = owned.get();
    n->Key = Key;
    n->Text = Text;
    n->Tag = parent ? parent->Tag + QLatin1Char('\\') + Text : Key;
    n->entryKey = entryKey;
    n->parent = parent;
    m_nodes.push_back(std::move(owned));
    // Taken after the push, the size is the node's position counted from 1.
    n->Index = qsizetype(m_nodes.size());
    m_byKey.insert(Key, n);
    if (parent)
        parent->children.push_back(n);
    return n;
}

FolderNode *DataProject::addFolderNode(FolderNode *parent, const QString &name)
{
    if (!parent || name.isEmpty() || hasLineBreak(name))
        return nullptr;
    const QString base = parent->Key + QLatin1Char('\\');
    QString text = name;
    // Free among the node Keys, the entry keys and the shown names of the
    // folder (so no two entries share a disc path).
    const auto shownTaken = [parent](const QString &candidate) {
        for (const FolderObjects &e : parent->entries)
            if (e.Name == candidate)
                return true;
        return false;
    };
    // Each try starts again from name, so with "New" and "New(1)" taken the result is "New(2)" and
    // not "New(1)(2)".
    for (int n = 1; m_byKey.contains(base + text) || parent->entries.contains(text) || shownTaken(text); ++n)
        text = name + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
    FolderNode *child = makeNode(parent, base + text, text, text);
    FolderObjects entry;
    entry.Name = text;
    entry.OrigName = text;
    entry.isFolder = true;
    entry.IconKey = QStringLiteral("folder");
    // The loop has made the key free and the name was checked above, so the entry is accepted. Its
    // Size is 0, so no ancestor needs updating.
    insertEntry(parent, entry);
    return child;
}

FolderNode *DataProject::addChildNode(FolderNode *parent, const QString &name)
{
    if (!parent || name.isEmpty() || hasLineBreak(name))
        return nullptr;
    const QString key = parent->Key + QLatin1Char('\\') + name;
    if (m_byKey.contains(key) || parent->entries.contains(name))
        return nullptr;
    parent->Sorted = true;
    // The entry the caller adds must have this name as its OrigName, because sizes and removal
    // find it through entryKey.
    return makeNode(parent, key, name, name);
}

bool DataProject::insertEntry(FolderNode *folder, const FolderObjects &entry)
{
    if (!folder || entry.OrigName.isEmpty() || hasLineBreak(entry.OrigName) || hasLineBreak(entry.Name) ||
        hasLineBreak(entry.SourcePath))
        return false;
    if (!folder->entries.add(entry))
        return false;
    ++m_entryCount;
    return true;
}

void DataProject::updateAncestors(const FolderNode *node, double T)
{
    // Each step updates the entry of n in its parent's collection: a file of 500 bytes in folder B
    // inside A adds 500 to the entry of B, then to that of A, and stops at the root. A folder
    // whose entry is not there yet is passed over, and its size is not made up later.
    for (const FolderNode *n = node; n && n->parent; n = n->parent) {
        if (FolderObjects *e = n->parent->entries.item(n->entryKey))
            e->Size += T;
    }
}

bool DataProject::addFile(FolderNode *folder, const FolderObjects &entry)
{
    // A refused entry leaves the total and the ancestors untouched, so the sizes count only files
    // that are really in a collection.
    if (!insertEntry(folder, entry))
        return false;
    dblTotalSize += entry.Size;
    updateAncestors(folder, entry.Size);
    return true;
}

bool DataProject::removeEntry(FolderNode *folder, const QString &key)
{
    if (!folder)
        return false;
    const FolderObjects *e = folder->entries.item(key);
    if (!e)
        return false;
    // For a folder, Size already covers the files below it, so one subtraction takes the whole
    // branch off the total and the ancestors.
    const double size = e->Size;
    dblTotalSize -= size;
    updateAncestors(folder, -size);
    if (e->isFolder) {
        // Keys are built from entry keys and not from shown names, so the node is found even after
        // a rename.
        if (FolderNode *child = node(folder->Key + QLatin1Char('\\') + key))
            dropNodes(child, true);
    }
    folder->entries.remove(key);
    // Counts this entry alone; dropNodes has already taken off the entries held by the removed
    // nodes.
    --m_entryCount;
    return true;
}

bool DataProject::removeFolder(FolderNode *n)
{
    if (!n || !n->parent)
        return false;
    FolderNode *parent = n->parent;
    // This has to be a copy: removeEntry destroys the node and still uses the key afterwards.
    const QString key = n->entryKey;
    if (parent->entries.contains(key))
        return removeEntry(parent, key);
    // A node without its entry (never made so by this model): drop the node alone.
    dropNodes(n, true);
    return true;
}

void DataProject::RemoveChildren(FolderNode *n)
{
    if (n)
        dropNodes(n, false);
}

void DataProject::dropNodes(FolderNode *top, bool withTop)
{
    // Collects the nodes first and deletes them last, because the index, the counts and the
    // parent's child list are all updated from nodes that must still be alive.
    std::unordered_set<const FolderNode *> gone;
    std::vector<FolderNode *> stack(top->children.begin(), top->children.end());
    if (withTop)
        stack.push_back(top);
    while (!stack.empty()) {
        FolderNode *n = stack.back();
        stack.pop_back();
        if (!gone.insert(n).second)
            continue;
        // The children of top are on the stack from the start, so they are not pushed again.
        if (n != top)
            stack.insert(stack.end(), n->children.begin(), n->children.end());
    }
    for (const FolderNode *n : gone) {
        m_byKey.remove(n->Key);
        // Only the collections of dropped nodes are subtracted. Without withTop, the entries of
        // top remain and stay counted.
        m_entryCount -= n->entries.count();
    }
    top->children.clear();
    if (withTop && top->parent) {
        auto &siblings = top->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), top), siblings.end());
    }
    // Erasing the owners frees the nodes, so with withTop set, top must not be used from here on.
    m_nodes.erase(std::remove_if(m_nodes.begin(), m_nodes.end(),
                                 [&](const std::unique_ptr<FolderNode> &p) { return gone.count(p.get()) != 0; }),
                  m_nodes.end());
    renumber();
}

void DataProject::renumber()
{
    qsizetype i = 0;
    // Closes the gaps: after the third of five nodes is dropped, those at 4 and 5 become 3 and 4.
    // Positions noted earlier may therefore point to other nodes.
    for (const auto &n : m_nodes)
        n->Index = ++i;
}

void DataProject::ReTagChildren(FolderNode *n, const QString &oldPath, const QString &newPath)
{
    if (!n)
        return;
    std::vector<FolderNode *> stack(n->children.rbegin(), n->children.rend());
    while (!stack.empty()) {
        FolderNode *c = stack.back();
        stack.pop_back();
        // With oldPath DISC\A and newPath DISC\B, the Tag DISC\A\C keeps its rest \C and becomes
        // DISC\B\C.
        if (c->Tag.startsWith(oldPath, Qt::CaseSensitive))
            c->Tag = newPath + c->Tag.mid(oldPath.size());
        stack.insert(stack.end(), c->children.rbegin(), c->children.rend());
    }
}

std::optional<QString> DataProject::renameEntry(FolderNode *folder, const QString &key, const QString &typed)
{
    if (!folder)
        return std::nullopt;
    FolderObjects *entry = folder->entries.item(key);
    // Cleaning comes before the checks because it can make names equal: "a/b" and "a;b" both
    // become "a_b".
    const QString name = fileNameCheck(typed);
    if (!entry || name.trimmed().isEmpty() || hasLineBreak(name) || isDotName(name))
        return std::nullopt;
    for (const FolderObjects &other : folder->entries) {
        // The entry itself is left out of the comparison, so typing its present name again
        // succeeds.
        if (&other != entry && other.Name == name)
            return std::nullopt; // two entries would share one disc path
    }
    if (entry->isFolder) {
        if (FolderNode *n = node(folder->Key + QLatin1Char('\\') + key)) {
            // The old Tag is copied before it is overwritten, since the Tags below still begin
            // with it and are matched against it.
            const QString oldPath = n->Tag;
            n->Text = name;
            n->Tag = folder->Tag + QLatin1Char('\\') + name;
            ReTagChildren(n, oldPath, n->Tag);
        }
    }
    entry->Name = name;
    return name;
}

std::optional<QString> DataProject::renameFolder(FolderNode *n, const QString &typed)
{
    if (!n || !n->parent)
        return std::nullopt;
    return renameEntry(n->parent, n->entryKey, typed);
}

QHash<QString, bool> DataProject::renamedNames(const FolderNode *folder) const
{
    QHash<QString, bool> out;
    if (!folder)
        return out;
    for (const FolderObjects &e : folder->entries) {
        // Once a folder has set a name to true, a file of the same name cannot turn it back to
        // false. A file a.txt renamed to b.txt gives b.txt with false.
        if (e.Name != e.OrigName)
            out[e.Name] = out.value(e.Name) || e.isFolder;
    }
    for (const FolderNode *child : folder->children) {
        if (child->Text != child->entryKey)
            out[child->Text] = true;
    }
    return out;
}

QString DataProject::discPath(const FolderNode *n) const
{
    const FolderNode *top = root();
    if (!n || !top || n == top)
        return QString();
    // The root's Tag is cut off by its length: with DISC as the root's Tag, DISC\A gives \A.
    return n->Tag.mid(top->Tag.size());
}

QString fileNameCheck(const QString &strFilename)
{
    QString out = strFilename;
    // One character replaces one, so the length stays: "a/b;1" becomes "a_b_1".
    for (QChar &c : out) {
        if (c == u'=' || c == u';' || c == u'\\' || c == u'/')
            c = u'_';
    }
    return out;
}

} // namespace kv
