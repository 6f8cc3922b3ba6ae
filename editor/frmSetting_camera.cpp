// The camera and illumination page on the editor: its controls, the load rules
// of the camera keys, the camera part of the settings text and subSetKOVA.
#include "app/basStartup.h"
#include "editor/CameraPage.h"
#include "editor/FormColors.h"
#include "editor/ModelCheck.h"
#include "editor/ModelLayout.h"
#include "editor/PrefixSuffixPage.h"
#include "editor/ReadingOptionsPage.h"
#include "editor/TextBoxText.h"
#include "editor/frmSetting.h"
#include "platform/Controls.h"
#include "platform/TwipsPlacer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>

#include <algorithm>

using namespace basStartup;

void frmSetting::subCameraPageInit(settingstext::SettingLoadRegistry& rules, settingstext::SettingTextBuilders& builders)
{
    if (m_cameraPage)
        return;
    CameraPage::Host host;
    host.form = this;
    for (int i = 0; i < 32 && i < fraSettingsItem.size(); ++i)
        host.fra[i] = fraSettingsItem[i];
    host.chkLIGHT = chkLIGHT;
    host.cboLIGHT = cboLIGHT;
    host.cboDDMshutt = cboDDMshutt;
    host.sldDDMshutt = sldDDMshutt;
    host.imgCAPs = imgCAPs;
    host.fgrDdmTable = fgrDdmTable;
    host.cboIpStep = cboIpStep;
    host.picImage = picImage;
    m_cameraPage = new CameraPage(host, this);
    m_cameraPage->verification = gModelVariant == 2;
    m_cameraPage->settingLoad = [this](const QString& text) { subSettingLoad(text); };
    m_cameraPage->redraw = [this] { vsENABLEDDMTBL_Change(); };
    camtable::initGrid(m_cameraPage->grid, camtable::kTables, m_cameraPage->verification);
    m_cameraPage->showGrid();

    CameraPage* page = m_cameraPage;
    for (const QString& key : camera::CameraModel::cameraKeys()) {
        rules.addKey(key, [this, page, key](const settingstext::SettingLine& line) {
            page->model.loadKey(key, line.value, line.n);
            page->refresh();
            if (key == QLatin1String("AGC"))
                vsENABLEDDMTBL_Change();
        });
    }
    registerTableRules(rules);

    builders.add(settingstext::TextPart::Table, [page] { return camtable::buildTable(page->grid); });
    builders.add(settingstext::TextPart::Camera, [page] {
        page->takeSteps();
        // The boxes are locked while an acquisition button runs.
        page->model.s.tableBoxesLocked = page->txtEDITDMTBL->isReadOnly() || page->txtENABLEDDMTBL->isReadOnly();
        return page->model.buildCamera(gModelName);
    });
    builders.tableLoad = [this](const QString& text) {
        // A grid that lost the table layout (rows cut by another caller) is
        // laid out again before it takes the text.
        if (m_cameraPage->grid.rows() != camtable::kRows || fgrDdmTable->rowCount() != camtable::kRows)
            subDdmTableInit(fgrDdmTable, camtable::kTables);
        subDdmTableLoad(fgrDdmTable, text);
    };
    builders.cameraOfEditedTable = [this] {
        int index = m_cameraPage->model.s.editTable;
        return fncGetCamera2(index);
    };
    subCameraModelLayout();
}

QString frmSetting::subSetKOVA()
{
    if (!m_cameraPage)
        return QString();
    m_cameraPage->takeSteps();
    m_cameraPage->model.s.tableBoxesLocked =
        m_cameraPage->txtEDITDMTBL->isReadOnly() || m_cameraPage->txtENABLEDDMTBL->isReadOnly();
    const QWidget* live = findChild<QWidget*>(QStringLiteral("cmdLiveView"));
    const bool liveView = live && formcolors::backColor(live) == formcolors::kRunning;
    const QString text = m_cameraPage->model.buildKova(gModelName, liveView);
    editortext::setTextBoxText(txtSendData, text);
    return editortext::textBoxText(txtSendData);
}

void frmSetting::cmdDDMLed_MouseUp()
{
    if (m_cameraPage)
        m_cameraPage->cmdDDMLed_MouseUp();
}

namespace {

bool noRestorePointYet()
{
    return gRestoreText.isEmpty() || gRestoreText.at(0).isEmpty();
}

} // namespace

// The camera page's part of the model layout: sensor and trimming ranges,
// shutter list, the TABLE option and its marker, the field-of-view steps.
void frmSetting::subCameraModelLayout()
{
    if (!m_cameraPage)
        return;
    CameraPage* page = m_cameraPage;
    camera::CameraModel& m = page->model;
    const modellayout::Layout l = modellayout::layoutFor(gModelName, m_szSystemVersion);
    m_lSensorWidth = l.sensorWidth;
    m_lSensorHeight = l.sensorHeight;
    m.setSensor(m_lSensorWidth, m_lSensorHeight);
    if (l.sizeMaxLength)
        for (QLineEdit* box : page->txtSIZE)
            box->setMaxLength(*l.sizeMaxLength);
    if (l.shutterItems) {
        const QSignalBlocker block(cboDDMshutt);
        cboDDMshutt->clear();
        cboDDMshutt->addItems(*l.shutterItems);
        m.s.shutter = *l.shutterItems;
    }
    if (l.tableMarker)
        m_szTableModeTag = *l.tableMarker;
    platform::SetTag(page->optAGC[3], m_szTableModeTag);
    m.s.tableOptionEnabled = l.tableOptionEnabled;
    m.s.capMax = modellayout::capMaximum(l.threeFifths);
    m.s.capX = std::min(m.s.capX, m.s.capMax);
    m.s.capY = std::min(m.s.capY, m.s.capMax);
    platform::setTwipsGeometry(page->sldCAPX, platform::twipsLeft(page->sldCAPX), platform::twipsTop(page->sldCAPX),
                     modellayout::capXWidth(l.threeFifths), platform::twipsHeight(page->sldCAPX));
    platform::setTwipsGeometry(page->sldCAPY, platform::twipsLeft(page->sldCAPY), platform::twipsTop(page->sldCAPY), platform::twipsWidth(page->sldCAPY),
                     modellayout::capYHeight(l.threeFifths));
    m.s.illum4FrameVisible = !fraSettingsItem[19]->isHidden();
    page->refresh();
}

// Adapts the pages to the model in gModelName and the firmware in
// m_szSystemVersion: illumination, prefix and suffix editing mode, sensor,
// shutter list, TABLE gain mode, field of view.
void frmSetting::subSetLightGUI()
{
    if (!m_cameraPage)
        return;
    CameraPage* page = m_cameraPage;
    camera::CameraModel& m = page->model;
    const modellayout::Layout l = modellayout::layoutFor(gModelName, m_szSystemVersion);

    // what the re-layout keeps
    const int shutterIndex = cboDDMshutt->currentIndex();
    const bool first = noRestorePointYet();
    // before the first read: the side lights and the main LEDs on
    if (first) {
        m.setSide(true);
        m.setDdmLed(true);
    }
    // side lights shown, the picture hidden
    page->resetIlluminationPicture();
    // by model
    if (l.firstReadDefaults && first) {
        m.setDdmLed(false);
        m.s.ledTag = QStringLiteral("1");
    }
    page->showIlluminationPicture(l.illuminationPicture, m_lDpiX, m_lDpiY);
    if (l.tableInfoVisible) {
        if (auto* label = findChild<QWidget*>(QStringLiteral("lblITEM31")))
            label->setVisible(*l.tableInfoVisible);
        if (m_readingPage && m_readingPage->chkTBLTX)
            m_readingPage->chkTBLTX->setVisible(*l.tableInfoVisible);
    }
    if (m_prefixPage) {
        // The controls follow once, after the tags and the mode.
        const prefix::PrefixSuffixPage::RefreshHold hold(*m_prefixPage);
        for (int i = 0; i < 2; ++i)
            if (l.affixTags)
                m_prefixPage->affix(i).setElementTags(*l.affixTags);
        // The editing mode; the Click rule of the on/off boxes brings the shown
        // controls into line.
        subSetAffixMode(l.affixMode.value_or(m_prefixPage->affix(0).state().mode));
    }
    // the camera rows by model too: sensor, trimming, shutter list, marker, TABLE
    // option, field of view.
    subCameraModelLayout();
    // refresh the displays and select the remembered shutter again
    if (!m.s.side)
        formcolors::setBackColor(page->chkDDMLedSide[0], camera::kSideLedOff);
    m.ledMouseUp();
    m.setShutter(shutterIndex);
    page->refresh();
}
