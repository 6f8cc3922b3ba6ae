// The terminal's command-key dispatcher ClickCommandMenu and its function
// keys (F1-F12 with Shift and Ctrl, Shift+Ctrl+0..4). The key table itself is
// in KeyTable.cpp.
#include "terminal/frmTerm.h"

#include "app/basStartup.h"
#include "terminal/EditorWindowPort.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/OtherWindow.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "terminal/KeyTable.h"
#include "terminal/frmAbout.h"
#include "terminal/TerminalState.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

using namespace basStartup;
using keytable::KeyKind;

namespace {

// Waited before each attempt to open, the first included, so the port has a moment after closing.
constexpr int kBaudRetryGapMs = 200;

int buttonPicture(const QAction* b)
{
    // No button gives -1, while a button without an Image property gives 0, as an empty QVariant
    // converts to 0.
    return b ? b->property("Image").toInt() : -1;
}

// Both tests matter: commands from keys and menus bring no button, and a negative picture means
// the present one stays.
void setButtonPicture(QAction* b, int picture)
{
    if (b && picture >= 0)
        b->setProperty("Image", picture);
}

// The window's key-down handler sees every key of its controls first.
class FunctionKeyFilter : public QObject {
public:
    explicit FunctionKeyFilter(frmTerm* w) : QObject(w), m_w(w) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        // A filter on the application also sees events of the QWindow behind the widgets. That is
        // no QWidget, so the cast drops it and the key is not handled too early.
        auto* target = qobject_cast<QWidget*>(o);
        // Keys typed in other windows, such as the editor or a dialog, are left alone.
        if (!target || target->window() != m_w)
            return false;
        // A key travels up to the parents when the control does not take it;
        // it is handled once, where it first arrived.
        QWidget* focus = QApplication::focusWidget();
        // With no focus widget the window itself is the first receiver.
        if (focus ? target != focus : target != m_w)
            return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        // True keeps the key from the control that has the focus; false lets it be typed as usual.
        return m_w->Form_KeyDown(ke->key(), keytable::shiftBits(ke->modifiers()));
    }
private:
    frmTerm* m_w;
};

// Shift+digit gives a symbol on most layouts; the key is the digit below it.
int digitOfKey(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    switch (key) {
    case Qt::Key_ParenRight: return 0;
    case Qt::Key_Exclam: return 1;
    // The digit 2 has two symbols because layouts differ: Shift+2 is @ on some keyboards and a
    // double quote on others.
    case Qt::Key_At: return 2;
    case Qt::Key_QuoteDbl: return 2;
    case Qt::Key_NumberSign: return 3;
    case Qt::Key_Dollar: return 4;
    default: return -1;
    }
}

QString vbNumber(double v)
{
    // Whole numbers come out without a decimal part: 12.0 gives "12" and 12.5 gives "12.5". The
    // halves arise when Form_KeyDown divides a viewer's size by two.
    return QString::number(v, 'g', 15);
}

} // namespace

void frmTerm::subKeysWire()
{
    // Installed on the application and not on the window, because a window's own filter would miss
    // keys that go to its child controls.
    qApp->installEventFilter(new FunctionKeyFilter(this));
}

// ---------------------------------------------------------------- dispatcher

bool frmTerm::ClickCommandMenu(const QString& strKey, QAction* Button)
{
    // An unknown key changes nothing and returns false.
    const std::optional<keytable::CommandKey> k = keytable::commandKey(strKey);
    if (!k)
        return false;
    // Below the busy line: not while replies are collected, a macro runs, or
    // a send or a capture runs (what the key starts would go out inside it).
    if (!k->anyTime && (gCollectReply() != 0 || basJWMacro::state().running == -1 || transferRunning()))
        return false;

    // May be null. The cases that need the editor's window ask again with true, the others do
    // without it.
    EditorWindowPort* editor = editorWindow(false);
    switch (k->kind) {
    case KeyKind::LockOn:
    case KeyKind::LockOff:
        if (txtTxDummy) {
            txtTxDummy->setVisible(k->kind == KeyKind::LockOn);
            if (k->kind == KeyKind::LockOn)
                txtTxDummy->raise();
        }
        setButtonPicture(Button, k->picture);
        if (tlbCmd0)
            tlbCmd0->update();
        return true;
    case KeyKind::Setting:
        if (!editor)
            editor = editorWindow(true);
        if (QWidget* w = editor ? editor->editorWindow() : nullptr)
            platform::toggleOtherWindow(this, w, platform::BringForward::FocusIfEnabled);
        return true;
    case KeyKind::Calibration:
        return true;
    case KeyKind::Hide:
        // This window goes first and the editor's window is then shown if it is not visible yet,
        // so the user is left with a window to work in.
        if (isVisible())
            hide();
        if (!editor)
            editor = editorWindow(true);
        if (QWidget* w = editor ? editor->editorWindow() : nullptr; w && !w->isVisible())
            platform::showOtherWindow(w, platform::BringForward::Focus);
        return true;
    case KeyKind::LogClear:
        mnuClearLog_Click();
        return true;
    case KeyKind::Baud:
        subBaudChange(strKey);
        // False although the rate was changed, so a caller must not read it as a refusal.
        return false;
    case KeyKind::LogSave:
        // -1 stands for no open log, which makes the same key open and close it.
        if (gLogFileNo == -1)
            fncLogOpen(QString());
        else
            fncLogClose();
        return true;
    case KeyKind::ExecMacro:
        gTurbo = 1;
        subSetTxMode(1);
        subExecMacroFile(QString());
        subSetTxMode(-1);
        return true;
    case KeyKind::SaveConfig:
        subSaveCommands(QString());
        return true;
    case KeyKind::LoadConfig:
        // Loading a configuration and sending a file share one routine; the second argument, 3
        // here and 2 for SendFile, tells it which is meant.
        fncSendTextFile(QString(), 3);
        subSetTxMode(-11);
        return true;
    case KeyKind::SendFile:
        fncSendTextFile(QString(), 2);
        subSetTxMode(-11);
        return true;
    case KeyKind::Version: {
        const bool onTop = mnuWindowItem.size() > 1 && mnuWindowItem[1] && mnuWindowItem[1]->isChecked();
        if (onTop)
            subSetTopMost(false);
        // Remembered because the about window may change the variant; Form_Activate is run again
        // only if it did.
        const int32_t variant = gModelVariant;
        frmAbout::showModal(this);
        if (onTop)
            subSetTopMost(true);
        if (gModelVariant != variant)
            Form_Activate();
        return true;
    }
    case KeyKind::ComSettings:
        fncShowProperties();
        return true;
    case KeyKind::Words:
        setButtonPicture(Button, k->picture);
        for (const QString& w : k->words)
            fncTxCmd(w);
        return true;
    case KeyKind::Continue: {
        QAction* b = Button;
        // A call without a button uses toolbar button 5, so the toolbar still shows the state. The
        // editor is told only when a button was passed.
        if (!b) {
            b = tlbButton(5);
        } else if (editor) {
            // The editor's box takes the digit; a change runs its Click rule.
            editor->followContinue(k->digit == 1);
        }
        if (b) {
            // Digit 1 presses the button in, any other digit releases it; the digit itself is kept
            // in Value.
            b->setChecked(k->digit == 1);
            b->setProperty("Value", k->digit);
            setButtonPicture(b, k->picture);
        }
        for (const QString& w : k->words)
            fncTxCmd(w);
        return true;
    }
    case KeyKind::Close:
        postClose();
        return true;
    case KeyKind::ModeNormal:
        setButtonPicture(Button, k->picture);
        for (const QString& w : k->words)
            fncTxCmd(w);
        return true;
    case KeyKind::ModeContinue:
    case KeyKind::ModeTest: {
        // The step depends on the picture the button shows now, so it must be worked out before
        // the next line replaces that picture.
        const keytable::ModeStep step = k->kind == KeyKind::ModeContinue
                                            ? keytable::modeContinueStep(Button != nullptr, buttonPicture(Button))
                                            : keytable::modeTestStep(Button != nullptr, buttonPicture(Button));
        setButtonPicture(Button, step.picture);
        for (const QString& w : step.words)
            fncTxCmd(w);
        return true;
    }
    }
    return false;
}

void frmTerm::subBaudChange(const QString& strKey)
{
    // Must be read before the close, since the number of attempts depends on whether the link was
    // up.
    const bool wasUp = linkUp();
    fncComm_Close();
    // The new rate is written while the link is closed, so the next open uses it.
    gComSettings = keytable::settingsWithBaud(gComSettings, keytable::baudOfKey(strKey));
    const int tries = keytable::baudOpenTries(wasUp);
    for (int i = 0; i < tries; ++i) {
        platform::sleepMs(kBaudRetryGapMs);
        fncComm_Open();
        if (linkUp())
            break;
    }
    // Runs whether or not the link came up again, so the baud button shows the new rate in both
    // cases.
    fncConnectLog();
    // With a macro running, a carriage return goes out once the attempts are over.
    if (basJWMacro::state().running != 0)
        subTxRaw(QStringLiteral("\r"));
}

// ---------------------------------------------------------------- function keys

void frmTerm::subKeyPreview(int KeyCode, int Shift)
{
    // The result of Form_KeyDown is dropped, so the caller cannot learn whether the key was used.
    Form_KeyDown(KeyCode, Shift);
}

void frmTerm::subSelectViewerForKey(int viewer)
{
    // Image3 (the editor's preview) stays selected.
    if (platform::Tag(fraDIB) == QLatin1String("2"))
        return;
    optBitmap[viewer]->setChecked(true);
    // setChecked() does not send a clicked signal, so the click routine is called by hand.
    optBitmap_Click(viewer);
}

bool frmTerm::Form_KeyDown(int KeyCode, int Shift)
{
    // With nothing selected, a key with a modifier first removes the position mark and its lines.
    // The next test then finds the mark hidden and the key goes on to its normal use.
    if (termState().gSelWidth == 0 && termState().gSelHeight == 0 && Shift != 0) {
        if (picPosition)
            picPosition->hide();
        for (QFrame* l : linBitmap)
            if (l)
                l->hide();
    }
    // While the position mark shows, a key just refreshes it and still reaches the control. This
    // stands before the busy test, so it also works during a macro.
    if (picPosition && !picPosition->isHidden()) {
        subImgPositionRefresh((Shift & keytable::kShift) != 0);
        return false;
    }
    if (basJWMacro::state().running == -1 || gCollectReply() != 0)
        return false;

    // The help shows while exactly Shift and Ctrl are held; the next key handled here without that
    // pair hides it.
    if (picHelp)
        picHelp->setVisible((Shift & (keytable::kShift | keytable::kCtrl | keytable::kAlt)) ==
                            (keytable::kShift | keytable::kCtrl));
    // Alt combinations pass on unused.
    if (Shift & keytable::kAlt)
        return false;

    keytable::FnKey fk;
    // Qt numbers F1 to F12 in sequence, so the difference plus one is the key's number: F5 gives
    // 5.
    if (KeyCode >= Qt::Key_F1 && KeyCode <= Qt::Key_F12)
        fk = keytable::functionKey(KeyCode - Qt::Key_F1 + 1, Shift);
    else if ((Shift & (keytable::kShift | keytable::kCtrl)) == (keytable::kShift | keytable::kCtrl))
        fk = keytable::digitKey(digitOfKey(KeyCode), Shift);

    switch (fk.action) {
    case keytable::FnAction::Send:
        if (!channelTransferRunning()) {
            // A command key goes to the dispatcher, which has its own busy test. Plain text has
            // none, so transferRunning is asked here. The key counts as used even if nothing was
            // sent.
            if (keytable::isCommandKeyText(fk.text))
                ClickCommandMenu(fk.text);
            else if (!transferRunning())
                fncTxCmd(fk.text);
        }
        return true;
    case keytable::FnAction::FillInput:
        if (txtTxData)
            txtTxData->setText(fk.text);
        return true;
    case keytable::FnAction::Capture:
        // A visible cancel button means something is being sent, so the key that starts a capture
        // cancels that instead.
        if (cmdCancelSend && !cmdCancelSend->isHidden()) {
            cmdCancelSend_Click();
        } else if (cmdBitmapReceive && cmdBitmapReceive->isEnabled()) {
            subSelectViewerForKey(fk.viewer);
            cmdBitmapReceive_Click();
        }
        return true;
    case keytable::FnAction::SaveImage:
        // The viewer is chosen before saving, except that Image3 stays chosen if it was.
        subSelectViewerForKey(fk.viewer);
        cmdBitmapSave_Click();
        return true;
    case keytable::FnAction::None:
        break;
    }

    if (lblImgPosition && !lblImgPosition->isHidden()) {
        double x = termState().gSelLeft;
        double y = termState().gSelTop;
        if (Shift & keytable::kShift) {
            // The tag serves as an array index, so it is held within the viewers; a tag that is
            // not a number counts as 0.
            const int v = std::clamp(platform::Tag(fraDIB).toInt(), 0, kViewerCount - 1);
            // With Shift the origin is the viewer's centre and y counts upwards. For a 320 by 240
            // viewer, left 200 and top 20 become x = 200 - 160 = 40 and y = 120 - 20 = 100.
            x = termState().gSelLeft - termState().gViewerRect[size_t(v)].Width / 2.0;
            y = termState().gViewerRect[size_t(v)].Height / 2.0 - termState().gSelTop;
        }
        lblImgPosition->setText(QStringLiteral("XY( ") + vbNumber(x) + QStringLiteral(",") + vbNumber(y) +
                                QStringLiteral(") (") + vbNumber(x + termState().gSelWidth) + QStringLiteral(",") +
                                vbNumber(y + termState().gSelHeight) + QStringLiteral(" Pixels: ") + QString::number(termState().gSelWidth) +
                                QStringLiteral(",") + QString::number(termState().gSelHeight) + QStringLiteral(")"));
    }
    return false;
}
