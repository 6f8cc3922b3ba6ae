/*
 * Turns a settings text into lines, and each line into a key, a value, a number and a kind that
 * tells the loader how to treat it. parseLine does the main work; setHead and decodeSymbologySet
 * read the value of a SET line further, and isIgnoredKey singles out keys that need no rule.
 * Nothing is kept between calls except constant tables.
 */
#include "editor/SettingsText.h"

#include "platform/VbConvert.h"

#include <QSet>

namespace settingstext {

QStringList splitLines(const QString& text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The CR LF that ends a text leaves one empty piece after the split. Just that one is removed,
    // so a blank line before it stays; an empty text gives no lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

int32_t settingNumber(const QString& value)
{
    return vb::roundToLong(vb::Val(value));
}

SettingLine parseLine(const QString& line)
{
    SettingLine r;
    // A short line leaves here with key and value empty and n at -1, whatever it holds; even "A=1"
    // is skipped.
    if (line.size() < 4) {
        r.kind = LineKind::Short;
        return r;
    }
    const qsizetype eq = line.indexOf(u'=');
    r.hasEquals = eq >= 0;
    r.key = r.hasEquals ? line.left(eq) : line;
    // The whole rest of the line: a prefix, suffix or preset character "="
    // would otherwise be lost.
    r.value = r.hasEquals ? line.mid(eq + 1) : QString();

    // For these lines the key is cleared but the value stays, and n keeps its -1, as the return
    // comes before the number is read.
    const QString head5 = r.key.left(5);
    if (head5 == QLatin1String("PRAX-") || head5 == QLatin1String("FLOQ-") || head5 == QLatin1String("KOVA ")) {
        r.key.clear();
        r.kind = LineKind::Header;
        return r;
    }
    if (r.hasEquals) {
        // The number stops at a second "=" ("CAPX=2=3" reads 2).
        const qsizetype eq2 = r.value.indexOf(u'=');
        r.n = settingNumber(eq2 >= 0 ? r.value.left(eq2) : r.value);
    } else {
        r.n = -1;
    }
    if (r.key.isEmpty())
        r.kind = LineKind::Header;
    else if (r.key == QLatin1String("System version ") || r.key == QLatin1String("Decode version "))
        r.kind = LineKind::VersionHeader;
    else
        r.kind = LineKind::Setting;
    return r;
}

QString setHead(const QString& value)
{
    return vb::trimBlanks(value).left(2);
}

std::optional<SymbologySet> decodeSymbologySet(const QString& value)
{
    const QString v = vb::trimBlanks(value);
    const QString head = v.left(2);
    // Still holds any suffix. For "eM1F-RSS" it is "1F-RSS", read as &H1F, which gives 31; without
    // the &H the reading would be decimal and stop at 1.
    const QString rest = v.mid(2);
    struct Head {
        const char* head;
        int page;
        bool hex;
    };
    // The eM head is absent because it names three pages, told apart below by suffix.
    static const Head kHeads[] = {
        {"AM", 0, false}, {"CM", 1, false}, {"dM", 2, false},  {"EM", 3, false}, {"FM", 4, false},
        {"IM", 5, false}, {"LM", 6, false}, {"UM", 7, true},   {"QM", 8, false}, {"pM", 9, false},
        {"GM", 12, false}, {"zM", 14, false},
    };
    SymbologySet s;
    if (head == QLatin1String("eM")) {
        if (v.endsWith(QLatin1String("-RSS"))) {
            s.page = 11;
            s.hex = true;
        } else if (v.endsWith(QLatin1String("-CC"))) {
            s.page = 13;
            s.hex = true;
        } else {
            s.page = 10;
        }
    } else {
        for (const Head& h : kHeads) {
            if (head == QLatin1String(h.head)) {
                s.page = h.page;
                s.hex = h.hex;
                break;
            }
        }
    }
    if (s.page < 0)
        return std::nullopt;
    // A hexadecimal code reads up to the "-" of its suffix.
    s.code = settingNumber(s.hex ? QStringLiteral("&H") + rest : rest);
    return s;
}

bool isIgnoredKey(const QString& key)
{
    // Filled on the first call and then kept. The bracketed indexes are part of the key text, as
    // in FILTER55[4][4].
    static const QSet<QString> kIgnored = [] {
        QSet<QString> s;
        for (const char* k : {"BBC", "MODE", "POSTALD", "TRIGCONT", "GOUTMODE", "GOUTSIZE", "SENDIMG", "GONGOUT",
                              "LENTX", "BCCTX", "CMDFORM", "CSX", "CSY", "CWX", "CWY", "ANSWERBACK",
                              "ANSWERBACKTIM", "TRANSPROT", "ADDSQNO", "CHKCODE", "COMFORM", "COMFORMEX",
                              "DATAFORM", "CHKFORM", "ERRFORM", "PADDATA", "FILTER33DM", "FILTER55DM",
                              "CAMOFFTIM", "DDMdecoder", "CAMdecoder"})
            s.insert(QString::fromLatin1(k));
        for (int i = 1; i <= 8; ++i) {
            s.insert(QStringLiteral("SWA%1").arg(i));
            s.insert(QStringLiteral("SWL%1").arg(i));
        }
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                s.insert(QStringLiteral("FILTER33[%1][%2]").arg(r).arg(c));
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                s.insert(QStringLiteral("FILTER55[%1][%2]").arg(r).arg(c));
        return s;
    }();
    return kIgnored.contains(key);
}

QString defaultSettingsText()
{
    // SymbologyModel::loadSet takes code 0 as "page off", so these lines start Postal, RSS and
    // Composite off, while UM3F checks all six MaxiCode kinds.
    static const char* const kLines[] = {"AGC=S",   "SET=AM1", "SET=CM1",      "SET=dM1", "SET=EM1",     "SET=IM1",
                                         "SET=FM1", "SET=LM1", "SET=UM3F",     "SET=QM1", "SET=pM0",     "SET=eM1",
                                         "SET=eM00-RSS", "SET=GM1", "SET=eM00-CC", "SET=zM1"};
    QString text;
    for (const char* l : kLines)
        text += QLatin1String(l) + QStringLiteral("\r\n");
    return text;
}

} // namespace settingstext
