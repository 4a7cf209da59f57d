#pragma once
// The splash window of the start-up: the current step and one progress step
// per drive.
#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kv {

class frmStartUp : public QWidget {
    Q_OBJECT
public:
    explicit frmStartUp(QWidget *owner = nullptr);

    QFrame *Shape1 = nullptr;
    QLabel *imgAbout = nullptr;
    QLabel *lblStatus = nullptr;
    QProgressBar *prgStatus = nullptr;
    QPushButton *Command1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

// The splash window, loaded (hidden) on first use and kept until exit.
frmStartUp *splashWindow();
bool splashWindowLoaded();

} // namespace kv
