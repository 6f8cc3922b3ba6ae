/*
 * Reads a preset file into a text grid and turns one grid row into setting lines. loadFile checks
 * the disk side and hands the bytes to loadBytes, which fills the grid only after the first line
 * has matched headerLine(). From then on row 0 holds the headings, row 1 the setting keys and the
 * rows from 2 the presets; listItems and presetLines both rely on that layout. The remaining
 * functions work out folders, display names, picture paths and messages without touching the grid.
 */
#include "editor/SettingLibrary.h"

#include "platform/VbConvert.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace settinglibrary {

namespace {

constexpr int kFields = 12; // fields read from a line (columns 1 to 12)

// Ends the last field with a TAB too, so that splitting leaves one empty piece at the end. "A TAB
// B" becomes three pieces, and size() - 1 in loadBytes gives the two real fields.
QString withTab(const QString& line)
{
    return line.endsWith(u'\t') ? line : line + u'\t';
}

// "1,2," -> "1,2,0,0,0": the trailing comma dropped, a non-empty list
// completed with zeros to five values.
QString fiveSteps(QString v)
{
    if (v.endsWith(u','))
        v.chop(1);
    // An empty value, or a lone comma, stays empty instead of becoming zeros, so presetLines
    // writes no line for it. Lists of more than five values are not shortened.
    if (v.isEmpty())
        return v;
    while (v.split(u',').size() < 5)
        v += QStringLiteral(",0");
    return v;
}

// The key a column's key gives in the gain mode; "" when the column is not applied.
QString presetKey(const QString& k, bool table, int editedTable)
{
    auto is = [&](const char* a) { return k == QLatin1String(a); };
    // Both spellings of a key are accepted, and the mode decides which one is written: ILLUM and
    // DDMled both give DDMled in Table mode and ILLUM in the others.
    if (table) {
        if (is("DDMwindow") || is("LIGHT") || is("DDMpreproc") || is("DDMdecoder"))
            return k;
        if (is("ILLUMINT") || is("DDMbrightness"))
            return QStringLiteral("ILLUMINT");
        if (is("ILLUM") || is("DDMled"))
            return QStringLiteral("DDMled");
        if (is("SHUTT") || is("DDMshutt"))
            return QStringLiteral("DDMshutt");
        if (is("GCV") || is("DDMgcv"))
            return QStringLiteral("DDMgcv");
        if (is("MIRROR") || is("DDMmirror"))
            return QStringLiteral("DDMmirror");
        return QString();
    }
    if (is("ILLUMINT") || is("DDMbrightness"))
        return QStringLiteral("ILLUMINT");
    if (is("LIGHT"))
        return k;
    if (is("ILLUM") || is("DDMled"))
        return QStringLiteral("ILLUM");
    if (is("SHUTT") || is("DDMshutt"))
        return QStringLiteral("SHUTT");
    if (is("GCV") || is("DDMgcv"))
        return QStringLiteral("GCV");
    // The edited table becomes part of the key: table 2 gives IPFUNC2, and Fixed mode gives
    // IPFUNC0 because presetLines has set the table to 0 by then.
    if (is("DDMpreproc"))
        return QStringLiteral("IPFUNC") + QString::number(editedTable);
    if (is("MIRROR") || is("DDMmirror"))
        return QStringLiteral("MIRROR");
    if (is("DDMdecoder"))
        return QStringLiteral("CAMdecoder");
    return QString();
}

} // namespace

QString headerLine()
{
    // loadBytes compares the whole line, so changing one character here makes existing library
    // files be refused.
    return QStringLiteral("Title\tFile\tArea\tLIGHT\tIllumination\tBRIGHT\tSHUTT\tGCV\t\t\tImage Proc.\tMIRROR\t");
}

QStringList headingRow()
{
    return {QString(), QString(), "File", "Area", "LIGHT", "Illumination", "BRIGHT", "SHUTT", "GCV", QString(),
            QString(), "Image Proc.", "MIRROR"};
}

void initGrid(TextGrid& g, int count)
{
    // One width per column, 13 in all. Columns 1, 2 and 9 get width 0 but still hold text:
    // listItems reads the titles from column 1.
    static const QVector<int> kWidths = {315, 0, 0, 750, 750, 1110, 870, 810, 750, 0, 765, 1335, 1005};
    gridhelpers::initKeyedGrid(g, count + 2, kWidths, headingRow(), 1);
}

LoadStatus loadFile(const QString& path, TextGrid& g)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists())
        return LoadStatus::Missing;
    QFile f(path);
    if (!fi.isFile() || !f.open(QIODevice::ReadOnly))
        return LoadStatus::Unreadable;
    const QByteArray bytes = f.readAll();
    // readAll returns whatever it got even when reading failed, so the error state has to be asked
    // for separately.
    if (f.error() != QFileDevice::NoError)
        return LoadStatus::Unreadable;
    return loadBytes(bytes, g);
}

LoadStatus loadBytes(const QByteArray& bytes, TextGrid& g)
{
    const QStringList lines = vb::fileLines(platform::CodePage::toUnicode(bytes));
    const QString first = withTab(lines.value(0));
    if (vb::trimBlanks(first) != headerLine())
        return LoadStatus::BadHeader;
    // Rows beyond the end of the file are written as empty, because value(i) yields an empty
    // string there. A shorter library thus leaves nothing of the one loaded before.
    for (int i = 0; i < g.rows() && i < kRows; ++i) {
        const QStringList fields = withTab(lines.value(i)).split(u'\t');
        for (int j = 0; j < kFields; ++j) {
            // A line with j or fewer TABs leaves field j empty.
            QString t = j < fields.size() - 1 ? fields[j] : QString();
            t.remove(u'"');
            g.setText(i, j + 1, t);
        }
    }
    return LoadStatus::Loaded;
}

QString libraryFolderFor(const QStringList& folders, const QString& model,
                         const std::function<bool(const QString&)>& exists)
{
    auto isFile = exists ? exists : [](const QString& p) { return QFileInfo(p).isFile(); };
    auto folderOf = [&model](QString folder) {
        if (!folder.endsWith(u'/'))
            folder += u'/';
        return folder + model + u'/';
    };
    for (const QString& folder : folders)
        if (isFile(folderOf(folder) + model + QStringLiteral(".csv")))
            return folderOf(folder);
    // With no match the last folder is still returned, although it holds no library; only an empty
    // folder list gives an empty string.
    return folders.isEmpty() ? QString() : folderOf(folders.last());
}

QString libraryNameOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString listItemText(int entry, const QString& title)
{
    // Keeping six characters aligns the titles: entry 1 gives "  1 : " and entry 12 gives " 12 :
    // ", one leading blank being cut. This holds up to 999; a fourth digit would be cut off.
    const QString head = QStringLiteral("  ") + QString::number(entry) + QStringLiteral(" : ");
    return head.right(6) + title;
}

QStringList listItems(const TextGrid& g)
{
    QStringList items;
    for (int r = 2; r < g.rows() && r < kRows; ++r)
        items << listItemText(r - 1, g.text(r, 1));
    return items;
}

bool pictureNameAllowed(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Both kinds of slash are refused on every platform, and so is a NUL character.
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

QString pictureFile(const QString& folder, const QString& name, const std::function<bool(const QString&)>& exists)
{
    if (!pictureNameAllowed(name))
        return QString();
    auto isFile = exists ? exists : [](const QString& p) { return QFileInfo(p).isFile(); };
    const QDir dir(folder);
    // The empty extension comes first, so a name that already carries its extension is taken as it
    // stands. The order decides when several files share a name: 7.jpg wins over 7.bmp.
    for (const char* ext : {"", ".jpg", ".jpeg", ".bmp", ".dib"}) {
        const QString p = dir.filePath(name + QLatin1String(ext));
        if (isFile(p))
            return p;
    }
    return QString();
}

PresetLines presetLines(const TextGrid& g, int row, int gainMode, int editedTable, bool editBarEnabled)
{
    int mode = gainMode;
    // This must come before the next test, so that Swing turned into Fixed also resets the table.
    // Auto and Table keep the table passed in, and the caller gets the resulting number back in
    // editedTable.
    if (mode == kSwing && (editedTable == 0 || !editBarEnabled))
        mode = kFixed;
    if (mode == kFixed)
        editedTable = 0;
    const bool table = mode == kTable;

    QString text;
    // Columns 1 and 2, title and file name, are not settings. The keys come from row 1 of the
    // grid, not from fixed positions, so the file determines which column means what.
    for (int c = 3; c <= 12; ++c) {
        const QString k = g.text(1, c);
        QString v = g.text(row, c);
        if (k == QLatin1String("DDMpreproc"))
            v = fiveSteps(v);
        const QString key = presetKey(k, table, editedTable);
        // A column with an unknown key or an empty value adds no line, so that setting is simply
        // not mentioned in the text.
        if (!key.isEmpty() && !v.isEmpty())
            text += key + u'=' + v + QStringLiteral("\r\n");
    }
    if (table) {
        // These lines are appended and the earlier ones stay. In Table mode an ILLUM value of 4
        // gives DDMled=4 and, further down, DDMled=2, so the text can hold the key twice and its
        // order must be kept.
        if (text.contains(QLatin1String("LIGHT=0")))
            text += QStringLiteral("DDMled=0\r\n");
        if (text.contains(QLatin1String("DDMled=4")))
            text += QStringLiteral("DDMled=2\r\n");
    }
    return {text, editedTable};
}

QString refusedMessage(const QString& path, LoadStatus status, bool japanese)
{
    QString why;
    // Only a wrong heading has its own text; Missing and Unreadable share the other one.
    if (status == LoadStatus::BadHeader)
        why = japanese ? QStringLiteral("設定ライブラリのファイルではありません（1行目の見出しが違います）。")
                       : QStringLiteral("This is not a setting library file: its first line is not the library heading.");
    else
        why = japanese ? QStringLiteral("設定ライブラリのファイルを読み込めません。")
                       : QStringLiteral("The setting library file cannot be read.");
    return QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + why;
}

} // namespace settinglibrary
