#pragma once
// Shared pieces of the language tests: a saved string table and small windows
// with named controls.
#include "common/strings.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

namespace langtest {

// Keeps the string table as it was before the test.
class SavedStrings {
public:
    SavedStrings() : m_saved(kv::dicStrings()) { kv::dicStrings().clear(); }
    ~SavedStrings() { kv::dicStrings() = m_saved; }

private:
    kv::StringTable m_saved;
};

// A window with a label, four check boxes of one control array, a button and
// a pop-up menu with items.
struct TestWindow {
    explicit TestWindow(const QString &name, const QString &caption = QStringLiteral("Test Window"))
    {
        w.setObjectName(name);
        w.setWindowTitle(caption);
        lblTitle = new QLabel(QStringLiteral("Title"), &w);
        lblTitle->setObjectName(QStringLiteral("lblTitle"));
        for (int i = 0; i < 4; ++i) {
            chk[i] = new QCheckBox(QStringLiteral("Feature %1").arg(i), &w);
            chk[i]->setObjectName(QStringLiteral("chkReadFeature_%1").arg(i));
        }
        cmdGo = new QPushButton(QStringLiteral("&Go"), &w);
        cmdGo->setObjectName(QStringLiteral("cmdGo"));
        mnuPop = new QMenu(QStringLiteral("Pop Menu[dis]"), &w);
        mnuPop->setObjectName(QStringLiteral("mnuPop"));
        mnuOpen = mnuPop->addAction(QStringLiteral("&Open"));
        mnuOpen->setObjectName(QStringLiteral("mnuOpen"));
        QAction *sep = mnuPop->addSeparator();
        sep->setObjectName(QStringLiteral("mnuSep"));
        QAction *hidden = mnuPop->addAction(QStringLiteral("Hidden[dis]"));
        hidden->setObjectName(QStringLiteral("mnuHidden"));
    }
    QWidget w;
    QLabel *lblTitle;
    QCheckBox *chk[4];
    QPushButton *cmdGo;
    QMenu *mnuPop;
    QAction *mnuOpen;
};

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace langtest
