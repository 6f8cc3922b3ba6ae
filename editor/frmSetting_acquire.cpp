// The image acquisition buttons of the editor: live view, repeated decoding
// and decode with transfer. Each sends the full settings text with a short
// trigger-inhibit time, runs its hook macro file (captures land in the
// preview) and sends the settings again without the inhibit time.
#include "editor/frmSetting.h"

#include "app/basStartup.h"
#include "editor/CameraPage.h"
#include "editor/CameraTables.h"
#include "editor/FormColors.h"
#include "editor/TextBoxText.h"
#include "editor/VbScrollBar.h"
#include "macro/HookMacro.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/TwipsPlacer.h"
#include "platform/WaitCursor.h"
#include "terminal/basKOVA.h"
#include "terminal/TerminalPort.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

using namespace basStartup;

// Needs fraSettingsItem filled and cmdMacro created beforehand, since subAcquireBuild uses both
// without a check. The builders run before the final redraw.
void frmSetting::subImagePagesInit(settingstext::SettingLoadRegistry& rules)
{
    subLibraryBuild();
    subPreviewBuild();
    subOverlayBuild();
    subAcquireBuild();
    // The rule runs when a settings text is loaded, not here, so m_cameraPage is tested at that
    // moment; it stays null until subCameraPageInit has made the page.
    rules.addKey(QStringLiteral("DDMpreproc"), [this](const settingstext::SettingLine& line) {
        subIPFUNC_LoadSteps(line.value, false);
        if (m_cameraPage)
            m_cameraPage->takeSteps();
    });
    // The library grid takes its place in the frame of the tables.
    vsENABLEDDMTBL_Change();
}

void frmSetting::subAcquireBuild()
{
    QGroupBox* f9 = fraSettingsItem[9];
    // The three buttons share top and size and differ only in their left edge: 120 + 1140 ends at
    // 1260, and the next starts at 1320, a gap of 60 twips. The object names matter, because
    // subFormDesign and subSetKOVA find these buttons by name.
    auto button = [f9](const char* name, int left) {
        auto* b = new QPushButton(f9);
        b->setObjectName(QString::fromLatin1(name));
        platform::setTwipsGeometry(b, left, 270, 1140, 900);
        return b;
    };
    cmdLiveView = button("cmdLiveView", 120);
    cmdLiveView->setText(QStringLiteral("LIVE"));
    cmdCapture = button("cmdCapture", 1320);
    cmdAcquire = button("cmdAcquire", 2520);
    connect(cmdLiveView, &QPushButton::clicked, this, &frmSetting::cmdLiveView_Click);
    connect(cmdCapture, &QPushButton::clicked, this, &frmSetting::cmdCapture_Click);
    connect(cmdAcquire, &QPushButton::clicked, this, &frmSetting::cmdAcquire_Click);

    // Starts hidden in the place of cmdAcquire; subAcquisitionRun moves it over whichever
    // neighbour of the pressed button it has to cover.
    platform::setTwipsGeometry(cmdMacro, 2520, 270, 1140, 900);
    cmdMacro->setToolTip(QStringLiteral("Stop Macro"));
    cmdMacro->hide();
    connect(cmdMacro, &QPushButton::clicked, this, &frmSetting::cmdMacro_Click);

    chkSilent = new QCheckBox(QStringLiteral("Silent"), f9);
    chkSilent->setObjectName(QStringLiteral("chkSilent"));
    platform::setTwipsGeometry(chkSilent, 3780, 300, 960, 330);
    prgImgTime = new QProgressBar(f9);
    prgImgTime->setObjectName(QStringLiteral("prgImgTime"));
    prgImgTime->setTextVisible(false);
    prgImgTime->setRange(0, 50);
    prgImgTime->setValue(0);
    platform::setTwipsGeometry(prgImgTime, 5400, 810, 4680, 240);
    prgImgTime->hide(); // a single capture shows it
}

void frmSetting::cmdLiveView_Click()
{
    subAcquisitionRun(cmdLiveView, gLiveViewMacro);
}

void frmSetting::cmdCapture_Click()
{
    subAcquisitionRun(cmdCapture, gCaptureMacro);
}

void frmSetting::cmdAcquire_Click()
{
    subAcquisitionRun(cmdAcquire, gAcquireMacro);
}

// Disables itself first so that one run gets one stop request. On a serial or USB link the
// terminal's own cancel handles it; on other links the running flag is cleared directly.
void frmSetting::cmdMacro_Click()
{
    cmdMacro->setEnabled(false);
    if (gInterface == linkkind::RS232C || gInterface == linkkind::USB) {
        if (TerminalPort* term = terminalPort())
            term->cmdCancelSend_Click();
    } else {
        basJWMacro::state().running = 0;
    }
}

// B must be one of the three acquisition buttons, as the kind of run is told by comparing
// pointers. The early returns all come before the first lock; after that the function runs through
// to the unlocking at its end, so a new return in between would leave the form locked.
void frmSetting::subAcquisitionRun(QPushButton* B, const QString& hookFile)
{
    // busy: a macro, the terminal's macro clock, a send or capture
    const QStringList hookFolders = hookmacro::hookFolders();
    TerminalPort* term = terminalPort();
    if (basJWMacro::state().running == -1)
        return;
    if (term && (term->macroClockRunning() || term->cancelShown()
                 || term->sendRunning() != TerminalPort::SendRunning::None))
        return;
    // A missing hook file: the user is told which file and where it was looked
    // for; nothing is locked, asked, sent or run.
    if (!hookmacro::fncHookFileReady(hookFolders, hookFile))
        return;
    const bool live = B == cmdLiveView;
    const bool acquire = B == cmdAcquire;

    // lock
    gOverlayText.clear();
    for (int i : {10, 11, 3})
        fraSettingsItem[i]->setEnabled(false);
    mstSettingsItem[1]->setEnabled(false);
    for (QGroupBox* f : fraCodeType)
        f->setEnabled(false);
    subLockForImaging(0);

    // focus and pointer
    if (!acquire || isVisible())
        picImage->setFocus();
    platform::WaitCursor pointer;

    // the buttons; the stop button over the neighbour
    std::array<QPushButton*, 3> buttons{cmdLiveView, cmdCapture, cmdAcquire};
    B->setEnabled(false);
    // The colour is also state: subSetKOVA takes live view as running when cmdLiveView has this
    // back colour. The repaint below draws it at once instead of waiting for the event loop.
    formcolors::setBackColor(B, formcolors::kRunning);
    B->repaint();
    for (QPushButton* b : buttons)
        if (b != B)
            b->setEnabled(false);
    // The pressed button stays visible: LIVE and capture put the stop button over cmdAcquire,
    // acquire puts it over cmdCapture. The geometry is read from the covered button because
    // subFormDesign gives the buttons another size than subAcquireBuild did.
    QPushButton* under = acquire ? cmdCapture : cmdAcquire;
    platform::setTwipsGeometry(cmdMacro, platform::twipsLeft(under), platform::twipsTop(under), platform::twipsWidth(under), platform::twipsHeight(under));
    cmdMacro->setEnabled(false);
    cmdMacro->raise();
    cmdMacro->show();

    // the hook file without its last line
    QString macro = hookmacro::fncLoadHookMacro(hookmacro::findHookFile(hookFolders, hookFile));
    // the buzzer stays silent
    if (!live && chkSilent->isChecked())
        macro = hookmacro::silenced(macro);
    // The text box decides whether there is a run. If the macro is empty, or the model check below
    // clears it, the run block is skipped and only the buttons and locks are restored.
    editortext::setTextBoxText(txtMacroData, macro);
    // the model check
    if (fncGetModelName(0, QString()).isEmpty())
        txtMacroData->clear();

    // the run
    if (!editortext::textBoxText(txtMacroData).isEmpty() && isLoaded() && term) {
        // While this is -1, another click on an acquisition button returns at the first busy
        // check.
        basJWMacro::state().running = -1;
        mstSettings->setCurrentIndex(0);
        if (gInterface == linkkind::RS232C && !optSize[3]->isChecked())
            optSize_Click(3);
        // Passes the checked size on to the terminal, after the serial link has had its chance to
        // switch to size 3.
        for (int i = 0; i < 4; ++i)
            if (optSize[i]->isChecked())
                term->subOptSize_Click(i);

        CameraPage* page = m_cameraPage;
        // Read-only boxes are more than a guard against typing: the camera part of the settings
        // text sets tableBoxesLocked from them. They must therefore be locked before the first
        // settings text is built and unlocked before the last one.
        auto lockTableBoxes = [page](bool locked) {
            if (!page)
                return;
            page->txtEDITDMTBL->setReadOnly(locked);
            page->txtENABLEDDMTBL->setReadOnly(locked);
            page->vsEDITDMTBL->setEnabled(!locked);
            page->vsENABLEDDMTBL->setEnabled(!locked);
        };
        // A negative row means the grid has no row for the edited table; the selection then stays
        // as it is and the grid is only shown again.
        auto selectEditedRow = [page] {
            if (!page)
                return;
            const int r = camtable::rowOfTable(page->grid, page->vsEDITDMTBL->value());
            if (r >= 0)
                page->grid.select(r, 0, platform::shown(page->lblENABLEDDMTBL) ? camtable::kCols - 1 : 0);
            page->showGrid();
        };
        lockTableBoxes(true);
        // The run works with table 0. With table 3 being edited, for example, the camera settings
        // of table 3 are fetched and loaded first, and only then does the scroll bar go to 0. The
        // old number is not kept for after the run.
        if (page && page->vsEDITDMTBL->value() != 0) {
            int edited = page->vsEDITDMTBL->value();
            const QString camera = fncGetCamera2(edited);
            editortext::setTextBoxText(txtSendData, camera);
            subSettingLoad(camera);
            page->vsEDITDMTBL->setValueClamped(0);
        }
        fncSetCamera2(0);
        selectEditedRow();
        fgrDdmTable->setEnabled(false);
        if (!live)
            chkSilent->hide();

        // The inhibit time is appended to a freshly built settings text, and txtSendData shows the
        // same text that is sent.
        QString text = fncSettingsText() + QStringLiteral("INVALTRIGTIM=30\r\n");
        editortext::setTextBoxText(txtSendData, text);
        term->fncSendTextData(text, sendProgress());

        subClearLibrarySelection();
        term->chooseViewer(2);
        term->setCaptureOptionsEnabled(false);

        // Everything below undoes the setup of the run, so this call has to last until the macro
        // has ended.
        ClickCommandMenu(QStringLiteral("###ExecMacro###"));

        subLockForImaging(-1);
        term->setCaptureOptionsEnabled(true);
        term->chooseViewer(0);
        if (!live)
            chkSilent->show();
        lockTableBoxes(false);
        // Takes the table the scroll bar shows now, or 0 without a camera page.
        fncSetCamera2(page ? page->vsEDITDMTBL->value() : 0);
        selectEditedRow();
        fgrDdmTable->setEnabled(true);

        // Built anew rather than reused, so it holds the settings as they stand after the macro
        // and with the table boxes unlocked.
        text = fncSettingsText() + QStringLiteral("INVALTRIGTIM=0\r\n");
        editortext::setTextBoxText(txtSendData, text);
        term->fncSendTextData(text, sendProgress());
    }

    // the buttons back
    B->setEnabled(true);
    // Removing the running colour also ends the live view state that subSetKOVA reads.
    formcolors::setButtonFace(B);
    for (QPushButton* b : buttons)
        if (b != B)
            b->setEnabled(true);
    cmdMacro->hide();
    if (acquire)
        for (QRadioButton* o : optSize)
            o->setEnabled(true);

    // unlock
    subUnlockForImaging(0);
    if (isVisible())
        B->setFocus();
    // Reset even when the run block was skipped; a flag left at -1 would make the acquisition
    // buttons return without doing anything.
    basJWMacro::state().running = 0;
}
