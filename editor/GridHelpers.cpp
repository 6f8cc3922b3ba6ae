/*
 * Holds a grid of texts apart from any widget and carries it between memory, a table widget and
 * tab- or comma-separated files. reset sizes a TextGrid, setText, initKeyedGrid or a file reader
 * fills it, and showGrid copies it one way into a QTableWidget. Both sorts share one comparison
 * and keep their state in the Tag, which showGrid hands on so that the widget sorts on from where
 * the grid stopped. The size helpers work in twips, which showGrid converts to pixels.
 */
#include "editor/GridHelpers.h"

#include "platform/VbConvert.h"
#include "platform/CodePage.h"
#include "platform/FileWriter.h"
#include "platform/Twips.h"

#include <QHeaderView>
#include <QSignalBlocker>

#include <QFile>
#include <QTableWidget>
#include <algorithm>
#include <functional>

namespace gridhelpers {

// The parallel arrays are sized together here, so a valid row and column can index each of them
// directly. Negative sizes count as 0; with no rows cols() is 0 whatever c was. fixedRows,
// fixedCols, tag and visible keep their values, and fixedRows must be set beforehand because
// topRow is taken from it.
void TextGrid::reset(int r, int c)
{
    r = std::max(0, r);
    c = std::max(0, c);
    cells = QVector<QStringList>(r, QStringList(QVector<QString>(c)));
    rowHeight = QVector<int>(r, 360);
    colWidth = QVector<int>(c, 765);
    colour = QVector<QVector<uint32_t>>(r, QVector<uint32_t>(c, kWhite));
    align = QVector<QVector<int>>(r, QVector<int>(c, 0));
    row = col = rowSel = colSel = 0;
    topRow = fixedRows;
}

QString TextGrid::text(int r, int c) const
{
    if (r < 0 || r >= rows() || c < 0 || c >= cols())
        return QString();
    return cells[r][c];
}

void TextGrid::setText(int r, int c, const QString& t)
{
    if (r < 0 || r >= rows() || c < 0 || c >= cols())
        return;
    cells[r][c] = t;
}

void TextGrid::setColour(int r, int c, uint32_t bgr)
{
    if (r < 0 || r >= colour.size() || c < 0 || c >= colour[r].size())
        return;
    colour[r][c] = bgr;
}

uint32_t TextGrid::cellColour(int r, int c) const
{
    if (r < 0 || r >= colour.size() || c < 0 || c >= colour[r].size())
        return kWhite;
    return colour[r][c];
}

QString TextGrid::rowText(int r, int fromCol, int toCol) const
{
    if (toCol < 0)
        toCol = cols() - 1;
    QStringList parts;
    for (int c = fromCol; c <= toCol; ++c)
        parts << text(r, c);
    return parts.join(u'\t');
}

void TextGrid::setRowText(int r, const QString& tabbed)
{
    const QStringList parts = tabbed.split(u'\t');
    // Cells past the last field keep their old text, and fields past the last column are dropped:
    // "a TAB b" on a four-column grid leaves columns 2 and 3 alone.
    for (int c = 0; c < parts.size() && c < cols(); ++c)
        setText(r, c, parts[c]);
}

void TextGrid::select(int r, int c1, int c2)
{
    row = rowSel = r;
    col = c1;
    colSel = c2;
}

void showGrid(const TextGrid& g, QTableWidget* w)
{
    if (!w)
        return;
    constexpr uint32_t kButtonFace = 0x8000000F;
    // Holds back the widget's own signals, so that filling cells and moving the selection does not
    // reach connected slots as if the user had done it.
    const QSignalBlocker block(w);
    // The headers are hidden first: a shown header measures every section
    // (in its own font) each time rows or columns are added.
    w->horizontalHeader()->hide();
    w->verticalHeader()->hide();
    w->setRowCount(g.rows());
    w->setColumnCount(g.cols());
    for (int r = 0; r < g.rows(); ++r) {
        w->setRowHeight(r, platform::twipsToPixels(g.rowHeight.value(r)));
        w->setRowHidden(r, g.rowHeight.value(r) == 0);
        for (int c = 0; c < g.cols(); ++c) {
            // A new cell is filled before it goes into the table: a cell in
            // the table tells the table of each change.
            QTableWidgetItem* it = w->item(r, c);
            const bool made = !it;
            if (made) {
                it = new QTableWidgetItem;
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            it->setText(g.text(r, c));
            const uint32_t col = g.cellColour(r, c);
            it->setBackground(col == kButtonFace ? w->palette().button() : QBrush(platform::vbColor(col)));
            it->setTextAlignment(g.align.value(r).value(c) == 1 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
            if (made)
                w->setItem(r, c, it);
        }
    }
    for (int c = 0; c < g.cols(); ++c) {
        w->setColumnWidth(c, platform::twipsToPixels(g.colWidth.value(c)));
        w->setColumnHidden(c, g.colWidth.value(c) == 0);
    }
    w->clearSelection();
    if (g.row >= 0 && g.row < g.rows())
        w->setRangeSelected(QTableWidgetSelectionRange(g.row, std::min(g.col, g.colSel), g.row,
                                                       std::max(g.col, g.colSel)),
                            true);
    w->setProperty("Tag", g.tag);
}

void widenColumnsToText(QTableWidget* w)
{
    if (!w)
        return;
    // QTableView makes sizeHintForColumn protected; through the base class it can be called.
    QAbstractItemView* view = w;
    for (int c = 0; c < w->columnCount(); ++c)
        if (!w->isColumnHidden(c))
            if (const int need = view->sizeHintForColumn(c); need > w->columnWidth(c))
                w->setColumnWidth(c, need);
}

// rows must be at least 2, since row 1 is indexed directly. The grid is left with visible false,
// so showing it is up to the caller.
void initKeyedGrid(TextGrid& g, int rows, const QVector<int>& widths, const QStringList& headings, int firstNumber)
{
    constexpr uint32_t kButtonFace = 0x8000000F;
    g.visible = false;
    g.fixedRows = 2;
    g.fixedCols = 1;
    g.reset(rows, int(widths.size()));
    g.tag.clear();
    g.colWidth = widths;
    g.rowHeight[1] = 0;
    // With firstNumber 0, row 2 is numbered 0 and row 5 is numbered 3.
    for (int r = 2; r < rows; ++r)
        g.setText(r, 0, QString::number(firstNumber + r - 2));
    for (int c = 0; c < headings.size(); ++c)
        g.setText(0, c, headings[c]);
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 3; c < g.cols(); ++c)
            g.align[r][c] = 1;
    for (int r = 2; r < rows; ++r)
        g.setColour(r, 10, kButtonFace);
    g.select(2, 0, 0);
}

// ---------------------------------------------------------------- sorting

int compareGeneric(const QString& a, const QString& b)
{
    // "10" sorts after "9" because both read as numbers; as texts it would come before. One cell
    // that is no number is enough to compare both as texts, without regard to case.
    const auto na = vb::CDbl(a);
    const auto nb = vb::CDbl(b);
    if (na && nb) {
        if (*na < *nb)
            return -1;
        return *na > *nb ? 1 : 0;
    }
    return QString::compare(a, b, Qt::CaseInsensitive);
}

namespace {

struct SortState {
    int prevCol = -1;
    int prevOrder = 0;
};

SortState readTag(const QString& tag)
{
    SortState s;
    if (tag.isEmpty())
        return s;
    const int comma = tag.indexOf(u',');
    s.prevCol = vb::roundToLong(vb::Val(comma < 0 ? tag : tag.left(comma)));
    s.prevOrder = comma < 0 ? 0 : vb::roundToLong(vb::Val(tag.mid(comma + 1)));
    return s;
}

// The new order and the new heading texts for a sort of col.
int sortOrder(const SortState& s, int col)
{
    // After the Tag "3,1", column 3 gives 2; after "3,2" it gives 1 again, as does any other
    // column.
    return (col == s.prevCol && s.prevOrder == 1) ? 2 : 1;
}

QString unmarked(const QString& heading)
{
    // Drops the two mark characters without looking at them, so it may be used only on the heading
    // that the Tag names as marked.
    return heading.mid(2);
}

QString marked(const QString& heading, int order)
{
    return (order == 1 ? QStringLiteral("> ") : QStringLiteral("< ")) + heading;
}

// Stable sort of a row index list by the column's cells.
void sortIndexes(QVector<int>& idx, int order, const std::function<QString(int)>& key)
{
    // Both directions use a strict comparison, so equal cells keep their present order descending
    // as well as ascending; reversing an ascending result would turn them round.
    std::stable_sort(idx.begin(), idx.end(), [&](int x, int y) {
        const int c = compareGeneric(key(x), key(y));
        return order == 1 ? c < 0 : c > 0;
    });
}

} // namespace

void subGridSort(int col, TextGrid& grid)
{
    const bool wasVisible = grid.visible;
    grid.visible = false;
    const SortState s = readTag(grid.tag);
    grid.col = grid.colSel = col;
    grid.row = grid.rowSel = 0;
    const int order = sortOrder(s, col);
    if (col >= 0 && col < grid.cols() && grid.rows() > grid.fixedRows) {
        QVector<int> idx;
        for (int r = grid.fixedRows; r < grid.rows(); ++r)
            idx << r;
        sortIndexes(idx, order, [&](int r) { return grid.text(r, col); });
        // Rows are overwritten in place, so the sources come from a copy. With fixedRows 1 and
        // cells b, a, c the indexes are 2, 1, 3: row 1 takes old row 2, and row 2 then needs old
        // row 1, which is already gone from grid.
        const TextGrid before = grid;
        for (int i = 0; i < idx.size(); ++i) {
            const int to = grid.fixedRows + i;
            grid.cells[to] = before.cells[idx[i]];
            grid.rowHeight[to] = before.rowHeight[idx[i]];
            grid.colour[to] = before.colour[idx[i]];
            grid.align[to] = before.align[idx[i]];
        }
    }
    // The old mark goes before the new one is set: on a second sort of one column "> Name" becomes
    // "Name" and then "< Name". In the other order the new mark would be stripped.
    if (s.prevCol >= 0)
        grid.setText(0, s.prevCol, unmarked(grid.text(0, s.prevCol)));
    grid.setText(0, col, marked(grid.text(0, col), order));
    grid.tag = QStringLiteral("%1,%2").arg(col).arg(order);
    grid.visible = wasVisible;
}

void subGridSort(int col, QTableWidget* grid)
{
    if (!grid)
        return;
    const bool wasVisible = grid->isVisible();
    grid->setVisible(false);
    const QVariant fr = grid->property("FixedRows");
    const int fixedRows = fr.isValid() ? fr.toInt() : 1;
    const SortState s = readTag(grid->property("Tag").toString());
    const int order = sortOrder(s, col);
    auto cellText = [grid](int r, int c) {
        const QTableWidgetItem* it = grid->item(r, c);
        return it ? it->text() : QString();
    };
    auto setCell = [grid](int r, int c, const QString& t) {
        if (r < 0 || c < 0 || r >= grid->rowCount() || c >= grid->columnCount())
            return;
        QTableWidgetItem* it = grid->item(r, c);
        if (!it)
            grid->setItem(r, c, new QTableWidgetItem(t));
        else
            it->setText(t);
    };
    if (col >= 0 && col < grid->columnCount() && grid->rowCount() > fixedRows) {
        QVector<int> idx;
        for (int r = fixedRows; r < grid->rowCount(); ++r)
            idx << r;
        sortIndexes(idx, order, [&](int r) { return cellText(r, col); });
        QVector<QList<QTableWidgetItem*>> taken;
        QVector<int> heights;
        // Every row is emptied before any is refilled, since setItem deletes an item still in its
        // target cell. A taken item has no owner until it is put back. Heights are read here too,
        // before the loop below changes them. An empty cell is taken as null, which setItem
        // ignores, so it stays empty.
        for (int r : idx) {
            QList<QTableWidgetItem*> rowItems;
            for (int c = 0; c < grid->columnCount(); ++c)
                rowItems << grid->takeItem(r, c);
            taken << rowItems;
            heights << grid->rowHeight(r);
        }
        for (int i = 0; i < idx.size(); ++i) {
            const int to = fixedRows + i;
            for (int c = 0; c < grid->columnCount(); ++c)
                grid->setItem(to, c, taken[i][c]);
            grid->setRowHeight(to, heights[i]);
        }
    }
    if (s.prevCol >= 0)
        setCell(0, s.prevCol, unmarked(cellText(0, s.prevCol)));
    setCell(0, col, marked(cellText(0, col), order));
    grid->setProperty("Tag", QStringLiteral("%1,%2").arg(col).arg(order));
    grid->setVisible(wasVisible);
}

// ---------------------------------------------------------------- sizes

namespace {

int visibleCount(const QVector<int>& sizes, int fixed, int limit)
{
    int sum = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        sum += sizes[i];
        if (sum >= limit)
            return i - 1 - fixed;
    }
    return sizes.size();
}

} // namespace

int visibleCols(const TextGrid& g, int widthTwips)
{
    return visibleCount(g.colWidth, g.fixedCols, widthTwips);
}

int visibleRows(const TextGrid& g, int heightTwips)
{
    return visibleCount(g.rowHeight, g.fixedRows, heightTwips);
}

int neededWidth(const TextGrid& g, int leftCol, int widthTwips, int edgeTwips)
{
    int w = 45;
    for (int c = 0; c < g.fixedCols && c < g.colWidth.size(); ++c)
        w += g.colWidth[c];
    const int n = visibleCols(g, widthTwips);
    // Starting at fixedCols at the earliest keeps the fixed columns from counting twice.
    // visibleCols can return the full column count, so the size test ends the loop: three columns
    // of 765, one fixed, leftCol 1 and ample width give 45 + 765 + 2 * 765 = 2340 before the
    // edges.
    for (int c = std::max(leftCol, g.fixedCols); c < leftCol + n && c < g.colWidth.size(); ++c)
        w += g.colWidth[c];
    return w + 2 * edgeTwips;
}

int neededHeight(const TextGrid& g, int heightTwips, int edgeTwips)
{
    int h = 45;
    for (int r = 0; r < g.fixedRows && r < g.rowHeight.size(); ++r)
        h += g.rowHeight[r];
    const int n = visibleRows(g, heightTwips);
    const int top = std::max(g.topRow, g.fixedRows);
    for (int r = top; r < top + n && r < g.rowHeight.size(); ++r)
        h += g.rowHeight[r];
    return h + 2 * edgeTwips;
}

bool scrollBarShown(int outerTwips, int clientTwips, int edgeTwips)
{
    // With an edge of 30 and a client size of 2700 the limit is 2790: an outer size of 2790 gives
    // false, 2791 true.
    return outerTwips > clientTwips + 3 * edgeTwips;
}

// ---------------------------------------------------------------- files

namespace {

bool readFile(const QString& path, TextGrid& g, QChar sep, bool appendSep)
{
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    const QString all = platform::CodePage::toUnicode(f.readAll());
    QStringList lines = all.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    lines << QString(); // the empty line read after the end of the file
    int cols = g.cols();
    // With appendSep, "a TAB b" counts one separator plus the one to come, thus 2 columns. Without
    // it a cell needs its own separator to be counted, as in commaText's output.
    for (const QString& l : lines)
        cols = std::max<int>(cols, l.count(sep) + (appendSep && !l.endsWith(sep) ? 1 : 0));
    // The grid grows but does not shrink. Growing runs through reset, so heights, widths, colours,
    // alignment and selection return to the defaults, while texts, fixed counts, tag and visible
    // are carried over; a special layout has to be set after reading.
    if (g.rows() < lines.size() || g.cols() < cols) {
        TextGrid grown = g;
        grown.reset(std::max(g.rows(), int(lines.size())), std::max(g.cols(), cols));
        grown.fixedRows = g.fixedRows;
        grown.fixedCols = g.fixedCols;
        grown.tag = g.tag;
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < g.cols(); ++c)
                grown.setText(r, c, g.text(r, c));
        g = grown;
    }
    for (int r = 0; r < lines.size(); ++r) {
        QString line = lines[r];
        if (appendSep && !line.endsWith(sep))
            line += sep;
        // The closing separator yields one more, empty field. It falls outside a grid that fits
        // exactly and is ignored there; in a wider grid it empties the next cell.
        const QStringList fields = line.split(sep);
        for (int c = 0; c < fields.size(); ++c) {
            QString t = fields[c];
            t.remove(u'"');
            g.setText(r, c, t);
        }
    }
    return true;
}

bool writeFile(const QString& path, const QString& text)
{
    return platform::writeWholeFile(path, platform::CodePage::fromUnicode(text));
}

} // namespace

bool readTabFile(const QString& path, TextGrid& g)
{
    return readFile(path, g, u'\t', true);
}

bool readCommaFile(const QString& path, TextGrid& g)
{
    const bool was = g.visible;
    g.visible = false;
    const bool ok = readFile(path, g, u',', false);
    g.visible = was;
    return ok;
}

QString tabText(const TextGrid& g)
{
    QString out;
    for (int r = 0; r < g.rows(); ++r) {
        for (int c = 0; c < g.cols(); ++c) {
            const QString t = g.text(r, c);
            out += t.contains(QStringLiteral("\r\n")) ? u'"' + t + u'"' : t;
            // The separator follows the last cell too, so readFile adds none and counts as many
            // columns as were written.
            out += u'\t';
        }
        out += QStringLiteral("\r\n");
    }
    return out;
}

QString commaText(const TextGrid& g)
{
    QString out;
    for (int r = 0; r < g.rows(); ++r) {
        for (int c = 0; c < g.cols(); ++c)
            out += u'"' + g.text(r, c) + QStringLiteral("\",");
        out += QStringLiteral("\r\n");
    }
    return out;
}

bool writeTabFile(const QString& path, const TextGrid& g)
{
    return writeFile(path, tabText(g));
}

bool writeCommaFile(const QString& path, const TextGrid& g)
{
    return writeFile(path, commaText(g));
}

} // namespace gridhelpers
