#pragma once
// The command log window: the tool lines the main window shows.
#include <QPlainTextEdit>
#include <QWidget>

namespace kv {

class frmLog : public QWidget {
    Q_OBJECT
public:
    explicit frmLog(QWidget *parent = nullptr);

    QPlainTextEdit *txtOutputs = nullptr;

    // Appends one shown line; lines are separated by CR LF in text().
    void appendLine(const QString &line);
    void clearText();
    // The whole text, lines joined by CR LF, no line break after the last.
    QString text() const;
    bool isEmpty() const { return m_empty; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_empty = true;
};

} // namespace kv
