#pragma once
// The main window: the program's hub.
#include <QMainWindow>

namespace kv {

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The load step: the program's start-up.
    void Form_Load();

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The one main window of the program (null before it exists).
frmMain *mainWindow();

} // namespace kv
