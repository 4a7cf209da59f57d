#pragma once
// The command log window: the tool lines the main window shows, kept docked
// under the main window's bottom edge.
#include <QFont>
#include <QPlainTextEdit>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QTimer;

namespace kv {

class frmLog : public QWidget {
    Q_OBJECT
public:
    explicit frmLog(QWidget *parent = nullptr);
    ~frmLog() override;

    QPlainTextEdit *txtOutputs = nullptr;

    // The window's own menu; it is never shown, it only holds the commands.
    QMenu *mnuCommandLog = nullptr;
    QAction *mnuFont = nullptr;
    QAction *mnuSep01 = nullptr;
    QAction *mnuCopyAll = nullptr;
    QAction *mnuCopy = nullptr;

    // Appends one shown line; lines are separated by CR LF in text(). Lines
    // reach txtOutputs in batches, at the next turn of the event loop (or
    // when many have gathered), so a line costs the same however long the
    // log has grown. flush() puts them in at once.
    void appendLine(const QString &line);
    // Appends text right after the last character shown, without a line
    // break of its own ("\n" inside breaks the line).
    void appendText(const QString &text);
    void flush();
    void clearText();
    // The whole text, lines joined by CR LF, no line break after the last.
    QString text() const;
    bool isEmpty() const { return m_empty; }

    void mnuFont_Click();
    void mnuCopyAll_Click();
    void mnuCopy_Click();

    // The window's place in twips. A place set in twips is kept exactly for
    // as long as the window stays at the pixel it maps to.
    double LeftTwips() const;
    double TopTwips() const;
    void moveTwips(double left, double top);
    // Makes the window as wide as `outerWidth` pixels, frame included (the
    // main window's width, so the docked edges line up).
    void matchOuterWidth(int outerWidth);

    // The font dialog (fixed-pitch screen fonts): the chosen font, or none
    // when cancelled. Tests install their own; returns the previous one.
    using FontChooser = std::function<std::optional<QFont>(const QFont &initial, QWidget *parent)>;
    static FontChooser setFontChooser(FontChooser chooser);

    // The program is unloading its windows: the next close goes ahead.
    void unloadAtExit();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_empty = true;
    QString m_pending;     // lines not yet in txtOutputs, with their separators
    int m_pendingLines = 0;
    QTimer *m_flushTimer = nullptr;
    bool m_unloading = false;
    std::optional<QPointF> m_twips; // last place set in twips
    QPoint m_twipsPixel;            // the pixel place it mapped to
};

// The docking procedure: installed on the log window and on the main window,
// it snaps the log window under the main window and carries it along, and
// turns the main window's device changes into a media refresh.
void subclassForm(QWidget *window);
void unsubclassForm(QWidget *window);
bool isSubclassed(const QWidget *window);
// The log window counts as attached to the main window.
bool logDocked();
void setLogDocked(bool docked);

// The docking zone, all in twips: strictly within 300 above or below the main
// window's bottom edge, and within 500 left or right of its left edge.
bool inDockZone(double logLeft, double logTop, double mainLeft, double mainTop, double mainHeight);

} // namespace kv
