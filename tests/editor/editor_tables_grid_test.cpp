// The camera setting tables and the grid helpers without widgets: loading the
// grid, the table text and its key maps, the copy between a table row and the
// camera page, the redraw, the header sort and the file forms.
#include "editor/CameraTables.h"
#include "editor/GridHelpers.h"
#include "editor/SettingsText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// gtest finds this printer by argument-dependent lookup, so it has to stand in the global
// namespace with QString; inside the unnamed namespace below it would not be found.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace camtable;
using gridhelpers::TextGrid;

namespace {

// The grid comes back with headings and table numbers but an empty key row; loadGrid fills that
// row, so tests that need keys must load first, if only an empty text.
TextGrid freshGrid(bool veri = false)
{
    TextGrid g;
    initGrid(g, kTables, veri);
    return g;
}

QString joined(const QString& text)
{
    return settingstext::splitLines(text).join(u'|');
}

// Table 2 has no block, and the plain lines at the end land in table 0 over its earlier values:
// DDMgcv goes from 10 to 6, the shutter from 2 to 4, the area from 0,0 to 3,1. Expected values for
// table 0 below are therefore the later ones.
const char* const kDump =
    "EDITDDMTBL=0\r\nDDMwindow=0,0\r\nDDMled=1\r\nDDMshutt=2\r\nDDMgcv=10\r\nDDMpreproc=0,0,0,0,0\r\nDDMmirror=0\r\n"
    "EDITDDMTBL=1\r\nDDMwindow=1,1\r\nDDMled=2\r\nDDMshutt=3\r\nDDMgcv=9\r\nDDMgain=4\r\nDDMblack=5\r\nDDMpreproc=1,2\r\nDDMmirror=1\r\n"
    "EDITDDMTBL=3\r\nDDMled=2\r\nDDMshutt=5\r\n"
    "LIGHT=2\r\nDDMgcv=6\r\nILLUMINT=40,60\r\nSHUTT=4\r\nIPFUNC0=3,3\r\nMIRROR=2\r\nCAPX=3\r\nCAPY=1\r\nILLUM=3\r\n";

} // namespace

TEST(CameraTables, FreshGridWritesOnlyTheTableNumbers)
{
    TextGrid g = freshGrid();
    EXPECT_EQ(g.rows(), kRows);
    EXPECT_EQ(g.cols(), kCols);
    // Row 1 holds the setting keys, which the text is built from; height 0 keeps it out of sight.
    EXPECT_EQ(g.rowHeight[1], 0);
    EXPECT_EQ(g.text(0, 11), "Image Proc.");
    EXPECT_EQ(g.text(1, 3), ""); // key row empty until a load
    EXPECT_EQ(g.cellColour(5, 10), camera::kButtonFace);
    EXPECT_EQ(joined(buildTable(g)), "EDITDDMTBL=0|EDITDDMTBL=1|EDITDDMTBL=2|EDITDDMTBL=3|EDITDDMTBL=4|"
                                     "EDITDDMTBL=5|EDITDDMTBL=6|EDITDDMTBL=7|EDITDDMTBL=8");
}

TEST(CameraTables, LoadFillsCellsByCurrentRowAndColumn)
{
    TextGrid g = freshGrid();
    // The order of the lines matters: each EDITDDMTBL sets the row for the keys after it, until a
    // plain key such as LIGHT moves the row back to table 0.
    loadGrid(g, "DDMwindow=2,2\r\nEDITDDMTBL=3\r\nDDMled=2\r\nDDMshutt=5\r\nLIGHT=1\r\nDDMgcv=7\r\nDDMdecoder=1\r\n", false);
    EXPECT_EQ(g.text(2, 3), ""); // the DDMwindow line came before any table
    EXPECT_EQ(g.text(5, 5), "2");
    EXPECT_EQ(g.text(5, 7), "5");
    EXPECT_EQ(g.text(2, 4), "1");
    EXPECT_EQ(g.text(2, 8), "7"); // the LIGHT line moved the row to table 0
    EXPECT_EQ(g.text(2, 13), ""); // the decoder column only for the verification variant
    EXPECT_EQ(g.text(1, 3), "DDMwindow");

    TextGrid v = freshGrid(true);
    loadGrid(v, "EDITDDMTBL=2\r\nDDMdecoder=1\r\n", true);
    EXPECT_EQ(v.text(4, 13), "1");
    EXPECT_EQ(v.text(0, 13), "LIB");
}

TEST(CameraTables, CapxAndCapyBuildTheAreaCell)
{
    TextGrid g = freshGrid();
    loadGrid(g, "CAPX=3\r\n", false);
    EXPECT_EQ(g.text(2, 3), "3,0");
    // A second load clears nothing, so CAPY finds "3,0" in the cell and replaces only the second
    // part. A lone CAPX had filled the missing part with 0.
    loadGrid(g, "CAPY=1\r\n", false);
    EXPECT_EQ(g.text(2, 3), "3,1");
}

TEST(CameraTables, TableNumbersOutsideTheNineTablesFillNoRow)
{
    // Each EDITDDMTBL value is followed by a table block; the plain key after
    // it always lands in table 0. Under the sanitizers, the numbers near the
    // 32-bit limit once overflowed while finding their row.
    struct Case {
        const char* value;
        int table; // the row filled, -1: none
    };
    // Table t lies in row t + 2, so -1 would point at the key row and -2 at the heading row; both
    // must be turned away, not only numbers past the end. Fractions are rounded first: 8.4 is
    // still table 8.
    const Case cases[] = {
        {"0", 0},
        {"8", 8},
        {"8.4", 8},
        {" 3", 3},
        {"-0.5", 0}, // halves to the even neighbour
        {"9", -1},
        {"-1", -1},
        {"-2", -1},
        {"-3", -1},
        {"2147483646", -1},
        {"2147483647", -1},
        {"4444444400000", -1},
        {"-2147483647", -1},
        {"-2147483648", -1},
        {"-99999999999", -1},
        {"1e300", -1},
        {"&H7FFFFFFF", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TextGrid g = freshGrid(true);
        loadGrid(g, QStringLiteral("EDITDDMTBL=%1\r\nDDMled=2\r\nDDMshutt=5\r\nDDMdecoder=1\r\nSHUTT=2\r\n").arg(c.value),
                 true);
        for (int t = 0; t < kTables; ++t) {
            const int r = t + 2;
            EXPECT_EQ(g.text(r, 0), QString::number(t));
            EXPECT_EQ(g.text(r, 5), t == c.table ? "2" : "") << "table " << t;
            EXPECT_EQ(g.text(r, 13), t == c.table ? "1" : "") << "table " << t;
            // SHUTT=2 comes after the block, so it wins in table 0 even when the block itself
            // filled that table with 5.
            EXPECT_EQ(g.text(r, 7), t == 0 ? "2" : (t == c.table ? "5" : "")) << "table " << t;
        }
        // The heading and key rows are as every load writes them.
        TextGrid ref = freshGrid(true);
        // Loading an empty text still writes the key row, which makes this grid a fair reference
        // for rows 0 and 1.
        loadGrid(ref, QString(), true);
        for (int row : {0, 1})
            for (int col = 0; col < kCols; ++col)
                EXPECT_EQ(g.text(row, col), ref.text(row, col)) << "cell " << row << ',' << col;
    }
    // The input the settings fuzz target found, with its table text.
    TextGrid g = freshGrid();
    loadGrid(g, QStringLiteral("EDITDDMTBL=4444444400000\r\nSHUTT=2\r\n"), false);
    EXPECT_EQ(g.text(2, 7), "2");
    EXPECT_EQ(joined(buildTable(g)), "EDITDDMTBL=0|DDMshutt=2|EDITDDMTBL=1|EDITDDMTBL=2|EDITDDMTBL=3|"
                                     "EDITDDMTBL=4|EDITDDMTBL=5|EDITDDMTBL=6|EDITDDMTBL=7|EDITDDMTBL=8|SHUTT=2");
}

TEST(CameraTables, TableTextMapsKeys)
{
    TextGrid g = freshGrid();
    loadGrid(g, kDump, false);
    const QString t = buildTable(g);
    const QStringList lines = settingstext::splitLines(t);
    // The nine blocks never carry LIGHT or ILLUMINT; the plain block does.
    const int plainStart = lines.indexOf("EDITDDMTBL=8") + 1;
    // Taking the line after "EDITDDMTBL=8" as the start of the plain block works because kDump
    // gives table 8 no cells; with values there, its block would run on past that line.
    for (int i = 0; i < plainStart; ++i) {
        EXPECT_FALSE(lines[i].startsWith("LIGHT=")) << lines[i].toStdString();
        EXPECT_FALSE(lines[i].startsWith("ILLUMINT=")) << lines[i].toStdString();
        EXPECT_FALSE(lines[i].startsWith("DDMgain=")) << lines[i].toStdString();
    }
    // The seven lines are the whole block of table 1. DDMgain=4 and DDMblack=5 were in the loaded
    // text but have no place in the built one.
    EXPECT_EQ(lines.mid(lines.indexOf("EDITDDMTBL=1"), 7).join(u'|'),
              "EDITDDMTBL=1|DDMwindow=1,1|DDMled=2|DDMshutt=3|DDMgcv=9|DDMpreproc=1,2|DDMmirror=1");
    // The plain block is table 0 again under the plain keys, DDMgcv as GCV and DDMpreproc as
    // IPFUNC0. The area 3,1 is missing here; getCamera2 is what writes it as CAPX and CAPY.
    EXPECT_EQ(lines.mid(plainStart).join(u'|'),
              "LIGHT=2|ILLUM=3|ILLUMINT=40,60|SHUTT=4|GCV=6|IPFUNC0=3,3|MIRROR=2");
}

TEST(CameraTables, TableTextFollowsTableNumbersAfterASort)
{
    TextGrid g = freshGrid();
    loadGrid(g, kDump, false);
    const QString before = buildTable(g);
    gridhelpers::subGridSort(7, g); // by shutter
    gridhelpers::subGridSort(7, g); // descending
    // This proves that the sort moved the rows; otherwise the equal texts below would show
    // nothing. buildTable must go by the number in column 0, not by the row's position.
    EXPECT_NE(g.text(2, 0), "0");
    // The heading mark is not a key: the key row is separate.
    EXPECT_EQ(buildTable(g), before);
}

TEST(CameraTables, CameraLinesOfATable)
{
    TextGrid g = freshGrid();
    loadGrid(g, kDump, false);
    struct Case {
        int index;
        int agc;
        int expectedIndex;
        const char* lines;
    };
    // Fixed gain uses table 0 whatever index comes in, so 5 turns into 0. Table 2 is empty yet
    // still yields its IPFUNC line of five zeros, while 12 lies outside the tables and yields no
    // lines.
    const Case cases[] = {
        {1, camera::kTable, 1, "CAPX=1|CAPY=1|ILLUM=2|SHUTT=3|GCV=9|IPFUNC1=1,2,0,0,0|MIRROR=1"},
        {5, camera::kFixed, 0, "CAPX=3|CAPY=1|LIGHT=2|ILLUM=3|ILLUMINT=40,60|SHUTT=4|GCV=6|IPFUNC0=3,3,0,0,0|MIRROR=2"},
        {2, camera::kTable, 2, "IPFUNC2=0,0,0,0,0"},
        {3, camera::kSwing, 3, "ILLUM=2|SHUTT=5|IPFUNC3=0,0,0,0,0"},
        {12, camera::kTable, 12, ""},
    };
    for (const Case& c : cases) {
        // getCamera2 may write to its index argument, so it gets a copy and the copy is checked
        // afterwards.
        int index = c.index;
        EXPECT_EQ(joined(getCamera2(g, index, c.agc)), c.lines) << c.index;
        EXPECT_EQ(index, c.expectedIndex);
    }
    // The trailing comma leaves an empty third part, which counts as 0; the list is still filled
    // up to five steps.
    g.setText(5, 11, "1,2,");
    int three = 3;
    EXPECT_EQ(joined(getCamera2(g, three, camera::kTable)), "ILLUM=2|SHUTT=5|IPFUNC3=1,2,0,0,0");
}

TEST(CameraTables, StoringTheCameraIntoARow)
{
    struct Case {
        int agc;
        int index;
        bool veri;
        const char* light;
        const char* illum;
        int row;
        const char* cells; // columns 0..13 joined by "|"
    };
    // Table 0 takes LIGHT in column 4 and ILLUM in column 5. Table 2 leaves column 4 empty and
    // puts the LIGHT value in column 5: LIGHT=0 with ILLUM=3 stores 0, not 3. Fixed gain with
    // index 5 again writes table 0, in row 2.
    const Case cases[] = {
        {camera::kFixed, 5, false, "LIGHT=2", "ILLUM=4", 2, "0|||2,1|2|4|30,70|6|8|||1,0,0,0,0|3|"},
        {camera::kTable, 2, false, "LIGHT=2", "ILLUM=4", 4, "2|||2,1||2||6|8|||1,0,0,0,0|3|"},
        {camera::kTable, 2, false, "LIGHT=0", "ILLUM=3", 4, "2|||2,1||0||6|8|||1,0,0,0,0|3|"},
        {camera::kTable, 0, false, "LIGHT=4", "ILLUM=4", 2, "0|||2,1|4|4|30,70|6|8|||1,0,0,0,0|3|"},
        {camera::kAuto, 0, true, "LIGHT=1", "ILLUM=1", 2, "0|||2,1|1|1||6|8|||1,0,0,0,0|3|0"},
    };
    for (const Case& c : cases) {
        camera::CameraModel cam;
        cam.clickAgc(c.agc);
        for (const char* l : {c.light, c.illum, "DDMwindow=2,1", "ILLUMINT=30,70", "SHUTT=6", "GCV=8", "MIRROR=3"}) {
            const auto line = settingstext::parseLine(QString::fromLatin1(l));
            cam.loadKey(line.key, line.value, line.n);
        }
        // A single step is stored filled up to five, as "1,0,0,0,0" in column 11.
        cam.setSteps("1");
        TextGrid g = freshGrid(c.veri);
        int index = c.index;
        setCamera2(g, index, cam, c.veri);
        EXPECT_EQ(g.rowText(c.row).replace(u'\t', u'|'), c.cells) << c.agc << " table " << c.index;
    }
}

TEST(CameraTables, RedrawColoursAndRowHeights)
{
    TextGrid g = freshGrid();
    redrawGrid(g, camera::kTable, 3, "2", true);
    for (int t = 0; t < kTables; ++t) {
        // In table mode with 3 as the last table, tables 1 to 3 are white and table 0 is not,
        // since it belongs to the modes without a table range.
        const bool white = t >= 1 && t <= 3;
        EXPECT_EQ(g.cellColour(t + 2, 3), white ? gridhelpers::kWhite : camera::kButtonFace) << t;
        for (int c : {4, 6, 10})
            EXPECT_EQ(g.cellColour(t + 2, c), camera::kButtonFace) << t << "," << c;
        EXPECT_EQ(g.rowHeight[t + 2], 360);
    }
    EXPECT_EQ(g.row, 4);
    EXPECT_EQ(g.colSel, kCols - 1);

    // The same grid is redrawn, so this also checks that the earlier colours and selection are
    // undone: table 0 turns white, table 1 turns grey and its row is folded to height 0.
    redrawGrid(g, camera::kFixed, 3, "2", false);
    EXPECT_EQ(g.cellColour(2, 3), gridhelpers::kWhite);
    EXPECT_EQ(g.cellColour(3, 3), camera::kButtonFace);
    EXPECT_EQ(g.rowHeight[2], 360);
    EXPECT_EQ(g.rowHeight[3], 0);
    EXPECT_EQ(g.colSel, 0);

    redrawGrid(g, camera::kSwing, 8, "0", true);
    EXPECT_EQ(g.cellColour(3, 5), camera::kButtonFace);
    EXPECT_EQ(g.cellColour(3, 7), gridhelpers::kWhite);
}

TEST(CameraTables, GridPlacesByGainModeAndDpi)
{
    const GridPlaces fixed = gridPlaces(camera::kFixed, 96, 96);
    EXPECT_TRUE(fixed.libEnabled);
    EXPECT_EQ(fixed.ddmHeight, 825);
    EXPECT_EQ(fixed.ddmWidth, 96 + 8484);
    EXPECT_EQ(fixed.libTop, 1125);
    EXPECT_EQ(fixed.libHeight, 3702);
    EXPECT_EQ(fixed.libWidth, 96 + 8769);
    // The two frames share one column: in table mode the upper one grows from 825 to 3690, and the
    // library frame moves down and shrinks from 3702 to 855, ending at nearly the same place (4827
    // and 4860).
    const GridPlaces table = gridPlaces(camera::kTable, 72, 72);
    EXPECT_FALSE(table.libEnabled);
    EXPECT_EQ(table.ddmHeight, 3690);
    EXPECT_EQ(table.ddmWidth, 8655);
    EXPECT_EQ(table.libTop, 4005);
    EXPECT_EQ(table.libHeight, 855);
    EXPECT_EQ(table.libWidth, 8910);
}

TEST(GridHelpers, SortOrderAndMarks)
{
    TextGrid g = freshGrid();
    loadGrid(g, kDump, false);
    struct Step {
        int col;
        const char* tag;
        const char* heading3;
        const char* heading7;
    };
    // The steps build on each other through g.tag, which holds the column and the direction, 1 up
    // and 2 down. The same column again flips the direction; a new column starts at 1 and takes
    // the mark off the old heading.
    const Step steps[] = {
        {7, "7,1", "Area", "> SHUTT"},
        {7, "7,2", "Area", "< SHUTT"},
        {7, "7,1", "Area", "> SHUTT"},
        {3, "3,1", "> Area", "SHUTT"},
    };
    for (const Step& s : steps) {
        gridhelpers::subGridSort(s.col, g);
        EXPECT_EQ(g.tag, s.tag);
        EXPECT_EQ(g.text(0, 3), s.heading3);
        EXPECT_EQ(g.text(0, 7), s.heading7);
        EXPECT_EQ(g.text(1, 3), "DDMwindow"); // the fixed rows never move
        EXPECT_EQ(g.rowHeight[1], 0);
    }
}

TEST(GridHelpers, GenericSortComparesNumbersAsNumbers)
{
    TextGrid g;
    // One fixed row keeps row 0 out of the sort, so the values start at row 1.
    g.fixedRows = 1;
    g.reset(5, 2);
    const char* values[] = {"10", "9", "abc", "100"};
    for (int i = 0; i < 4; ++i)
        g.setText(i + 1, 1, values[i]);
    gridhelpers::subGridSort(1, g);
    QStringList order;
    for (int r = 1; r < 5; ++r)
        order << g.text(r, 1);
    // Compared as text, the order would be 10, 100, 9, abc. Numbers go by value, and text that is
    // no number comes after them.
    EXPECT_EQ(order, QStringList({"9", "10", "100", "abc"}));
    EXPECT_EQ(gridhelpers::compareGeneric("9", "10"), -1);
    EXPECT_EQ(gridhelpers::compareGeneric("2.50", "2.5"), 0);
}

TEST(GridHelpers, FileFormsRoundTrip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TextGrid g;
    g.reset(2, 3);
    g.setText(0, 0, "a");
    g.setText(0, 1, "b c");
    g.setText(1, 2, "z");
    // Every cell is followed by its separator, the last one in a row too, so a row of three cells
    // has three tabs.
    EXPECT_EQ(gridhelpers::tabText(g), "a\tb c\t\t\r\n\t\tz\t\r\n");
    EXPECT_EQ(gridhelpers::commaText(g), "\"a\",\"b c\",\"\",\r\n\"\",\"\",\"z\",\r\n");
    const QString tab = dir.filePath("g.tsv");
    ASSERT_TRUE(gridhelpers::writeTabFile(tab, g));
    TextGrid back;
    // The target starts as a single cell, so the read has to enlarge it to hold the file.
    back.reset(1, 1);
    ASSERT_TRUE(gridhelpers::readTabFile(tab, back));
    EXPECT_EQ(back.text(0, 1), "b c");
    EXPECT_EQ(back.text(1, 2), "z");
    EXPECT_EQ(back.text(2, 0), ""); // the empty line after the end of the file
    const QString csv = dir.filePath("g.csv");
    ASSERT_TRUE(gridhelpers::writeCommaFile(csv, g));
    TextGrid back2;
    back2.reset(1, 1);
    ASSERT_TRUE(gridhelpers::readCommaFile(csv, back2));
    EXPECT_EQ(back2.text(0, 0), "a"); // quotes removed
    EXPECT_EQ(back2.text(1, 2), "z");
    EXPECT_FALSE(gridhelpers::readTabFile(dir.filePath("missing.tsv"), back));
}

TEST(GridHelpers, VisibleCountsAndNeededSizes)
{
    TextGrid g;
    g.fixedCols = 1;
    g.reset(3, 5); // columns 765 wide
    EXPECT_EQ(gridhelpers::visibleCols(g, 3000), 1); // the sum reaches 3000 at column 3
    // Four columns make 4 * 765 = 3060, the first sum past 3000. A width of 100000 is not reached
    // at all, and then the count is all 5 columns, the fixed one included.
    EXPECT_EQ(gridhelpers::visibleCols(g, 100000), 5);
    EXPECT_EQ(gridhelpers::neededWidth(g, 1, 3000, 30), 45 + 765 + 765 + 60);
    EXPECT_TRUE(gridhelpers::scrollBarShown(1000, 900, 30));
    // An excess of 100 shows the bar; one of 90, three times the 30 passed in, does not.
    EXPECT_FALSE(gridhelpers::scrollBarShown(990, 900, 30));
}
