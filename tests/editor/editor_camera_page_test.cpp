// The camera page and the camera tables inside the editor, offscreen: the
// loader reaches the controls, clicks and typing follow the page's rules, the
// table grid shows its texts, the table keys copy rows, subSetKOVA.
#include "app/basStartup.h"
#include "editor/CameraPage.h"
#include "editor/FormColors.h"
#include "editor/SettingsText.h"
#include "editor/VbScrollBar.h"
#include "editor/frmSetting.h"
#include "platform/Controls.h"
#include "qt_gtest_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QAbstractItemView>
#include <QFontMetrics>
#include <QTableWidget>
#include <QTest>
#include <ostream>

// Runs the camera page inside the real editor form and checks both directions: setting text goes
// through subSettingLoad() into the widgets, and clicks, keys and bar moves come back out in the
// text of fncSetCamera(). The table tests follow the same path into the grid, whose rows are
// filled from a dump, copied to and from the page, and sorted. The form comes from
// frmSetting::instance(), so the fixture loads a known set of values before each test. PrintTo()
// makes a failed comparison show a QString as quoted text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// There is no TearDown, so a setting that SetUp does not load can still hold what an earlier test
// left. A test that depends on such a value must load it itself.
struct CameraEditor : ::testing::Test {
    frmSetting* form = nullptr;
    CameraPage* page = nullptr;

    void SetUp() override
    {
        form = frmSetting::instance();
        // The tests count on this model: its 1280 x 960 sensor gives the limits and the centred
        // presets, and its camera text starts with DDMTBLLP.
        basStartup::gModelName = QStringLiteral("PRAX-4938");
        // The page is handed the form's load rules and text builders, so this has to come before
        // the first subSettingLoad().
        form->subCameraPageInit(form->loadRules(), form->textBuilders());
        page = form->m_cameraPage;
        // A fatal failure in SetUp keeps the test body from running with a null page.
        ASSERT_NE(page, nullptr);
        form->subSetLightGUI();
        form->subDdmTableInit(form->ui().fgrDdmTable, 9);
        form->subSettingLoad("AGC=D\r\nLIGHT=0\r\nILLUM=1\r\nSHUTT=2\r\nCAPX=0\r\nCAPY=0\r\nENABLEDDMTBL=8\r\n"
                             "EDITDDMTBL=0\r\nMIRROR=0\r\nIMODE=0\r\nPX=0\r\nWX=1280\r\n");
    }
    QString cell(int r, int c) const
    {
        // A grid cell without an item is null in Qt; it reads as empty text here.
        const QTableWidgetItem* it = form->ui().fgrDdmTable->item(r, c);
        return it ? it->text() : QString();
    }
};

TEST_F(CameraEditor, LoaderReachesTheControls)
{
    form->subSettingLoad("AGC=E\r\nLIGHT=5\r\nILLUM=4\r\nSHUTT=12\r\nDDMwindow=1,1\r\nPX=10\r\nIMODE=1\r\nIMGSEL=1\r\n"
                         "MIRROR=2\r\nGCV=3\r\n");
    EXPECT_TRUE(page->optAGC[1]->isChecked());
    EXPECT_EQ(formcolors::backColor(form->ui().fraSettingsItem[3]), 0xFFFFC0u);
    // LIGHT=5 means side LEDs off and list index 5 - 4 = 1.
    EXPECT_EQ(form->ui().cboLIGHT->currentIndex(), 1);
    EXPECT_FALSE(form->ui().cboLIGHT->isHidden());
    EXPECT_FALSE(page->chkDDMLedSide[0]->isChecked());
    // SHUTT=12 is limited to the last entry, and the list, the slider and the built text must
    // agree on 8.
    EXPECT_EQ(form->ui().cboDDMshutt->currentIndex(), 8);
    EXPECT_EQ(form->ui().cboDDMshutt->currentText(), "8:1/10000"); // the 1280 x 960 model
    EXPECT_EQ(form->ui().sldDDMshutt->value(), 8);
    EXPECT_TRUE(page->optCAPs[1]->isChecked());
    // Window 1,1 gives picture 1 + 5 * 1 + 1 = 7.
    EXPECT_EQ(form->ui().imgCAPs->property("image").toInt(), 7);
    EXPECT_EQ(page->txtSIZE[0]->text(), "10");
    EXPECT_EQ(page->chkIMODE->text(), "YES");
    EXPECT_EQ(page->chkIMGSEL->text(), "Decode");
    EXPECT_EQ(formcolors::backColor(page->optMirror[2]), 0x80FFFFu);
    EXPECT_EQ(page->txtDDMexgain->text(), "3");
    EXPECT_EQ(page->sldDDMexgain->value(), 3);
    EXPECT_EQ(page->lblDDMLed->text(), "4");
    EXPECT_EQ(page->lblDDMLed->toolTip(), "ILLUM=4");
    EXPECT_FALSE(page->sldILLUMReady->isHidden());
    EXPECT_EQ(formcolors::backColor(form->ui().fraSettingsItem[19]), 0xC0FFC0u);
    const QString cam = form->fncSetCamera();
    EXPECT_TRUE(cam.startsWith("DDMTBLLP=0\r\nENABLEDDMTBL=8\r\nEDITDDMTBL=0\r\nAGC=E\r\nLIGHT=5\r\n"));
    EXPECT_TRUE(cam.contains("SHUTT=8\r\nGCV=3\r\n"));
}

TEST_F(CameraEditor, TableModeShowsTableControlsAndForcesLedsOff)
{
    EXPECT_TRUE(page->optAGC[3]->isEnabled());
    EXPECT_TRUE(page->txtEDITDMTBL->isHidden());
    form->subSettingLoad("AGC=T\r\n");
    EXPECT_FALSE(page->txtEDITDMTBL->isHidden());
    EXPECT_TRUE(form->ui().chkLIGHT->isHidden());
    // The box is hidden but stays checked, and its state still counts in the LIGHT value.
    EXPECT_TRUE(form->ui().chkLIGHT->isChecked());
    page->chkDDMLed->click();
    EXPECT_FALSE(page->chkDDMLed->isChecked());
    // Light on gives 2 and the main LEDs off give 1, so the text says 3.
    EXPECT_TRUE(form->fncSetCamera().contains("LIGHT=3\r\n"));
    // The pattern cycles 0..3 in TABLE mode.
    form->subSettingLoad("DDMled=3\r\n");
    page->cmdDDMLed->click();
    EXPECT_EQ(page->lblDDMLed->text(), "0");
    EXPECT_EQ(platform::Tag(page->cmdDDMLed), "0");
}

TEST_F(CameraEditor, TypedNumbersAreLimited)
{
    page->txtSIZE[2]->setFocus();
    page->txtSIZE[2]->clear();
    // The x is dropped as it is typed, which leaves 900.
    QTest::keyClicks(page->txtSIZE[2], "9x00");
    EXPECT_EQ(page->txtSIZE[2]->text(), "900");
    // One more 0 would make 9000, so the text jumps to the limit of 1280 without waiting for
    // Return.
    QTest::keyClicks(page->txtSIZE[2], "0");
    EXPECT_EQ(page->txtSIZE[2]->text(), "1280"); // above the bound: the bound at once
    QTest::keyClick(page->txtSIZE[2], Qt::Key_Return);
    EXPECT_TRUE(form->fncSetCamera().contains("WX=1280\r\n"));
    page->txtILLUMReady->clear();
    // This field lets the minus sign through and limits the number only on Return, unlike the
    // capture field below, which drops the sign at the key.
    QTest::keyClicks(page->txtILLUMReady, "-5");
    EXPECT_EQ(page->txtILLUMReady->text(), "-5");
    QTest::keyClick(page->txtILLUMReady, Qt::Key_Return);
    EXPECT_EQ(page->txtILLUMReady->text(), "0");
    page->txtILLUMCapture->clear();
    QTest::keyClicks(page->txtILLUMCapture, "-7");
    EXPECT_EQ(page->txtILLUMCapture->text(), "7");
}

TEST_F(CameraEditor, EditedTableBoxTakesOneToEightOnly)
{
    form->subSettingLoad("AGC=T\r\nEDITDDMTBL=4\r\n");
    QTest::keyClick(page->txtEDITDMTBL, '0');
    EXPECT_EQ(page->txtEDITDMTBL->text(), "4");
    // The key replaces the number; it is not added to it to make 46.
    QTest::keyClick(page->txtEDITDMTBL, '6');
    EXPECT_EQ(page->txtEDITDMTBL->text(), "6");
    EXPECT_EQ(page->vsEDITDMTBL->value(), 6);
    // Row 0 holds the headings and row 1 the key names, so table n stands in row n + 2 while the
    // grid is unsorted.
    EXPECT_EQ(page->grid.row, 8); // table 6's row is selected
    page->vsEDITDMTBL->setValueClamped(0); // the bar reaches table 0
    EXPECT_EQ(page->txtEDITDMTBL->text(), "0");
}

TEST_F(CameraEditor, TablesLoadShowAndCopyRows)
{
    // The DDM lines after the EDITDDMTBL=1 marker belong to table 1, while the plain lines from
    // LIGHT=2 on fill table 0. That is why SHUTT=4 is looked for in row 2 and DDMwindow in row 3.
    const QString dump = "EDITDDMTBL=1\r\nDDMwindow=1,1\r\nDDMled=2\r\nDDMshutt=3\r\nDDMgcv=9\r\nDDMpreproc=1,2\r\n"
                         "DDMmirror=1\r\nLIGHT=2\r\nILLUM=3\r\nSHUTT=4\r\nGCV=6\r\n";
    form->subDdmTableInit(form->ui().fgrDdmTable, 9);
    form->subDdmTableLoad(form->ui().fgrDdmTable, dump);
    EXPECT_EQ(cell(3, 3), "1,1");
    EXPECT_EQ(cell(2, 7), "4");
    EXPECT_EQ(cell(1, 3), "DDMwindow");
    EXPECT_TRUE(form->fncSetTable().contains("EDITDDMTBL=1\r\nDDMwindow=1,1\r\nDDMled=2\r\n"));
    EXPECT_TRUE(form->fncSettingsText().startsWith("EDITDDMTBL=0\r\n"));

    // Table mode, edited table 1: the refresh key loads its lines into the page.
    form->subSettingLoad("AGC=T\r\nEDITDDMTBL=1\r\n");
    int index = 1;
    // The row's table keys come back as plain camera keys: DDMwindow=1,1 splits into CAPX and
    // CAPY, and DDMpreproc=1,2 becomes IPFUNC1, numbered after the table and filled up to five
    // steps.
    EXPECT_EQ(form->fncGetCamera2(index), "CAPX=1\r\nCAPY=1\r\nILLUM=2\r\nSHUTT=3\r\nGCV=9\r\nIPFUNC1=1,2,0,0,0\r\nMIRROR=1\r\n");
    // Storing: the page's values go into the edited table's row.
    form->subSettingLoad("DDMwindow=2,0\r\nDDMshutt=6\r\nGCV=5\r\n");
    // The ending 1 stores the page into the edited table's row; the ending 0 further down loads
    // the row into the page.
    form->ClickCommandMenu("###cmdTblRefresh###1");
    EXPECT_EQ(cell(3, 3), "2,0");
    EXPECT_EQ(cell(3, 7), "6");
    EXPECT_EQ(cell(3, 8), "5");
    // Loading it back: the edited table becomes 0 afterwards.
    form->ClickCommandMenu("###cmdTblRefresh###0");
    EXPECT_EQ(page->vsEDITDMTBL->value(), 0);

    // The table load rules of the shutter and step columns.
    form->subSettingLoad("SWS3=7\r\nIPFUNC4=2,2,2\r\n");
    EXPECT_EQ(cell(5, 7), "7");
    EXPECT_EQ(cell(6, 11), "2,2,2");
}

// Every heading and value of the table grid shows whole ("Illumination",
// not "Illuminat..."), and the grid shows every column without scrolling.
TEST_F(CameraEditor, GridShowsItsHeadingsWhole)
{
    form->subSettingLoad("AGC=T\r\n");
    QTableWidget* grid = form->ui().fgrDdmTable;
    const QFontMetrics fm(grid->font());
    int columns = 0;
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        // Only visible columns are added up, since hidden ones take no room in the grid.
        columns += grid->columnWidth(c);
        const QString heading = cell(0, c);
        // The cast is needed because QTableView makes sizeHintForColumn() protected, while
        // QAbstractItemView has it public.
        EXPECT_GE(grid->columnWidth(c), static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c)) << c;
        EXPECT_GT(grid->columnWidth(c), fm.horizontalAdvance(heading)) << heading.toStdString();
    }
    EXPECT_EQ(cell(0, 5), "Illumination");
    EXPECT_GE(grid->contentsRect().width(), columns); // the rows fit its height: no scroll bar takes a part

    // The library's grid below it has the same headings: they show whole too
    // (its columns may scroll sideways).
    QTableWidget* lib = form->ui().fgrLibTable;
    form->subLibTableInit(lib, 8);
    // Without this check an empty grid would pass, as the loop below would have nothing to
    // compare.
    ASSERT_GT(lib->columnCount(), 5);
    for (int c = 0; c < lib->columnCount(); ++c) {
        if (lib->isColumnHidden(c))
            continue;
        const QTableWidgetItem* it = lib->item(0, c);
        const QString heading = it ? it->text() : QString();
        EXPECT_GE(lib->columnWidth(c), static_cast<QAbstractItemView*>(lib)->sizeHintForColumn(c)) << heading.toStdString();
        EXPECT_GT(lib->columnWidth(c), QFontMetrics(lib->font()).horizontalAdvance(heading)) << heading.toStdString();
    }
}

TEST_F(CameraEditor, HeadingClickSortsAndKeepsTheEditedRow)
{
    form->subDdmTableLoad(form->ui().fgrDdmTable,
                          "EDITDDMTBL=1\r\nDDMshutt=5\r\nEDITDDMTBL=2\r\nDDMshutt=1\r\nSHUTT=3\r\n");
    form->subSettingLoad("AGC=T\r\nEDITDDMTBL=2\r\n");
    // Row 0 is the heading row and column 7 the shutter column, where table 2 holds 1, table 0
    // holds 3 and table 1 holds 5.
    page->fgrDdmTable_MouseUp(0, 7);
    EXPECT_EQ(form->ui().fgrDdmTable->property("Tag").toString(), "7,1");
    EXPECT_EQ(cell(0, 7), "> SHUTT");
    EXPECT_EQ(cell(1, 7), "SHUTT"); // the key row stays in place
    // Sorting can move table 2 to another row, so the row is identified by the table number in its
    // first column and not by a fixed position.
    EXPECT_EQ(page->grid.text(page->grid.row, 0), "2");
    EXPECT_EQ(page->vsEDITDMTBL->value(), 2);
}

TEST_F(CameraEditor, SetKovaDuringLiveView)
{
    const QString cam = form->fncSetCamera();
    EXPECT_EQ(form->subSetKOVA(), cam);
    auto* live = new QPushButton(form);
    // The form recognises live view by a button of this name in the running colour, so a plain
    // button can stand in for it.
    live->setObjectName("cmdLiveView");
    formcolors::setBackColor(live, formcolors::kRunning);
    EXPECT_EQ(form->subSetKOVA(), cam + "DDMdecoder=0\r\n");
    // QPlainTextEdit gives its line breaks back as a bare LF, so the CR of the sent text is not
    // expected here.
    EXPECT_TRUE(form->ui().txtSendData->toPlainText().endsWith("DDMdecoder=0\n"));
    // The form outlives this test; a button left behind would make later tests see live view as
    // running.
    delete live;
}

TEST_F(CameraEditor, ClipMenuLoadsCentredPresets)
{
    // Three quarters of 1280 is 960, starting at (1280 - 960) / 2 = 160. Item 6 does the same with
    // the height: 720 lines, starting at 120.
    page->mnuClipItem_Click(1);
    EXPECT_EQ(page->txtSIZE[0]->text(), "160");
    EXPECT_EQ(page->txtSIZE[2]->text(), "960");
    page->mnuClipItem_Click(6);
    EXPECT_EQ(page->txtSIZE[1]->text(), "120");
    EXPECT_EQ(page->txtSIZE[3]->text(), "720");
}

} // namespace

KOVA_QT_GTEST_MAIN()
