// The grid helpers: a plain grid of texts (the state a flex grid shows: cells,
// fixed rows, row heights, column widths, cell colours, selection and Tag) and
// the procedures that work on any grid through those properties: the header
// sort with its marks, the tab- and comma-separated file readers and writers,
// and the counts and sizes of what fits.
#pragma once
#include "platform/Export.h"
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

class QTableWidget;

namespace gridhelpers {

constexpr uint32_t kWhite = 0xFFFFFF;

struct KOVA_EXPORT TextGrid {
    int fixedRows = 1;
    int fixedCols = 1;
    QVector<QStringList> cells;       // [row][column]
    QVector<int> rowHeight;           // twips; 0 hides the row
    QVector<int> colWidth;            // twips
    QVector<QVector<uint32_t>> colour; // back colour of each cell (00BBGGRR)
    QVector<QVector<int>> align;      // 0 general, 1 centre
    int row = 0, col = 0, rowSel = 0, colSel = 0;
    int topRow = 0;
    QString tag;
    bool visible = true;

    int rows() const { return cells.size(); }
    int cols() const { return cells.isEmpty() ? 0 : cells.first().size(); }
    // Clears everything and gives the grid rows x cols empty cells of
    // height 360 and width 765 twips, colour white.
    void reset(int rows, int cols);
    // Empty text outside the grid.
    QString text(int r, int c) const;
    // Ignored outside the grid.
    void setText(int r, int c, const QString& t);
    void setColour(int r, int c, uint32_t bgr);
    uint32_t cellColour(int r, int c) const;
    // A row as tab-separated text (what a flex grid's Clip gives).
    QString rowText(int r, int fromCol = 0, int toCol = -1) const;
    // Writes a tab-separated row from column 0.
    void setRowText(int r, const QString& tabbed);
    // Selects row r from column c1 to c2.
    void select(int r, int c1, int c2);
};

// Shows a grid in a table widget: its cells, colours (the button-face colour
// as the style's), alignment, row heights and column widths (0 hides), the
// selection and the Tag.
void showGrid(const TextGrid& g, QTableWidget* w);
// A shown column narrower than a heading or value it holds grows to show it
// whole ("Illumination", not "Illuminat..."); the others keep their widths.
void widenColumnsToText(QTableWidget* w);

// The layout the editor's keyed grids share (camera tables, setting library):
// rows of the widths given, two fixed rows (headings, then the keys in a row
// of height 0) and the number column, whose rows from 2 on are numbered from
// firstNumber; the headings in row 0, the columns from 3 on centred, column 10
// of the numbered rows in the button-face colour, row 2 selected.
void initKeyedGrid(TextGrid& g, int rows, const QVector<int>& widths, const QStringList& headings, int firstNumber);

// Generic comparison of two cells: as numbers when both read as numbers,
// else as texts.
KOVA_EXPORT int compareGeneric(const QString& a, const QString& b);

// Sorts the scrollable rows by column col. A second sort of a column that was
// last sorted ascending sorts it descending; any other sort is ascending. The
// sort state goes into the Tag ("col,order", 1 ascending, 2 descending) and
// the heading of the sorted column (row 0) carries "> " or "< ".
KOVA_EXPORT void subGridSort(int col, TextGrid& grid);
// The same for a table widget whose first rows stand for the fixed rows
// (dynamic property "FixedRows", 1 when unset) and whose Tag is the property "Tag".
KOVA_EXPORT void subGridSort(int col, QTableWidget* grid);

// Number of scrollable columns (rows) that fit into the width (height).
KOVA_EXPORT int visibleCols(const TextGrid& g, int widthTwips);
int visibleRows(const TextGrid& g, int heightTwips);
// Width (height) the grid needs to show its fixed columns (rows) and the
// visible scrollable ones from leftCol (topRow), with the system's edge size.
KOVA_EXPORT int neededWidth(const TextGrid& g, int leftCol, int widthTwips, int edgeTwips);
int neededHeight(const TextGrid& g, int heightTwips, int edgeTwips);
// Whether a scroll bar shows: the outer size exceeds the client size plus
// three edge sizes.
KOVA_EXPORT bool scrollBarShown(int outerTwips, int clientTwips, int edgeTwips);

// File forms. The readers fill the grid from row 0, one line a row (growing
// the grid), strip double quotes; false when the file does not exist.
KOVA_EXPORT bool readTabFile(const QString& path, TextGrid& g);
KOVA_EXPORT bool readCommaFile(const QString& path, TextGrid& g);
// Tab form: each cell followed by TAB, a cell holding CR LF in double quotes.
KOVA_EXPORT QString tabText(const TextGrid& g);
// Comma form: each cell in double quotes followed by ",".
KOVA_EXPORT QString commaText(const TextGrid& g);
// Both written whole or not at all (platform::writeWholeFile); false when not.
KOVA_EXPORT bool writeTabFile(const QString& path, const TextGrid& g);
KOVA_EXPORT bool writeCommaFile(const QString& path, const TextGrid& g);

} // namespace gridhelpers
