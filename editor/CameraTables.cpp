/*
 * Carries camera settings between a text grid, a settings text of key=value lines and the camera
 * page's model. loadGrid fills cells from the text, buildTable and getCamera2 turn them back into
 * lines, and setCamera2 fills one table's row from the model. The list kKeys drives both
 * directions: a line's key picks the column, and the hidden key in row 1 of a column picks the key
 * written. Only loadGrid fills that row, so before it has run the writers find no setting keys.
 * redrawGrid and gridPlaces fit the look to the gain mode.
 */
#include "editor/CameraTables.h"

#include "platform/VbConvert.h"
#include "editor/SettingsText.h"
#include "platform/Twips.h"

namespace camtable {

using camera::kButtonFace;
using gridhelpers::kWhite;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// In these two gain modes only table 0 is used: getCamera2 and setCamera2 reset the caller's index
// to 0, and redrawGrid folds the other rows away.
bool fixedOrAuto(int agc)
{
    return agc == camera::kFixed || agc == camera::kAuto;
}

// The row of table t; where no row carries the number (a grid that was not
// initialised), the row t + 2 of the initial layout. A number outside the
// nine tables names no row: -1.
int tableRow(const TextGrid& g, int t)
{
    if (t < 0 || t >= kTables)
        return -1;
    const int r = rowOfTable(g, t);
    return r >= 0 ? r : t + 2;
}

// Every key the tables know. A settings line of the key fills column `column`
// (-1: none; 13 only in the verification variant when `verificationOnly`)
// of table 0's row when `tableZero`, else of the row the last EDITDDMTBL line
// named. A cell under a heading of the key is written back by fncSetTable as
// `blockKey` in the nine table blocks and as `plainKey` in the plain block,
// and by fncGetCamera2 as `cameraKey`; an empty key is not written there.
struct KeyRow {
    const char* key;
    int column;
    bool tableZero;
    bool verificationOnly;
    const char* blockKey;
    const char* plainKey;
    const char* cameraKey;
};

// Several keys may share a column, but only the keys listed in keyRow() are looked up when
// writing. So DDMled=2 under table 3 lands in column 5 beneath the key ILLUM, and buildTable
// writes it back as DDMled=2 in block 3, because ILLUM has that block key.
constexpr KeyRow kKeys[] = {
    {"DDMwindow", 3, false, false, "DDMwindow", "", ""},
    {"LIGHT", 4, true, false, "", "LIGHT", "LIGHT"},
    {"ILLUM", 5, true, false, "DDMled", "ILLUM", "ILLUM"},
    {"DDMled", 5, false, false, "DDMled", "ILLUM", "ILLUM"},
    {"ILLUMINT", 6, true, false, "", "ILLUMINT", "ILLUMINT"},
    {"DDMbrightness", 6, true, false, "", "ILLUMINT", "ILLUMINT"},
    {"CAMbrightness", 6, true, false, "", "", ""},
    {"SHUTT", 7, true, false, "DDMshutt", "SHUTT", "SHUTT"},
    {"DDMshutt", 7, false, false, "DDMshutt", "SHUTT", "SHUTT"},
    {"GCV", 8, true, false, "DDMgcv", "GCV", "GCV"},
    {"DDMgcv", 8, false, false, "DDMgcv", "GCV", "GCV"},
    {"DDMgain", 9, false, false, "", "", ""},
    {"DDMblack", 10, false, false, "", "", ""},
    {"DDMpreproc", 11, false, false, "DDMpreproc", "IPFUNC0", ""},
    {"MIRROR", 12, true, false, "DDMmirror", "MIRROR", "MIRROR"},
    {"DDMmirror", 12, false, false, "DDMmirror", "MIRROR", "MIRROR"},
    {"DDMdecoder", 13, false, true, "DDMdecoder", "CAMdecoder", ""},
};

const KeyRow* keyRowOf(const QString& k)
{
    for (const KeyRow& r : kKeys)
        if (k == QLatin1String(r.key))
            return &r;
    return nullptr;
}

QString tableKey(const QString& k)
{
    const KeyRow* r = keyRowOf(k);
    return r ? QString::fromLatin1(r->blockKey) : QString();
}

// Keys of the camera lines of a table.
QString cameraKey(const QString& k)
{
    const KeyRow* r = keyRowOf(k);
    return r ? QString::fromLatin1(r->cameraKey) : QString();
}

QString plainKey(const QString& k)
{
    const KeyRow* r = keyRowOf(k);
    return r ? QString::fromLatin1(r->plainKey) : QString();
}

void writeHeadings(TextGrid& g, bool verification)
{
    const QStringList h = headingRow(verification);
    const QStringList k = keyRow();
    for (int c = 0; c < h.size(); ++c)
        g.setText(0, c, h[c]);
    for (int c = 0; c < k.size(); ++c)
        g.setText(1, c, k[c]);
}

} // namespace

QStringList headingRow(bool verification)
{
    QStringList h = {"", "", "File", "Area", "LIGHT", "Illumination", "BRIGHT", "SHUTT", "GCV", "", "",
                     "Image Proc.", "MIRROR"};
    if (verification)
        h << QStringLiteral("LIB");
    return h;
}

QStringList keyRow()
{
    return {"", "", "File", "DDMwindow", "LIGHT", "ILLUM", "ILLUMINT", "SHUTT", "GCV", "", "", "DDMpreproc",
            "MIRROR", "DDMdecoder"};
}

int rowOfTable(const TextGrid& g, int table)
{
    // Compares text, not numbers, and the first match wins. The scan may include the key row,
    // since its column 0 holds no number.
    const QString t = QString::number(table);
    for (int r = 1; r < g.rows(); ++r)
        if (g.text(r, 0) == t)
            return r;
    return -1;
}

void initGrid(TextGrid& g, int count, bool verification)
{
    static const QVector<int> kNormal = {315, 0, 0, 750, 750, 1110, 870, 810, 750, 0, 765, 1335, 1005, 0};
    static const QVector<int> kVeri = {315, 0, 0, 600, 750, 1110, 870, 810, 600, 0, 795, 1200, 915, 495};
    gridhelpers::initKeyedGrid(g, count + 2, verification ? kVeri : kNormal, headingRow(verification), 0);
}

void loadGrid(TextGrid& g, const QString& text, bool verification)
{
    g.visible = false;
    // R outlives the line that set it. Keys such as DDMshutt write to the row last named, and a
    // table 0 key such as SHUTT moves R there until the next line that names a table. Until some
    // line sets R, DDMshutt and its like are dropped.
    int R = -1;
    int C = -1;
    for (const QString& line : settingstext::splitLines(text)) {
        if (line.size() <= 3)
            continue;
        // Text after a second = is ignored, and a key such as SHUTT without any = empties its
        // cell.
        const QStringList parts = line.split(u'=');
        const QString key = parts.first();
        QString value = parts.size() > 1 ? parts[1] : QString();
        if (key == QLatin1String("EDITDDMTBL")) {
            // A table number outside 0 to 8 (a value of any size) leaves the
            // lines up to the next EDITDDMTBL without a row, like a key that
            // names no column.
            R = tableRow(g, vb::roundToLong(vb::Val(value)));
            C = -1;
        } else if (key == QLatin1String("CAPX") || key == QLatin1String("CAPY")) {
            // CAPX and CAPY each bring one half of the window cell, so the other half is kept as a
            // single character. From an empty cell, seeded with 0, CAPX=4 gives 4,0 and CAPY=1
            // then gives 4,1.
            R = tableRow(g, 0);
            C = 3;
            if (g.text(R, C).isEmpty())
                g.setText(R, C, QStringLiteral("0"));
            const QString cell = vb::trimBlanks(g.text(R, C));
            if (key == QLatin1String("CAPX"))
                value = vb::trimBlanks(value) + u',' + cell.right(1);
            else
                value = cell.left(1) + u',' + vb::trimBlanks(value);
        } else if (key.size() == 7 && key.startsWith(QLatin1String("IPFUNC")) && key[6] >= u'0' && key[6] <= u'8') {
            // The last digit names the table, so IPFUNC3 fills column 11 of table 3 whatever block
            // the line stands in.
            R = tableRow(g, key[6].unicode() - u'0');
            C = 11;
        } else if (const KeyRow* k = keyRowOf(key)) {
            if (k->tableZero)
                R = tableRow(g, 0);
            C = k->verificationOnly && !verification ? -1 : k->column;
        } else {
            C = -1;
        }
        if (R != -1 && C != -1)
            g.setText(R, C, vb::trimBlanks(value));
    }
    writeHeadings(g, verification);
    g.select(2, g.col, g.colSel);
    g.visible = true;
}

QString buildTable(const TextGrid& g)
{
    // Each block opens with its EDITDDMTBL line even when its row is empty, while empty cells give
    // no line.
    QString t;
    for (int table = 0; table < kTables; ++table) {
        t += QStringLiteral("EDITDDMTBL=%1").arg(table) + kCrLf;
        const int r = tableRow(g, table);
        for (int c = 3; c <= 13; ++c) {
            const QString k = tableKey(g.text(1, c));
            const QString v = g.text(r, c);
            if (!k.isEmpty() && !v.isEmpty())
                t += k + u'=' + v + kCrLf;
        }
    }
    // Table 0 appears twice: a shutter cell of 5 gives DDMshutt=5 in block 0 and SHUTT=5 here.
    // These lines must follow the blocks, as loading one moves the current row to table 0 and
    // would misplace block lines after it.
    const int r0 = tableRow(g, 0);
    for (int c = 3; c <= 13; ++c) {
        const QString k = plainKey(g.text(1, c));
        const QString v = g.text(r0, c);
        if (!k.isEmpty() && !v.isEmpty())
            t += k + u'=' + v + kCrLf;
    }
    return t;
}

QString getCamera2(const TextGrid& g, int& index, int agc)
{
    if (fixedOrAuto(agc))
        index = 0;
    // Unlike buildTable there is no fallback to row t + 2: a number missing from column 0 yields
    // an empty text.
    const int r = rowOfTable(g, index);
    if (r < 0)
        return QString();
    QString t;
    for (int c = 3; c <= 13; ++c) {
        const QString k = g.text(1, c);
        QString v = g.text(r, c);
        if (k == QLatin1String("DDMpreproc")) {
            if (v.endsWith(u','))
                v.chop(1);
            // Pads the list to five codes with zeros: 1,2, becomes 1,2,0,0,0 and an empty cell
            // 0,0,0,0,0, so this line is written even for an empty cell. Longer lists are not cut.
            QStringList codes = v.isEmpty() ? QStringList() : v.split(u',');
            while (codes.size() < 5)
                codes << QStringLiteral("0");
            t += QStringLiteral("IPFUNC%1=").arg(index) + codes.join(u',') + kCrLf;
        } else if (k == QLatin1String("DDMwindow")) {
            if (!v.isEmpty())
                t += QStringLiteral("CAPX=") + v.left(1) + kCrLf + QStringLiteral("CAPY=") + v.right(1) + kCrLf;
        } else {
            const QString key = cameraKey(k);
            if (!key.isEmpty() && !v.isEmpty())
                t += key + u'=' + v + kCrLf;
        }
    }
    return t;
}

QString setCamera2(TextGrid& g, int& index, const camera::CameraModel& cam, bool verification)
{
    const int agc = cam.s.agc;
    if (fixedOrAuto(agc))
        index = 0;
    const int r = rowOfTable(g, index);
    if (r < 0)
        return QString();
    g.visible = false;
    // The selection goes back to this row at the end, so writing another table does not move it.
    const int prevRow = g.row;
    const int L = cam.s.side ? cam.lightValue() : 4;
    const int P = cam.pattern();
    const QString window = QStringLiteral("%1,%2").arg(cam.s.capX).arg(cam.s.capY);
    const QString bright = QStringLiteral("%1,%2").arg(cam.s.ready).arg(cam.s.capture);
    const QString shutt = QString::number(cam.shutterNumber());
    const QString gain = QString::number(cam.s.gain);
    const QString steps = cam.stepCodes();
    const QString mirror = QString::number(cam.s.mirror);

    g.setText(r, 0, QString::number(index));
    g.setText(r, 1, QString());
    g.setText(r, 2, QString());
    if (fixedOrAuto(agc)) {
        g.setText(r, 3, window);
        g.setText(r, 4, QString::number(L));
        g.setText(r, 5, QString::number(P));
        g.setText(r, 6, verification ? QString() : bright);
        g.setText(r, 7, shutt);
        g.setText(r, 8, gain);
        g.setText(r, 9, QString());
        g.setText(r, 10, QString());
        g.setText(r, 11, steps);
        g.setText(r, 12, mirror);
        if (verification)
            g.setText(r, 13, QStringLiteral("0"));
    } else if (!verification) {
        const bool t0 = index == 0;
        int p = P;
        // Tables other than 0 store an adjusted pattern: 4 becomes 2, and a light value of 0
        // overrides that with 0. With L = 0 and P = 4, table 3 gets 0 while table 0 keeps 4.
        if (!t0) {
            if (p == 4)
                p = 2;
            if (L == 0)
                p = 0;
        }
        g.setText(r, 3, window);
        g.setText(r, 4, t0 ? QString::number(L) : QString());
        g.setText(r, 5, QString::number(p));
        g.setText(r, 6, t0 ? bright : QString());
        g.setText(r, 7, shutt);
        g.setText(r, 8, gain);
        g.setText(r, 9, QString());
        g.setText(r, 10, QString());
        g.setText(r, 11, steps);
        g.setText(r, 12, mirror);
    } else {
        // Verification variant in table mode: area, LIGHT, mirror and the
        // decoder setting stay as they were.
        g.setText(r, 5, QString::number(P));
        g.setText(r, 6, QString());
        g.setText(r, 7, shutt);
        g.setText(r, 8, gain);
        g.setText(r, 9, QString());
        g.setText(r, 10, QString());
        g.setText(r, 11, steps);
    }
    g.select(prevRow, 0, cam.tableControlsShown() ? kCols - 1 : 0);
    g.visible = true;
    return g.rowText(r);
}

GridPlaces gridPlaces(int agc, int dpiX, int dpiY)
{
    GridPlaces p;
    // The two grids trade heights, and the gain mode decides which one is tall. At 96 dpi small is
    // 825 and tall 3690 + 12 = 3702, with widths 96 + 8484 = 8580 and 96 + 8769 = 8865.
    const int small = dpiY > 95 ? 825 : 855;
    const int tall = static_cast<int>(3690 + platform::roundHalfEven((dpiY - 72) / 2.0));
    p.ddmWidth = dpiX > 95 ? dpiX + 8484 : 8655;
    p.libWidth = dpiX < 84 ? 8910 : (dpiX > 108 ? dpiX + 8754 : dpiX + 8769);
    if (fixedOrAuto(agc)) {
        p.libEnabled = true;
        p.ddmHeight = small;
        p.libTop = 1125;
        p.libHeight = tall;
    } else {
        p.libEnabled = false;
        p.ddmHeight = tall;
        p.libTop = 4005;
        p.libHeight = small;
    }
    return p;
}

void redrawGrid(TextGrid& g, int agc, int enableCount, const QString& editText, bool tableControlsShown)
{
    const int n = fixedOrAuto(agc) ? 0 : enableCount;
    const bool wasVisible = g.visible;
    g.visible = false;
    for (int r = 2; r < g.rows(); ++r) {
        const QString numText = g.text(r, 0);
        const int t = vb::roundToLong(vb::Val(numText));
        // n is the highest enabled table, and 0 leaves just table 0 white. With n = 3, tables 1 to
        // 3 are white and table 0 has the button colour.
        const bool white = t == 0 ? n == 0 : t <= n;
        for (int c = 1; c <= 13; ++c)
            g.setColour(r, c, white ? kWhite : kButtonFace);
        if (agc == camera::kSwing)
            for (int c : {3, 4, 5, 8, 9, 12})
                g.setColour(r, c, kButtonFace);
        if (agc == camera::kTable)
            for (int c : {4, 6})
                g.setColour(r, c, kButtonFace);
        g.setColour(r, 10, kButtonFace);
    }
    const int h0 = g.rowHeight.isEmpty() ? 360 : g.rowHeight[0];
    int row = g.row;
    if (fixedOrAuto(agc)) {
        // A height of 0 folds away the rows other than table 0's, as n is 0 in this branch. The
        // else branch has to give the heights back after a change of mode.
        for (int r = 2; r < g.rows(); ++r)
            g.rowHeight[r] = g.text(r, 0) == QString::number(n) ? h0 : 0;
    } else {
        for (int r = 2; r < g.rows(); ++r)
            g.rowHeight[r] = h0;
        // Moves the selection to the table named in the edit field; without a match the current
        // row stays.
        for (int r = 2; r < g.rows(); ++r)
            if (g.text(r, 0) == editText)
                row = r;
    }
    g.select(row, 0, tableControlsShown ? kCols - 1 : 0);
    g.visible = wasVisible;
}

} // namespace camtable
