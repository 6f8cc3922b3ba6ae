// The setting library: its file (header, key line, presets), the preset list,
// the picture rules, a preset as setting lines per gain mode, and the editor's
// library frame with a fixture file in the program folder: refresh, apply
// outside and inside table mode, load a chosen file, refuse a bad one.
#include "file_bytes.h"
#include "app/basStartup.h"
#include "editor/CameraPage.h"
#include "editor/SettingLibrary.h"
#include "editor/TextBoxText.h"
#include "editor/VbScrollBar.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/CodePage.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "layout_check.h"
#include "qt_gtest_main.h"
#include "terminal/BmpBytes.h"
#include "shared_state.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <functional>

using namespace basStartup;
using gridhelpers::TextGrid;

namespace {

// Put together from the KOVA_TEST_DATA macro by joining string literals, so the build must define
// it as a quoted path. The titles, codes and row numbers expected below are the contents of this
// file; editing it means editing them too.
const QString kFixture = QStringLiteral(KOVA_TEST_DATA "/library/PRAX-4937.csv");

// A file that cannot be opened gives the same empty bytes as an empty file. loadBytes answers
// those with BadHeader, so a missing fixture shows as a failed expectation in loadedFixture.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using testfiles::writeFile;

// The grid has to pass through initGrid before loadBytes fills it. The status is checked with
// EXPECT because ASSERT works only in functions returning void; after a failed load the caller
// still gets a grid and goes on.
TextGrid loadedFixture()
{
    TextGrid g;
    settinglibrary::initGrid(g);
    EXPECT_EQ(settinglibrary::loadBytes(readAll(kFixture), g), settinglibrary::LoadStatus::Loaded);
    return g;
}

// ---------------------------------------------------------------- file

TEST(SettingLibraryFile, FixtureFillsRowsByLineAndColumnsByField)
{
    const TextGrid g = loadedFixture();
    // Row 0 holds the headings, row 1 the keys and rows 2 to 33 the 32 presets, so preset n is in
    // row n + 1. Column 0 holds the preset's number and columns 1 to 12 the fields of the line.
    ASSERT_EQ(g.rows(), 34);
    ASSERT_EQ(g.cols(), 13);
    // The header replaces the headings; the keys are row 1 from column 3 on.
    EXPECT_EQ(g.text(0, 1), "Title");
    // The two unnamed columns of the header count: GCV is field 8, the empty ones are 9 and 10, so
    // "Image Proc." comes to column 11 and MIRROR to 12.
    EXPECT_EQ(g.text(0, 11), "Image Proc.");
    EXPECT_EQ(g.text(1, 3), "DDMwindow");
    EXPECT_EQ(g.text(1, 11), "DDMpreproc");
    EXPECT_EQ(g.text(2, 0), "1");
    EXPECT_EQ(g.text(2, 1), "Bright room");
    EXPECT_EQ(g.text(2, 2), "scene1");
    EXPECT_EQ(g.text(3, 1), QString::fromUtf8("暗い場所")); // from the code page
    // Quotes removed; fields after the twelfth ignored.
    EXPECT_EQ(g.text(4, 1), "Quoted");
    EXPECT_EQ(g.text(4, 2), "scene3");
    EXPECT_EQ(g.text(4, 12), "2");
    // A line with the title only, and the missing lines after it, are empty.
    EXPECT_EQ(g.text(6, 1), "Short");
    EXPECT_EQ(g.text(6, 3), "");
    EXPECT_EQ(g.text(7, 1), "");
    // The numbers in column 0 go on past the end of the file: row 33 still reads 32 although no
    // line filled it.
    EXPECT_EQ(g.text(33, 0), "32");
}

TEST(SettingLibraryFile, HeaderRules)
{
    struct Case {
        const char* name;
        QByteArray first;
        settinglibrary::LoadStatus want;
    };
    // Written without the final TAB, so that the cases can add it, leave it out or put blanks in
    // front. Spaces before the first title and the final TAB are optional; quotes and a changed
    // title are not accepted.
    const QByteArray header = "Title\tFile\tArea\tLIGHT\tIllumination\tBRIGHT\tSHUTT\tGCV\t\t\tImage Proc.\tMIRROR";
    const Case cases[] = {
        {"final TAB", header + "\t", settinglibrary::LoadStatus::Loaded},
        {"no final TAB", header, settinglibrary::LoadStatus::Loaded},
        {"leading blanks", "  " + header + "\t", settinglibrary::LoadStatus::Loaded},
        {"quoted fields", "\"Title\"\t\"File\"\tArea\tLIGHT\tIllumination\tBRIGHT\tSHUTT\tGCV\t\t\tImage Proc.\tMIRROR\t",
         settinglibrary::LoadStatus::BadHeader},
        {"other column", "Title\tFile\tArea\tLIGHT\tIllumination\tBRIGHT\tSHUTT\tGAIN\t\t\tImage Proc.\tMIRROR\t",
         settinglibrary::LoadStatus::BadHeader},
        {"empty file", "", settinglibrary::LoadStatus::BadHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextGrid g;
        settinglibrary::initGrid(g);
        // A marker in the first preset row. The third line of the loaded text, "A", lands in this
        // row, so the marker tells whether the load wrote to the grid at all.
        g.setText(2, 1, "kept");
        EXPECT_EQ(settinglibrary::loadBytes(c.first + "\r\nkeys\r\nA\tpic\r\n", g), c.want);
        // A refused file changes nothing.
        EXPECT_EQ(g.text(2, 1), c.want == settinglibrary::LoadStatus::Loaded ? "A" : "kept");
    }
    TextGrid g;
    EXPECT_EQ(settinglibrary::loadFile("/nonexistent/PRAX-4937.csv", g), settinglibrary::LoadStatus::Missing);
    // The root folder exists but cannot be read as a file, which gives a status of its own, apart
    // from that of a path that does not exist.
    EXPECT_EQ(settinglibrary::loadFile("/", g), settinglibrary::LoadStatus::Unreadable);
}

TEST(SettingLibraryFile, LinesEndAtCrLfCrOrLf)
{
    TextGrid g;
    settinglibrary::initGrid(g);
    const QByteArray header = "Title\tFile\tArea\tLIGHT\tIllumination\tBRIGHT\tSHUTT\tGCV\t\t\tImage Proc.\tMIRROR\t";
    // Each kind of line end is used once, and the last line has none. CR LF must count as one end:
    // counted as two it would leave an empty line, and "Two" would land in row 4 instead of row 3.
    ASSERT_EQ(settinglibrary::loadBytes(header + "\nkeys\rOne\r\nTwo", g), settinglibrary::LoadStatus::Loaded);
    EXPECT_EQ(g.text(1, 1), "keys");
    EXPECT_EQ(g.text(2, 1), "One");
    EXPECT_EQ(g.text(3, 1), "Two");
}

TEST(SettingLibraryFile, ListItemsAndName)
{
    // The number is padded with blanks to three places, so 1 becomes "  1" and 12 becomes " 12",
    // and the colons of the list stand in one column.
    EXPECT_EQ(settinglibrary::listItemText(1, "Bright"), "  1 : Bright");
    EXPECT_EQ(settinglibrary::listItemText(12, ""), " 12 : ");
    const QStringList items = settinglibrary::listItems(loadedFixture());
    ASSERT_EQ(items.size(), 32);
    EXPECT_EQ(items[0], "  1 : Bright room");
    EXPECT_EQ(items[4], "  5 : Short");
    EXPECT_EQ(items[5], "  6 : ");
    EXPECT_EQ(items[31], " 32 : ");
    EXPECT_EQ(settinglibrary::libraryNameOf("/x/PRAX-4938.csv"), "PRAX-4938");
    // The name ends at the first dot of the file name, not the last, so "my.lib.csv" gives "my"
    // and ".csv" gives an empty name.
    EXPECT_EQ(settinglibrary::libraryNameOf("/x/my.lib.csv"), "my");
    EXPECT_EQ(settinglibrary::libraryNameOf("/x/.csv"), "");
    EXPECT_EQ(settinglibrary::libraryNameOf("/x/plain"), "plain");
}

// A model's library is taken from the user's data folder when it holds one,
// else from the program folder (whose folder it keeps when neither does).
TEST(SettingLibraryFile, LibraryFolderIsTheFirstThatHoldsTheModelsFile)
{
    // The order is the order of preference. One folder ends without a slash and the other with
    // one; the expected results have a single slash between the parts and one at the end in both
    // cases.
    const QStringList folders{"/home/u/.local/share/kova4937", "/usr/lib/kova4937/"};
    const struct {
        const char* what;
        QStringList files;
        const char* folder;
    } cases[] = {
        {"in the user's folder", {"/home/u/.local/share/kova4937/PRAX-4937/PRAX-4937.csv"},
         "/home/u/.local/share/kova4937/PRAX-4937/"},
        {"in both", {"/home/u/.local/share/kova4937/PRAX-4937/PRAX-4937.csv", "/usr/lib/kova4937/PRAX-4937/PRAX-4937.csv"},
         "/home/u/.local/share/kova4937/PRAX-4937/"},
        {"in the program folder", {"/usr/lib/kova4937/PRAX-4937/PRAX-4937.csv"}, "/usr/lib/kova4937/PRAX-4937/"},
        {"another model's in the user's folder", {"/home/u/.local/share/kova4937/PRAX-4938/PRAX-4938.csv"},
         "/usr/lib/kova4937/PRAX-4937/"},
        {"in neither", {}, "/usr/lib/kova4937/PRAX-4937/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stands in for the disk, so the test needs none of these folders. It compares whole path
        // strings, so a path joined with a doubled slash would not be found.
        const auto exists = [&](const QString& p) { return c.files.contains(p); };
        EXPECT_EQ(settinglibrary::libraryFolderFor(folders, "PRAX-4937", exists), QString::fromLatin1(c.folder));
    }
}

TEST(SettingLibraryFile, PictureNameIsAFileInTheLibraryFolder)
{
    QStringList existing;
    // Takes the list by reference, so it sees the paths assigned on the next line and not the
    // empty list of this moment.
    auto exists = [&](const QString& p) { return existing.contains(p); };
    existing = {"/lib/a.jpeg", "/lib/a.bmp", "/lib/b", "/lib/b.jpg", "/c.bmp"};
    EXPECT_EQ(settinglibrary::pictureFile("/lib", "a", exists), "/lib/a.jpeg"); // neither "a" nor "a.jpg"
    // The name as given is tried before any ending is added: "/lib/b" wins over "/lib/b.jpg". In
    // the same way "a.jpeg" above wins over "a.bmp".
    EXPECT_EQ(settinglibrary::pictureFile("/lib/", "b", exists), "/lib/b");
    EXPECT_EQ(settinglibrary::pictureFile("/lib", "none", exists), "");
    // Names that would leave the folder are refused.
    for (const char* bad : {"../c", "sub/c", "..\\c", "/c", "", ".", ".."})
        EXPECT_EQ(settinglibrary::pictureFile("/lib", QString::fromLatin1(bad), [](const QString&) { return true; }), "")
            << bad;
}

// ---------------------------------------------------------------- preset lines

TEST(SettingLibraryPreset, LinesPerGainMode)
{
    const TextGrid g = loadedFixture();
    using settinglibrary::kFixed;
    using settinglibrary::kAuto;
    using settinglibrary::kSwing;
    using settinglibrary::kTable;
    // The row is a grid row, so 2 means preset 1. The edited value is the table being edited
    // before the call, barEnabled tells whether its scroll bar can be used, and editedAfter is the
    // table expected after it.
    struct Case {
        const char* name;
        int row, mode, edited;
        bool barEnabled;
        QString text;
        int editedAfter;
    };
    // The number after IPFUNC is the table that ends up edited: auto with 3 gives IPFUNC3, swing
    // with 5 gives IPFUNC5, and what counts as fixed gives IPFUNC0 and sets the edited table to 0,
    // even from 3 or 5. A step cell of "3" is filled up with zeros to five steps, 3,0,0,0,0. The
    // area column gives a line only in table mode, where most of the keys are the DDM ones from
    // row 1 of the grid.
    const Case cases[] = {
        {"fixed: no area, steps completed", 2, kFixed, 3, true,
         "LIGHT=1\r\nILLUM=3\r\nILLUMINT=50,75\r\nSHUTT=4\r\nGCV=10\r\nIPFUNC0=3,0,0,0,0\r\nMIRROR=0\r\n", 0},
        {"auto keeps the edited table", 2, kAuto, 3, true,
         "LIGHT=1\r\nILLUM=3\r\nILLUMINT=50,75\r\nSHUTT=4\r\nGCV=10\r\nIPFUNC3=3,0,0,0,0\r\nMIRROR=0\r\n", 3},
        {"swing with table 0 counts as fixed", 2, kSwing, 0, true,
         "LIGHT=1\r\nILLUM=3\r\nILLUMINT=50,75\r\nSHUTT=4\r\nGCV=10\r\nIPFUNC0=3,0,0,0,0\r\nMIRROR=0\r\n", 0},
        {"swing with the bar disabled counts as fixed", 2, kSwing, 5, false,
         "LIGHT=1\r\nILLUM=3\r\nILLUMINT=50,75\r\nSHUTT=4\r\nGCV=10\r\nIPFUNC0=3,0,0,0,0\r\nMIRROR=0\r\n", 0},
        {"swing edits its table", 2, kSwing, 5, true,
         "LIGHT=1\r\nILLUM=3\r\nILLUMINT=50,75\r\nSHUTT=4\r\nGCV=10\r\nIPFUNC5=3,0,0,0,0\r\nMIRROR=0\r\n", 5},
        {"table: light 0 and pattern 4 add the two DDMled lines", 3, kTable, 2, true,
         "DDMwindow=3,3\r\nLIGHT=0\r\nDDMled=4\r\nILLUMINT=40,60\r\nDDMshutt=6\r\nDDMgcv=8\r\n"
         "DDMpreproc=1,2,0,0,0\r\nDDMmirror=1\r\nDDMled=0\r\nDDMled=2\r\n",
         2},
        {"an empty step cell gives no line", 4, kFixed, 0, true,
         "LIGHT=1\r\nILLUM=2\r\nILLUMINT=30,40\r\nSHUTT=2\r\nGCV=5\r\nMIRROR=2\r\n", 0},
        {"title only: nothing", 6, kTable, 0, true, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = settinglibrary::presetLines(g, c.row, c.mode, c.edited, c.barEnabled);
        EXPECT_EQ(p.text.toStdString(), c.text.toStdString());
        EXPECT_EQ(p.editedTable, c.editedAfter);
    }
}

// ---------------------------------------------------------------- window

void pump()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // processEvents leaves objects given to deleteLater alive when no event loop is running, so
    // their deletion is sent here. Otherwise widgets of one test could live on into the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each test gets reset globals, a program folder holding a library for PRAX-4937 only, and a form
// from frmSetting::instance. File dialogs are answered from prompts.files, and messages are
// counted in prompts.
class EditorLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        gLangBase = 500;
        basJWMacro::state().running = 0;
        // The model's folder in the program folder, made for this test.
        folder = programFolder() + "/PRAX-4937";
        // A folder left by a run that was broken off stops the setup here. The test body is then
        // skipped but TearDown still runs and removes the folder, so the next run can start.
        ASSERT_FALSE(QFileInfo::exists(folder)) << "left over: " << folder.toStdString();
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(kFixture, folder + "/PRAX-4937.csv"));
        // One byte for each pixel, 40 * 30 = 1200 of them, all the same grey.
        QByteArray px(40 * 30, '\x80');
        ASSERT_TRUE(writeFile(folder + "/scene1.bmp", bmpbytes::makeGreyBmp(40, 30, px)));
        // A picture outside the library folder that "../scene1" must not reach.
        ASSERT_FALSE(QFileInfo::exists(programFolder() + "/scene1.bmp"));
        // This file really exists, so a preset naming "../scene1" that shows no picture proves the
        // name was refused rather than not found.
        ASSERT_TRUE(writeFile(programFolder() + "/scene1.bmp", bmpbytes::makeGreyBmp(40, 30, px)));
        editor = frmSetting::instance();
    }
    void TearDown() override
    {
        // Uses only the folder path and static calls, not the editor pointer, because it also runs
        // when SetUp stopped before the form was made. The pump comes after Unload to carry out
        // deletions that were put off.
        QDir(folder).removeRecursively();
        QFile::remove(programFolder() + "/scene1.bmp");
        frmSetting::Unload();
        pump();
    }
    QStringList sentLines() const
    {
        // The text ends with a line break, which would give an empty last entry; skipping empty
        // parts makes seven sent lines seven entries.
        return editortext::textBoxText(editor->ui().txtSendData).split("\r\n", Qt::SkipEmptyParts);
    }
    platform::ScriptedPrompts prompts;
    QString folder;
    frmSetting* editor = nullptr;
};

TEST_F(EditorLibrary, RefreshListsTheModelsPresetsAndAppliesOneOutsideTableMode)
{
    // Set before the refresh, which takes both the folder and the file name from it:
    // PRAX-4937/PRAX-4937.csv under the program folder.
    gModelName = "PRAX-4937";
    editor->subLibraryRefresh();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(gLibraryName, "PRAX-4937");
    EXPECT_EQ(gLibraryFolder, programFolder() + "/PRAX-4937/");
    EXPECT_EQ(editor->ui().fraSettingsItem[14]->title(), "PRAX-4937 - Library");
    ASSERT_EQ(editor->ui().cboTableSet->count(), 32);
    EXPECT_EQ(editor->ui().cboTableSet->itemText(1), QString::fromUtf8("  2 : 暗い場所"));
    // A combo box chooses its first item by itself when items are added to an empty one, so -1
    // shows that the refresh takes that choice back.
    EXPECT_EQ(editor->ui().cboTableSet->currentIndex(), -1);
    // The grid shows the file: its header in row 0, entries from row 2.
    EXPECT_EQ(editor->ui().fgrLibTable->item(0, 3)->text(), "Area");
    EXPECT_EQ(editor->ui().fgrLibTable->item(2, 5)->text(), "3");

    // Fixed gain on a model without table mode: the plain keys.
    editor->subSettingLoad("AGC=D\r\nIPFUNC0=0,0,0,0,0\r\n");
    // List index 0 is grid row 2. The handler called next works from the current index, so the
    // index has to be set first.
    editor->ui().cboTableSet->setCurrentIndex(0);
    editor->cboTableSet_Click();
    EXPECT_EQ(sentLines(), QStringList({"LIGHT=1", "ILLUM=3", "ILLUMINT=50,75", "SHUTT=4", "GCV=10",
                                        "IPFUNC0=3,0,0,0,0", "MIRROR=0"}));
    // Loaded into the page: the first step list and the camera text.
    EXPECT_EQ(editor->fncIPFUNC_Code(1), 3);
    EXPECT_EQ(editor->fncIPFUNC_Code(2), 0);
    const QString camera = editor->fncSetCamera();
    // The line break is part of the text looked for, so that a longer value such as SHUTT=40 would
    // not pass as SHUTT=4.
    EXPECT_TRUE(camera.contains("SHUTT=4\r\n")) << camera.toStdString();
    EXPECT_TRUE(camera.contains("GCV=10\r\n")) << camera.toStdString();
    EXPECT_TRUE(camera.contains("IPFUNC0=3,0,0,0,0\r\n")) << camera.toStdString();
    // Its picture, found as scene1.bmp, fitted into the picture box.
    EXPECT_FALSE(editor->ui().imgTableSet->pixmap().isNull());
    // Asks isHidden because the window is not shown yet: isVisible would be false for any child of
    // it, whatever the picture's own state.
    EXPECT_FALSE(editor->ui().imgTableSet->isHidden());

    // Pictures of the library grid and frame in both languages.
    editor->show();
    editor->ui().picINFO[0]->hide();
    for (int lang : {500, 100}) {
        gLangBase = lang;
        editor->subSetLanguage();
        pump();
        layoutcheck::savePicture(editor, QStringLiteral("editor_library_%1").arg(lang == 100 ? "ja" : "en"));
    }
    gLangBase = 500;
    editor->subSetLanguage();

    // A preset whose picture name leaves the folder shows none.
    editor->fgrLibTable_MouseUp(5, Qt::LeftButton);
    EXPECT_EQ(editor->ui().cboTableSet->currentIndex(), 3);
    EXPECT_TRUE(editor->ui().imgTableSet->pixmap().isNull());
    EXPECT_EQ(sentLines().first(), "LIGHT=1");
    EXPECT_TRUE(editor->fncSetCamera().contains("IPFUNC0=40,0,0,0,0\r\n"));

    // The key applies the chosen preset again; none chosen gives nothing.
    ASSERT_TRUE(editor->ClickCommandMenu("###cmdLibItem###1"));
    EXPECT_EQ(sentLines().last(), "MIRROR=0");
    editor->ui().cboTableSet->setCurrentIndex(-1);
    editor->cboTableSet_Click();
    EXPECT_TRUE(editor->fncLibraryItemText().isEmpty());
}

// Once the preset list is emptied (a table refresh, an import of a command
// file, a new library) no preset is chosen: the grid's selection goes with the
// list's, and Apply changes nothing.
TEST_F(EditorLibrary, AfterTheListIsEmptiedApplyLoadsNoOldPreset)
{
    QTemporaryDir tmp;
    const QString commands = tmp.filePath("camera.s");
    // The settings in this command file are the same SHUTT=1 and GCV=3 that the loop loads, so the
    // camera check at its end holds for the import as for the two refreshes.
    ASSERT_TRUE(writeFile(commands, "PRAX-4937\r\nSystem version = K27C-V1.1h\r\nDecode version = K27A-V1.2a\r\n\r\n"
                                    "AGC=D\r\nSHUTT=1\r\nGCV=3\r\n"));
    gModelName = "PRAX-4937";
    editor->subLibraryRefresh();
    // Right after a refresh nothing is chosen either.
    editortext::setTextBoxText(editor->ui().txtSendData, "UNTOUCHED");
    ASSERT_TRUE(editor->ClickCommandMenu("###cmdLibItem###1"));
    EXPECT_EQ(editortext::textBoxText(editor->ui().txtSendData), "UNTOUCHED");

    struct Case {
        const char* name;
        std::function<void()> empty;
    };
    const Case cases[] = {
        {"table refresh", [&] { editor->ClickCommandMenu("###cmdTblRefresh###0"); }},
        {"import", [&] {
             // The answer for the file dialog is queued just before the import that takes it. A
             // failing ASSERT in this lambda leaves only the lambda, so the checks of the loop
             // still run.
             prompts.files.push_back(commands);
             ASSERT_TRUE(editor->ClickCommandMenu("###FILE@TERM###"));
         }},
        {"library refresh", [&] { ASSERT_TRUE(editor->ClickCommandMenu("###cmdLibItem###0")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset 1 (shutter 4, gain 10) chosen from the grid and applied.
        editor->subSettingLoad("AGC=D\r\nSHUTT=1\r\nGCV=3\r\n");
        editor->fgrLibTable_MouseUp(2, Qt::LeftButton);
        ASSERT_EQ(editor->ui().cboTableSet->currentIndex(), 0);
        ASSERT_TRUE(editor->fncSetCamera().contains("SHUTT=4\r\n"));

        c.empty();
        // Puts back shutter 1 and gain 3 after the preset's 4 and 10. From here on a 4 or 10 in
        // the camera text could come only from Apply loading the old preset.
        editor->subSettingLoad("AGC=D\r\nSHUTT=1\r\nGCV=3\r\n");
        EXPECT_EQ(editor->ui().cboTableSet->currentIndex(), -1);
        // The grid shows no preset row chosen.
        for (const QModelIndex& i : editor->ui().fgrLibTable->selectionModel()->selectedIndexes())
            EXPECT_LT(i.row(), 2) << "row " << i.row() << " still selected";
        EXPECT_TRUE(editor->ui().imgTableSet->pixmap().isNull());

        editortext::setTextBoxText(editor->ui().txtSendData, "UNTOUCHED");
        editor->ClickCommandMenu("###cmdLibItem###1");
        EXPECT_EQ(editortext::textBoxText(editor->ui().txtSendData), "UNTOUCHED");
        const QString camera = editor->fncSetCamera();
        EXPECT_TRUE(camera.contains("SHUTT=1\r\n")) << camera.toStdString();
        EXPECT_TRUE(camera.contains("GCV=3\r\n")) << camera.toStdString();
    }
}

TEST_F(EditorLibrary, PresetInTableModeEndsWithThePatternAllowedThere)
{
    gModelName = "PRAX-4938";
    editor->subSetLightGUI();
    editor->subSettingLoad("AGC=T\r\nEDITDDMTBL=2\r\n");
    // Without table mode the preset would give the plain keys and the order tested below would not
    // occur, so the test stops here if the mode was not taken.
    ASSERT_EQ(editor->m_cameraPage->model.s.agc, settinglibrary::kTable);
    // The folder of this model has no library: an empty one, no message.
    editor->subLibraryRefresh();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(editor->ui().cboTableSet->itemText(0), "  1 : ");
    EXPECT_EQ(editor->ui().fraSettingsItem[14]->title(), "PRAX-4938 - Library");

    // The fixture chosen in the dialog.
    prompts.files.push_back(folder + "/PRAX-4937.csv");
    ASSERT_TRUE(editor->ClickCommandMenu("###cmdLibItem###2"));
    // Name and folder now follow the chosen file, while gModelName is still PRAX-4938.
    EXPECT_EQ(gLibraryName, "PRAX-4937");
    EXPECT_EQ(gLibraryFolder, folder + "/");
    EXPECT_EQ(editor->ui().cboTableSet->itemText(0), "  1 : Bright room");

    editor->ui().cboTableSet->setCurrentIndex(1);
    editor->cboTableSet_Click();
    EXPECT_EQ(sentLines(), QStringList({"DDMwindow=3,3", "LIGHT=0", "DDMled=4", "ILLUMINT=40,60", "DDMshutt=6",
                                        "DDMgcv=8", "DDMpreproc=1,2,0,0,0", "DDMmirror=1", "DDMled=0",
                                        "DDMled=2"}));
    // Loaded in that order, the pattern ends as 2; the steps from DDMpreproc.
    EXPECT_EQ(editor->m_cameraPage->model.s.ledTag, "2");
    EXPECT_EQ(editor->fncIPFUNC_Code(1), 1);
    EXPECT_EQ(editor->fncIPFUNC_Code(2), 2);
    EXPECT_EQ(editor->fncIPFUNC_Code(3), 0);
    // The edited table stays.
    EXPECT_EQ(editor->m_cameraPage->vsEDITDMTBL->value(), 2);
}

TEST_F(EditorLibrary, ABadFileIsRefusedWithAMessageAndLeavesAnEmptyLibrary)
{
    QTemporaryDir tmp;
    const QString bad = tmp.filePath("Broken.csv");
    // Commas stand where the loader expects TABs, so the first line does not match the header.
    ASSERT_TRUE(writeFile(bad, "Title,File,Area\r\n,,DDMwindow\r\nA,b,1\r\n"));
    gModelName = "PRAX-4937";
    editor->subLibraryRefresh();
    // A good library is loaded first, so the empty items seen later prove that its presets were
    // dropped. loadBytes itself leaves the grid as it was on a bad header; the emptying belongs to
    // the editor.
    ASSERT_EQ(editor->ui().cboTableSet->itemText(0), "  1 : Bright room");

    prompts.files.push_back(bad);
    editor->subLibraryLoadFile();
    ASSERT_EQ(prompts.count("msgbox"), 1);
    EXPECT_TRUE(prompts.lastText().contains("not a setting library")) << prompts.lastText().toStdString();
    EXPECT_EQ(editor->ui().cboTableSet->count(), 32);
    EXPECT_EQ(editor->ui().cboTableSet->itemText(0), "  1 : ");
    // The refused file still gives the frame its name, although none of its presets are listed.
    EXPECT_EQ(editor->ui().fraSettingsItem[14]->title(), "Broken - Library");

    // Cancel changes nothing.
    editor->subLibraryLoadFile();
    EXPECT_EQ(editor->ui().fraSettingsItem[14]->title(), "Broken - Library");
    EXPECT_EQ(prompts.count("open"), 2);

    // No model: the file ".csv" in a folder without a name.
    gModelName.clear();
    editor->subLibraryRefresh();
    EXPECT_EQ(editor->ui().fraSettingsItem[14]->title(), " - Library");
    // Still the one message for the broken file: a library that is missing is shown as empty
    // without a message.
    EXPECT_EQ(prompts.count("msgbox"), 1);
}

} // namespace

KOVA_QT_GTEST_MAIN()
