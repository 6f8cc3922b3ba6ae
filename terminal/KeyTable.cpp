/*
 * Turns key names, key presses and settings texts into plain values for a caller to act on.
 * Command keys are looked up in one constant table, built on first use. Function and digit keys
 * often yield a command key's text, which the caller can look up in that same table, so the
 * spellings in both places must agree. The mode buttons keep no state here: the picture passed in
 * tells which step comes next, and the returned picture has to be passed back at the next press.
 */
#include "terminal/KeyTable.h"

#include <QHash>

namespace keytable {

namespace {

// One line of the key table in literal form; it becomes a CommandKey under its key text when the
// hash is built.
struct Row {
    const char* key;
    KeyKind kind;
    bool anyTime;
    QStringList words;
    int picture;
    int digit;
};

const QHash<QString, CommandKey>& table()
{
    // The lambda runs once, on the first call; later calls share the finished hash, which is never
    // changed.
    static const QHash<QString, CommandKey> t = [] {
        const Row rows[] = {
            {"###Lock###1", KeyKind::LockOn, true, {}, kPicLocked, -1},
            {"###Lock###0", KeyKind::LockOff, true, {}, kPicUnlocked, -1},
            {"###Setting###", KeyKind::Setting, true, {}, -1, -1},
            {"###Calibration###", KeyKind::Calibration, true, {}, -1, -1},
            {"###Hide###", KeyKind::Hide, true, {}, -1, -1},
            {"$$LogClear$$", KeyKind::LogClear, true, {}, -1, -1},
            {"###1200bps###", KeyKind::Baud, true, {}, -1, -1},
            {"###2400bps###", KeyKind::Baud, true, {}, -1, -1},
            {"###4800bps###", KeyKind::Baud, true, {}, -1, -1},
            {"###9600bps###", KeyKind::Baud, true, {}, -1, -1},
            {"###19200bps###", KeyKind::Baud, true, {}, -1, -1},
            {"###38400bps###", KeyKind::Baud, true, {}, -1, -1},
            {"###57600bps###", KeyKind::Baud, true, {}, -1, -1},
            {"###115200bps###", KeyKind::Baud, true, {}, -1, -1},
            // ---- busy line: the keys below refuse while busy ----
            {"$$LogSave$$", KeyKind::LogSave, false, {}, -1, -1},
            {"$$ExecMacro$$", KeyKind::ExecMacro, false, {}, -1, -1},
            {"$$SaveConfig$$", KeyKind::SaveConfig, false, {}, -1, -1},
            {"$$LoadConfig$$", KeyKind::LoadConfig, false, {}, -1, -1},
            {"$$Send File$$", KeyKind::SendFile, false, {}, -1, -1},
            {"$$Version$$", KeyKind::Version, false, {}, -1, -1},
            {"$$ComSettings$$", KeyKind::ComSettings, false, {}, -1, -1},
            {"###WSETS###", KeyKind::Words, false, {"WSETS"}, 46, -1},
            {"###WSETS1###", KeyKind::Words, false, {"WMYSET1"}, 49, -1},
            {"###WSETS2###", KeyKind::Words, false, {"WMYSET2"}, 50, -1},
            {"###SyncOn###", KeyKind::Words, false, {"g"}, -1, -1},
            {"###Continue###0", KeyKind::Continue, false, {"stop"}, kPicContinueOff, 0},
            {"###Continue###1", KeyKind::Continue, false, {"continue"}, kPicContinueOn, 1},
            {"###ConfigDefault###", KeyKind::Words, false, {"SET=DFT"}, -1, -1},
            {"###Close###", KeyKind::Close, false, {}, -1, -1},
            {"###ModeNormal###", KeyKind::ModeNormal, false, {"TEST=0", "stop"}, kPicModeNormal, -1},
            {"###ModeContinue###", KeyKind::ModeContinue, false, {}, -1, -1},
            {"###ModeTest###", KeyKind::ModeTest, false, {}, -1, -1},
        };
        QHash<QString, CommandKey> h;
        // Inserting replaces an equal key, so if a key stood in two rows the later row would win.
        for (const Row& r : rows)
            h.insert(QString::fromLatin1(r.key), CommandKey{r.kind, r.anyTime, r.words, r.picture, r.digit});
        return h;
    }();
    return t;
}

} // namespace

std::optional<CommandKey> commandKey(const QString& key)
{
    const auto it = table().constFind(key);
    if (it == table().constEnd())
        return std::nullopt;
    // Returns a copy, so the caller may alter the entry without touching the shared table.
    return *it;
}

QString baudOfKey(const QString& key)
{
    const auto k = commandKey(key);
    // The kind is tested first, so the text is cut only from keys in the table; any other text
    // gives an empty string, even if it looks like a baud key.
    if (!k || k->kind != KeyKind::Baud)
        return QString();
    QString s = key;
    // Removes both the leading and the trailing marks, since remove takes out every occurrence.
    s.remove(QStringLiteral("###"));
    s.remove(QStringLiteral("bps"));
    return s;
}

QString settingsWithBaud(const QString& settings, const QString& baud)
{
    const qsizetype comma = settings.indexOf(u',');
    if (comma < 0)
        return baud;
    // The comma itself is kept, so the new baud needs no separator of its own.
    return baud + settings.mid(comma);
}

int baudOpenTries(bool wasUp)
{
    return wasUp ? 10 : 2;
}

// The picture serves as the state. From any picture outside the pair, such as 30, the first press
// sends TEST=0 and continue and gives 26; the next sends stop and gives 28; the one after sends
// only continue and gives 26 again.
ModeStep modeContinueStep(bool hasButton, int picture)
{
    // Without a button there is no picture to tell the state, so the full start sequence is sent
    // each time.
    if (!hasButton)
        return {{QStringLiteral("TEST=0"), QStringLiteral("continue")}, -1};
    if (picture == kPicContinueOn)
        return {{QStringLiteral("stop")}, kPicModeStop};
    if (picture == kPicModeStop)
        return {{QStringLiteral("continue")}, kPicContinueOn};
    return {{QStringLiteral("TEST=0"), QStringLiteral("continue")}, kPicContinueOn};
}

// Works like modeContinueStep with its own pair: from picture 30 a press sends stop and TEST=1 and
// gives 28, the next sends TEST=0 and gives 29, and the next sends TEST=1 and gives 28.
ModeStep modeTestStep(bool hasButton, int picture)
{
    if (!hasButton)
        return {{QStringLiteral("stop"), QStringLiteral("TEST=1")}, -1};
    if (picture == kPicModeStop)
        return {{QStringLiteral("TEST=0")}, kPicModeTest};
    if (picture == kPicModeTest)
        return {{QStringLiteral("TEST=1")}, kPicModeStop};
    return {{QStringLiteral("stop"), QStringLiteral("TEST=1")}, kPicModeStop};
}

// Shift and Ctrl together give None as well, so in the cases below at most one of s and c is true.
// Numbers without a case, such as 6, 7 and 10, also give None.
FnKey functionKey(int fn, int shift)
{
    if (shift & kAlt)
        return {};
    const bool s = shift & kShift;
    const bool c = shift & kCtrl;
    if (s && c)
        return {};
    auto send = [](const char* t) { return FnKey{FnAction::Send, QString::fromLatin1(t), 0}; };
    auto fill = [](const char* t) { return FnKey{FnAction::FillInput, QString::fromLatin1(t), 0}; };
    switch (fn) {
    case 1:
        return c ? send("PRNTTRC") : s ? send("$$ComSettings$$") : send("$$Version$$");
    case 2:
        return c ? send("PRNTTRCOLD") : FnKey{};
    case 3:
        return c ? fill("FWRITE=Image1.BMP") : s ? send("cheese") : FnKey{};
    case 4:
        return c ? fill("BMP=Image1.BMP") : FnKey{};
    case 5:
        return c ? FnKey{} : s ? send("nocam") : send("###SyncOn###");
    case 8:
        return c ? send("EXIT") : s ? send("$$Send File$$") : send("$$ExecMacro$$");
    case 9:
        // Shift selects the second viewer here and for F11; with Ctrl both keys send a word
        // instead.
        return c ? send("UPDATE") : FnKey{FnAction::Capture, QString(), s ? 1 : 0};
    case 11:
        return c ? send("SUMCHK=FF,FF,FF,FF") : FnKey{FnAction::SaveImage, QString(), s ? 1 : 0};
    case 12:
        return c ? send("FWRITE=decApp2") : s ? send("$$LogClear$$") : send("$$LogSave$$");
    default:
        return {};
    }
}

FnKey digitKey(int digit, int shift)
{
    // Exactly Shift and Ctrl must be down: together they give 3, while Alt as well makes 7 and is
    // refused. Other bits are masked out.
    if ((shift & (kShift | kCtrl | kAlt)) != (kShift | kCtrl))
        return {};
    // The position is the digit, so digit 2 gives 38400. Each text must match a row of the key
    // table, or the lookup will not find it.
    static const char* const kBaud[5] = {"###9600bps###", "###19200bps###", "###38400bps###", "###57600bps###",
                                         "###115200bps###"};
    if (digit < 0 || digit > 4)
        return {};
    return {FnAction::Send, QString::fromLatin1(kBaud[digit]), 0};
}

bool isCommandKeyText(const QString& text)
{
    // Only the start is tested, so a text can pass here and still be unknown to commandKey.
    return text.startsWith(QStringLiteral("$$")) || text.startsWith(QStringLiteral("###"));
}

QString dropDownToolTip(const QString& itemText)
{
    // Only a single digit counts as a prefix: "10:Name" stays whole, and "1:" gives an empty text.
    if (itemText.size() >= 2 && itemText.at(0).isDigit() && itemText.at(1) == u':')
        return itemText.mid(2);
    return itemText;
}

ComSettingsParts parseComSettings(const QString& s)
{
    ComSettingsParts r;
    const qsizetype n = s.size();
    // A point means stop bits of three characters, such as 1.5, which moves every other field two
    // places further from the end.
    const qsizetype p = s.contains(u'.') ? 2 : 0;
    // Six characters follow the baud besides the extra two: "9600,N,8,1" gives 10 - 0 - 6 = 4 and
    // "115200,E,7,1.5" gives 14 - 2 - 6 = 6. A result of 0 or more also keeps the index reads
    // below within the text.
    const qsizetype baudLen = n - p - 6;
    if (baudLen < 0)
        return r; // too short for "b,p,d,s": every part empty
    r.baud = s.left(baudLen);
    // 1-based positions counted from the end.
    r.dataBits = QString(s.at(n - p - 2 - 1));
    const QChar parity = s.at(n - p - 4 - 1).toLower();
    switch (parity.unicode()) {
    case 'e': r.parity = QStringLiteral("Even"); break;
    case 'm': r.parity = QStringLiteral("Mark"); break;
    case 'n': r.parity = QStringLiteral("None"); break;
    case 'o': r.parity = QStringLiteral("Odd"); break;
    case 's': r.parity = QStringLiteral("Space"); break;
    default: break;
    }
    r.stopBits = s.right(p + 1);
    return r;
}

int portKindPicture(linkkind::LinkKind kind)
{
    switch (kind) {
    case linkkind::USB: return 10;
    case linkkind::TCPClient: return 13;
    case linkkind::UDP: return 14;
    default:
        // Number 2 names no link kind; it keeps the picture it always had.
        return kind == linkkind::fromNumber(2) ? 12 : 11;
    }
}

int baudPicture(const QString& baud)
{
    static const QHash<QString, int> pics = {
        {QStringLiteral("1200"), 15},  {QStringLiteral("2400"), 16},  {QStringLiteral("4800"), 17},
        {QStringLiteral("9600"), 18},  {QStringLiteral("19200"), 19}, {QStringLiteral("38400"), 20},
        {QStringLiteral("57600"), 21}, {QStringLiteral("115200"), 22},
    };
    // The text must match exactly; a baud outside the list gives -1.
    return pics.value(baud, -1);
}

int keyAscii(int qtKey, const QString& text)
{
    // The key is tested before its text, so these keys give fixed codes whatever text the platform
    // attaches to them.
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Delete:
        return 0;
    default:
        break;
    }
    // A text of several UTF-16 units gives 0, which includes a single character stored as a
    // surrogate pair.
    return text.size() == 1 ? text[0].unicode() : 0;
}

} // namespace keytable
