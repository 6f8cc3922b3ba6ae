// The terminal's macro front end: the running strip with its clock, running
// macro files and texts, the send-option presets, the file drops on the text
// controls and the progress display of sends. The interpreter reaches the
// window through the host defined here.
#include "terminal/frmTerm.h"

#include "app/basStartup.h"
#include "terminal/EditorWindowPort.h"
#include "terminal/TerminalWizards.h"
#include "macro/MacroFront.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"
#include "terminal/basKOVA.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

using namespace basStartup;

namespace {

// Light orange of a running macro or send (RGB 255, 192, 128).
const QColor kRunColour(255, 192, 128);

// Gives a widget a highlight colour, or with a null colour takes it off again. Both palette roles
// are set because a push button paints with Button and a plain widget such as the macro strip with
// Window, so one helper serves both. A null widget is ignored.
void setBackColour(QWidget* w, const QColor* colour)
{
    if (!w)
        return;
    if (colour) {
        // Starting from the widget's current palette keeps its other colours, such as the text
        // colour.
        QPalette p = w->palette();
        p.setColor(QPalette::Button, *colour);
        p.setColor(QPalette::Window, *colour);
        w->setPalette(p);
        // A plain widget does not paint its own background unless this is on, so the Window colour
        // alone would not show.
        w->setAutoFillBackground(true);
    } else {
        // A default-constructed palette sets no role itself, so the widget goes back to the
        // colours it inherits.
        w->setPalette(QPalette());
        w->setAutoFillBackground(false);
    }
}

// Accepts file drops on the text controls and hands them to the window.
class MacroDropFilter : public QObject {
public:
    // The window is the filter's parent and so owns it; one filter serves all the controls that
    // subMacroWire installs it on.
    explicit MacroDropFilter(frmTerm* w) : QObject(w), m_w(w) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        (void)watched;
        // Qt sends move events after the enter event, and both classes derive from QDropEvent, so
        // the cast holds for either. Accepting the moves too keeps the text control from refusing
        // the drag on its way to the drop.
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto* d = static_cast<QDropEvent*>(e);
            // Any URL is enough here; whether it names a local file is checked at the drop. A drag
            // without URLs, such as plain text, falls through to the control's own handling.
            if (d->mimeData() && d->mimeData()->hasUrls()) {
                d->acceptProposedAction();
                return true;
            }
        } else if (e->type() == QEvent::Drop) {
            auto* d = static_cast<QDropEvent*>(e);
            QStringList files;
            if (d->mimeData())
                for (const QUrl& u : d->mimeData()->urls())
                    if (u.isLocalFile())
                        files << u.toLocalFile();
            // A drop that holds no local file, for example only a web link, is left to the
            // control.
            if (!files.isEmpty()) {
                d->acceptProposedAction();
                // The drop event stays open until subDropFiles returns, so a send or macro started
                // by it runs inside this call.
                m_w->subDropFiles(files);
                return true;
            }
        }
        return false;
    }
private:
    frmTerm* m_w;
};

// The interpreter's calls into this window.
class TermMacroHost : public basJWMacro::MacroHost {
public:
    explicit TermMacroHost(frmTerm* w) : m_w(w) {}

    // Sets the clock to the interpreter's own start time, replacing the provisional one from
    // subMacroStripStart. The timer is stopped first and started again once StartMacro and the
    // labels agree. The run lock comes last and stays until runEnd.
    void runBegin(const QDateTime& start) override
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Qt keeps override cursors on a stack, so a push needs its own pop. The flag lets runEnd
        // pop only after a push made here.
        m_cursor = true;
        m_w->ui().tmrMacro->stop();
        m_w->StartMacro = start;
        m_w->ui().lblTime[4]->show();
        m_w->ui().lblTime[5]->show();
        m_w->ui().lblTime[6]->setText(start.toString(QStringLiteral("HH:mm:ss")));
        m_w->ui().lblTime[6]->show();
        m_w->ui().lblTime[7]->setText(basJWMacro::macroElapsedText(0));
        m_w->ui().lblTime[7]->show();
        m_w->ui().tmrMacro->start();
        if (m_w->ui().picTool.size() > 1 && m_w->ui().picTool[1])
            m_w->ui().picTool[1]->show();
        m_w->ui().txtTxData->clear();
        m_w->subSetRunLock(false);
    }
    // Undoes runBegin: clock off, menus back on, strip hidden, cursor restored. The run colour is
    // not touched here; the window's run methods clear it through subSetTxMode(-1).
    void runEnd() override
    {
        m_w->ui().prgMacro->hide();
        m_w->ui().tmrMacro->stop();
        m_w->subSetRunLock(true);
        if (m_w->ui().picTool.size() > 1 && m_w->ui().picTool[1])
            m_w->ui().picTool[1]->hide();
        if (m_cursor) {
            QApplication::restoreOverrideCursor();
            m_cursor = false;
        }
    }
    void showMacroFile(const QString& caption, const QString& toolTip) override
    {
        m_w->ui().lblMacro[0]->setText(QStringLiteral(" Execute macro -"));
        m_w->ui().lblMacro[1]->setToolTip(toolTip);
        m_w->ui().lblMacro[1]->setText(caption);
    }
    void progress(int maximum, int value, const QString& toolTip) override
    {
        // A QProgressBar with the range 0 to 0 shows a busy animation, so the maximum is at least
        // 1.
        m_w->ui().prgMacro->setMaximum(std::max(maximum, 1));
        // QProgressBar ignores a value outside its range, so an overshoot is cut to the maximum
        // instead. With maximum 0 and value 3, the bar gets maximum 1 and value 1 and shows full.
        m_w->ui().prgMacro->setValue(std::min(value, m_w->ui().prgMacro->maximum()));
        m_w->ui().prgMacro->setToolTip(toolTip);
        m_w->ui().prgMacro->show();
    }
    void clearInput() override { m_w->ui().txtTxData->clear(); }

    void sendRaw(const QString& text) override
    {
        // repaint draws at once, without waiting for the message loop, so the input box is up to
        // date before the send starts.
        m_w->ui().txtTxData->repaint();
        m_w->fncTx(text);
    }
    bool clickCommand(const QString& key) override
    {
        return m_w->ClickCommandMenu(key);
    }
    void capture() override
    {
        // The editor's stop button, shown disabled by its acquisition buttons,
        // is usable from the first capture of their macro on.
        if (EditorWindowPort* e = editorWindow(false))
            e->captureStarted();
        // single capture; the capture button returns when the capture ended
        m_w->ui().optMode[0]->setChecked(true);
        // setChecked emits no clicked signal, so the mode's click handler is called directly.
        m_w->subOptMode_Click(0);
        m_w->cmdBitmapReceive_Click();
    }
    // The send's own notice (a closed or lost link, an empty file) is held
    // back: the box that says why the run stopped says it, with the line.
    basJWMacro::FileSendEnd sendTextFile(const QString& path) override
    {
        // The hold must be on before the send starts; fileSendEnd collects the held text and
        // switches the hold off again.
        m_w->setHoldSendNotices(true);
        // -1 when the whole file went out
        const bool sent = m_w->fncSendTextFile(path, 2) != 0;
        return fileSendEnd(sent);
    }
    basJWMacro::FileSendEnd sendBinaryFile(const QString& path) override
    {
        m_w->setHoldSendNotices(true);
        const bool sent = m_w->fncSendBinary(path, 2) != 0;
        return fileSendEnd(sent);
    }
    // Keeps the notice of the latest file send until the next file send replaces it.
    QString sendNotice() override { return m_sendNotice; }
    void sendTextData(const QString& text) override
    {
        EditorWindowPort* e = editorWindow(true);
        // Without an editor window the send still goes out, only with no progress target.
        m_w->fncSendTextData(text, e ? e->sendProgress() : nullptr);
    }
    QString cameraSettingsText() override
    {
        EditorWindowPort* e = editorWindow(true);
        return e ? e->cameraSettingsText() : QString();
    }
    void saveCommands(const QString& path) override { m_w->subSaveCommands(path); }
    void showText(const QString& text) override
    {
        m_w->ShowBothViews(text);
    }
    void logOpen(const QString& path) override { m_w->fncLogOpen(path); }
    void saveImage(const QString& path, const QString& orElse) override
    {
        m_w->fncSaveDIB(path, 0, orElse);
    }
    void showOverlay(const QString& text) override
    {
        if (m_w->ui().optBitmap[2] && m_w->ui().optBitmap[2]->isChecked()) {
            // The viewer is the editor's preview: its view draws the rows.
            if (EditorWindowPort* e = editorWindow(false))
                e->showOverlayRows();
            // Returns even when there is no editor window, so the overlay text boxes stay
            // untouched while this viewer is chosen.
            return;
        }
        bool ok = false;
        // The tag of fraDIB holds the index of the chosen viewer's text box. An empty or
        // non-numeric tag, a negative or too large index, or an empty slot makes the call do
        // nothing; the range is tested before the slot is read.
        const int v = platform::Tag(m_w->ui().fraDIB).toInt(&ok);
        if (!ok || v < 0 || v >= static_cast<int>(m_w->ui().txtBitmap.size()) || !m_w->ui().txtBitmap[v])
            return;
        m_w->ui().txtBitmap[v]->setPlainText(text);
        // Setting the text moves no focus, so the lost-focus handler is called by hand, as if the
        // user had typed the text and left the box.
        m_w->txtBitmap_LostFocus(v);
    }
    bool linkOpen() override { return m_w->linkUp(); }
    void closeChannel(linkkind::LinkKind ch) override
    {
        // There is no default case: a new link kind needs a line here and in openChannel, or the
        // call does nothing for it.
        switch (ch) {
        case linkkind::TCPServer: m_w->fncTCPS_Close(); break;
        case linkkind::UDP: m_w->fncUDP_Close(); break;
        case linkkind::TCPClient: m_w->fncTCPC_Close(); break;
        case linkkind::USB: m_w->fncUSB_Close(); break;
        case linkkind::RS232C: m_w->fncRS232_Close(); break;
        }
    }
    void openChannel(linkkind::LinkKind ch) override
    {
        switch (ch) {
        case linkkind::TCPServer: m_w->fncTCPS_Open(); break;
        case linkkind::UDP: m_w->fncUDP_Open(); break;
        case linkkind::TCPClient: m_w->fncTCPC_Open(); break;
        case linkkind::USB: m_w->fncUSB_Open(); break;
        case linkkind::RS232C: m_w->fncRS232_Open(); break;
        }
    }
    QString autoBaud(const QString& settings) override
    {
        TerminalWizards* wizards = terminalWizards();
        // Without the wizards the settings come back unchanged, so the caller still has a usable
        // string.
        return wizards ? wizards->autoBaud(settings) : settings;
    }

private:
    // Common end of both file sends. The held notice is taken before the hold is released. A send
    // that did not go out reports the window's lastSendEnd as its reason.
    basJWMacro::FileSendEnd fileSendEnd(bool sent)
    {
        m_sendNotice = m_w->takeHeldSendNotice();
        m_w->setHoldSendNotices(false);
        return sent ? basJWMacro::FileSendEnd::Sent : m_w->lastSendEnd();
    }

    frmTerm* m_w;
    // True while a wait cursor pushed by runBegin is still to be popped.
    bool m_cursor = false;
    QString m_sendNotice;
};

} // namespace

// Locks or unlocks the parts of the window that must not be used during a run. The macro strip is
// not among them, so its Stop button stays usable. subDropFiles reads the enabled state of the
// Tools menu as a sign of this lock, so mnuTool has to stay in the list.
void frmTerm::subSetRunLock(bool enabled)
{
    for (QWidget* w : {picBitmap, static_cast<QWidget*>(imgCopylight), static_cast<QWidget*>(tlbCmd0)})
        if (w)
            w->setEnabled(enabled);
    // mnuSetup is the port menu.
    for (QMenu* m : {mnuTool, mnuBitmap, mnuHelp, mnuSetup})
        if (m)
            m->menuAction()->setEnabled(enabled);
    // value(2) gives a null pointer when there is no such entry, and the loop skips it.
    for (QAction* a : {mnuSendTextfile, mnuFileItem.value(2)})
        if (a)
            a->setEnabled(enabled);
}

// ---------------------------------------------------------------- controls

void frmTerm::subMacroControlsBuild()
{
    auto named = [](QObject* o, const QString& n) { o->setObjectName(n); };

    auto* strip = new QWidget(this);
    named(strip, "picTool1");
    // Hidden explicitly, so showing the window does not bring the strip up with it;
    // macroStripShown relies on this flag.
    strip->hide();
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(2, 1, 2, 1);
    cmdMacro = new QPushButton(strip);
    named(cmdMacro, "cmdMacro");
    cmdMacro->setText(QStringLiteral("Stop"));
    cmdMacro->setToolTip(QStringLiteral("Stop Macro"));
    row->addWidget(cmdMacro);
    for (int i = 0; i < 2; ++i) {
        lblMacro[i] = new QLabel(strip);
        named(lblMacro[i], QStringLiteral("lblMacro%1").arg(i));
        row->addWidget(lblMacro[i]);
    }
    lblMacro[0]->setText(QStringLiteral(" Execute macro -"));
    row->addStretch(1);

    // lblTime(0..3) belong to the transfer display; 4..7 to this strip.
    while (lblTime.size() < 4)
        lblTime.append(nullptr);
    // The loop fills missing places with null and the resize cuts extra ones, so the labels
    // appended below land exactly on 4 to 7. A list of 2 grows to 4, a list of 6 shrinks to 4.
    lblTime.resize(4);
    static const char* const kCaptions[4] = {"Progress ", "Start ", "", ""};
    for (int i = 4; i < 8; ++i) {
        auto* l = new QLabel(QString::fromLatin1(kCaptions[i - 4]), strip);
        named(l, QStringLiteral("lblTime%1").arg(i));
        l->hide();
        lblTime.append(l);
    }
    // The row order differs from the index order: "Start ", start time, "Progress ", bar, elapsed
    // time.
    row->addWidget(lblTime[5]);
    row->addWidget(lblTime[6]);
    row->addWidget(lblTime[4]);
    prgMacro = new QProgressBar(strip);
    named(prgMacro, "prgMacro");
    prgMacro->setTextVisible(false);
    prgMacro->hide();
    row->addWidget(prgMacro, 1);
    row->addWidget(lblTime[7]);
    m_macroStrip = strip;

    tmrMacro = new QTimer(this);
    named(tmrMacro, "tmrMacro");
    // Half a second between ticks. The elapsed time is worked out from StartMacro and not by
    // counting ticks, so late ticks lose nothing.
    tmrMacro->setInterval(500);
    connect(tmrMacro, &QTimer::timeout, this, [this] { tmrMacro_Timer(); });
    tmrMacroTMOUT = new QTimer(this);
    named(tmrMacroTMOUT, "tmrMacroTMOUT");
    // The handler stops this timer at its first timeout, so one start gives a single wait of 15
    // seconds.
    tmrMacroTMOUT->setInterval(15000);
    platform::SetTag(tmrMacroTMOUT, QStringLiteral("TimerMcTimeOut"));
    connect(tmrMacroTMOUT, &QTimer::timeout, this, [this] { tmrMacroTMOUT_Timer(); });

    // The label goes into picTransInfo if that panel already exists, otherwise straight onto the
    // window, so the panel has to be built first.
    lblProgress = new QLabel(picTransInfo ? picTransInfo : static_cast<QWidget*>(this));
    named(lblProgress, "lblProgress");
    lblProgress->hide();

    connect(cmdMacro, &QPushButton::clicked, this, [this] { cmdMacro_Click(); });
}

// Needs the strip from subMacroControlsBuild and the text controls to exist already. Controls that
// are null at this point are skipped and get no drop handling.
void frmTerm::subMacroWire()
{
    // the strip is picTool(1): the toolbar panel is element 0
    if (picTool.size() < 2)
        picTool.resize(2);
    if (!picTool[1])
        picTool[1] = m_macroStrip;

    auto* filter = new MacroDropFilter(this);
    QList<QWidget*> targets{txtTerm[0], txtTerm[1], txtHead[0], txtHead[1], txtTxData, txtRxData, rtfRxData};
    // Scrolling text controls receive their drag and drop events on the viewport, so the filter is
    // needed there as well as on the control.
    if (rtfRxData)
        targets << rtfRxData->viewport();
    if (txtRxData)
        targets << txtRxData->viewport();
    for (QWidget* t : targets) {
        if (!t)
            continue;
        t->setAcceptDrops(true);
        t->installEventFilter(filter);
    }
    if (auto* a = findChild<QAction*>(QStringLiteral("mnuExecMACRO")))
        connect(a, &QAction::triggered, this, [this] { mnuExecMACRO_Click(); });
    if (auto* a = findChild<QAction*>(QStringLiteral("mnuSendTextfile")))
        connect(a, &QAction::triggered, this, [this] { mnuSendTextfile_Click(); });
}

// Creates the host on first use and reuses it for later runs. The window keeps ownership; callers
// must not delete the pointer.
basJWMacro::MacroHost* frmTerm::macroHost()
{
    if (!m_macroHost)
        m_macroHost = std::make_shared<TermMacroHost>(this);
    return m_macroHost.get();
}

// ---------------------------------------------------------------- runs

bool frmTerm::macroStripShown() const
{
    // Shown, whether the window is (a hook macro runs while the terminal is hidden).
    return picTool.size() > 1 && picTool[1] && !picTool[1]->isHidden();
}

// Switches the running look. 0 changes nothing, 1 colours the receive button and the strip, and
// other values, such as -1 and -11, take the colour off. Repeating a call does no harm, which the
// nested run methods rely on.
void frmTerm::subSetTxMode(int mode)
{
    if (mode == 0)
        return;
    if (mode == 1) {
        setBackColour(cmdBitmapReceive, &kRunColour);
        setBackColour(m_macroStrip, &kRunColour);
        // Mode 1 also ticks both options, and the reset below does not untick them. A ticked
        // chkDelay makes subShowSendBytes2 pause on each call.
        chkDelay->setChecked(true);
        chkPacked->setChecked(true);
        return;
    }
    setBackColour(cmdBitmapReceive, nullptr);
    setBackColour(m_macroStrip, nullptr);
}

// Resets the strip for a new run but neither shows it nor starts the timer; the callers do both.
// It empties lblMacro[1], so a caller that wants a name there must set it afterwards, as
// subRunMacroFile does.
void frmTerm::subMacroStripStart(const QString& caption, const QString& path, const QString& toolTip)
{
    (void)path;
    tmrMacro->stop();
    StartMacro = QDateTime::currentDateTime();
    lblTime[4]->show();
    lblTime[5]->show();
    lblTime[6]->setText(StartMacro.toString(QStringLiteral("HH:mm:ss")));
    lblTime[7]->setText(basJWMacro::macroElapsedText(0));
    lblTime[7]->show();
    lblMacro[1]->setText(QString());
    lblMacro[1]->setToolTip(QString());
    txtTxData->clear();
    lblMacro[0]->setText(caption);
    lblMacro[1]->setToolTip(toolTip);
}

// Repeats part of runEnd on purpose or by effect without harm: stopping a stopped timer and hiding
// a hidden strip do nothing.
void frmTerm::subMacroStripEnd()
{
    tmrMacro->stop();
    if (picBitmap)
        picBitmap->setEnabled(true);
    if (picTool.size() > 1 && picTool[1])
        picTool[1]->hide();
}

// Runs one macro file from start to finish, with strip, colour and lock around it. A path that is
// not a file is still passed on; the check here only feeds the displayed short name.
void frmTerm::subRunMacroFile(const QString& path)
{
    const bool exists = QFileInfo(path).isFile();
    const QString display = basJWMacro::macroShortPath(path, exists, programFolder());
    subMacroStripStart(QStringLiteral(" Execute macro -"), path, path);
    lblMacro[1]->setText(display);
    if (picTool.size() > 1 && picTool[1])
        picTool[1]->show();
    if (picBitmap)
        picBitmap->setEnabled(false);
    tmrMacro->start();
    subSetTxMode(1);
    {
        // The host is bound just for this block, so the binding ends before the colour and the
        // strip are taken away.
        basJWMacro::ScopedMacroHost bound(macroHost());
        basJWMacro::subMacroInterpretFile(path);
    }
    subSetTxMode(-1);
    subMacroStripEnd();
}

// Runs macro text instead of a file. It locks the controls itself and sets no run colour; the
// controls are released last, after the strip is gone.
void frmTerm::subMacroDataExec(const QString& szMacroData)
{
    subMacroStripStart(QStringLiteral(" Execute macro data"), QString(), QString());
    subLockControls();
    if (picTool.size() > 1 && picTool[1])
        picTool[1]->show();
    if (picBitmap)
        picBitmap->setEnabled(false);
    tmrMacro->start();
    {
        basJWMacro::ScopedMacroHost bound(macroHost());
        basJWMacro::subMacroInterpret(szMacroData);
    }
    subMacroStripEnd();
    subUnlockControls(0);
}

// With a path it runs that file without checking it first. With an empty path it asks until an
// existing file is chosen or the dialog is cancelled, and only then selects mode 0.
void frmTerm::subExecMacroFile(const QString& pathIn)
{
    QString path = pathIn;
    lblMacro[0]->setText(QStringLiteral(" Execute macro -"));
    if (path.isEmpty()) {
        const QString filter = QStringLiteral("Mcro-file (*.prm);;wild (*.*);;Hex-file (*.hex)");
        for (;;) {
            path = platform::prompts().openFile(this, QStringLiteral("Exec Macro File"), QString(), filter);
            if (path.isEmpty())
                return; // cancelled
            if (QFileInfo(path).isFile())
                break;
            platform::MsgBox(path + QStringLiteral(" Cannot find file"), platform::vbExclamation);
        }
        optMode[0]->setChecked(true);
        subOptMode_Click(0);
    }
    subSetTxMode(1);
    subRunMacroFile(path);
    subSetTxMode(-1);
    // If both fields are visible, the second call wins and the focus ends on txtTxDummy.
    if (txtTxData && txtTxData->isVisible())
        txtTxData->setFocus();
    if (txtTxDummy && txtTxDummy->isVisible())
        txtTxDummy->setFocus();
}

void frmTerm::mnuExecMACRO_Click()
{
    // No new run while a reply is being collected, a macro is running (-1) or a transfer is under
    // way.
    if (gCollectReply() != 0 || basJWMacro::state().running == -1 || transferRunning())
        return;
    subSetTxMode(1);
    subExecMacroFile(QString());
    // Needed here too, because a cancelled file dialog leaves subExecMacroFile before its own
    // reset.
    subSetTxMode(-1);
}

// Stops whatever is active: a send or capture is cancelled and the running flag left alone here;
// otherwise the flag is cleared to ask the interpreter to stop. The run's clean-up is left to the
// method that started it.
void frmTerm::cmdMacro_Click()
{
    // Cancel of the running send or capture, called itself: a macro's capture
    // and text send show Cancel disabled, and a disabled button takes no click.
    // A send is cancelled also in the pass of the message loop before its
    // Cancel shows.
    if ((cmdCancelSend && !cmdCancelSend->isHidden()) || sendRunning() != SendRunning::None)
        cmdCancelSend_Click();
    else
        basJWMacro::state().running = 0;
    setBackColour(cmdBitmapReceive, nullptr);
}

void frmTerm::tmrMacro_Timer()
{
    lblTime[7]->setText(basJWMacro::macroElapsedText(StartMacro.msecsTo(QDateTime::currentDateTime())));
}

void frmTerm::tmrMacroTMOUT_Timer()
{
    tmrMacroTMOUT->stop();
}

// ---------------------------------------------------------------- drops and sends

void frmTerm::subDropFiles(const QStringList& files)
{
    // Nothing while a send or a capture runs (one started by a key takes no
    // UI lock), nor while a running operation holds the lock (Tools menu off).
    if (transferRunning())
        return;
    if (!mnuTool->menuAction()->isEnabled())
        return;
    if (files.isEmpty())
        return;
    // Just the first file counts; of three dropped together, the other two are ignored.
    const QString file = files.first();
    // Mode 0 is selected before the kind of file is known, so macros and sends both start from it.
    optMode[0]->setChecked(true);
    subOptMode_Click(0);

    const basJWMacro::DropAction action = basJWMacro::dropActionFor(file);
    if (action == basJWMacro::DropAction::RunMacro) {
        subSetTxMode(1);
        subRunMacroFile(file);
        subSetTxMode(-1);
    } else {
        auto* asciiPane = findChild<QWidget*>(QStringLiteral("picAsciiText"));
        // The panes stay disabled until the send returns, since the message loop runs during it
        // and would otherwise let the user start something else.
        subLockControls();
        if (picBitmap)
            picBitmap->setEnabled(false);
        if (asciiPane)
            asciiPane->setEnabled(false);
        if (action == basJWMacro::DropAction::SendText)
            fncSendTextFile(file, 2);
        else
            fncSendBinary(file, 2);
        // -11 takes the same branch as -1 and clears the run colour.
        subSetTxMode(-11);
        if (picBitmap)
            picBitmap->setEnabled(true);
        if (asciiPane)
            asciiPane->setEnabled(true);
        subUnlockControls(-1);
    }
    if (txtTxData && txtTxData->isEnabled() && txtTxData->isVisible())
        txtTxData->setFocus();
    if (txtTxDummy && txtTxDummy->isVisible())
        txtTxDummy->setFocus();
}

// Puts the same lock around the send command as a dropped file gets, and releases it when the
// command returns, whatever its outcome.
void frmTerm::mnuSendTextfile_Click()
{
    if (transferRunning())
        return;
    auto* asciiPane = findChild<QWidget*>(QStringLiteral("picAsciiText"));
    subLockControls();
    if (picBitmap)
        picBitmap->setEnabled(false);
    if (asciiPane)
        asciiPane->setEnabled(false);
    ClickCommandMenu(QStringLiteral("$$Send File$$"));
    if (picBitmap)
        picBitmap->setEnabled(true);
    if (asciiPane)
        asciiPane->setEnabled(true);
    subUnlockControls(-1);
    if (txtTxData && txtTxData->isVisible())
        txtTxData->setFocus();
    if (txtTxDummy && txtTxDummy->isVisible())
        txtTxDummy->setFocus();
}

// Called during a send with the bytes sent so far and the total. It lets the message loop run
// first, so clicks and repaints get through; the window's state can therefore change inside this
// call.
void frmTerm::subShowSendBytes2(int32_t TxSize, int32_t TxMax)
{
    platform::doEvents();
    if (chkDelay->isChecked())
        platform::sleepMs(1);
    if (prgRxImage) {
        // Without a valid start time the elapsed time counts as 0.
        const qint64 elapsed = m_vStartTx.isValid() ? m_vStartTx.msecsTo(QDateTime::currentDateTime()) : 0;
        const basJWMacro::SendProgressStep step =
            basJWMacro::sendProgressStep(TxSize, TxMax, prgRxImage->value(), elapsed);
        // sendProgressStep compares the new count with the bar's present value and decides whether
        // a redraw is due; otherwise the texts stay as they are.
        if (step.update) {
            if (lblSize[0])
                lblSize[0]->setText(step.bytesText);
            if (lblTime.size() > 1 && lblTime[1])
                lblTime[1]->setText(step.elapsedText);
            if (prgRxImage->maximum() != TxMax)
                prgRxImage->setMaximum(std::max(TxMax, 1));
            // Cut to the maximum, because QProgressBar ignores larger values: 1200 of 1000 shows
            // as 1000.
            prgRxImage->setValue(std::min(TxSize, prgRxImage->maximum()));
            // The last step is drawn at once, so the full bar is seen even if the display is taken
            // down straight after.
            if (TxSize == TxMax)
                prgRxImage->repaint();
            prgRxImage->setToolTip(step.toolTip);
            if (lblTime.size() > 3 && lblTime[3])
                lblTime[3]->show();
            lblProgress->setText(step.progressText);
        }
    }
    // isVisible is true only if the bar's parents are shown as well. The label and panel follow
    // it, so they disappear together with the bar.
    const bool shown = prgRxImage && prgRxImage->isVisible();
    lblProgress->setVisible(shown);
    if (picTransInfo)
        picTransInfo->setVisible(shown);
}
