// The editor as the terminal reaches it (EditorWindowPort).
#include "editor/frmSetting.h"

#include "editor/ReadingOptionsPage.h"
#include "platform/Controls.h"
#include "platform/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// Accepts null, so callers can pass a control that may not have been made.
void setWidgetEnabled(QWidget* w, bool on)
{
    if (w)
        w->setEnabled(on);
}

} // namespace

void frmSetting::startStartupTimer()
{
    tmrStartup->start();
}

ProgressMeter* frmSetting::captureProgress()
{
    // The meter is handed out only when its progress bar exists; a caller must be ready for null.
    return prgImgTime ? &m_captureMeter : nullptr;
}

ProgressMeter* frmSetting::sendProgress()
{
    return prgTxTime ? &m_sendMeter : nullptr;
}

QString frmSetting::cameraSettingsText()
{
    return subSetKOVA();
}

void frmSetting::imageCaptured(bool keepPlace)
{
    subIPFUNC_Captured(keepPlace);
}

void frmSetting::showOverlayRows()
{
    imgBitmap_InfoSet();
}

void frmSetting::modelChanged()
{
    subSetLightGUI();
    subLibraryRefresh();
}

void frmSetting::followSizeOption(int i)
{
    if (i < 0 || i >= int(optSize.size()))
        return;
    // setChecked does not emit clicked(), so the click handler is called by hand. A size that is
    // already chosen does nothing, which keeps two windows that follow each other from going round
    // in circles.
    if (optSize[size_t(i)] && !optSize[size_t(i)]->isChecked()) {
        optSize[size_t(i)]->setChecked(true);
        optSize_Click(i);
    }
}

bool frmSetting::followContinue(bool on)
{
    // False means that there is no reading page to follow; true is also returned when the box
    // already had the wanted state.
    if (!m_readingPage)
        return false;
    if (m_readingPage->chkContinue->isChecked() != on) {
        m_readingPage->chkContinue->setChecked(on);
        m_readingPage->clickContinue();
    }
    return true;
}

void frmSetting::captureStarted()
{
    // isHidden() asks whether the button itself was hidden, so a hidden parent does not stop it
    // from being enabled.
    if (cmdMacro && !cmdMacro->isHidden() && !cmdMacro->isEnabled()) {
        cmdMacro->setEnabled(true);
        if (isActiveWindow())
            cmdMacro->setFocus();
    }
}

void frmSetting::mirrorIndicator(const QVariant& picture, const QPixmap& pixmap)
{
    if (!picComm)
        return;
    picComm->setProperty("Picture", picture);
    picComm->setPixmap(pixmap);
}

void frmSetting::mirrorIndicatorToolTip(const QString& toolTip)
{
    if (picComm)
        picComm->setToolTip(toolTip);
}

void frmSetting::setPanelColour(const QColor& colour)
{
    platform::setBackColour(picImage, colour);
    platform::setBackColour(picTableSet, colour);
}

bool frmSetting::readKeyEnabled()
{
    QPushButton* b = cmdMenu.size() > 6 ? cmdMenu[6] : nullptr;
    // A missing key counts as enabled.
    return b ? b->isEnabled() : true;
}

void frmSetting::setReadKeyEnabled(bool on)
{
    setWidgetEnabled(cmdMenu.size() > 6 ? cmdMenu[6] : nullptr, on);
}

bool frmSetting::lockableControlsEnabled()
{
    // The File menu stands for the whole group, because setLockableControls switches its members
    // together. Without the menu the group counts as enabled.
    return mnuFile ? mnuFile->menuAction()->isEnabled() : true;
}

void frmSetting::setLockableControls(bool on)
{
    for (QMenu* m : {mnuFile, mnuView, mnuHelp})
        if (m)
            m->menuAction()->setEnabled(on);
    setWidgetEnabled(mstSettingsItem[1], on);
    for (QGroupBox* f : fraCodeType)
        setWidgetEnabled(f, on);
    // The list may be short or have empty places, so both the size and the pointer are checked.
    for (int i : {3, 10, 11})
        setWidgetEnabled(fraSettingsItem.size() > i ? fraSettingsItem[i] : nullptr, on);
    // The read key follows the group here, but setReadKeyEnabled can still switch it alone
    // afterwards.
    setReadKeyEnabled(on);
}
