#pragma once
// Helpers of the data project tests: building projects by hand and checking
// the model's invariants.
#include "datadisc/dataProject.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <algorithm>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// A file whose name is bytes, not text (a Latin-1 "caf\xe9.txt"): made in
// `folder`, removed again at the end (a temporary folder cannot remove a
// name it cannot decode).
class RawNameFile {
public:
    RawNameFile(const QString &folder, const QByteArray &name) : m_path(QFile::encodeName(folder) + '/' + name)
    {
        const int fd = ::open(m_path.constData(), O_CREAT | O_WRONLY, 0644);
        m_made = fd >= 0 && ::write(fd, "raw", 3) == 3;
        if (fd >= 0)
            ::close(fd);
    }
    ~RawNameFile() { ::unlink(m_path.constData()); }
    RawNameFile(const RawNameFile &) = delete;
    RawNameFile &operator=(const RawNameFile &) = delete;
    bool made() const { return m_made; }

private:
    QByteArray m_path;
    bool m_made = false;
};

// While it lives, file permissions bind this thread as they bind any user:
// run as root it takes the two capabilities that pass them (reading and
// searching anything) out of its effective set, and puts them back at the
// end. applies() is false when that cannot be done.
class PermissionsBind {
public:
    PermissionsBind()
    {
        if (::geteuid() != 0) {
            m_applies = true;
            return;
        }
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = ::syscall(SYS_capset, &header, lowered) == 0;
        m_applies = m_lowered;
    }
    ~PermissionsBind()
    {
        if (!m_lowered)
            return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &header, m_saved);
    }
    PermissionsBind(const PermissionsBind &) = delete;
    PermissionsBind &operator=(const PermissionsBind &) = delete;
    bool applies() const { return m_applies; }

private:
    __user_cap_data_struct m_saved[2] = {};
    bool m_lowered = false;
    bool m_applies = false;
};

} // namespace kvtest
