// The editor's command keys: the dispatcher with its busy rule and the lock of
// both windows around every operation that takes time, and the command files.
#include "editor/frmSetting.h"

#include "app/StringTable.h"
#include "app/basStartup.h"
#include "app/CommandFile.h"
#include "editor/VbScrollBar.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/OtherWindow.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/TwipsPlacer.h"
#include "platform/WaitCursor.h"
#include "terminal/TerminalPort.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

using namespace basStartup;

namespace {

// Switches a menu through its action, which also greys its title in the menu bar. A null menu is
// skipped, so lock and unlock need no tests of their own.
void setMenuEnabled(QMenu* m, bool on)
{
    if (m)
        m->menuAction()->setEnabled(on);
}

void enableControl(QWidget* w, bool on)
{
    if (w)
        w->setEnabled(on);
}

// The working text boxes keep lines; their text carries CR LF between them,
// as the settings texts do.
QString boxText(const QPlainTextEdit* box)
{
    QString t = box ? box->toPlainText() : QString();
    // Qt hands the text back with a bare LF between lines, so "a", LF, "b" leaves here as "a", CR,
    // LF, "b".
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void setBoxText(QPlainTextEdit* box, const QString& text)
{
    if (!box)
        return;
    QString t = text;
    // The reverse of boxText: CR LF pairs shrink to LF before the box gets the text, so a round
    // trip through both functions does not double the line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box->setPlainText(t);
}

} // namespace

// ---------------------------------------------------------------- busy and lock

bool frmSetting::fncCommandKeysBusy() const
{
    // Without a terminal only the macro test at the end counts: the keys are then busy when
    // running is -1 and cmdMacro is not shown.
    TerminalPort* term = terminalPort();
    if (term) {
        if (term->macroClockRunning())
            return true;
        if (term->sendRunning() != TerminalPort::SendRunning::None)
            return true;
        // Cancel shown: a send or a capture runs. (Its Enabled state alone
        // says nothing: the window builds the button enabled and hidden.)
        if (term->cancelShown())
            return true;
    }
    // A macro that this window's acquisition buttons started leaves their stop
    // button shown and does not block the keys.
    return basJWMacro::state().running == -1 && !platform::shown(cmdMacro);
}

// Notes three states, then disables the controls of both windows. L comes from the tag of frame 9,
// M from the File menu and W from cmdMenu[6]. The caller may change the notes while the key runs,
// and subKeysUnlock applies them, so every lock needs its unlock with the same record.
frmSetting::KeyLockState frmSetting::subKeysLock(const QString& strKey)
{
    TerminalPort* term = terminalPort();
    if (term)
        term->setMenusEnabled(false);
    KeyLockState s;
    // These three are read before anything below is disabled; read later, M and W would be false
    // every time and the unlock would leave their controls off. L is kept in a tag because the
    // frame's own enabled state is lost in the lock.
    s.L = fraSettingsItem.size() > 9 && fraSettingsItem[9]
          && platform::Tag(fraSettingsItem[9]).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    s.M = mnuFile ? mnuFile->menuAction()->isEnabled() : true;
    s.W = cmdMenu.size() > 6 && cmdMenu[6] ? cmdMenu[6]->isEnabled() : false;

    setMenuEnabled(mnuFile, false);
    setMenuEnabled(mnuView, false);
    setMenuEnabled(mnuHelp, false);
    enableControl(mstSettingsItem[1], false);
    for (QGroupBox* f : fraCodeType)
        enableControl(f, false);
    if (cmdMenu.size() > 6)
        enableControl(cmdMenu[6], false);
    if (QAction* keep = term ? term->keepSettingsButton() : nullptr)
        keep->setEnabled(false);
    for (int i : {8, 9, 12, 20, 21})
        if (i < cmdMenu.size())
            enableControl(cmdMenu[i], false);
    for (int i : {3, 5, 6, 7, 8, 10, 11, 12, 17, 18})
        if (i < fraSettingsItem.size())
            enableControl(fraSettingsItem[i], false);
    // Frame 9 stays usable while a macro runs from the editor; for the other keys it is locked
    // like the rest.
    if (strKey != QLatin1String("###ExecMacro###") && fraSettingsItem.size() > 9)
        enableControl(fraSettingsItem[9], false);
    return s;
}

// Applies the three states rather than simply enabling everything: M governs the menus, the code
// type frames, five command buttons and frame 10, W governs cmdMenu[6] and the keep button, and L
// governs the other settings frames. Controls whose state is false stay disabled.
void frmSetting::subKeysUnlock(const KeyLockState& s)
{
    setMenuEnabled(mnuFile, s.M);
    setMenuEnabled(mnuView, s.M);
    setMenuEnabled(mnuHelp, s.M);
    enableControl(mstSettingsItem[1], s.M);
    for (QGroupBox* f : fraCodeType)
        enableControl(f, s.M);
    for (int i : {8, 9, 12, 20, 21})
        if (i < cmdMenu.size())
            enableControl(cmdMenu[i], s.M);
    // Frame 10 follows M, not L, so it can come back while the other settings frames are still
    // held off.
    if (fraSettingsItem.size() > 10)
        enableControl(fraSettingsItem[10], s.M);

    TerminalPort* term = terminalPort();
    if (cmdMenu.size() > 6)
        enableControl(cmdMenu[6], s.W);
    if (QAction* keep = term ? term->keepSettingsButton() : nullptr)
        keep->setEnabled(s.W);

    for (int i : {3, 5, 6, 7, 8, 9, 11, 12, 17, 18})
        if (i < fraSettingsItem.size())
            enableControl(fraSettingsItem[i], s.L);
    // Writes L back into the tag, where the next subKeysLock reads it. This is how a successful
    // load stays known from one key to the next.
    if (fraSettingsItem.size() > 9 && fraSettingsItem[9])
        platform::SetTag(fraSettingsItem[9], s.L ? QStringLiteral("True") : QStringLiteral("False"));
    // The terminal's menus have no noted state; they come on again after every unlock.
    if (term)
        term->setMenusEnabled(true);
}

// ---------------------------------------------------------------- pieces

int frmSetting::fncEditedTable() const
{
    // The number of the edited table lives in the scroll bar itself. While no such bar exists,
    // table 0 counts as the edited one.
    if (auto* bar = findChild<VbScrollBar*>(QStringLiteral("vsEDITDMTBL")))
        return bar->value();
    return 0;
}

// Stores the camera page into the row of the table being edited (camera
// table page; nothing happens until that page is built).
void frmSetting::subStoreEditedTableCamera()
{
    fncSetCamera2(fncEditedTable());
}

// After a read or an import: the table grid, the controls, the edited
// table's camera page, restore point 0 the first time.
void frmSetting::subKeysLoadSequence(const QString& text)
{
    // The grid gets its 9 rows before the table loader runs. The whole text is then loaded, and
    // the camera page of the edited table comes after it, so that its values are the last ones put
    // into the controls.
    fgrDdmTable->setRowCount(9);
    if (m_builders.tableLoad)
        m_builders.tableLoad(text);
    subSettingLoad(text);
    vsENABLEDDMTBL_Change();
    if (m_builders.cameraOfEditedTable)
        subSettingLoad(m_builders.cameraOfEditedTable());
    // Restore point 0 is made only while its slot is empty. Later loads skip this block, so the
    // first settings loaded remain the ones to return to, and the menu entry, the tabs and the
    // grid are opened up just once.
    if (gRestoreText.isEmpty() || gRestoreText.at(0).isEmpty()) {
        subMakeStartupRestorePoint();
        mnuFileItem[0]->setEnabled(true);
        mstSettings->setEnabled(true);
        picINFO[0]->hide();
        fgrDdmTable->show();
    }
}

// ---------------------------------------------------------------- command files

QString frmSetting::fncLoadCommandFile(QString& path)
{
    path = platform::prompts().openFile(this, QStringLiteral("Load Command File"), QString(),
                                        commandfile::dialogFilter());
    if (path.isEmpty())
        return QString();
    QString text;
    // A cancelled dialog, a path that is no regular file and a failed read all give an empty text,
    // so callers need to test only the text. Only the cancelled dialog leaves path empty as well.
    if (!QFileInfo(path).isFile() || !commandfile::readFile(path, text))
        return QString();
    return text;
}

bool frmSetting::fncSaveCommandFile(QString& path, QString& text)
{
    // The save dialog itself asks before an existing file is chosen; the file
    // is replaced only once the new one is whole.
    path = platform::prompts().saveFile(this, QStringLiteral("Save Command File"), QString(),
                                        commandfile::dialogFilter());
    if (path.isEmpty())
        return false;

    // The editor holds a default model before any check; only a model check
    // (which brings the versions) makes the model known.
    commandfile::Header h;
    // One known version is enough to trust gModelName; with both empty the header's model stays
    // unset.
    if (!m_szSystemVersion.isEmpty() || !m_szDecodeVersion.isEmpty())
        h.model = gModelName;
    h.systemVersion = m_szSystemVersion;
    h.decodeVersion = m_szDecodeVersion;
    const QString product = commandfile::productLine(
        gProductName, commandfile::fileDescription(programProductName()), commandfile::programVersion());
    // The header goes in front of the caller's own string, since text is passed by reference. The
    // dispatcher fills the send box before calling, so the box shows the settings without this
    // header.
    text = commandfile::headerText(h, product) + text;

    QString error;
    // A failed write is reported to the user here, so the caller only needs the false result.
    if (!commandfile::writeFile(path, text, &error)) {
        platform::MsgBox(path + QStringLiteral("\r\n") + stringtable::fncText(360) + QStringLiteral("\r\n") + error,
                         platform::vbExclamation, gProductName);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- dispatcher

bool frmSetting::ClickCommandMenu(const QString& strKey)
{
    // The object lives until the function returns, so each early return below also ends the wait
    // pointer.
    platform::WaitCursor pointer; // the hourglass for the length of one key
    TerminalPort* term = terminalPort();

    // Keys that need neither the busy test nor the lock.
    if (strKey.startsWith(QLatin1String("###Language###"))) {
        // The prefix is 14 characters long, so "###Language###1" leaves "1" and selects base 100.
        // An unknown digit returns before the language is set again.
        const QString which = strKey.mid(14);
        if (which == QLatin1String("1"))
            gLangBase = 100;
        else if (which == QLatin1String("0"))
            gLangBase = 500;
        else if (which == QLatin1String("2"))
            gLangBase = 900;
        else
            return false;
        subSetLanguage();
        return true;
    }
    if (strKey == QLatin1String("###Terminal###")) {
        if (!term)
            return true;
        platform::toggleOtherWindow(this, term->terminalWindow(), platform::BringForward::Raise);
        return true;
    }
    if (strKey == QLatin1String("###cmdTblRefresh###0")) {
        const QString camera = m_builders.cameraOfEditedTable ? m_builders.cameraOfEditedTable() : QString();
        setBoxText(txtSendData, camera);
        subSettingLoad(camera);
        if (auto* bar = findChild<VbScrollBar*>(QStringLiteral("vsEDITDMTBL"))) {
            // Zero is only the wish: subClampValue moves the bar to 0 or, if 0 lies outside its
            // range, to the nearest limit.
            int32_t v = 0;
            subClampValue(v, bar);
        }
        subClearLibrarySelection();
        return false;
    }
    if (strKey == QLatin1String("###cmdTblRefresh###1")) {
        subStoreEditedTableCamera();
        return true;
    }
    if (strKey == QLatin1String("###Calibration###"))
        return false;

    // Must come before the lock. A refused key returns here with nothing disabled, so there is
    // nothing to undo.
    if (fncCommandKeysBusy())
        return false;

    // From here on, branches set flags instead of returning, because the unlock at the end has to
    // run. s may be changed by the key, while before keeps the state as it was found.
    KeyLockState s = subKeysLock(strKey);
    const KeyLockState before = s;
    QString word;
    bool dropped = false;

    if (strKey == QLatin1String("###Version###")) {
        showAboutWindow();
    } else if (strKey == QLatin1String("###BitmapLoad###") || strKey == QLatin1String("###BitmapSave###")) {
        if (strKey == QLatin1String("###BitmapLoad###"))
            subBitmapLoad();
        else
            subBitmapSave();
    } else if (strKey == QLatin1String("###cmdSettingsDebug###0")) {
        // A failed read changes nothing the user had.
        if (const QString text = fncReadReaderSettings(); !text.isEmpty())
            setBoxText(txtSendData, text);
    } else if (strKey == QLatin1String("###cmdSettingsDebug###1")) {
        // Debug key 1 loads the box into the pages; key 2 goes the other way and writes the pages'
        // settings into the box.
        subSettingLoad(boxText(txtSendData));
    } else if (strKey == QLatin1String("###cmdSettingsDebug###2")) {
        setBoxText(txtSendData, fncSettingsText());
    } else if (strKey == QLatin1String("###cmdSettingsDebug###3")) {
        setBoxText(txtSendData, fncSetTable());
    } else if (strKey == QLatin1String("###cmdLibItem###0")) {
        subLibraryRefresh();
    } else if (strKey == QLatin1String("###cmdLibItem###1")) {
        subLibraryApply();
    } else if (strKey == QLatin1String("###cmdLibItem###2")) {
        // The busy test lets running at -1 through only while cmdMacro is shown. In that case no
        // library file is loaded, yet the key still counts as handled.
        if (basJWMacro::state().running != -1)
            subLibraryLoadFile();
    } else if (strKey == QLatin1String("###TxIR@TERM###")) {
        subClearLibrarySelection();
        // The text is tested before the box or the pages are touched. Only a read that brought
        // something sets L and W, which open the settings frames and the keep button at the
        // unlock.
        const QString text = fncReadReaderSettings();
        if (text.isEmpty()) {
            dropped = true; // a failed read changes nothing the user had
        } else {
            setBoxText(txtSendData, text);
            s.L = true;
            subKeysLoadSequence(text);
            s.W = true;
        }
    } else if (strKey == QLatin1String("###FILE@TERM###")) {
        subClearLibrarySelection();
        QString path;
        const QString text = fncLoadCommandFile(path);
        setBoxText(txtSendData, text);
        if (text.isEmpty()) {
            dropped = true;
        } else {
            s.L = true;
            // The model name is taken from the file's text before the pages are loaded from it.
            fncGetModelName(0, text);
            subKeysLoadSequence(text);
            s.W = true;
        }
    } else if (strKey == QLatin1String("###TxIR@FILE###") || strKey == QLatin1String("###TERM@FILE###")) {
        QString text;
        if (strKey == QLatin1String("###TxIR@FILE###")) {
            text = fncReadReaderSettings(true);
        } else {
            // The camera page is stored into its table row first; otherwise the latest changes on
            // that page could be absent from the text collected next.
            subStoreEditedTableCamera();
            text = fncSettingsText();
        }
        // A read that brought nothing is dropped and changes nothing the user
        // had; the pages' text is saved as it is.
        const bool nothingRead = strKey == QLatin1String("###TxIR@FILE###") && text.isEmpty();
        if (!nothingRead)
            setBoxText(txtSendData, text);
        QString path;
        // The first test spares the user a save dialog when nothing was read. A cancelled dialog
        // and a failed write end the same way, as a dropped key.
        if (nothingRead || !fncSaveCommandFile(path, text))
            dropped = true;
        else
            s.W = true;
    } else if (strKey == QLatin1String("###TERM@TxIR###")) {
        // Without a model name nothing is sent, and the pages are not collected either.
        if (fncGetModelName2(0).isEmpty()) {
            dropped = true;
        } else {
            subStoreEditedTableCamera();
            const QString text = fncSettingsText();
            setBoxText(txtSendData, text);
            // Set before the send, but it lasts only if the send is not dropped, since a drop puts
            // the earlier states back.
            s.W = true;
            // A write cut short or cancelled is not a write.
            const std::optional<bool> sent = term ? term->fncSendTextData(text, sendProgress()) : std::optional<bool>(false);
            if (sent.has_value() && !*sent)
                dropped = true;
        }
    } else if (strKey == QLatin1String("###FILE@TxIR###")) {
        if (fncGetModelName2(0).isEmpty()) {
            dropped = true;
        } else {
            QString path;
            const QString text = fncLoadCommandFile(path);
            setBoxText(txtSendData, text);
            if (text.isEmpty()) {
                dropped = true;
            } else {
                // The file's text goes straight to the terminal and is not loaded into the pages,
                // so L and W stay as they were.
                const std::optional<bool> sent =
                    term ? term->fncSendTextData(text, sendProgress()) : std::optional<bool>(false);
                if (sent.has_value() && !*sent)
                    dropped = true;
            }
        }
    } else if (strKey == QLatin1String("###RESTORE###")) {
        // Both table number boxes are made writable before the wizard opens; a box that is not
        // built yet is skipped.
        for (const char* name : {"txtEDITDMTBL", "txtENABLEDDMTBL"})
            if (auto* box = findChild<QLineEdit*>(QString::fromLatin1(name)))
                box->setReadOnly(false);
        showRestoreWizard();
    } else if (strKey == QLatin1String("###RS232C###")) {
        showCommWizard();
        // Any value other than -1 satisfies the last test in fncCommandKeysBusy, so after the
        // wizard the macro state no longer holds the keys back.
        basJWMacro::state().running = 0;
    } else if (strKey == QLatin1String("###ExecMacro###")) {
        if (term)
            term->subMacroDataExec(boxText(txtMacroData));
        // Turns the menus and the M controls on after the macro, even if they were off when the
        // key was pressed.
        s.M = true;
    } else if (strKey == QLatin1String("###WSETS###") || strKey == QLatin1String("###WSETS1###")
               || strKey == QLatin1String("###WSETS2###")) {
        // The keep button carries the key of the chosen write target.
        if (basJWMacro::state().running == 0 && gCollectReply() == 0) {
            if (strKey == QLatin1String("###WSETS1###"))
                word = QStringLiteral("WMYSET1");
            else if (strKey == QLatin1String("###WSETS2###"))
                word = QStringLiteral("WMYSET2");
            else
                word = QStringLiteral("WSETS");
        }
    } else if (strKey == QLatin1String("###cmdSendData###")) {
        // Button 19 is not in the lists of subKeysLock, so this key disables it itself for the
        // length of the send. The outcome of the send does not affect the result.
        enableControl(cmdMenu[19], false);
        if (term)
            term->fncSendTextData(boxText(txtSendData), sendProgress());
        enableControl(cmdMenu[19], true);
    } else if (strKey == QLatin1String("###Close###")) {
        if (!platform::shown(cmdMacro))
            postTerminalClose();
    } else if (strKey == QLatin1String("###$$$$$###")) {
        if (picDebug) {
            // Only the left edge changes; top, width and height are read back and set again. The
            // key then toggles the panel between shown and hidden.
            platform::setTwipsGeometry(picDebug, 3240, platform::twipsTop(picDebug), platform::twipsWidth(picDebug), platform::twipsHeight(picDebug));
            picDebug->raise();
            picDebug->setVisible(picDebug->isHidden());
        }
    } else {
        // An unknown key is treated like a failed one: the states go back as found and the result
        // is false.
        dropped = true;
    }

    // Takes back whatever the key set in L, M or W before it failed, so a failed load or send does
    // not open controls that were closed.
    if (dropped)
        s = before;
    bool result = !dropped;
    if (!word.isEmpty()) {
        // Sent before the unlock, so the controls stay disabled until the call returns. The result
        // is true even without a terminal.
        if (term)
            term->fncTxCmd(word);
        result = true;
    }
    // The window may have gone (close) while the key ran.
    if (isLoaded() && instance() == this)
        subKeysUnlock(s);
    return result;
}
