#pragma once
// The about box: version, description, the web site link and the copyright.
#include <QDialog>
#include <QString>

class QLabel;

namespace kv {

// The program's version (major.minor, revision as a letter: 2 -> "b").
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 2;
inline constexpr int kVersionRevision = 2;
// The copyright line of the program's version information.
inline constexpr const char *kLegalCopyright = "Copyright (c) 2026 the kestrovane developers";
// The maker's home page, opened by the about box's link.
inline constexpr const char *kWebsiteAddress = "https://kestrovane.example.org/";

// "version 1.2b": the version word in lower case, a blank, major "." minor
// and, for a revision other than 0, the letter with code revision + 96.
QString aboutVersionText(const QString &msgVersion, int major, int minor, int revision);
// Every "(c)" (lower case only) becomes the copyright sign.
QString aboutCopyrightText(const QString &legalCopyright);

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *owner = nullptr);

    QLabel *imgAbout = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblPreRelease = nullptr;
    QLabel *lblDesciption = nullptr;
    QLabel *lblWebsite = nullptr;
    QLabel *lblCopyright = nullptr;

    void Form_Load();
    void Form_Activate();
    void lblWebsite_Click();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

// The about box, loaded (hidden) on first use; a close by the user unloads
// it, and the next use loads it afresh.
frmAbout *aboutBox();
bool aboutBoxLoaded();

} // namespace kv
