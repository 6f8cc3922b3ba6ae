// One line of a macro program: comments, keywords, assignments.
#include "macro/basJWMacro.h"
#include "macro/MacroTexts.h"

#include "platform/VbConvert.h"
#include "app/StringTable.h"
#include "app/basStartup.h"

#include <QDir>
#include <QLocale>
#include <cmath>

namespace basJWMacro {

namespace {

// Executes a macro program line by line: the run loop hands over a trimmed line, its first word is
// looked up in the keyword table, and the matching statement function does the work and returns
// the index of the next line. The enumerators are positions in state().keywords, so both lists
// must keep the same order. Statements share data through state(): CASE leaves a number in result
// that GOTO and SEND use to choose, and leaves the received text in lastRx for the overlay. A
// MacroError thrown in a statement becomes the index -1, which ends the run.
enum Keyword {
    kwBREAK, kwCASE, kwEND, kwGOTO, kwIF, kwINPUT, kwKEYWAIT, kwMESSAGE, kwPROTOCOL,
    kwREM, kwSEND, kwSPEED, kwTIMEOUT, kwUPLOAD, kwWAIT, kwWEND, kwWHILE, kwNSEND,
    kwGETBMP, kwIMGSAVE, kwSAVE, kwHOGEHOGE, kwTIME, kwFOPEN, kwFCLOSE, kwAUTOBAUD, kwHOGERA
};

// A run-time error of a statement (a text where a number is needed, an
// overflow): the run ends.
struct MacroError {};

// Has to be read again after each pump, because a Stop clears the flag while the message loop runs
// inside a waiting statement.
bool running()
{
    return state().running != 0;
}

// Whole number from a sum step; outside the 32-bit range is an error.
double toLong(double v)
{
    // With the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4. The isfinite test is needed for NaN, which would pass both range comparisons.
    double r = std::nearbyint(v);
    if (!std::isfinite(r) || r > 2147483647.0 || r < -2147483648.0)
        throw MacroError{};
    return r;
}

// A value used as a number: texts must read as a number as a whole.
double numberOf(const MacroValue& v)
{
    if (!v.isText)
        return v.number;
    // CDbl gives no value for a text that is not a number. The throw then travels up to
    // fncMacroExecLine, so the run ends rather than going on with a made-up 0.
    auto d = vb::CDbl(v.text);
    if (!d)
        throw MacroError{};
    return *d;
}

// The quoted strings of CASE and SEND into state().args; returns their number.
int collectStrings(const QString& arg, bool isCase)
{
    MacroState& st = state();
    int n = 0;
    qsizetype pos = 0;
    while (n < kMacroMaxArgs) {
        qsizetype open = arg.indexOf(u'"', pos);
        if (open < 0)
            break;
        qsizetype close = arg.indexOf(u'"', open + 1);
        if (close < 0)
            break;
        // Escapes are resolved after the string is cut out, so a quote that an escape produces
        // cannot end the string early.
        QString s = fncMacroUnescape(arg.mid(open + 1, close - open - 1));
        // The search covers the whole rest of the argument, so one +CRLF applies to each string
        // before it: "A" "B"+CRLF adds the line end to both, "A"+CRLF "B" to A alone.
        if (arg.indexOf(QLatin1String("+CRLF"), close + 1) >= 0)
            s += QLatin1String("\r\n");
        st.args[n++] = s;
        pos = close + 1;
    }
    if (n == 0)
        fncMacroWarning(macrotext::kBadString);
    else if (n == kMacroMaxArgs)
        fncMacroWarning(isCase ? macrotext::kCaseTooMany : macrotext::kSendTooMany);
    // Becomes -1 when no string was found; SEND relies on this as the upper limit for result.
    st.lastArg = n - 1;
    return n;
}

// The text between the first pair of double quotes; false without a pair.
bool quoted(const QString& arg, QString* inner, qsizetype* closeAt = nullptr)
{
    // On failure neither output is written, so callers keep the defaults they set beforehand.
    // Whatever stands before the first quote is ignored, unlike in leadingQuotedName.
    qsizetype open = arg.indexOf(u'"');
    if (open < 0)
        return false;
    qsizetype close = arg.indexOf(u'"', open + 1);
    if (close < 0)
        return false;
    *inner = arg.mid(open + 1, close - open - 1);
    if (closeAt)
        *closeAt = close;
    return true;
}

// For NSEND and IMGSAVE: the argument (escapes resolved) must open with a
// quote; the name runs to the next quote, without a trailing CR.
QString leadingQuotedName(const QString& arg)
{
    // Escapes are resolved before the quotes are looked for, so a quote made by an escape counts
    // as a delimiter here. A missing opening quote, a missing closing quote and an empty name all
    // come back as an empty string, and the callers treat them alike.
    QString a = fncMacroUnescape(arg);
    if (!a.startsWith(u'"'))
        return QString();
    qsizetype close = a.indexOf(u'"', 1);
    if (close < 0)
        return QString();
    QString name = a.mid(1, close - 1);
    if (name.endsWith(u'\r'))
        name.chop(1);
    return name;
}

// The date follows the system's short format and so differs between machines, while timeText has a
// fixed 24-hour form.
QString dateText(const QDateTime& t)
{
    return QLocale::system().toString(t.date(), QLocale::ShortFormat);
}

QString timeText(const QDateTime& t)
{
    return t.time().toString(QStringLiteral("HH:mm:ss"));
}

QString dateTimeText(const QDateTime& t)
{
    return dateText(t) + u' ' + timeText(t);
}

// ---------------------------------------------------------------- statements

int32_t stCase(const QString& arg, int32_t index)
{
    // Waits until one of the strings turns up in rxBuf, and leaves its number in result, counted
    // from 0. Text that was already in the buffer before the statement counts too, because lastLen
    // starts at 0 and the buffer is not emptied first.
    MacroHost& h = host();
    MacroState& st = state();
    int n = collectStrings(arg, true);
    // Stands for "none matched" until a match replaces it. With CASE "OK" "NG", OK gives 0, NG
    // gives 1, and a timeout or Stop gives 2, so a following GOTO can name a third label for the
    // timeout.
    st.result = n;
    uint32_t since = h.tick();
    qsizetype lastLen = 0;
    for (;;) {
        h.sleep(5);
        h.pump();
        if (!running())
            break;
        // The strings are searched again only when the length has changed. The whole buffer is
        // searched each time, so a string that arrives in pieces is still found.
        if (st.rxBuf.size() != lastLen) {
            for (int i = 0; i < n; ++i) {
                // contains() is true for an empty string on any buffer, so an empty one would
                // match at once. It is passed over but keeps its number, and the later strings are
                // not renumbered.
                if (st.args[i].isEmpty())
                    continue;
                if (st.rxBuf.contains(st.args[i])) {
                    st.result = i;
                    // One more turn of the message loop before the copy, so that text it still
                    // adds goes into lastRx and is not left over for the next CASE.
                    h.sleep(1);
                    h.pump();
                    st.lastRx = st.rxBuf;
                    st.rxBuf.clear();
                    return index + 1;
                }
            }
            lastLen = st.rxBuf.size();
            // New text restarts the clock, so the timeout measures silence on the link and not the
            // total length of the wait.
            since = h.tick();
        }
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // it is 32 ms. A negative timeout counts as 0.
        if (static_cast<uint32_t>(h.tick() - since) > static_cast<uint32_t>(std::max(st.timeout, 0)))
            break;
    }
    st.lastRx = st.rxBuf;
    st.rxBuf.clear();
    return index + 1;
}

int32_t stGoto(const QString& arg, int32_t index)
{
    MacroState& st = state();
    // result says how many labels to skip: with 1, GOTO L1 L2 L3 drops "L1 " and jumps to L2. SEND
    // without a string can leave -1, which means the first label here.
    int32_t skip = st.result == -1 ? 0 : st.result;
    QString rest = arg;
    for (int32_t i = 0; i < skip; ++i) {
        rest = fncMacroLTrim(rest);
        qsizetype sp = rest.indexOf(u' ');
        // No blank left means there are fewer labels than result asks for. The run goes on with
        // the next line, and result keeps its value.
        if (sp < 0) {
            fncMacroWarning(macrotext::kLabelsShort);
            return index + 1;
        }
        rest = rest.mid(sp + 1);
    }
    // Used up by the jump, so a later GOTO takes its first label unless another statement sets
    // result again.
    st.result = 0;
    return fncMacroFindLabel(rest, index);
}

int32_t stIf(const QString& arg, int32_t index)
{
    MacroState& st = state();
    // IF shares args with CASE and SEND, so their strings are gone after this point.
    for (int i = 0; i < 10; ++i)
        st.args[i].clear();
    QStringList words;
    QString rest = arg;
    for (;;) {
        // Trimming before each cut makes several blanks in a row count as one separator.
        rest = fncMacroLTrim(rest);
        qsizetype sp = rest.indexOf(u' ');
        if (sp < 0) {
            words << rest;
            break;
        }
        words << rest.left(sp);
        rest = rest.mid(sp + 1);
    }
    if (words.size() > 10) {
        fncMacroWarning(macrotext::kBadIf);
        return index + 1;
    }
    for (qsizetype i = 0; i < words.size(); ++i)
        st.args[i] = words[i];
    st.lastArg = static_cast<int32_t>(words.size()) - 1;
    // Padding to five words lets the checks below read words[3] and words[4] on a short line; the
    // empty words then fail the test and give the warning.
    while (words.size() < 5)
        words << QString();

    QString first = words[0];
    bool isVar = fncMacroIsVar(first);
    if (!isVar || words[3] != QLatin1String("then") || words[4].isEmpty()) {
        fncMacroWarning(macrotext::kBadIf);
        return index + 1;
    }
    QString a = words[0], b = words[2];
    MacroValue va = fncMacroGetValue(a);
    MacroValue vb_ = fncMacroGetValue(b);
    const QString& op = words[1];
    // An operator other than == and != gives no warning; the condition simply counts as not met.
    bool jump = (op == QLatin1String("==") && va == vb_) || (op == QLatin1String("!=") && !(va == vb_));
    if (!jump)
        return index + 1;
    // The label search returns the label's own line, and the jump continues on the line after it:
    // a label at 12 continues at 13.
    return fncMacroFindLabel(words[4], index) + 1;
}

int32_t stKeyWait(const QString& arg, int32_t index)
{
    MacroHost& h = host();
    MacroState& st = state();
    // Keys pressed before the statement must not satisfy it, so the buffer is emptied first. The
    // loop then ends on the first key or on a Stop, and after a Stop the variable receives an
    // empty text.
    st.keys.clear();
    h.clearInput();
    while (st.keys.isEmpty() && running()) {
        h.pump();
        h.sleep(5);
    }
    subMacroSetVar(arg, MacroValue::fromText(st.keys));
    return index + 1;
}

int32_t stMessage(const QString& arg, int32_t index)
{
    MacroHost& h = host();
    MacroState& st = state();
    QString a = fncMacroUnescape(arg);
    QString text;
    QString inner;
    qsizetype close = -1;
    // With a quoted string, only a +CRLF after it is honoured and other items on the line are
    // ignored. Without one, the argument is a list such as DATE+CRLF+RESULT, put together item by
    // item.
    if (quoted(a, &inner, &close)) {
        text = fncMacroUnescape(inner);
        if (a.indexOf(QLatin1String("+CRLF"), close + 1) >= 0)
            text += QLatin1String("\r\n");
    } else {
        // Upper-casing the whole list makes the item names independent of case. A word that is
        // none of the fixed names is looked up as a value.
        const QStringList items = a.toUpper().split(u'+');
        for (const QString& raw : items) {
            QString item = vb::trimBlanks(raw);
            if (item == QLatin1String("CR"))
                text += u'\r';
            else if (item == QLatin1String("CRLF"))
                text += QLatin1String("\r\n");
            else if (item == QLatin1String("LF"))
                text += u'\n';
            else if (item == QLatin1String("DATE"))
                text += dateText(h.now());
            else if (item == QLatin1String("TIME"))
                text += timeText(h.now());
            else if (item == QLatin1String("SET1"))
                text += dateTimeText(st.set1);
            else if (item == QLatin1String("SET2"))
                text += dateTimeText(st.set2);
            else if (item == QLatin1String("PAS1"))
                text += macroElapsedText(st.set1.msecsTo(h.now()));
            else if (item == QLatin1String("PAS2"))
                text += macroElapsedText(st.set2.msecsTo(h.now()));
            else if (item == QLatin1String("RESULT"))
                text += QString::number(st.result);
            else
                text += fncMacroGetValue(item).toText();
        }
    }
    h.showText(text);
    return index + 1;
}

// The frame part of the settings from the quoted string's first three
// characters: parity letter, data bits, stop-bit code ("1" one, "2" one and a
// half, "3" two, any other character as it is). Missing characters are empty;
// the serial component refuses settings it cannot use when the link opens.
QString frameSettings(const QString& frame)
{
    const QString stopCode = frame.mid(2, 1);
    QString stop = stopCode;
    if (stopCode == QLatin1String("1"))
        stop = QStringLiteral("1");
    else if (stopCode == QLatin1String("2"))
        stop = QStringLiteral("1.5");
    else if (stopCode == QLatin1String("3"))
        stop = QStringLiteral("2");
    // For example "E73" becomes "E,7,2" and "N81" becomes "N,8,1".
    return frame.mid(0, 1) + u',' + frame.mid(1, 1) + u',' + stop;
}

int32_t stProtocol(const QString& arg, int32_t index)
{
    MacroHost& h = host();
    QString frame;
    if (!quoted(arg, &frame)) {
        fncMacroWarning(macrotext::kBadFrameString);
        return index + 1;
    }
    h.pump();
    h.sleep(5);
    // Has to be read before the link is closed below. A link that was open gets up to ten attempts
    // to come back, one that was closed gets two.
    int tries = h.linkOpen() ? 10 : 2;
    const linkkind::LinkKind ch = channelForInterface(basStartup::gInterface);
    h.closeChannel(ch);
    h.pump();
    h.sleep(500);
    h.pump();
    // A reference, so the global settings are already changed when openChannel runs. The part up
    // to and including the first comma, the speed, is kept: "9600,N,8,1" with the frame "E73"
    // becomes "9600,E,7,2".
    QString& settings = basStartup::gComSettings;
    qsizetype comma = settings.indexOf(u',');
    settings = settings.left(comma + 1) + frameSettings(frame);
    do {
        --tries;
        h.openChannel(ch);
        h.pump();
        h.sleep(200);
    } while (tries > 0 && !h.linkOpen());
    return index + 1;
}

int32_t stSend(const QString& arg, int32_t index)
{
    MacroState& st = state();
    // Sends one of several strings, picked by the result of an earlier CASE: after result 1, SEND
    // "A" "B" "C" sends B. A single string is sent whatever result was, and a result past the end
    // picks the last string. result is not reset, so a following GOTO sees the limited value.
    int n = collectStrings(arg, false);
    if (n == 1)
        st.result = 0;
    if (st.result > st.lastArg)
        st.result = st.lastArg;
    if (n == 0)
        return index + 1;
    int32_t pick = std::max(st.result, 0);
    QString s = fncMacroUnescape(st.args[pick]);
    host().clearInput();
    host().sendRaw(s);
    return index + 1;
}

QString wholeNumberText(double v)
{
    // Nothing is rounded here; the value goes on as it is.
    return macroNumberText(v);
}

int32_t stSpeed(const QString& arg, int32_t index)
{
    // SPEED 9600 runs the command key "###9600bps###".
    host().clickCommand(QStringLiteral("###") + wholeNumberText(vb::Val(arg)) + QStringLiteral("bps###"));
    return index + 1;
}

int32_t stTimeout(const QString& arg, int32_t index)
{
    MacroState& st = state();
    QString operand = arg;
    double seconds = numberOf(fncMacroGetValue(operand));
    // The operand is in seconds and may have a fraction: 2.5 gives 2500 ms. Emptying rxBuf means
    // that the next CASE no longer sees text received before this line.
    st.timeout = vb::roundToLong(seconds * 1000.0);
    st.rxBuf.clear();
    return index + 1;
}

// A file send of UPLOAD or FOPEN that did not go out whole ends the run. The
// user is told which line stopped it and why, unless it was their own Cancel.
void fileSendEnded(FileSendEnd end, const QString& line, int32_t index, const QString& path)
{
    if (end == FileSendEnd::Sent)
        return;
    // Clearing the flag is what ends the run: the calling statement still returns index + 1, and
    // the loop stops before executing it.
    state().running = 0;
    if (end != FileSendEnd::Cancelled)
        host().tellStop(macroSendStopText(index, line, end, path, host().sendNotice()));
}

int32_t stUpload(const QString& line, const QString& arg, int32_t index)
{
    QString name;
    if (!quoted(arg, &name)) {
        fncMacroWarning(macrotext::kCannotUpload);
        return index + 1;
    }
    const QString path = macroFindFile(name);
    fileSendEnded(host().sendTextFile(path), line, index, path);
    return index + 1;
}

int32_t stWait(const QString& arg, int32_t index)
{
    MacroHost& h = host();
    const double limit = vb::Val(arg) * 1000.0;
    const uint32_t start = h.tick();
    // The body runs before the test, so even WAIT 0 pauses for 100 ms and lets the message loop
    // run. The time is checked in steps of 100 ms, and a Stop is noticed at the same pace.
    do {
        h.sleep(100);
        h.pump();
    } while (running() && static_cast<double>(static_cast<uint32_t>(h.tick() - start)) < limit);
    return index + 1;
}

int32_t stNsend(const QString& arg, int32_t index)
{
    // resume and stop enclose the command, so replies are diverted only while clickCommand runs.
    // stop is reached for an empty key as well; if the command throws, the clean-up at the end of
    // the run calls it.
    basStartup::replies().resume();
    QString key = leadingQuotedName(arg);
    if (!key.isEmpty()) {
        host().clearInput();
        host().clickCommand(key);
    }
    basStartup::replies().stop();
    return index + 1;
}

int32_t stImgSave(const QString& arg, int32_t index)
{
    QString name = leadingQuotedName(arg);
    if (name.isEmpty())
        name = QStringLiteral("MACRO.BMP");
    // The name as written first (a relative one in the current folder); the
    // macro's folder where that cannot be written, and the program's own
    // writable folder where the macro's folder cannot be written either.
    host().saveImage(name, macroIsRelative(name) ? macroWritePath(name) : QString());
    return index + 1;
}

int32_t stSave(const QString& arg, int32_t index)
{
    QString name;
    // Three cases: a quoted name goes through macroWritePath, a lone opening quote gives MACRO.S,
    // and an argument without quotes is passed on as written. SAVE on its own therefore passes "",
    // and the host asks for a name.
    qsizetype open = arg.indexOf(u'"');
    if (quoted(arg, &name))
        name = macroWritePath(name);
    else if (open >= 0)
        name = macroWritePath(QStringLiteral("MACRO.S"));
    else
        name = arg;
    host().saveCommands(name);
    return index + 1;
}

int32_t stTime(const QString& arg, int32_t index)
{
    MacroState& st = state();
    // Anything but exactly SET2, including no argument, sets the first mark. MESSAGE measures PAS1
    // and PAS2 from these marks, which both start at the beginning of the run.
    if (fncMacroUnescape(arg) == QLatin1String("SET2"))
        st.set2 = host().now();
    else
        st.set1 = host().now();
    return index + 1;
}

int32_t stFopen(const QString& line, const QString& arg, int32_t index)
{
    QString name;
    qsizetype close = -1;
    if (!quoted(arg, &name, &close)) {
        fncMacroWarning(macrotext::kCannotFopen);
        return index + 1;
    }
    // The mode is what follows the closing quote, in either case. A missing or unknown mode opens
    // the receive log under that name.
    const QString mode = vb::trimBlanks(arg.mid(close + 1)).toUpper();
    const QString path = macroFindFile(name);
    if (mode == QLatin1String("BU")) {
        fileSendEnded(host().sendBinaryFile(path), line, index, path);
    } else if (mode == QLatin1String("BD")) {
        // nothing
    } else if (mode == QLatin1String("UPLOAD")) {
        fileSendEnded(host().sendTextFile(path), line, index, path);
    } else {
        host().logOpen(path);
    }
    return index + 1;
}

int32_t stAutoBaud(int32_t index)
{
    // On another interface the statement does nothing, and the settings stay as they are.
    if (basStartup::gInterface != linkkind::RS232C)
        return index + 1;
    MacroHost& h = host();
    h.closeChannel(linkkind::RS232C);
    basStartup::gComSettings = h.autoBaud(basStartup::gComSettings);
    // The settings begin with the speed and Val stops at the comma, so "9600,N,8,1" runs
    // "###9600bps###".
    h.clickCommand(QStringLiteral("###") + wholeNumberText(vb::Val(basStartup::gComSettings)) +
                   QStringLiteral("bps###"));
    return index + 1;
}

int32_t stHogera(int32_t index)
{
    bool keep = false;
    // Works on the text that the last CASE took over. With two or three points keep is set and the
    // earlier overlay is drawn again; other counts replace it, with an empty text when no rows
    // could be formed.
    QString text = fncMacroOverlayText(state().lastRx, &keep);
    if (!keep)
        basStartup::gOverlayText = text;
    host().showOverlay(basStartup::gOverlayText);
    return index + 1;
}

int32_t stAssign(const QString& name, const QString& arg, int32_t index)
{
    QString value = vb::trimBlanks(arg.mid(arg.indexOf(u'=') + 1));
    // A quote anywhere in the value makes it a text, so a plus sign inside the quotes is not taken
    // as a sum.
    if (!value.contains(u'"')) {
        double result = 0;
        if (value.contains(u'+')) {
            const QStringList parts = value.toUpper().split(u'+');
            for (const QString& part : parts) {
                if (!part.isEmpty() && part[0] >= u'0' && part[0] <= u'9') {
                    result += vb::Val(part);
                } else {
                    QString operand = part;
                    result += numberOf(fncMacroGetValue(operand));
                }
                // Each step of the sum is rounded, not just the total: 1.5+1.5 goes 1.5 to 2, then
                // 3.5 to 4. A step outside the 32-bit range ends the run.
                result = toLong(result);
            }
        } else {
            result = toLong(vb::Val(value));
        }
        subMacroSetVar(name, MacroValue::fromNumber(result));
        return index + 1;
    }
    QString text;
    if (!quoted(value, &text)) {
        fncMacroWarning(macrotext::kBadAssignString);
        return index + 1;
    }
    subMacroSetVar(name, MacroValue::fromText(text));
    return index + 1;
}

int keywordIndex(const QString& upperWord)
{
    MacroState& st = state();
    // keywordMax limits how much of the table is in use; a word beyond it is treated as unknown.
    // Comparison is exact, so the caller passes the word in upper case.
    for (int i = 0; i <= st.keywordMax && i <= kMacroKeywordMax; ++i)
        if (st.keywords[i] == upperWord)
            return i;
    return -1;
}

} // namespace

QString macroSendStopText(int32_t line, const QString& statement, FileSendEnd why, const QString& file,
                          const QString& notice)
{
    // A notice from the host is more exact than the general reason and takes its place. The line
    // number needs no adjustment, because macroSplitLines puts an empty line at index 0 and the
    // first line of the program is 1.
    if (!notice.isEmpty())
        return stringtable::fncTextOrEnglish(390).arg(QString::number(line), statement, notice);
    int reason = 394; // the link
    switch (why) {
    case FileSendEnd::NotFound: reason = 391; break;
    case FileSendEnd::Unreadable: reason = 392; break;
    case FileSendEnd::Empty: reason = 393; break;
    case FileSendEnd::Busy: reason = 395; break;
    default: break;
    }
    QString because = stringtable::fncTextOrEnglish(reason);
    // Only some texts have a place for the file name, and arg() on a text without one makes Qt
    // print a warning.
    if (because.contains(QLatin1String("%1")))
        because = because.arg(QDir::toNativeSeparators(file));
    // The three-argument form of arg() fills all places in one pass, so a %1 or %2 inside the
    // statement or the path is left as it is.
    return stringtable::fncTextOrEnglish(390).arg(QString::number(line), statement, because);
}

int32_t fncMacroFindLabel(const QString& text, int32_t index)
{
    QString t = fncMacroLTrim(text);
    if (t.isEmpty()) {
        fncMacroWarning(macrotext::kBadLabelName);
        return index + 1;
    }
    // A name that begins with * means "go on with the next line", so GOTO L1 * jumps for result 0
    // and falls through for result 1.
    if (!running() || t.startsWith(u'*'))
        return index + 1;
    qsizetype sp = t.indexOf(u' ');
    const QString name = sp < 0 ? t : t.left(sp);
    // Names must agree in case, and the first of two equal labels wins. Empty names are skipped
    // because the table also holds unused slots and lines with a colon that are not labels.
    for (const MacroLabel& label : state().labels)
        if (!label.name.isEmpty() && label.name == name)
            return label.line;
    return index + 1;
}

int32_t fncMacroExecLine(const QString& line, int32_t index)
{
    if (line.isEmpty())
        return index + 1;
    qsizetype sp = line.indexOf(u' ');
    const QString word = sp < 0 ? line : line.left(sp);
    const QString arg = sp < 0 ? QString() : line.mid(sp + 1);
    const QString upper = word.toUpper();
    // Comments are sorted out before the keyword lookup. Three letters are enough, so a word such
    // as REMARK starts a comment too.
    if (upper.startsWith(u';') || upper.startsWith(u'\'') || upper.left(3) == QLatin1String("REM"))
        return index + 1;

    try {
        switch (keywordIndex(upper)) {
        case kwBREAK:
        case kwINPUT:
        case kwWEND:
        case kwWHILE:
        case kwFCLOSE:
        case kwREM:
            return index + 1;
        case kwCASE: return stCase(arg, index);
        case kwEND:
            state().running = 0;
            return index + 1;
        case kwGOTO: return stGoto(arg, index);
        case kwIF: return stIf(arg, index);
        case kwKEYWAIT: return stKeyWait(arg, index);
        case kwMESSAGE: return stMessage(arg, index);
        case kwPROTOCOL: return stProtocol(arg, index);
        case kwSEND: return stSend(arg, index);
        case kwSPEED: return stSpeed(arg, index);
        case kwTIMEOUT: return stTimeout(arg, index);
        case kwUPLOAD: return stUpload(line, arg, index);
        case kwWAIT: return stWait(arg, index);
        case kwNSEND: return stNsend(arg, index);
        case kwGETBMP:
            host().capture();
            return index + 1;
        case kwIMGSAVE: return stImgSave(arg, index);
        case kwSAVE: return stSave(arg, index);
        case kwHOGEHOGE:
            host().sendTextData(host().cameraSettingsText());
            return index + 1;
        case kwTIME: return stTime(arg, index);
        case kwFOPEN: return stFopen(line, arg, index);
        case kwAUTOBAUD: return stAutoBaud(index);
        case kwHOGERA: return stHogera(index);
        default: break;
        }
        // Reached only for words that are not keywords, so a keyword cannot be assigned to: WAIT =
        // 5 runs WAIT. The variable name must be followed by a blank, because the = is looked for
        // in the argument and not in the first word.
        if (arg.contains(u'='))
            return stAssign(word, arg, index);
        fncMacroWarning(word + macrotext::kUndefinedSuffix);
        return index + 1;
    } catch (const MacroError&) {
        // A negative index makes the run loop stop, and its clean-up then runs as for a normal
        // end.
        return -1;
    }
}

} // namespace basJWMacro
