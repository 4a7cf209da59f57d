#pragma once
// Runs one console tool hidden and hands its output to the owner line by
// line while it runs. ExecuteCommand returns when the tool has ended, but
// keeps the event loop turning, so windows stay live and the owner's
// handlers (and Cancel) run nested inside the call.
#include "runner/linesplitter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStringDecoder>

#include <QProcess>
class QTimer;

namespace kv {

class DOSOutputs : public QObject {
    Q_OBJECT
public:
    explicit DOSOutputs(QObject *parent = nullptr);
    ~DOSOutputs() override;

    QString totalOutput() const { return m_totalOutput; }
    void setTotalOutput(const QString &text) { m_totalOutput = text; }

    // Ends the run in progress (the tool and every process it started);
    // ExecuteCommand then returns False. Does nothing when idle.
    void killInstantly();

    // Runs sCommandLine; True exactly when the tool ended with exit code 0.
    // buffSize is kept for the callers' sake: it does not limit the pipe.
    // MillisecondRefreshRate is the shortest quiet time before nullOutputs.
    // An empty sStartingDirectory runs the tool in the current folder.
    // Raises ProgramError 5 when neither stream is chosen.
    bool ExecuteCommand(const QString &sCommandLine, int buffSize, int MillisecondRefreshRate,
                        const QString &sStartingDirectory, bool fStdOut, bool fStdErr, bool fOEMConvert);

    // The same run from a program and its arguments as they are, each one
    // argument of the tool whatever it holds (no splitting, no quoting).
    // arguments[0] is the program.
    bool ExecuteArguments(const QStringList &arguments, int buffSize, int MillisecondRefreshRate,
                          const QString &sStartingDirectory, bool fStdOut, bool fStdErr, bool fOEMConvert);
    bool isRunning() const { return m_process != nullptr; }
    // The command line of the last run asked for (or the one running).
    QString lastCommandLine() const { return m_lastCommandLine; }
    // The last run (or the one running) was ended by killInstantly.
    bool wasKilled() const { return m_killed; }
    // The last refusal of a command line (an unmatched quote), for the caller.
    QString lastError() const { return m_lastError; }

signals:
    void ReceiveOutputs(const QString &CommandOutputs);
    void nullOutputs();

private:
    void deliver(QString line);
    void readAvailable();
    void deliverLines(QStringList &lines);

    QString m_totalOutput;
    QString m_lastError;
    QPointer<QProcess> m_process;
    qint64 m_pid = 0;
    bool m_killed = false;
    QString m_lastCommandLine;
    QStringDecoder m_decoder;
    LineSplitter m_splitter;
    // A handler is running: output read meanwhile waits until it returns.
    bool m_delivering = false;
};

} // namespace kv
