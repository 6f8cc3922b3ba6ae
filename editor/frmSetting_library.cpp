// Setting library of the editor: the model's preset file in the grid
// fgrLibTable, its list cboTableSet and the preset's picture, and a preset
// applied to the camera page. The file rules are SettingLibrary.
#include "editor/frmSetting.h"

#include "app/StringTable.h"
#include "platform/TwipsPlacer.h"
#include "platform/VbConvert.h"
#include "app/basStartup.h"
#include "editor/CameraPage.h"
#include "editor/SettingLibrary.h"
#include "editor/TextBoxText.h"
#include "editor/VbScrollBar.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "terminal/TerminalPort.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>

using namespace basStartup;

namespace {

QString withSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The preset list: one item per entry, nothing selected.
void fillLibraryList(QComboBox* cbo, const gridhelpers::TextGrid& g)
{
    const QSignalBlocker block(cbo);
    cbo->clear();
    cbo->addItems(settinglibrary::listItems(g));
    cbo->setCurrentIndex(-1);
}

} // namespace

void frmSetting::subLibraryBuild()
{
    QGroupBox* f14 = fraSettingsItem[14];
    cboTableSet = new QComboBox(f14);
    cboTableSet->setObjectName(QStringLiteral("cboTableSet"));
    cboTableSet->setEditable(false);
    platform::setTwipsGeometry(cboTableSet, 120, 270, 3000, 330);
    connect(cboTableSet, &QComboBox::activated, this, [this](int) { cboTableSet_Click(); });

    picTableSet->setParent(f14);
    platform::setTwipsGeometry(picTableSet, 3240, 240, 1410, 1140);
    picTableSet->setFrameShape(QFrame::StyledPanel);
    picTableSet->show();
    imgTableSet = new QLabel(picTableSet);
    imgTableSet->setObjectName(QStringLiteral("imgTableSet"));
    imgTableSet->hide();

    // Refresh, apply, load; the fourth key does nothing and is not shown.
    platform::setTwipsGeometry(cmdMenu[10], 120, 720, 1080, 390);
    cmdMenu[10]->setText(QStringLiteral("更新"));
    platform::setTwipsGeometry(cmdMenu[11], 1260, 720, 1080, 390);
    cmdMenu[11]->setText(QStringLiteral("選択"));
    platform::setTwipsGeometry(cmdMenu[12], 2400, 720, 450, 390);
    cmdMenu[12]->setText(QString());
    cmdMenu[12]->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    cmdMenu[12]->setToolTip(QStringLiteral("Load Library"));
    cmdMenu[13]->hide();

    // The grid lies in the frame of the camera tables, which places it.
    fgrLibTable->setParent(fraSettingsItem[12]);
    fgrLibTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fgrLibTable->setSelectionMode(QAbstractItemView::NoSelection);
    fgrLibTable->show();
    connect(fgrLibTable, &QTableWidget::cellClicked, this,
            [this](int row, int) { fgrLibTable_MouseUp(row, Qt::LeftButton); });
    subLibTableInit(fgrLibTable, settinglibrary::kPresets);
}

void frmSetting::subLibGridPlace(int top, int height)
{
    QWidget* frame = fraSettingsItem[12];
    const int frameHeight = platform::twipsHeight(frame);
    const int below = platform::twipsTop(fgrDdmTable) + platform::twipsHeight(fgrDdmTable) + 60;
    const int t = std::max(top, below);
    const int h = std::min(height, frameHeight - 60 - t);
    const int left = platform::twipsLeft(fgrDdmTable);
    const int width = platform::twipsWidth(fgrDdmTable);
    if (h < 720) {
        // No room for a row below the tables (all nine tables shown).
        fgrLibTable->hide();
        return;
    }
    platform::setTwipsGeometry(fgrLibTable, left, t, width, h);
    fgrLibTable->show();
}

void frmSetting::subLibShowGrid()
{
    gridhelpers::showGrid(m_libGrid, fgrLibTable);
    // Its headings are the tables' grid's: they show whole as there.
    gridhelpers::widenColumnsToText(fgrLibTable);
    // The heading row stays in sight until a row below the first entries is the top row.
    const int top = std::clamp(m_libGrid.topRow, 0, std::max(0, m_libGrid.rows() - 1));
    if (top <= m_libGrid.fixedRows)
        fgrLibTable->scrollToTop();
    else if (QTableWidgetItem* it = fgrLibTable->item(top, 0))
        fgrLibTable->scrollToItem(it, QAbstractItemView::PositionAtTop);
}

void frmSetting::subLibTableInit(QTableWidget* grid, int count)
{
    settinglibrary::initGrid(m_libGrid, count);
    if (grid == fgrLibTable)
        subLibShowGrid();
}

bool frmSetting::fncGridLoadLibrary(const QString& path, QTableWidget* grid)
{
    const settinglibrary::LoadStatus st = settinglibrary::loadFile(path, m_libGrid);
    if (grid == fgrLibTable)
        subLibShowGrid();
    if (st == settinglibrary::LoadStatus::BadHeader || st == settinglibrary::LoadStatus::Unreadable)
        platform::MsgBox(settinglibrary::refusedMessage(path, st, gLangBase == 100), platform::vbExclamation,
                         gProductName);
    return st == settinglibrary::LoadStatus::Loaded;
}

// Reloads the library of the model now held.
void frmSetting::subLibraryRefresh()
{
    gLibraryName = gModelName;
    gLibraryFolder = settinglibrary::libraryFolderFor(userFileFolders(), gLibraryName);
    subLibraryTake(gLibraryFolder + gLibraryName + QStringLiteral(".csv"));
}

// A library file into the grid (an empty library when it is missing or
// refused), its name into the caption, its presets into the list, nothing
// chosen: the list shows no preset and the grid no preset row (its selection
// is the key row), so Apply has nothing to load until a preset is chosen.
void frmSetting::subLibraryTake(const QString& path)
{
    subLibTableInit(fgrLibTable, settinglibrary::kPresets);
    if (!fncGridLoadLibrary(path, fgrLibTable))
        subLibTableInit(fgrLibTable, settinglibrary::kPresets);
    gLibraryName = settinglibrary::libraryNameOf(path);
    fraSettingsItem[14]->setTitle(gLibraryName + QStringLiteral(" - ") + stringtable::fncTextOrEnglish(96));
    fillLibraryList(cboTableSet, m_libGrid);
    imgTableSet->clear();
    imgTableSet->hide();
    m_libGrid.topRow = 2;
    m_libGrid.select(1, 0, settinglibrary::kCols - 1);
    subLibShowGrid();
}

// The settings text of the preset chosen in the list and the grid; "" while no
// preset is chosen (the list shows none after a read, an import, an
// acquisition run, a table refresh or a new library; the key row would be
// taken as values).
QString frmSetting::fncLibraryItemText()
{
    const int row = m_libGrid.row;
    if (!cboTableSet || cboTableSet->currentIndex() < 0 || row < 2 || row >= m_libGrid.rows() || !m_cameraPage)
        return QString();
    VbScrollBar* edit = m_cameraPage->vsEDITDMTBL;
    const int edited = edit ? edit->value() : 0;
    const bool barEnabled = edit && edit->isEnabled();
    const settinglibrary::PresetLines p =
        settinglibrary::presetLines(m_libGrid, row, m_cameraPage->model.s.agc, edited, barEnabled);
    if (edit && p.editedTable != edited)
        edit->setValueClamped(p.editedTable);
    return p.text;
}

void frmSetting::subLibraryApply()
{
    const QString item = fncLibraryItemText();
    if (item.isEmpty())
        return;
    editortext::setTextBoxText(txtSendData, item);
    subSettingLoad(item);
}

// No preset chosen: the list shows none, the picture goes, and the grid's
// selection moves to the key row, so nothing is left to apply.
void frmSetting::subClearLibrarySelection()
{
    if (!cboTableSet)
        return;
    {
        const QSignalBlocker block(cboTableSet);
        cboTableSet->setCurrentIndex(-1);
    }
    imgTableSet->clear();
    imgTableSet->hide();
    m_libGrid.select(1, 0, settinglibrary::kCols - 1);
    subLibShowGrid();
}

// Asks for a library file and loads it.
void frmSetting::subLibraryLoadFile()
{
    QString start = QDir::currentPath();
    start = start.endsWith(u'/') ? start + QStringLiteral("*.csv") : start + QStringLiteral("/*.csv");
    const QString path = platform::prompts().openFile(this, QStringLiteral("Load Library"), start,
                                                      QStringLiteral("Library-file (*.csv)"));
    if (path.isEmpty())
        return;
    const QFileInfo fi(path);
    basStartup::enterFolder(fi.absolutePath());
    gLibraryFolder = withSlash(fi.absolutePath());
    subLibraryTake(fi.absoluteFilePath());
}

void frmSetting::subLibApplyRow(int row)
{
    m_libGrid.select(row, 0, settinglibrary::kCols - 1);
    subLibShowGrid();
}

void frmSetting::cboTableSet_Click()
{
    fgrLibTable->setUpdatesEnabled(false);
    const int idx = cboTableSet->currentIndex();
    if (idx < 0) {
        imgTableSet->clear();
        imgTableSet->hide();
        subLibApplyRow(1);
    } else {
        int row = -1;
        for (int r = 0; r < m_libGrid.rows(); ++r)
            if (vb::roundToLong(vb::Val(m_libGrid.text(r, 0))) == idx + 1 && !m_libGrid.text(r, 0).isEmpty()) {
                row = r;
                break;
            }
        if (row < 0)
            row = m_libGrid.row >= 2 ? m_libGrid.row : 2;
        subLibApplyRow(row);
        subLibItemPicture(row);
        const QString text = fncLibraryItemText();
        editortext::setTextBoxText(txtSendData, text);
        subSettingLoad(text);
    }
    fgrLibTable->setUpdatesEnabled(true);
}

void frmSetting::fgrLibTable_MouseUp(int row, Qt::MouseButton button)
{
    if (button != Qt::LeftButton || row < 0 || row >= m_libGrid.rows())
        return;
    if (row < 2) {
        const int idx = cboTableSet->currentIndex();
        row = idx >= 0 ? idx + 2 : 2;
    }
    fgrLibTable->setUpdatesEnabled(false);
    subLibApplyRow(row);
    {
        const QSignalBlocker block(cboTableSet);
        cboTableSet->setCurrentIndex(vb::roundToLong(vb::Val(m_libGrid.text(row, 0))) - 1);
    }
    fgrLibTable->setUpdatesEnabled(true);
    cboTableSet_Click();
}

void frmSetting::subLibItemPicture(int row)
{
    platform::WaitCursor busy;
    gLibraryFolder = withSlash(gLibraryFolder);
    QString file;
    if (row != 0)
        file = settinglibrary::pictureFile(gLibraryFolder, m_libGrid.text(row, 2));
    imgTableSet->hide();
    imgTableSet->clear();
    QImage pic;
    if (!file.isEmpty()) {
        QImageReader reader(file);
        reader.setAutoTransform(true);
        pic = reader.read();
    }
    if (!pic.isNull()) {
        imgTableSet->setPixmap(QPixmap::fromImage(pic));
        TerminalPort::subFitImage(picTableSet, imgTableSet, pic.width(), pic.height(), true);
    }
    // The row chosen and scrolled into sight.
    m_libGrid.select(row, 0, settinglibrary::kCols - 1);
    const int firstShown = m_libGrid.topRow;
    const int rowsShown = std::max(1, fgrLibTable->viewport()->height() / std::max(1, fgrLibTable->rowHeight(2)));
    const bool rowHidden = row < firstShown || row >= firstShown + rowsShown;
    const bool nextHidden = row + 1 >= firstShown + rowsShown;
    if (row == m_libGrid.rows() - 1 || nextHidden || rowHidden)
        m_libGrid.topRow = row;
    subLibShowGrid();
}
