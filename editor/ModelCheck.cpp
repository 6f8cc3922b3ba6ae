/*
 * Turns what a scanner says about itself into a decision for the editor. parseVersionText picks
 * the model and version lines out of the text, normalizeModel reduces the model line to a known
 * name or a marker, and the two decide functions turn that and a few flags into a Decision. They
 * take a name that is neither empty nor a marker as a valid model, so the line must be normalised
 * first. The firmware rules read the version strings alone, and VerReplyWait keeps the state of
 * one wait between its rounds.
 */
#include "editor/ModelCheck.h"

#include "platform/VbConvert.h"

#include <QStringList>

namespace modelcheck {

namespace {

// The text from the 17th character on, trimmed of blanks.
QString versionValue(const QString& line)
{
    // "System version" and the two characters after it fill the first 16, so "System version:
    // K12C-V2.1b" gives "K12C-V2.1b"; a shorter line gives an empty text.
    return vb::trimBlanks(line.mid(16));
}

// True when v is prefix + one lowercase letter in first..last.
bool inLetterRange(const QString& v, const QString& prefix, QChar first, QChar last)
{
    if (v.size() != prefix.size() + 1 || !v.startsWith(prefix))
        return false;
    const QChar c = v.back();
    return c >= first && c <= last;
}

} // namespace

VersionInfo parseVersionText(const QString& source)
{
    VersionInfo info;
    if (source.isEmpty())
        return info;
    QString text = source;
    text.remove(QChar(0));
    text.remove(QChar('\n'));
    const QStringList lines = text.split(QChar('\r'));
    for (const QString& line : lines) {
        // The model line is a header line: settings data ("KEY=VALUE") never names the model.
        if (!line.contains(QChar('=')) && !line.contains(QLatin1String("KOVA"))
            && (line.contains(QLatin1String("FLOQ")) || line.contains(QLatin1String("PRAX"))))
            info.model = line;
        if (line.contains(QLatin1String("System version")))
            info.systemVersion = versionValue(line);
        if (line.contains(QLatin1String("Decode version")))
            info.decodeVersion = versionValue(line);
    }
    return info;
}

QString normalizeModel(const QString& model, bool haveText)
{
    static const char* const k4937[] = {"PRAX-4937", "PRAX-4937R", "PRAX-4937U"};
    static const char* const k4938[] = {"PRAX-4938", "PRAX-4938R", "PRAX-4938U"};
    // The whole line has to match; one extra blank is enough for "not support".
    for (const char* n : k4937)
        if (model == QLatin1String(n))
            return kModel4937;
    for (const char* n : k4938)
        if (model == QLatin1String(n))
            return kModel4938;
    if (!model.isEmpty())
        return kNotSupport;
    return haveText ? QString(kNoModelLine) : QString();
}

bool illum4FrameVisible(const QString& systemVersion, const QString& decodeVersion)
{
    // Either version can hide the frame, and the letter ranges differ: "K12C-V1.0m" hides it as
    // the system version but not as the decode version.
    for (const char* family : {"K12C-V1.0", "K27C-V1.0"}) {
        if (inLetterRange(systemVersion, family, 'a', 'm'))
            return false;
        if (inLetterRange(decodeVersion, family, 'a', 'k'))
            return false;
    }
    return true;
}

int32_t plcSupported(const QString& systemVersion)
{
    // The length test keeps at(5) in range and leaves at least one character for the number.
    if (systemVersion.size() < 7 || systemVersion.at(5) != QChar('V'))
        return 0;
    const QString family = systemVersion.left(3);
    if (family == QLatin1String("K27") || family == QLatin1String("K31"))
        return 0;
    // Characters 7 to 9 must be a plain decimal number ("2.1"); anything else
    // is taken as a firmware without the PLC link.
    const QString number = systemVersion.mid(6, 3);
    int digits = 0, points = 0;
    for (QChar c : number) {
        if (c.isDigit() && c.unicode() < 128)
            ++digits;
        else if (c == QChar('.'))
            ++points;
        else
            return 0;
    }
    if (digits == 0 || points > 1)
        return 0;
    // Compare in tenths so that 2.1 is not lost to binary fractions.
    const int32_t tenths = vb::roundToLong(number.toDouble() * 10.0);
    // "K12C-V2.1b" gives 21 tenths and so 1, "K12C-V2.0b" gives 20 and so 0.
    return tenths >= 21 ? 1 : 0;
}

QString tableModeTagFor(const QString& model, const QString& current)
{
    if (model == QLatin1String(kModel4938))
        return kTableModeTag;
    if (model == QLatin1String(kModel4937))
        return QString();
    return current;
}

VerReplyWait::VerReplyWait(linkkind::LinkKind interfaceKind, const QString& comSettings)
{
    if (interfaceKind == linkkind::RS232C && vb::Val(comSettings) < 4800)
        m_trailing = 4;
}

bool VerReplyWait::keepWaiting(uint32_t elapsed, const QString& buffer)
{
    // Once the model line is in, time no longer counts. With 2 trailing rounds the call that finds
    // it returns true, the next brings the counter to 1 and returns true, and the one after brings
    // it to 0 and ends the wait.
    if (m_modelArrived)
        return --m_roundsLeft > 0;
    if (buffer.contains(QLatin1String("PRAX")) || buffer.contains(QLatin1String("FLOQ"))) {
        m_modelArrived = true;
        m_roundsLeft = m_trailing;
        return true;
    }
    // Any text doubles the limit, counted from the sending of the query, and it stays raised if
    // the buffer is emptied later.
    if (!buffer.isEmpty())
        m_limit = 3000;
    return elapsed <= m_limit;
}

Decision decideGetModelName(const QString& m, bool changed, bool restorePoint, bool silent)
{
    Decision d;
    if (m == QLatin1String(kNotSupport)) {
        d.select = -2;
        d.message = silent ? 0 : 137;
        d.icon = Icon::Error;
        d.previousModelTo4937 = !restorePoint;
    } else if (m == QLatin1String(kNoModelLine)) {
        d.select = 1;
        d.message = silent ? 0 : 154;
        d.icon = Icon::Warning;
        d.previousAllDefaults = true;
        d.reloadLibrary = true;
    } else if (m.isEmpty()) {
        d.select = -1;
        d.message = silent ? 0 : 138;
        d.icon = Icon::Error;
        d.previousModelTo4937 = !restorePoint;
        d.reloadLibrary = true;
    } else {
        d.select = 0;
        d.message = (!silent && changed && restorePoint) ? 97 : 0;
        d.icon = Icon::Information;
        d.keepNew = changed;
        d.reloadLibrary = true;
    }
    // The branches set their icon regardless of silent; it is dropped here when no message is left
    // to show.
    if (d.message == 0)
        d.icon = Icon::None;
    return d;
}

Decision decideGetModelName2(const QString& m, bool changed, bool silent)
{
    Decision d;
    if (m == QLatin1String(kNotSupport)) {
        d.select = -2;
        d.message = silent ? 0 : 137;
        d.icon = Icon::Error;
    } else if (m.isEmpty() || m == QLatin1String(kNoModelLine)) {
        // Unlike in decideGetModelName, a text without a model line counts as no model here,
        // giving -1 rather than 1.
        d.select = -1;
        d.message = silent ? 0 : 138;
        d.icon = Icon::Error;
        d.reloadLibrary = true;
    } else if (changed) {
        d.select = 0;
        d.message = 98;
        d.icon = Icon::Error;
        d.yesNo = true;
        d.keepNew = true;
        d.reloadLibrary = true;
    } else {
        d.select = 0;
        d.reloadLibrary = true;
    }
    if (d.message == 0)
        d.icon = Icon::None;
    return d;
}

} // namespace modelcheck
