#include "app/frmLog.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace kv {

frmLog::frmLog(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(QStringLiteral("Command Log"));
    txtOutputs = new QPlainTextEdit(this);
    txtOutputs->setObjectName(QStringLiteral("txtOutputs"));
    txtOutputs->setReadOnly(true);
    txtOutputs->setUndoRedoEnabled(false);
    txtOutputs->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtOutputs);
    resize(600, 200);
}

void frmLog::appendLine(const QString &line)
{
    if (m_empty) {
        txtOutputs->setPlainText(line);
        m_empty = false;
    } else {
        txtOutputs->appendPlainText(line);
    }
}

void frmLog::clearText()
{
    txtOutputs->clear();
    m_empty = true;
}

QString frmLog::text() const
{
    if (m_empty)
        return QString();
    QString t = txtOutputs->toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void frmLog::closeEvent(QCloseEvent *event)
{
    // Closing only hides the window, so its text survives.
    event->ignore();
    hide();
}

} // namespace kv
