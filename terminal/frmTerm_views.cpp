// The two receive views (plain and rich), the input line with its history and
// modes, the routing of keys typed in the window, escape trimming and
// "Clear Text". The text rules themselves live in terminal/RxView.
#include "terminal/frmTerm.h"

#include "app/basStartup.h"
#include "link/CommandFrame.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "terminal/KeyTable.h"
#include "terminal/RxView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

using namespace basStartup;

// ---------------------------------------------------------------- controls

void frmTerm::buildTextControls()
{
    // This method only creates the controls and menu actions. Their signals are connected in
    // subWireTextControls, which uses them and so has to run later.
    auto named = [](QObject* o, const QString& n) { o->setObjectName(n); };

    picHeader = new QFrame(this);
    named(picHeader, "picHeader");
    picTerminater = new QFrame(this);
    named(picTerminater, "picTerminater");
    picChar = new QFrame(this);
    named(picChar, "picChar");
    // Holds one byte as two hex digits, hence the length limit; eventFilter puts typed keys
    // through the hex filter.
    txtChar = new QLineEdit(QStringLiteral("03"), picChar);
    named(txtChar, "txtChar");
    txtChar->setMaxLength(2);
    static const char* const kCharCaptions[4] = {"Send", "NAK", "ACK", "CAN"};
    for (int i = 0; i < 4; ++i) {
        cmdChar[i] = new QPushButton(QString::fromLatin1(kCharCaptions[i]), picChar);
        named(cmdChar[i], QStringLiteral("cmdChar%1").arg(i));
    }
    cmdTrim = new QPushButton(picChar);
    named(cmdTrim, "cmdTrim");
    cmdTxASCII = new QPushButton(QStringLiteral("ASCII"), picChar);
    named(cmdTxASCII, "cmdTxASCII");
    // The tag is the input mode: "0" sends the line as text, "1" as hex bytes. txtTxData_Send and
    // keyPressInput read it.
    platform::SetTag(cmdTxASCII, "0");
    chkErrStop = new QCheckBox(QStringLiteral("RxErr Stop"), this);
    named(chkErrStop, "chkErrStop");

    mnuEditHead = new QMenu(QStringLiteral("Header"), this);
    named(mnuEditHead, "mnuEditHead");
    // Entries follow the order of the presets, because each action later passes its position as
    // the index.
    for (const auto& p : cmdframe::headerPresets())
        mnuEditHeadItem.append(mnuEditHead->addAction(QString::fromLatin1(p.caption)));
    mnuEditTerm = new QMenu(QStringLiteral("Termnator"), this);
    named(mnuEditTerm, "mnuEditTerm");
    for (const auto& p : cmdframe::terminatorPresets())
        mnuEditTermItem.append(mnuEditTerm->addAction(QString::fromLatin1(p.caption)));

    auto* fraTerminal = new QGroupBox(QStringLiteral("Terminal Mode"), this);
    named(fraTerminal, "fraTerminal");
    // Alt+S opens the Setup menu, Alt+L is the capture mode Single.
    optTerminal[0] = new QRadioButton(QStringLiteral("Sil&ent"), fraTerminal);
    named(optTerminal[0], "optTerminal0");
    optTerminal[1] = new QRadioButton(QStringLiteral("&Normal"), fraTerminal);
    named(optTerminal[1], "optTerminal1");
    optTerminal[0]->setChecked(true);

    // A hidden twin of the list in cboTxData. Both get the same insertions and removals, so one
    // index fits both.
    cboHistory = new QComboBox(this);
    named(cboHistory, "cboHistory");
    cboHistory->setEditable(true);
    cboHistory->hide();
    // While this read-only box is shown it takes the focus in place of the input line, and keys
    // typed there enter no text.
    txtTxDummy = new QLineEdit(this);
    named(txtTxDummy, "txtTxDummy");
    txtTxDummy->setReadOnly(true);
    txtTxDummy->hide();

    // View menu entries: 0 and 2 are separators.
    mnuViewItem.resize(4);
    mnuViewItem[1] = new QAction(QStringLiteral("&Font"), this);
    mnuViewItem[1]->setObjectName("mnuViewItem1");
    mnuViewItem[3] = new QAction(QStringLiteral("Show &Control Code"), this);
    mnuViewItem[3]->setObjectName("mnuViewItem3");
    mnuViewItem[3]->setCheckable(true);
    mnuClearLog = new QAction(QStringLiteral("&Clear Text"), this);
    mnuClearLog->setObjectName("mnuClearLog");
    mnuLogFile = new QAction(QStringLiteral("&Log..."), this);
    mnuLogFile->setObjectName("mnuLogFile");
    mnuLogFile->setCheckable(true);
    platform::SetTag(mnuLogFile, "$$LogSave$$");

    tmrRx = new QTimer(this);
    tmrRx->setObjectName("tmrRx");
    tmrRx->setInterval(150);
    tmrRx->setSingleShot(true);
}

// The View menu, after the File menu: "&Clear Text", "&Font", "Show &Control
// Code", and the zoom menu of the image viewers, hidden in it and used as a
// pop-up.
void frmTerm::subViewMenuBuild()
{
    // A second call changes nothing, so the menu enters the bar once.
    if (mnuView)
        return;
    mnuView = new QMenu(QStringLiteral("&View"), this);
    mnuView->setObjectName("mnuView");
    mnuView->addAction(mnuClearLog);
    mnuViewItem[0] = mnuView->addSeparator();
    mnuViewItem[0]->setObjectName("mnuViewItem0");
    mnuView->addAction(mnuViewItem[1]);
    mnuViewItem[2] = mnuView->addSeparator();
    mnuViewItem[2]->setObjectName("mnuViewItem2");
    mnuView->addAction(mnuViewItem[3]);
    if (mnuZoom) {
        mnuView->addMenu(mnuZoom);
        mnuZoom->menuAction()->setVisible(false);
    }
    QMenuBar* bar = menuBar();
    const QList<QAction*> menus = bar->actions();
    // The menu goes before whatever follows File: with File at 0 of three menus, before number 1.
    // If File is missing or last, the null action makes insertMenu append it at the end.
    const qsizetype file = mnuFile ? menus.indexOf(mnuFile->menuAction()) : -1;
    bar->insertMenu(file >= 0 && file + 1 < menus.size() ? menus.at(file + 1) : nullptr, mnuView);
}

void frmTerm::subWireTextControls()
{
    // Each box takes one byte as two hex digits. Its own context menu is off because eventFilter
    // opens the preset menus there on a right click.
    for (int i = 0; i < 2; ++i) {
        for (QLineEdit* box : {txtHead[i], txtTerm[i]}) {
            box->setMaxLength(2);
            box->setContextMenuPolicy(Qt::NoContextMenu);
        }
        txtHead[i]->setToolTip(QStringLiteral("Header Character"));
        txtTerm[i]->setToolTip(QStringLiteral("Terminator Character"));
    }

    // The list position is the character code, written as two capital hex digits: entry 13 puts
    // "0D" in the box.
    connect(cboChar, &QComboBox::activated, this,
            [this](int index) { txtChar->setText(QStringLiteral("%1").arg(index, 2, 16, QLatin1Char('0')).toUpper()); });
    for (int i = 0; i < 4; ++i)
        connect(cmdChar[i], &QPushButton::clicked, this, [this, i] { cmdChar_Click(i); });
    connect(chkACK, &QCheckBox::toggled, this, [](bool on) { gAckProtocol = on ? 1 : 0; });
    for (int i = 0; i < mnuEditHeadItem.size(); ++i)
        connect(mnuEditHeadItem[i], &QAction::triggered, this, [this, i] { mnuEditHeadItem_Click(i); });
    for (int i = 0; i < mnuEditTermItem.size(); ++i)
        connect(mnuEditTermItem[i], &QAction::triggered, this, [this, i] { mnuEditTermItem_Click(i); });

    // The history list is kept by this code only.
    cboTxData->setInsertPolicy(QComboBox::NoInsert);
    // Puts the chosen entry into the input line without sending it; a disabled input line is left
    // alone.
    connect(cboTxData, &QComboBox::activated, this, [this](int index) {
        if (txtTxData->isEnabled() && index >= 0)
            txtTxData->setText(cboTxData->itemText(index));
        cboTxData->setCurrentIndex(-1); // the drop-down button shows no entry
    });
    connect(cmdTxASCII, &QPushButton::clicked, this, [this] { cmdTxASCII_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(optTerminal[i], &QRadioButton::clicked, this, [this, i] { optTerminal_Click(i); });
    connect(cmdTrim, &QPushButton::clicked, this, [this] { cmdTrim_Click(); });
    connect(mnuViewItem[1], &QAction::triggered, this, [this] { SubSelectFont(); });
    connect(mnuViewItem[3], &QAction::triggered, this, [this] { SubShowControlCode(); });
    connect(mnuClearLog, &QAction::triggered, this, [this] { mnuClearLog_Click(); });
    connect(tmrRx, &QTimer::timeout, tmrRx, &QTimer::stop);
    // Needs the actions made in buildTextControls, and takes in mnuZoom only if that exists by
    // now.
    subViewMenuBuild();

    txtRxData->setReadOnly(true);
    txtRxData->setLineWrapMode(QPlainTextEdit::NoWrap);
    // With undo on, the document would keep every append and every trimmed front in its history.
    txtRxData->setUndoRedoEnabled(false);
    rtfRxData->setReadOnly(true);
    rtfRxData->setAcceptRichText(false);
    rtfRxData->setUndoRedoEnabled(false);
    // Read-only, yet the caret keys move and select in them, Ctrl+Home and
    // Ctrl+End included.
    for (QWidget* view : {static_cast<QWidget*>(txtRxData), static_cast<QWidget*>(rtfRxData)}) {
        // Set after setReadOnly, which itself replaces the interaction flags and would take the
        // keyboard selection away again.
        const Qt::TextInteractionFlags flags = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(view))
            plain->setTextInteractionFlags(flags);
        else
            static_cast<QTextEdit*>(view)->setTextInteractionFlags(flags);
    }
    QFont viewFont(QStringLiteral("Terminal"));
    viewFont.setPointSizeF(13.5);
    txtRxData->setFont(viewFont);
    rtfRxData->setFont(viewFont);
    // On a Japanese system the input line keeps the font it already has.
    if (QLocale::system().language() != QLocale::Japanese) {
        QFont inputFont(QStringLiteral("FixedSys"));
        inputFont.setPointSizeF(13.5);
        txtTxData->setFont(inputFont);
    }

    // State at load: both views and the input line empty, plain view in front.
    txtRxData->clear();
    rtfRxData->clear();
    rtfRxData->hide();
    txtRxData->show();
    txtTxData->clear();
    txtTxDummy->clear();
    cboHistory->clear();

    // The window sees every key before the control that has the focus; focus
    // and mouse events of the framing boxes pass the same filter.
    qApp->installEventFilter(this);
}

// ---------------------------------------------------------------- views

void frmTerm::ShowBothViews(const QString& Data)
{
    // Both views are filled even though one is hidden, so SubShowControlCode only has to swap
    // them. ShowTxtData alone writes the log, so the data is logged once.
    ShowRtfData(rtfRxData, Data);
    ShowTxtData(txtRxData, Data);
}

void frmTerm::ShowTxtData(QPlainTextEdit* Term, const QString& Data)
{
    if (!Term)
        return;
    QTextDocument* doc = Term->document();
    // Only the end of a long burst can stay in the view; the log takes all of it.
    const QString text = rxview::plainText(rxview::viewTail(Data, rxview::kTrimAt));
    // boundedAppend divides what has to go: fromOld characters off the front of the document and
    // fromNew off the head of the new text.
    const rxview::Trim trim =
        rxview::boundedAppend(rxview::windowsLength(doc), text.size(), rxview::kTrimAt, rxview::TrimStep::BeforeAppend);
    QTextCursor c(doc);
    c.beginEditBlock();
    rxview::dropFront(doc, int(trim.fromOld));
    c.movePosition(QTextCursor::End);
    // The head is cut while CR LF still counts as two characters, as in the text.size() given to
    // boundedAppend. Converting first would make fromNew cut too much.
    c.insertText(rxview::dropHead(text, trim.fromNew).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    c.endEditBlock();
    c.movePosition(QTextCursor::End);
    // Moving the cursor to the end scrolls the view to the newest text and drops a selection made
    // in it.
    Term->setTextCursor(c);
    // -1 means no log is open. text covers only the tail of long data, so such data is converted
    // again in full; shorter data uses the text at hand.
    if (gLogFileNo != -1)
        ShowTxtLog(Data.size() > rxview::kTrimAt ? rxview::plainText(Data) : text);
}

// Like ShowTxtData, but the data comes as runs that are inserted in red or black, and nothing is
// logged.
void frmTerm::ShowRtfData(QTextEdit* Term, const QString& Data)
{
    if (!Term)
        return;
    QTextDocument* doc = Term->document();
    std::vector<rxview::Run> runs = rxview::richRuns(rxview::viewTail(Data, rxview::kTrimAt));
    // The trim applies to the append as a whole, so the length is summed over all runs first.
    qsizetype added = 0;
    for (const rxview::Run& r : runs)
        added += r.text.size();
    const rxview::Trim trim =
        rxview::boundedAppend(rxview::windowsLength(doc), added, rxview::kTrimAt, rxview::TrimStep::BeforeAppend);
    QTextCharFormat black;
    black.setForeground(QColor(0, 0, 0));
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    // One edit block per append: the document lays out once.
    QTextCursor c(doc);
    c.beginEditBlock();
    rxview::dropFront(doc, int(trim.fromOld));
    c.movePosition(QTextCursor::End);
    // The cut can span several runs. With runs of 10, 5 and 20 characters and skip = 12, the first
    // is left out, dropHead is asked for 2 from the second, and the third goes in whole.
    qsizetype skip = trim.fromNew;
    for (rxview::Run& r : runs) {
        if (skip >= r.text.size()) {
            skip -= r.text.size();
            continue;
        }
        if (skip > 0) {
            r.text = rxview::dropHead(r.text, skip);
            skip = 0;
        }
        c.insertText(r.text.replace(QLatin1String("\r\n"), QLatin1String("\n")), r.red ? red : black);
    }
    c.endEditBlock();
    c.movePosition(QTextCursor::End);
    Term->setTextCursor(c);
}

void frmTerm::SubShowControlCode()
{
    // The choice goes by which view is hidden, not by the menu mark, which Qt has already flipped
    // when the action arrives. The mark is then set to match. isHidden also gives the right answer
    // before the window is on screen.
    const bool richShown = !rtfRxData->isHidden();
    if (richShown) {
        rtfRxData->hide();
        txtRxData->show();
        txtRxData->raise();
        mnuViewItem[3]->setChecked(false);
        // Text may have been added while this view was hidden, so it is moved to the end to show
        // the newest.
        QTextCursor c = txtRxData->textCursor();
        c.movePosition(QTextCursor::End);
        txtRxData->setTextCursor(c);
    } else {
        txtRxData->hide();
        rtfRxData->show();
        rtfRxData->raise();
        mnuViewItem[3]->setChecked(true);
        QTextCursor c = rtfRxData->textCursor();
        c.movePosition(QTextCursor::End);
        rtfRxData->setTextCursor(c);
    }
    // The view just raised would cover the controls lying over it, so they are raised again, and
    // the list last if it is shown.
    picHeader->raise();
    picTerminater->raise();
    cboTxData->raise();
    txtTxData->raise();
    if (lvwRxData && !lvwRxData->isHidden())
        lvwRxData->raise();
}

void frmTerm::cmdTrim_Click()
{
    // Each view is trimmed from its own text, as the two hold different renderings of the same
    // data.
    txtRxData->setPlainText(rxview::trimEscapes(txtRxData->toPlainText()));
    QTextCursor c = txtRxData->textCursor();
    c.movePosition(QTextCursor::End);
    txtRxData->setTextCursor(c);
    // The text goes back in plain, so the red and black of the separate runs are lost for what is
    // already shown.
    rtfRxData->setPlainText(rxview::trimEscapes(rtfRxData->toPlainText()));
    QTextCursor r = rtfRxData->textCursor();
    r.movePosition(QTextCursor::End);
    rtfRxData->setTextCursor(r);
}

// Empties both views, the input line and, where they exist, the extra text box and the list. The
// history of sent lines stays.
void frmTerm::mnuClearLog_Click()
{
    setFocus();
    if (txtSubData) {
        txtSubData->hide();
        txtSubData->clear();
    }
    txtRxData->clear();
    rtfRxData->clear();
    txtTxData->clear();
    if (lvwRxData)
        lvwRxData->clear();
    subSetLogButtons(QStringLiteral("$$LogClear$$"), 41);
}

// ---------------------------------------------------------------- input line

bool frmTerm::txtTxData_Send()
{
    // When gCollectReply() answers 1, the line is cleared and nothing is sent or added to the
    // history. The result of this method tells keyPressInput whether the Enter key is used up.
    if (gCollectReply() == 1) {
        txtTxData->clear();
        return true;
    }
    const QString text = txtTxData->text();
    // Enter on an empty line counts as handled and sends nothing.
    if (text.isEmpty())
        return true;

    QStringList entries;
    for (int i = 0; i < cboTxData->count(); ++i)
        entries << cboTxData->itemText(i);
    // An index below 0 means there is nothing to remove. The same position goes from both lists,
    // otherwise keyPressInput would mark the wrong entry.
    const int drop = rxview::historyRemoveIndex(entries, text);
    if (drop >= 0) {
        cboTxData->removeItem(drop);
        cboHistory->removeItem(drop);
    }
    cboTxData->insertItem(0, text);
    // Inserting into an empty combo box makes the new entry current, so the selection is taken off
    // again.
    cboTxData->setCurrentIndex(-1);
    cboHistory->insertItem(0, text);
    txtTxData->clear();

    if (platform::Tag(cmdTxASCII) != QLatin1String("1")) {
        fncTxCmd(text);
        return true;
    }
    const cmdframe::HexInput hex = cmdframe::parseHexInput(text);
    // Hex digits come in pairs, so an odd count sends nothing. The text is in the history by then
    // and can be fetched back from there.
    if (hex.oddLength)
        return false;
    // Asked once before the loop, so a notice stops the whole line and not each single byte.
    if (subLinkClosedNotice())
        return true;
    for (char b : hex.bytes)
        fncTxChar(QByteArray(1, b));
    return true;
}

void frmTerm::cmdTxASCII_Click()
{
    // The button shows the mode in force: "HEX" goes with tag "1". Each click switches to the
    // other.
    if (platform::Tag(cmdTxASCII) == QLatin1String("1")) {
        platform::SetTag(cmdTxASCII, "0");
        cmdTxASCII->setText(QStringLiteral("ASCII"));
    } else {
        platform::SetTag(cmdTxASCII, "1");
        cmdTxASCII->setText(QStringLiteral("HEX"));
    }
    // What was typed under the old mode is dropped, since text typed freely did not pass the hex
    // key filter.
    txtTxData->clear();
    txtTxData->setFocus();
    // The input lock holds: the focus ends on the lock box while it shows.
    if (txtTxDummy->isVisible())
        txtTxDummy->setFocus();
}

void frmTerm::optTerminal_Click(int index)
{
    // Only the bold caption is handled here; the radio buttons keep the choice themselves.
    for (int i = 0; i < 2; ++i) {
        QFont f = optTerminal[i]->font();
        f.setBold(i == index);
        optTerminal[i]->setFont(f);
    }
}

void frmTerm::subFocusInput()
{
    // The caret goes to the end without selecting, so the next key adds to the text and does not
    // replace it.
    txtTxData->end(false);
    if (txtTxData->isVisible() && txtTxData->isEnabled())
        txtTxData->setFocus();
    // Comes last so that the lock box wins when both are visible.
    if (txtTxDummy->isVisible())
        txtTxDummy->setFocus();
}

// ---------------------------------------------------------------- keys

namespace {

// The character code a key press stands for, 0 for keys without one.
int keyAscii(const QKeyEvent* e)
{
    return keytable::keyAscii(e->key(), e->text());
}

// The rich view is a QTextEdit and does not count. A character typed there is put into the input
// line by keyPressWindow, while the plain view leaves that to keyPressView.
bool isTextBox(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

} // namespace

// The first stage for each key in the window. True uses the key up; false passes it on to the
// rules of the focused control in eventFilter.
bool frmTerm::keyPressWindow(QWidget* target, QKeyEvent* e)
{
    const int k = keyAscii(e);
    if (k == 0)
        return false;
    // While a macro runs, keys are collected for it and still go on to the control. Esc (27) and
    // Enter (13) are taken at any time, others only while the input line is empty.
    if (basJWMacro::state().running == -1) {
        if (k == 27 || k == 13 || txtTxData->text().isEmpty()) {
            basJWMacro::state().keys += QChar(k);
            return false;
        }
        return true; // discarded while the input line holds text
    }
    if (!txtTxData->isEnabled())
        return false;
    // Code 127 is used up whatever control has the focus, text boxes included, as this comes
    // before the test for them.
    if (k == 127)
        return true;
    // The history drop-down is no text box: a character typed on it goes
    // into the input line like one typed on any other control.
    if (isTextBox(target))
        return false;
    bool consumed = false;
    // Enter sends only if there is text; on an empty line it goes on to the focused control, for
    // example a button.
    if (k == 13 && !txtTxData->text().isEmpty()) {
        txtTxData_Send();
        consumed = true;
    } else if (k >= 32 && k <= 125) {
        txtTxData->setText(txtTxData->text() + QChar(k));
        consumed = true;
    }
    // The focus moves to the input line even for a key not used here, such as Esc, so typing
    // continues there.
    subFocusInput();
    return consumed;
}

bool frmTerm::keyPressInput(QKeyEvent* e)
{
    // Only Shift, Ctrl and Alt are kept. Other bits, such as the keypad flag that arrow keys can
    // carry, would make the comparison with NoModifier fail.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && mods == Qt::NoModifier) {
        if (cboTxData->count() > 0) {
            // Up and Down open the history at the entry equal to the current text. Without a match
            // i is -1, so the first entry becomes current but is not marked.
            const int i = cboHistory->findText(txtTxData->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            cboTxData->setFocus();
            cboTxData->view()->setCurrentIndex(cboTxData->model()->index(qMax(i, 0), 0));
            if (i < 0)
                cboTxData->view()->clearSelection();
            cboTxData->showPopup();
        }
        // The arrows are used up even with an empty history.
        return true;
    }
    if (e->key() == Qt::Key_A && mods == Qt::ControlModifier) {
        txtTxData->selectAll();
        return true;
    }
    const int k = keyAscii(e);
    if (k == 13)
        return txtTxData_Send();
    if (k != 0 && platform::Tag(cmdTxASCII) == QLatin1String("1")) {
        // The filter gives 0 for a key to refuse, the same code for one that may pass, or another
        // code to insert in its place. The box handles a passed key itself.
        const int f = cmdframe::filterHexKey(k);
        if (f == 0)
            return true;
        if (f != k) {
            txtTxData->insert(QString(QChar(f)));
            return true;
        }
    }
    return false;
}

// Handles the Ctrl keys and Backspace in a receive view; true means the key is used up. One of
// plain and rich is null, depending on the view given.
bool frmTerm::keyDownView(QWidget* view, QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    auto* plain = qobject_cast<QPlainTextEdit*>(view);
    auto* rich = qobject_cast<QTextEdit*>(view);
    if (mods == Qt::ControlModifier) {
        switch (e->key()) {
        case Qt::Key_A:
            plain ? plain->selectAll() : rich->selectAll();
            return true;
        case Qt::Key_C:
        case Qt::Key_X: {
            // Copy only: the views never lose text by a key.
            const QString sel = plain ? plain->textCursor().selectedText() : rich->textCursor().selectedText();
            // selectedText parts lines with U+2029, which becomes CR LF for the clipboard. Without
            // a selection, the clipboard keeps what it has.
            if (!sel.isEmpty())
                QApplication::clipboard()->setText(QString(sel).replace(QChar(0x2029), QLatin1String("\r\n")));
            return true;
        }
        case Qt::Key_V:
            // Pasting on a view appends to the input line, since the view itself is read-only.
            // With the input line disabled nothing is pasted, yet the key is still used up.
            if (txtTxData->isEnabled()) {
                txtTxData->setText(txtTxData->text() + QApplication::clipboard()->text());
                txtTxData->end(false);
                txtTxData->setFocus();
                if (txtTxDummy->isVisible())
                    txtTxDummy->setFocus();
            }
            return true;
        default:
            // Ctrl with the caret keys (Home, End, the arrows) moves in the view.
            return false;
        }
    }
    // Backspace on a view deletes nothing; it only brings the focus back to the input line or the
    // lock box.
    if (e->key() == Qt::Key_Backspace && mods == Qt::NoModifier) {
        if (txtTxData->isVisible())
            txtTxData->setFocus();
        if (txtTxDummy->isVisible())
            txtTxDummy->setFocus();
        return true;
    }
    return false;
}

// The view's shortcuts come first, then characters go into the input line, so typing over a view
// works like typing in the line.
bool frmTerm::keyPressView(QWidget* view, QKeyEvent* e)
{
    if (keyDownView(view, e))
        return true;
    const int k = keyAscii(e);
    if (k == 0)
        return false; // navigation keys scroll the view
    // With the input line disabled the character is used up here, so it has no effect in the view
    // either.
    if (!txtTxData->isEnabled())
        return true;
    if (k == 13 && !txtTxData->text().isEmpty()) {
        txtTxData_Send();
    } else if (k >= 32 && k <= 125) {
        txtTxData->setText(txtTxData->text() + QChar(k));
        txtTxData->end(false);
    }
    if (txtTxData->isVisible() && txtTxData->isEnabled())
        txtTxData->setFocus();
    if (txtTxDummy->isVisible())
        txtTxDummy->setFocus();
    // Every key with a character code ends here, even one that added nothing, so the view does not
    // act on it.
    return true;
}

// A key passes two stages: keyPressWindow for the whole window, then the rules for the control it
// was typed on. Focus and mouse events are only watched and go on to the base class.
bool frmTerm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* target = qobject_cast<QWidget*>(watched);
        // Keys for dialogs and other windows also pass this filter and are left alone, as are
        // events sent to objects that are no widgets.
        if (!target || target->window() != this)
            break;
        // A key that a control did not take travels up to its parents, which
        // take no focus; it was routed already when it reached the control.
        if (target->focusPolicy() == Qt::NoFocus)
            break;
        auto* e = static_cast<QKeyEvent*>(event);
        if (keyPressWindow(target, e))
            return true;
        bool consumed = false;
        // The history drop-down follows the same key rules as the input line, so Enter and the
        // arrows work on both.
        if (target == txtTxData || target == cboTxData) {
            consumed = txtTxData->isEnabled() && keyPressInput(e);
        } else if (target == txtRxData || target == rtfRxData || target == txtRxData->viewport() ||
                   target == rtfRxData->viewport()) {
            QWidget* view = (target == txtRxData || target == txtRxData->viewport()) ? static_cast<QWidget*>(txtRxData)
                                                                                      : static_cast<QWidget*>(rtfRxData);
            consumed = keyPressView(view, e);
        } else if (target == txtHead[0] || target == txtHead[1] || target == txtTerm[0] || target == txtTerm[1] ||
                   target == txtChar) {
            const int k = keyAscii(e);
            if (k != 0) {
                // The framing boxes and txtChar take hex digits only, in either input mode: 0
                // refuses the key and a changed code is inserted in its place.
                const int f = cmdframe::filterHexKey(k);
                if (f == 0) {
                    consumed = true;
                } else if (f != k) {
                    static_cast<QLineEdit*>(target)->insert(QString(QChar(f)));
                    consumed = true;
                }
            }
        }
        if (consumed)
            return true;
        return false;
    }
    // A box that loses the focus has its content handled by framingBox_LostFocus. Leaving the
    // drop-down puts the caret at the end of the input line.
    case QEvent::FocusOut:
        if (watched == txtHead[0] || watched == txtHead[1] || watched == txtTerm[0] || watched == txtTerm[1] ||
            watched == txtChar)
            framingBox_LostFocus(static_cast<QLineEdit*>(watched));
        else if (watched == cboTxData)
            txtTxData->end(false);
        break;
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        // Any button but the left opens the preset menu of the box or frame under the mouse.
        if (me->button() == Qt::LeftButton)
            break;
        if (watched == txtHead[0] || watched == txtHead[1] || watched == picHeader)
            mnuEditHead->popup(me->globalPosition().toPoint());
        else if (watched == txtTerm[0] || watched == txtTerm[1] || watched == picTerminater)
            mnuEditTerm->popup(me->globalPosition().toPoint());
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
