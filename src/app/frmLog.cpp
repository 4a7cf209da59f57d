/*
 * Shows the command lines in a plain text box and keeps the window docked under the main window.
 * Lines gather in m_pending and reach the box through flush, set off by a timer, by a full batch
 * or by code that needs the text. One FormMove object filters the events of both windows: a move
 * of the log decides whether it is docked, and a move or resize of the main window carries a
 * docked log along. The user's close hides the window; after unloadAtExit a close goes through.
 */
#include "app/frmLog.h"

#include "app/frmMain.h"
#include "platform/devicenotify.h"
#include "platform/modal.h"
#include "platform/paths.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

namespace kv {

namespace {
constexpr int kTwipsPerPixel = 15;
// Lines gathered before they go into the text box without waiting for the
// event loop.
constexpr int kFlushLines = 2000;

int toPixels(double twips)
{
    return int(twips / kTwipsPerPixel);
}

frmLog::FontChooser &fontChooser()
{
    static frmLog::FontChooser chooser = [](const QFont &initial, QWidget *parent) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, initial, parent, QString(), QFontDialog::MonospacedFonts);
        if (!ok)
            return std::nullopt;
        return font;
    };
    return chooser;
}

// --- the docking procedure -----------------------------------------------------------

class FormMove : public QObject {
public:
    static FormMove &instance()
    {
        // Never deleted, so windows destroyed late in the program's exit can still call remove.
        static FormMove *m = new FormMove;
        return *m;
    }

    void install(QWidget *window)
    {
        m_windows.removeAll(QPointer<QWidget>());
        if (!window || contains(window))
            return;
        m_windows.append(window);
        window->installEventFilter(this);
        if (auto *log = qobject_cast<frmLog *>(window))
            m_log = log;
        if (auto *main = qobject_cast<frmMain *>(window)) {
            // The earlier connection goes first, so one device change is not handled twice. main
            // is the context object, so the connection also ends when that window is destroyed.
            QObject::disconnect(m_device);
            m_device = connect(&deviceNotifications(), &DeviceNotificationSource::deviceChange, main,
                               [main](quint32 event) { main->dockDeviceChange(event); });
        }
    }

    void remove(QWidget *window)
    {
        if (!window || !contains(window))
            return;
        m_windows.removeAll(window);
        window->removeEventFilter(this);
        if (qobject_cast<frmMain *>(window))
            QObject::disconnect(m_device);
        if (window == m_log)
            m_log = nullptr;
    }

    bool contains(const QWidget *window) const
    {
        for (const QPointer<QWidget> &w : m_windows)
            if (w == window)
                return true;
        return false;
    }

    bool docked = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The log window's frame is known once the window system shows it.
        if (event->type() == QEvent::Show) {
            // Expose events go to the native QWindow, not to the widget, so the filter is put on
            // the handle too. The handle exists once the window is created, hence the wait for
            // Show. Showing again does not double the filter: Qt keeps one entry for a filter
            // installed twice.
            if (auto *log = qobject_cast<frmLog *>(watched); log && log->windowHandle())
                log->windowHandle()->installEventFilter(this);
            else if (auto *main = qobject_cast<frmMain *>(watched); main && main->windowHandle())
                main->windowHandle()->installEventFilter(this);
        } else if (event->type() == QEvent::Expose) {
            // The main window's frame, like the log's, may be known or
            // changed only after it is exposed, without a move of its own.
            if (frmMain *main = mainWindow(); main && watched == main->windowHandle()) {
                mainMoved(main);
                for (int ms : {100, 400, 1500})
                    QTimer::singleShot(ms, main, [this, main] { mainMoved(main); });
            }
            if (m_log && watched == m_log->windowHandle()) {
                logFramed(m_log);
                // The window manager may frame the window after it is
                // exposed, and a frame that leaves the window where it was
                // raises no move: look again a few times while it settles.
                for (int ms : {100, 400, 1500})
                    QTimer::singleShot(ms, m_log, [this, log = m_log] {
                        // A log hidden since then is left where it is.
                        if (log && log->isVisible())
                            logFramed(log);
                    });
            }
        } else if (event->type() == QEvent::Move) {
            if (auto *log = qobject_cast<frmLog *>(watched))
                logMoved(log);
            else if (auto *main = qobject_cast<frmMain *>(watched))
                mainMoved(main);
        } else if (event->type() == QEvent::Resize) {
            // A window system applies a new height when it gets to it: the
            // docked log follows the main window's bottom edge then.
            if (auto *main = qobject_cast<frmMain *>(watched))
                mainMoved(main);
        }
        // Every message goes on to the window's own handling.
        return false;
    }

private:
    static double mainLeft(const QWidget *main) { return double(main->frameGeometry().left()) * kTwipsPerPixel; }
    static double mainTop(const QWidget *main) { return double(main->frameGeometry().top()) * kTwipsPerPixel; }
    static double mainHeight(const QWidget *main) { return double(main->frameGeometry().height()) * kTwipsPerPixel; }

    // The window system has framed the log window, or changed its frame: a
    // docked window is placed afresh with its frame counted. True when so.
    bool logFramed(frmLog *log)
    {
        frmMain *main = mainWindow();
        const QMargins margins = frameMargins(log);
        if (!main || margins == m_logMargins)
            return false;
        // The margins are remembered even when the log is not docked, so one change of frame is
        // handled once. The result tells the caller whether the window was placed.
        m_logMargins = margins;
        if (!docked)
            return false;
        log->matchOuterWidth(main->frameGeometry().width());
        log->moveTwips(mainLeft(main), mainTop(main) + mainHeight(main));
        return true;
    }

    void logMoved(frmLog *log)
    {
        frmMain *main = mainWindow();
        // When logFramed returns true it has just placed the docked window; the move that came
        // with the new frame must not count as a drag away from the edge.
        if (!main || logFramed(log))
            return;
        const double left = mainLeft(main), top = mainTop(main), height = mainHeight(main);
        if (inDockZone(log->LeftTwips(), log->TopTwips(), left, top, height)) {
            // Done on entering the zone only: while docked, small moves inside it are left alone
            // until the main window next moves or resizes.
            if (!docked) {
                log->matchOuterWidth(main->frameGeometry().width());
                log->moveTwips(left, top + height);
                docked = true;
                // A drag of the window system cannot be ended from here; the
                // next move of the main window puts it back in any case.
            }
        } else {
            docked = false;
        }
    }

    static QMargins frameMargins(const QWidget *w)
    {
        const QRect frame = w->frameGeometry(), inner = w->geometry();
        // QRect's right and bottom are the last pixel inside, which cancels out in the difference:
        // a frame ending at 199 around an inside ending at 195 gives 4.
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom());
    }

    void mainMoved(frmMain *main)
    {
        // Placing runs through twips, so LeftTwips and TopTwips then report the exact dock place,
        // which lies in the middle of the zone and keeps docked true.
        if (docked && m_log) {
            m_log->matchOuterWidth(main->frameGeometry().width());
            m_log->moveTwips(mainLeft(main), mainTop(main) + mainHeight(main));
        }
    }

    QList<QPointer<QWidget>> m_windows;
    QPointer<frmLog> m_log;
    // The frame last seen; all zero at first, so the first real frame counts as a change.
    QMargins m_logMargins;
    QMetaObject::Connection m_device;
};
} // namespace

void subclassForm(QWidget *window)
{
    FormMove::instance().install(window);
}

void unsubclassForm(QWidget *window)
{
    FormMove::instance().remove(window);
}

bool isSubclassed(const QWidget *window)
{
    return FormMove::instance().contains(window);
}

bool logDocked()
{
    return FormMove::instance().docked;
}

void setLogDocked(bool docked)
{
    // Sets the flag alone; the log is placed at the main window's next move or resize, or when its
    // own frame changes.
    FormMove::instance().docked = docked;
}

bool inDockZone(double logLeft, double logTop, double mainLeft, double mainTop, double mainHeight)
{
    // Strict on each side. With the main window at left 100, top 100 and 200 high, in pixels, the
    // bottom edge is 4500 twips: log tops of 281 to 319 pixels (4215 to 4785) and lefts of 67 to
    // 133 (1005 to 1995) dock, while a top of 280 (4200) does not.
    const double bottom = mainTop + mainHeight;
    return bottom - 300 < logTop && logTop < bottom + 300 && mainLeft - 500 < logLeft && logLeft < mainLeft + 500;
}

// --- the window ------------------------------------------------------------------------------

frmLog::frmLog(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(QStringLiteral("  Command Log"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFixedSize(6975 / kTwipsPerPixel, 2175 / kTwipsPerPixel);

    txtOutputs = new QPlainTextEdit(this);
    txtOutputs->setObjectName(QStringLiteral("txtOutputs"));
    txtOutputs->setFrameShape(QFrame::NoFrame);
    txtOutputs->setReadOnly(true);
    // Without an undo history the inserted lines are not stored a second time.
    txtOutputs->setUndoRedoEnabled(false);
    txtOutputs->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtOutputs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Filling the window's client area.
    txtOutputs->setGeometry(30 / kTwipsPerPixel, 0, width() - 30 / kTwipsPerPixel, height());
    QFont design(QStringLiteral("Courier New"));
    design.setPointSizeF(8.25);
    design.setStyleHint(QFont::TypeWriter);
    txtOutputs->setFont(design);
    // The filter sees the keys before the box, whose own Ctrl+C would otherwise act.
    txtOutputs->installEventFilter(this);
    // The newest line stays in view.
    connect(txtOutputs, &QPlainTextEdit::textChanged, this, [this] { txtOutputs->moveCursor(QTextCursor::End); });

    mnuCommandLog = new QMenu(QStringLiteral("CommandLog[dis]"), this);
    mnuCommandLog->setObjectName(QStringLiteral("mnuCommandLog"));
    mnuFont = mnuCommandLog->addAction(QStringLiteral("Change &Font"));
    mnuFont->setObjectName(QStringLiteral("mnuFont"));
    mnuSep01 = mnuCommandLog->addSeparator();
    mnuSep01->setObjectName(QStringLiteral("mnuSep01"));
    mnuCopyAll = mnuCommandLog->addAction(QStringLiteral("Copy &Log"));
    mnuCopyAll->setObjectName(QStringLiteral("mnuCopyAll"));
    mnuCopy = mnuCommandLog->addAction(QStringLiteral("&Copy Selection"));
    mnuCopy->setObjectName(QStringLiteral("mnuCopy"));
    connect(mnuFont, &QAction::triggered, this, [this] { mnuFont_Click(); });
    connect(mnuCopyAll, &QAction::triggered, this, [this] { mnuCopyAll_Click(); });
    connect(mnuCopy, &QAction::triggered, this, [this] { mnuCopy_Click(); });

    // An interval of 0 fires at the next turn of the event loop, so lines appended within one turn
    // go in together. The timer must exist before clearText below, which stops it.
    m_flushTimer = new QTimer(this);
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(0);
    connect(m_flushTimer, &QTimer::timeout, this, &frmLog::flush);

    // Initialise: the box starts empty. Load: the docking procedure.
    clearText();
    subclassForm(this);
    frmMain::loadWindowLanguage(this);
}

frmLog::~frmLog()
{
    unsubclassForm(this);
}

void frmLog::appendLine(const QString &line)
{
    // The break goes before a line rather than after it: a and b give a, break, b with nothing
    // behind. m_empty turns false even for an empty line, so the next one still starts on a new
    // row.
    if (!m_empty)
        m_pending += QLatin1Char('\n');
    m_pending += line;
    m_empty = false;
    // The 2000th waiting line flushes at once; before that the timer is started once and left
    // running.
    if (++m_pendingLines >= kFlushLines)
        flush();
    else if (!m_flushTimer->isActive())
        m_flushTimer->start();
}

void frmLog::appendText(const QString &text)
{
    m_pending += text;
    if (!text.isEmpty())
        m_empty = false;
    // Counted even when the text is empty, as flush does nothing at a count of 0.
    ++m_pendingLines;
    flush();
}

void frmLog::flush()
{
    m_flushTimer->stop();
    if (m_pendingLines == 0)
        return;
    // A cursor of its own, because inserting through the box's cursor would replace a selected
    // text.
    QTextCursor end(txtOutputs->document());
    end.movePosition(QTextCursor::End);
    end.insertText(m_pending);
    m_pending.clear();
    m_pendingLines = 0;
}

void frmLog::clearText()
{
    // Waiting lines are dropped too; otherwise they would turn up in the cleared box.
    m_flushTimer->stop();
    m_pending.clear();
    m_pendingLines = 0;
    txtOutputs->clear();
    m_empty = true;
}

QString frmLog::text() const
{
    if (m_empty)
        return QString();
    const_cast<frmLog *>(this)->flush();
    QString t = txtOutputs->toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void frmLog::mnuCopyAll_Click()
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    flush();
    // Line ends are a plain newline here, unlike the CR LF of text().
    clipboard->setText(m_empty ? QString() : txtOutputs->toPlainText());
}

void frmLog::mnuCopy_Click()
{
    flush();
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    // The selection comes with paragraph separators; the clipboard gets plain line ends.
    QString selected = txtOutputs->textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    selected.replace(QChar::LineSeparator, QLatin1Char('\n'));
    clipboard->setText(selected);
}

void frmLog::mnuFont_Click()
{
    const QFont current = txtOutputs->font();
    QFont initial(current.family());
    initial.setPointSizeF(current.pointSizeF());
    std::optional<QFont> chosen;
    try {
        if (fontChooser())
            chosen = fontChooser()(initial, this);
    } catch (...) {
        return;
    }
    if (!chosen)
        return;
    QFont font(chosen->family());
    // A font set in pixels reports a point size of -1; the current size is kept then.
    font.setPointSizeF(chosen->pointSizeF() > 0 ? chosen->pointSizeF() : current.pointSizeF());
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(false);
    font.setItalic(false);
    font.setStrikeOut(false);
    font.setUnderline(false);
    txtOutputs->setFont(font);
    QDir::setCurrent(platform::programFolder());
}

frmLog::FontChooser frmLog::setFontChooser(FontChooser chooser)
{
    FontChooser old = std::move(fontChooser());
    fontChooser() = std::move(chooser);
    return old;
}

double frmLog::LeftTwips() const
{
    // After moveTwips(1507, 3000) the pixel place is 100, 200 and this returns 1507, not 1500;
    // once the window stands elsewhere, the pixel place times 15 counts.
    if (m_twips && pos() == m_twipsPixel)
        return m_twips->x();
    return double(pos().x()) * kTwipsPerPixel;
}

double frmLog::TopTwips() const
{
    if (m_twips && pos() == m_twipsPixel)
        return m_twips->y();
    return double(pos().y()) * kTwipsPerPixel;
}

void frmLog::moveTwips(double left, double top)
{
    // Both places are stored before the move, since the move event it raises makes logMoved read
    // them.
    m_twips = QPointF(left, top);
    m_twipsPixel = QPoint(toPixels(left), toPixels(top));
    move(m_twipsPixel);
}

void frmLog::matchOuterWidth(int outerWidth)
{
    // What the frame adds is taken off: outer 515 with a frame of 473 around 465 leaves 515 - 8 =
    // 507, and never less than 1.
    const int inner = qMax(1, outerWidth - (frameGeometry().width() - width()));
    if (inner == width())
        return;
    // The size is fixed, so the limits move along with the width; the text box then reaches the
    // right edge again, 505 wide from x 2 in that example.
    setFixedWidth(inner);
    txtOutputs->resize(inner - txtOutputs->x(), txtOutputs->height());
}

void frmLog::unloadAtExit()
{
    // Set before close, which calls closeEvent; without it the window would only hide.
    m_unloading = true;
    close();
}

void frmLog::closeEvent(QCloseEvent *event)
{
    if (m_unloading) {
        event->accept();
        unsubclassForm(this);
        return;
    }
    // The user's close only hides the window, so its text survives.
    event->ignore();
    hide();
    if (frmMain *main = mainWindow())
        main->setMenuChecked(QStringLiteral("mnuLog"), false);
}

bool frmLog::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) {
        frmMain *main = mainWindow();
        if (main && main->menuChecked(QStringLiteral("mnuLog")))
            platform::setStaysOnTopInPlace(this, main->menuChecked(QStringLiteral("mnuOnTop")));
    }
    return QWidget::event(e);
}

bool frmLog::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == txtOutputs && e->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(e);
        // Other modifier bits, such as the keypad's, are masked out, and the rest must match
        // exactly: Ctrl+Shift+C copies the whole log, Ctrl+C the selection.
        const Qt::KeyboardModifiers shift =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        bool handled = false;
        if (key->key() == Qt::Key_F && shift == Qt::ControlModifier) {
            mnuFont_Click();
            handled = true;
        }
        if (key->key() == Qt::Key_C && shift == (Qt::ControlModifier | Qt::ShiftModifier)) {
            mnuCopyAll_Click();
            handled = true;
        }
        if (key->key() == Qt::Key_C && shift == Qt::ControlModifier) {
            mnuCopy_Click();
            handled = true;
        }
        if (handled)
            return true;
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace kv
