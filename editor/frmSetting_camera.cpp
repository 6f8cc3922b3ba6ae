// The camera and illumination page on the editor: its controls, the load rules
// of the camera keys, the camera part of the settings text and subSetKOVA.
#include "app/basStartup.h"
#include "editor/CameraPage.h"
#include "editor/FormColors.h"
#include "editor/ModelCheck.h"
#include "editor/TextBoxText.h"
#include "editor/frmSetting.h"
#include "platform/Controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QRadioButton>
#include <QTableWidget>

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

void frmSetting::subCameraModelLayout()
{
    if (!m_cameraPage)
        return;
    camera::CameraModel& m = m_cameraPage->model;
    const bool big = gModelName.startsWith(QLatin1String("PRAX-4938"));
    const bool small = gModelName.startsWith(QLatin1String("PRAX-4937"));
    m_lSensorWidth = big ? 1280 : 752;
    m_lSensorHeight = big ? 960 : 480;
    m.setSensor(m_lSensorWidth, m_lSensorHeight);
    if (big || small) {
        const int shutt = cboDDMshutt->currentIndex();
        const QSignalBlocker block(cboDDMshutt);
        cboDDMshutt->clear();
        cboDDMshutt->addItems(camera::shutterItems(big));
        m.s.shutter = camera::shutterItems(big);
        m.setShutter(shutt);
    }
    m_szTableModeTag = modelcheck::tableModeTagFor(gModelName, m_szTableModeTag);
    platform::SetTag(m_cameraPage->optAGC[3], m_szTableModeTag);
    m.s.tableOptionEnabled = big;
    const bool threeFifths = big && m_szSystemVersion.mid(3, 6) != QLatin1String("C-V1.2a");
    m.s.capMax = threeFifths ? 4 : 3;
    m.s.capX = std::min(m.s.capX, m.s.capMax);
    m.s.capY = std::min(m.s.capY, m.s.capMax);
    m.s.illum4FrameVisible = !fraSettingsItem[19]->isHidden();
    m.ledMouseUp();
    m_cameraPage->refresh();
}

void frmSetting::subSetLightGUI()
{
    subCameraModelLayout();
}
