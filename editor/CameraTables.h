// The camera setting tables without a widget: the grid of nine tables (row
// t + 2 is table t, row 0 the headings, row 1 the hidden keys), its loading
// from a settings text, the table part of the settings text, the copy between
// a table row and the camera page, and the redraw of colours, row heights and
// the two grids' places.
#pragma once
#include "platform/Export.h"
#include "editor/CameraModel.h"
#include "editor/GridHelpers.h"

#include <QString>

namespace camtable {

using gridhelpers::TextGrid;

constexpr int kTables = 9;
constexpr int kRows = 11;
constexpr int kCols = 14;

QStringList headingRow(bool verification);
QStringList keyRow();

// subDdmTableInit: the empty layout with table numbers in column 0; the key
// row stays empty until a text is loaded.
KOVA_EXPORT void initGrid(TextGrid& g, int count, bool verification);
// subDdmTableLoad: cells from a settings text, then the heading and key rows.
KOVA_EXPORT void loadGrid(TextGrid& g, const QString& text, bool verification);
// fncSetTable: the nine table blocks, then table 0 as plain keys.
KOVA_EXPORT QString buildTable(const TextGrid& g);
// fncGetCamera2: the camera lines of table index (table 0 in gain modes
// Fixed and Auto; index is set to the table used). Empty when no row carries
// the number.
KOVA_EXPORT QString getCamera2(const TextGrid& g, int& index, int agc);
// fncSetCamera2: the camera page into the row of table index (table 0 in gain
// modes Fixed and Auto). Returns the row's text. Nothing is written when no
// row carries the number.
KOVA_EXPORT QString setCamera2(TextGrid& g, int& index, const camera::CameraModel& cam, bool verification);

// The row whose column 0 reads as the number, -1 when none.
int rowOfTable(const TextGrid& g, int table);

// The redraw's places and sizes, twips.
struct GridPlaces {
    bool libEnabled = true;
    int ddmHeight = 0, ddmWidth = 0;
    int libTop = 0, libHeight = 0, libWidth = 0;
};
KOVA_EXPORT GridPlaces gridPlaces(int agc, int dpiX, int dpiY);

// The redraw of the tables: colours, row heights and selection of the grid.
// editText is the text of txtEDITDMTBL.
KOVA_EXPORT void redrawGrid(TextGrid& g, int agc, int enableCount, const QString& editText, bool tableControlsShown);

} // namespace camtable
