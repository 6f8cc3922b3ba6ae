// The camera setting tables on the editor: the grid fgrDdmTable, the table
// part of the settings text, the copy between a table row and the camera page,
// the table controls and the load rules of the table keys.
#include "platform/VbConvert.h"
#include "app/basStartup.h"
#include "editor/CameraPage.h"
#include "editor/VbScrollBar.h"
#include "platform/Twips.h"
#include "editor/frmSetting.h"
#include "platform/TwipsPlacer.h"

#include <QApplication>
#include <algorithm>
#include <QFrame>
#include <QLabel>
#include <QTableWidget>

// Each rule stores a loaded value first and redraws afterwards, so the steps inside a rule must
// keep their order. The rules hold the camera page pointer as it is at this moment and use it
// without a check, so the page must exist before this call and live as long as the rules are used.
void frmSetting::registerTableRules(settingstext::SettingLoadRegistry& rules)
{
    CameraPage* page = m_cameraPage;
    rules.addKey(QStringLiteral("EDITDDMTBL"), [page](const settingstext::SettingLine& line) {
        page->model.loadEditTable(line.n);
        page->selectEditedRow();
    });
    rules.addKey(QStringLiteral("ENABLEDDMTBL"), [this, page](const settingstext::SettingLine& line) {
        page->model.loadEnableTables(line.n);
        vsENABLEDDMTBL_Change();
    });
    rules.addKey(QStringLiteral("DDMTBLLP"), [page](const settingstext::SettingLine& line) {
        page->model.loadTableLoop(line.n);
        page->refresh();
    });
    for (int t = 1; t <= 8; ++t) {
        rules.addKey(QStringLiteral("SWS%1").arg(t), [page, t](const settingstext::SettingLine& line) {
            // When no grid row is found for the table, row t + 2 is used: SWS3 then writes to row
            // 5.
            const int r = camtable::rowOfTable(page->grid, t);
            page->grid.setText(r >= 0 ? r : t + 2, 7, QString::number(line.n));
            page->showGrid();
            // This runs whichever table the line names, so after several SWS lines the last one
            // loaded decides. subSetRestore therefore loads the edited table's camera text once
            // more at its end.
            page->model.setShutter(line.n);
            page->refresh();
        });
    }
    // Table 0 has a key here, unlike the SWS keys; without a matching row it falls back to row 2,
    // and table 8 to row 10.
    for (int t = 0; t <= 8; ++t) {
        rules.addKey(QStringLiteral("IPFUNC%1").arg(t), [this, page, t](const settingstext::SettingLine& line) {
            const int r = camtable::rowOfTable(page->grid, t);
            page->grid.setText(r >= 0 ? r : t + 2, 11, line.value);
            page->showGrid();
            // The steps of this line are loaded before takeSteps, or the page would take those
            // that were there before.
            subIPFUNC_LoadSteps(line.value, true);
            page->takeSteps();
        });
    }
}

void frmSetting::subDdmTableInit(QTableWidget* grid, int count)
{
    if (!m_cameraPage || grid != fgrDdmTable)
        return;
    // Set again on each call because initGrid receives it and the model variant may have changed
    // since the last one.
    m_cameraPage->verification = basStartup::gModelVariant == 2;
    camtable::initGrid(m_cameraPage->grid, count, m_cameraPage->verification);
    m_cameraPage->showGrid();
    vsENABLEDDMTBL_Change();
}

void frmSetting::subDdmTableLoad(QTableWidget* grid, const QString& text)
{
    if (!m_cameraPage || grid != fgrDdmTable)
        return;
    m_cameraPage->verification = basStartup::gModelVariant == 2;
    // Hidden while the grid is refilled, so the user does not see it half loaded.
    fgrDdmTable->hide();
    camtable::loadGrid(m_cameraPage->grid, text, m_cameraPage->verification);
    m_cameraPage->showGrid();
    fgrDdmTable->show();
    // After show() the table is still not visible if a parent is hidden; it takes the focus only
    // when it is really on screen.
    if (fgrDdmTable->isVisible())
        fgrDdmTable->setFocus();
}

QString frmSetting::fncGetCamera2(int& Index)
{
    // Without a camera page the result is an empty text and Index keeps its value.
    if (!m_cameraPage)
        return QString();
    return camtable::getCamera2(m_cameraPage->grid, Index, m_cameraPage->model.s.agc);
}

QString frmSetting::fncSetCamera2(int Index)
{
    if (!m_cameraPage)
        return QString();
    // The row is built from the model, so the steps have to be taken into it first.
    m_cameraPage->takeSteps();
    const QString row = camtable::setCamera2(m_cameraPage->grid, Index, m_cameraPage->model, m_cameraPage->verification);
    m_cameraPage->showGrid();
    return row;
}

void frmSetting::vsENABLEDDMTBL_Change()
{
    if (!m_cameraPage)
        return;
    const bool wasVisible = fgrDdmTable->isVisible();
    m_cameraPage->redrawTables(m_lDpiX, m_lDpiY);
    const camtable::GridPlaces p = camtable::gridPlaces(m_cameraPage->model.s.agc, m_lDpiX, m_lDpiY);
    fgrLibTable->setEnabled(p.libEnabled);
    // Sizes and tops as the redraw gives them, kept inside the frame; wide
    // enough for the columns that grew to show their headings whole, short
    // of the table controls at the right.
    const int room = platform::twipsHeight(fgrDdmTable->parentWidget()) - 60 - platform::twipsTop(fgrDdmTable);
    const QLabel* controls = m_cameraPage->lblENABLEDDMTBL;
    // Left positions can only be compared inside one parent. If the label is missing or sits
    // elsewhere, the room is the planned width and the table does not grow.
    const int widthRoom = controls && controls->parentWidget() == fgrDdmTable->parentWidget()
                              ? platform::twipsLeft(controls) - 60 - platform::twipsLeft(fgrDdmTable)
                              : p.ddmWidth;
    const int height = std::min(p.ddmHeight, room);
    const int need = platform::pixelsToTwips(m_cameraPage->gridWidthNeeded(platform::twipsToPixels(height)));
    // The planned width is the lower limit. With 6000 planned and 7500 of room, a need of 8000
    // gives 7500 and a need of 5000 gives 6000.
    const int width = std::max(p.ddmWidth, std::min(widthRoom, need));
    platform::setTwipsGeometry(fgrDdmTable, platform::twipsLeft(fgrDdmTable), platform::twipsTop(fgrDdmTable), width, height);
    subLibGridPlace(p.libTop, p.libHeight);
    if (p.libEnabled && picINFO[0])
        picINFO[0]->hide();
    fgrDdmTable->setVisible(wasVisible);
    if (isActiveWindow() && fgrDdmTable->isVisible())
        fgrDdmTable->setFocus();
}
