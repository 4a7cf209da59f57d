#pragma once
// Helpers of the data project tests: building projects by hand and checking
// the model's invariants.
#include "datadisc/dataProject.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>

namespace kvtest {

inline kv::FolderObjects fileEntry(const QString &name, double size, const QString &source = QString())
{
    kv::FolderObjects e;
    e.Name = name;
    e.OrigName = name;
    e.Size = size;
    e.SourcePath = source.isEmpty() ? QStringLiteral("/source/") + name : source;
    return e;
}

// A folder from the computer the way a folder walk adds it: node, then its
// entry (Size 0) in the parent's collection.
inline kv::FolderNode *addFolder(kv::DataProject &p, kv::FolderNode *parent, const QString &name,
                                 const QString &source = QString())
{
    kv::FolderNode *n = p.addChildNode(parent, name);
    if (!n)
        return nullptr;
    kv::FolderObjects e;
    e.Name = name;
    e.OrigName = name;
    e.isFolder = true;
    e.IconKey = QStringLiteral("folder");
    e.SourcePath = source;
    p.insertEntry(parent, e);
    return n;
}

// The sum of the file sizes at and below a node.
inline double filesBelow(const kv::FolderNode *n)
{
    double sum = 0;
    for (const kv::FolderObjects &e : n->entries)
        if (!e.isFolder)
            sum += e.Size;
    for (const kv::FolderNode *c : n->children)
        sum += filesBelow(c);
    return sum;
}

// Every node has its collection and (but the root) its folder entry under
// the last part of its Key; keys are unique; folder sizes, the total and the
// entry count agree with the files.
inline ::testing::AssertionResult modelConsistent(const kv::DataProject &p)
{
    qint64 entries = 0;
    qsizetype index = 0;
    for (const auto &owned : p.nodes()) {
        const kv::FolderNode *n = owned.get();
        ++index;
        if (n->Index != index)
            return ::testing::AssertionFailure() << n->Key.toStdString() << " has index " << n->Index << ", not " << index;
        if (p.node(n->Key) != n || p.folder(n->Key) != &n->entries)
            return ::testing::AssertionFailure() << n->Key.toStdString() << " is not found by its Key";
        entries += n->entries.count();
        if (n == p.root()) {
            if (n->parent)
                return ::testing::AssertionFailure() << "the root has a parent";
            continue;
        }
        if (n->Key != n->parent->Key + u'\\' + n->entryKey)
            return ::testing::AssertionFailure() << n->Key.toStdString() << " is not its parent's Key and its name";
        const kv::FolderObjects *e = n->parent->entries.item(n->entryKey);
        if (!e || !e->isFolder)
            return ::testing::AssertionFailure() << n->Key.toStdString() << " has no folder entry";
        if (e->Size != filesBelow(n))
            return ::testing::AssertionFailure() << n->Key.toStdString() << " Size " << e->Size << " != " << filesBelow(n);
        if (std::count(n->parent->children.begin(), n->parent->children.end(), n) != 1)
            return ::testing::AssertionFailure() << n->Key.toStdString() << " is not once among its parent's children";
    }
    if (p.root() && p.dblTotalSize != filesBelow(p.root()))
        return ::testing::AssertionFailure() << "total " << p.dblTotalSize << " != " << filesBelow(p.root());
    if (entries != p.entryCount())
        return ::testing::AssertionFailure() << "entry count " << p.entryCount() << " != " << entries;
    for (const auto &owned : p.nodes())
        for (const kv::FolderObjects &e : owned->entries)
            if (e.isFolder && !p.node(owned->Key + u'\\' + e.OrigName))
                return ::testing::AssertionFailure() << "folder entry " << e.OrigName.toStdString() << " has no node";
    return ::testing::AssertionSuccess();
}

} // namespace kvtest
