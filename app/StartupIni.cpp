/*
 * Turns the settings file and the program's arguments into the shared variables of basStartup.
 * subReadIniFile decodes the file and passes it to applyIniText, which takes each line apart with
 * parseIniLine and stores it through applyIniKey; a later line overrides an earlier one with the
 * same key. applyCommandLine returns the interface, port and settings path instead of storing
 * them, so the caller can read the file first and apply them over it. The release, preliminary and
 * model switches are stored at once, so for those the step that runs last wins.
 */
#include "app/StartupIni.h"

#include "platform/VbConvert.h"
#include "app/StringTable.h"
#include "app/basStartup.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace basStartup;

namespace startupini {

QStringList fncSplitCommandLine(const QString& commandLine)
{
    QStringList out;
    QString r = commandLine;
    while (!r.isEmpty()) {
        QString t = vb::trimBlanks(r);
        if (!t.startsWith(u'"')) {
            // The search runs on the untrimmed rest, so each surplus blank yields an empty
            // element: "a  b" gives "a", then "" for the blank at index 0, then "b".
            qsizetype p = r.indexOf(u' ');
            if (p >= 0) {
                out << vb::trimBlanks(r.left(p));
                r = r.mid(p + 1);
            } else {
                out << t;
                r.clear();
            }
        } else if (r.contains(u' ')) {
            // Blanks inside the quotes belong to the argument: "my set.ini" followed by /USB gives
            // my set.ini, and the search for the next blank then leaves /USB as the rest.
            r = t.mid(1);
            qsizetype q = r.indexOf(u'"');
            if (q < 0) { // never closed: the rest is the last argument
                out << vb::trimBlanks(r);
                r.clear();
                continue;
            }
            out << vb::trimBlanks(r.left(q));
            r = r.mid(q + 1);
            qsizetype b = r.indexOf(u' ');
            if (b >= 0)
                r = r.mid(b + 1);
        } else {
            // No blank is left in the rest, so a quoted "abc" gives abc with q = 3, and mid(5)
            // lies past the end and returns the empty string that ends the loop.
            r = t.mid(1);
            qsizetype q = r.indexOf(u'"');
            if (q < 0) {
                out << r;
                r.clear();
                continue;
            }
            out << r.left(q);
            r = r.mid(q + 2);
        }
    }
    if (out.isEmpty())
        out << QString();
    return out;
}

QString joinArguments(const QStringList& args)
{
    QStringList parts;
    // An empty argument between two unquoted ones becomes two blanks in a row, which
    // fncSplitCommandLine turns back into an empty element.
    for (const QString& a : args)
        parts << (a.contains(u' ') ? QStringLiteral("\"%1\"").arg(a) : a);
    return parts.join(u' ');
}

std::optional<IniEntry> parseIniLine(const QString& line)
{
    qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    // The search starts at 1, so a semicolon in the first column is not found here. ";COM=3" comes
    // out with the key ";COM", which applyIniKey does not know, and so has no effect.
    qsizetype semi = line.indexOf(u';', 1);
    if (semi >= 0 && semi < eq)
        return std::nullopt;
    IniEntry e;
    e.key = vb::trimBlanks(line.left(eq));
    // For "COM=3 ;port" eq is 3 and semi is 6, so two characters are taken, "3 ", and trimmed to
    // "3".
    QString v = semi >= 0 ? line.mid(eq + 1, semi - eq - 1) : line.mid(eq + 1);
    v = vb::trimBlanks(v);
    if (v.contains(u'"')) {
        qsizetype p1 = v.indexOf(u'"');
        // Searching from 1 means the value must begin with its quote. "ab" in quotes gives p1 = 0,
        // p2 = 3 and length 2; with an x before the opening quote both searches hit index 1, the
        // length is -1 and the line is skipped. Text after the closing quote is dropped.
        qsizetype p2 = v.indexOf(u'"', 1);
        qsizetype len = p2 - p1 - 1;
        if (p2 < 0 || len < 0)
            return std::nullopt;
        v = v.mid(p1 + 1, len);
    }
    e.value = v;
    return e;
}

static bool takeNumber(const QString& value, int32_t& target, bool clampNegative)
{
    // A value that does not convert leaves target alone and counts as not taken; a negative one
    // with clampNegative is stored as 0 and counts as taken.
    auto n = vb::CLng(value);
    if (!n)
        return false;
    target = (clampNegative && *n < 0) ? 0 : *n;
    return true;
}

bool applyIniKey(const QString& key, const QString& value)
{
    if (key == u"LANG" || key == u"Lang") {
        // The spellings are compared exactly; one outside both lists keeps the language base. 100
        // and 500 are the offsets at which the Japanese and English texts start in the string
        // table.
        static const QStringList jp{"jp", "JP", "Jp", "jP", "ja", "JA", "Ja"};
        static const QStringList en{"en", "EN", "En", "eN", "US"};
        if (jp.contains(value))
            gLangBase = 100;
        else if (en.contains(value))
            gLangBase = 500;
        else
            return false;
    } else if (key == u"TransSet") {
        // Stored as it stands; converterPath later returns an empty path for a name with a path
        // separator.
        gConverterName = value;
    } else if (key == u"develop") {
        return takeNumber(value, gDevelop, true);
    } else if (key == u"SettingGUI") {
        return takeNumber(value, gSettingGUI, false);
    } else if (key == u"MODEL") {
        // Only the exact text "veri" selects 2; any other value sets 1 and still counts as taken.
        gModelVariant = (value == u"veri") ? 2 : 1;
    } else if (key == u"Interface") {
        // 2 is refused just like text that is no number, and gInterface then keeps its value.
        auto n = vb::CLng(value);
        if (!n || !(*n == 0 || *n == 1 || *n == 3 || *n == 4 || *n == 5))
            return false;
        gInterface = linkkind::fromNumber(*n);
    } else if (key == u"COM") {
        return takeNumber(value, gComPort, true);
    } else if (key == u"Frame") {
        // The serial component takes the text as it is; one it cannot use
        // makes the link's open fail (indicator "NG").
        gComSettings = value;
    } else if (key == u"Flow") {
        if (value == u"RTSXonXoff")
            gHandshaking = 3;
        else if (value == u"XonXoff")
            gHandshaking = 1;
        else if (value == u"RTS")
            gHandshaking = 2;
        else if (value == u"None")
            gHandshaking = 0;
        else {
            // A number may stand in place of the names and uses the same codes: "2" means RTS.
            // Anything outside 0 to 3 becomes 0, so this key never refuses a value.
            int32_t n = vb::roundToLong(vb::Val(value));
            gHandshaking = (n < 0 || n > 3) ? 0 : n;
        }
    } else if (key == u"USBcompat") {
        auto n = vb::CLng(value);
        if (!n)
            return false;
        // Zero selects the default of 1280, every other number 128.
        gPacketSize = (*n == 0) ? 1280 : 128;
    } else if (key == u"TCPADDR") {
        gTcpHost = value;
    } else if (key == u"TCPPORT") {
        return takeNumber(value, gTcpPort, true);
    } else if (key == u"UDPADDR") {
        gUdpHost = value;
    } else if (key == u"BARPORT") {
        return takeNumber(value, gBarPort, true);
    } else if (key == u"BMPPORT") {
        return takeNumber(value, gBmpPort, true);
    } else if (key == u"Turbo") {
        return takeNumber(value, gTurbo, true);
    } else {
        return false;
    }
    return true;
}

bool isKnownIniKey(const QString& key)
{
    // Must list the same keys as applyIniKey. A key missing here would still be applied but not
    // counted, and a file made up of such lines would be reported as having no known key.
    static const QStringList keys{"LANG",     "Lang",    "TransSet",  "develop", "SettingGUI", "MODEL",
                                  "Interface", "COM",    "Frame",     "Flow",    "USBcompat",  "TCPADDR",
                                  "TCPPORT",  "UDPADDR", "BARPORT",   "BMPPORT", "Turbo"};
    return keys.contains(key);
}

int applyIniText(const QString& text, int* contentLines, QStringList* takenKeys)
{
    // Lines end with CR LF; a lone CR or LF (a file written on Linux) ends a line too.
    static const QRegularExpression eol(QStringLiteral("\r\n|\r|\n"));
    // CR LF stands first in the pattern so that the pair ends one line and not two.
    const QStringList lines = text.split(eol);
    int known = 0;
    int content = 0;
    for (const QString& line : lines) {
        const QString trimmed = vb::trimBlanks(line);
        if (!trimmed.isEmpty() && !trimmed.startsWith(u';'))
            ++content;
        auto e = parseIniLine(line);
        if (!e)
            continue;
        // Counted before the value is tried: "LANG=xx" raises known although applyIniKey refuses
        // it and the key stays out of takenKeys.
        if (isKnownIniKey(e->key))
            ++known;
        if (applyIniKey(e->key, e->value) && takenKeys && !takenKeys->contains(e->key))
            *takenKeys << e->key;
    }
    if (contentLines)
        *contentLines = content;
    return known;
}

QString subReadIniFile(const QString& path)
{
    // exists() follows links, so a link whose target is gone looks like a missing file. The
    // isSymLink test lets it go on to the failing open, which the user is told about.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return QString();
    auto problem = [&](const QString& reason) {
        return stringtable::fncTextOrEnglish(351).arg(QDir::toNativeSeparators(path), reason);
    };
    if (info.isDir())
        return problem(stringtable::fncTextOrEnglish(352));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return problem(f.errorString());
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return problem(f.errorString());
    int content = 0;
    QStringList taken;
    // The settings take effect here, before the check for zero bytes, so the messages below
    // describe a state already applied.
    const int known = applyIniText(platform::CodePage::toUnicode(bytes), &content, &taken);
    if (bytes.contains('\0')) {
        // The lines around the bytes that are not text were read as lines:
        // the message says which keys the program took from them.
        if (taken.isEmpty())
            return problem(stringtable::fncTextOrEnglish(353));
        return stringtable::fncTextOrEnglish(385).arg(QDir::toNativeSeparators(path),
                                                      stringtable::fncTextOrEnglish(353),
                                                      taken.join(stringtable::fncTextOrEnglish(388)));
    }
    // An empty file or one with only comments has content 0 and is accepted silently.
    if (known == 0 && content > 0)
        return problem(stringtable::fncTextOrEnglish(354));
    return QString();
}

CommandLineOptions applyCommandLine(const QStringList& args)
{
    CommandLineOptions o;
    for (const QString& raw : args) {
        QString arg = vb::trimBlanks(raw);
        if (arg.isEmpty())
            continue;
        // Upper case serves the comparison only; a settings path is taken from arg and keeps its
        // case.
        QString a = arg.toUpper();
        if (a == u"/RELEASE")
            gDevelop = 0;
        else if (a == u"/PRELIMINARY")
            gDevelop = 2;
        else if (a == u"/VERI")
            gModelVariant = 2;
        else if (a == u"/RS-232C" || a == u"/232" || a == u"/232C")
            o.interfaceKind = 0;
        else if (a == u"/USB")
            o.interfaceKind = 1;
        else if (a == u"/TCP")
            o.interfaceKind = 3;
        else {
            bool isCom = false;
            // Whole texts are compared, from "/COM0" to "/COM15", so "/COM12" is not taken for
            // "/COM1".
            for (int n = 0; n <= 15 && !isCom; ++n) {
                if (a == QStringLiteral("/COM%1").arg(n)) {
                    o.comPort = n;
                    isCom = true;
                }
            }
            // What matches no switch is the settings path; with several of them the last one
            // stays.
            if (!isCom)
                o.iniPath = arg;
        }
    }
    return o;
}

} // namespace startupini
