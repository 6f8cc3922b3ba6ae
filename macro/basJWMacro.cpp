// The macro interpreter's state, its host, and the value helpers:
// escapes, leading blanks, operands, variables and the warning box.
#include "macro/basJWMacro.h"
#include "macro/MacroTexts.h"

#include "platform/VbConvert.h"
#include "app/basStartup.h"
#include "platform/CodePage.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cmath>

namespace basJWMacro {

namespace {
// Static storage, so until subMacroInit runs the fields hold the header's defaults and the keyword
// slots are empty strings.
MacroState g_state;
} // namespace

MacroState& state()
{
    return g_state;
}

void subMacroInit()
{
    // A word's position here is its index in st.keywords. kMacroKeywordMax is the highest index,
    // not the count, so 26 means 27 words. Adding a word means raising it too, and a short list
    // would leave null pointers in the tail.
    static const char* const kKeywords[kMacroKeywordMax + 1] = {
        "BREAK", "CASE",    "END",   "GOTO",    "IF",       "INPUT", "KEYWAIT", "MESSAGE", "PROTOCOL",
        "REM",   "SEND",    "SPEED", "TIMEOUT", "UPLOAD",   "WAIT",  "WEND",    "WHILE",   "NSEND",
        "GETBMP", "IMGSAVE", "SAVE", "HOGEHOGE", "TIME",    "FOPEN", "FCLOSE",  "AUTOBAUD", "HOGERA"};
    MacroState& st = state();
    for (int i = 0; i <= kMacroKeywordMax; ++i)
        st.keywords[i] = QString::fromLatin1(kKeywords[i]);
    st.keywordMax = kMacroKeywordMax;
    // Labels, args, lastRx, folder and file are left alone, so relative names keep resolving
    // against a folder set earlier.
    st.vars.clear();
    st.varCount = 0;
    st.result = 0;
    st.capture = 0;
    st.timeout = 3;
    st.running = 0;
    st.rxBuf.clear();
    st.keys.clear();
}

// ---------------------------------------------------------------- host

linkkind::LinkKind channelForInterface(linkkind::LinkKind iface)
{
    switch (iface) {
    case linkkind::TCPServer:
    case linkkind::UDP:
    case linkkind::TCPClient:
    case linkkind::USB: return iface;
    default: return linkkind::RS232C;
    }
}

void MacroHost::pump()
{
    platform::doEvents();
}

void MacroHost::sleep(int ms)
{
    platform::sleepMs(ms);
}

uint32_t MacroHost::tick()
{
    return platform::timeGetTime();
}

QDateTime MacroHost::now()
{
    return QDateTime::currentDateTime();
}

bool MacroHost::askYesNo(const QString& text)
{
    // Anything other than an explicit Yes counts as No.
    return platform::MsgBox(text, int(platform::vbYesNo) + int(platform::vbExclamation), basStartup::programName()) ==
           platform::vbYes;
}

void MacroHost::tellStop(const QString& text)
{
    platform::MsgBox(text, platform::vbExclamation, basStartup::programName());
}

QString MacroHost::programFolder()
{
    return basStartup::programFolder();
}

QString MacroHost::writableFolder(const QString& folder)
{
    return basStartup::writableFolder(folder);
}

// Not owned. Null selects the built-in host inside host().
static MacroHost* g_host = nullptr;

MacroHost& host()
{
    static MacroHost plain;
    return g_host ? *g_host : plain;
}

// The caller keeps ownership, and h must stay alive for as long as it is installed. Passing
// nullptr brings the default host back.
void setHost(MacroHost* h)
{
    g_host = h;
}

// The previous host is saved before the body overwrites g_host. Nested scopes must end in reverse
// order, or an outer host would be restored too early.
ScopedMacroHost::ScopedMacroHost(MacroHost* h) : m_previous(g_host)
{
    g_host = h;
}

ScopedMacroHost::~ScopedMacroHost()
{
    g_host = m_previous;
}

// ---------------------------------------------------------------- values

MacroValue MacroValue::fromNumber(double v)
{
    MacroValue m;
    m.isText = false;
    m.number = v;
    return m;
}

MacroValue MacroValue::fromText(const QString& t)
{
    MacroValue m;
    m.isText = true;
    m.text = t;
    return m;
}

QString MacroValue::toText() const
{
    return isText ? text : macroNumberText(number);
}

// A number never equals a text; texts compare exactly.
bool MacroValue::operator==(const MacroValue& o) const
{
    // Number 5 and text "5" therefore differ. subMacroSetVar narrows this by storing texts that
    // begin with a digit as numbers.
    if (isText != o.isText)
        return false;
    return isText ? text == o.text : number == o.number;
}

QString macroNumberText(double v)
{
    // Infinities and NaN must leave here, because casting them to qint64 below is undefined.
    if (!std::isfinite(v))
        return QString::number(v);
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    // Fifteen digits hide binary rounding, so 0.1 + 0.2 reads 0.3. A whole 1e15 arrives here as
    // "1e+15" and leaves as "1E+15".
    QString s = QString::number(v, 'g', 15);
    qsizetype e = s.indexOf(u'e');
    if (e >= 0) {
        // 1e+20 -> 1E+20, 1e-05 -> 1E-05
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        QChar sign = exp[0] == u'-' ? u'-' : u'+';
        if (exp[0] == u'+' || exp[0] == u'-')
            exp = exp.mid(1);
        while (exp.size() < 2)
            exp.prepend(u'0');
        s = mant + u'E' + sign + exp;
    }
    return s;
}

// A single left-to-right pass that never rescans its output: two backslashes followed by n give
// one backslash and the letter n, not a line feed.
QString fncMacroUnescape(const QString& text)
{
    struct Escape { const char16_t* seq; char16_t out; };
    static const Escape kEscapes[] = {
        {u"\\\\", u'\\'}, {u"\\%", u'%'}, {u"\\\"", u'"'}, {u"\\'", u'\''}, {u"\\r", u'\r'},
        {u"\\n", u'\n'},  {u"\\t", u'\t'}, {u"\\02", 0x02}, {u"\\03", 0x03}, {u"\\1B", 0x1B},
    };
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'\\') {
            bool done = false;
            for (const Escape& e : kEscapes) {
                QStringView seq(e.seq);
                // The match is case-sensitive, and a sequence cut off by the end of the text
                // cannot match.
                if (QStringView(text).mid(i).startsWith(seq)) {
                    out += QChar(e.out);
                    i += seq.size();
                    done = true;
                    break;
                }
            }
            if (done)
                continue;
        }
        // An unknown sequence keeps its backslash, as does a lone one at the end.
        out += text[i];
        ++i;
    }
    return out;
}

// The character's code in the code page: its byte below 80h or as a single
// byte, lead and trail byte as a negative 16-bit number for a double-byte
// character, -1 for half of a surrogate pair.
static int ansiCode(QChar c)
{
    if (c.unicode() < 0x80)
        return c.unicode();
    if (c.isSurrogate())
        return -1;
    QByteArray b = platform::CodePage::fromUnicode(QString(c));
    // Bytes 82h A0h form 82A0h, which reads as -32096 in 16 bits.
    if (b.size() >= 2)
        return static_cast<int8_t>(b[0]) < 0 ? static_cast<int16_t>((uint8_t(b[0]) << 8) | uint8_t(b[1])) : -1;
    if (b.size() == 1)
        return static_cast<uint8_t>(b[0]);
    return '?';
}

QString fncMacroLTrim(const QString& text)
{
    qsizetype i = 0;
    // Codes up to 32 include tabs and line ends. Each character dropped sleeps 1 ms and pumps
    // messages, so state() may change, even to a stop, before this returns.
    while (i < text.size() && ansiCode(text[i]) <= 32) {
        ++i;
        host().sleep(1);
        host().pump();
    }
    return text.mid(i);
}

// The value helpers below ignore the result. They return their fallback after either answer, and a
// No takes effect through the cleared running flag.
bool fncMacroWarning(const QString& text)
{
    if (host().askYesNo(text))
        return true;
    state().running = 0;
    return false;
}

static bool startsWithDigit(const QString& s)
{
    return !s.isEmpty() && s[0] >= u'0' && s[0] <= u'9';
}

// The match is exact, so callers pass the name trimmed and in upper case. The pointer leads into
// st.vars and may dangle once subMacroSetVar adds a variable.
const MacroValue* macroVariable(const QString& name)
{
    MacroState& st = state();
    for (int i = 0; i < st.varCount && i < static_cast<int>(st.vars.size()); ++i)
        if (st.vars[i].name == name)
            return &st.vars[i].value;
    return nullptr;
}

MacroValue fncMacroGetValue(QString& operand)
{
    operand = vb::trimBlanks(fncMacroLTrim(operand).toUpper());
    if (operand.isEmpty()) {
        fncMacroWarning(macrotext::kBadVarName);
        return MacroValue::fromText(QString());
    }
    // The first character alone decides, so a variable whose name starts with a digit cannot be
    // read here, and -5 is looked up as a name.
    if (startsWithDigit(operand))
        return MacroValue::fromNumber(vb::Val(operand));
    if (operand[0] == u'"') {
        // The search starts after the opening quote, and whatever follows the closing one is
        // ignored: "AB"C has its close at 3 and yields AB.
        qsizetype close = operand.indexOf(u'"', 1);
        if (close < 0) {
            fncMacroWarning(macrotext::kBadVar);
            return MacroValue::fromText(QString());
        }
        return MacroValue::fromText(fncMacroUnescape(operand.mid(1, close - 1)));
    }
    if (const MacroValue* v = macroVariable(operand))
        return *v;
    fncMacroWarning(macrotext::kVarNotFound);
    return MacroValue::fromText(QString());
}

// An unknown name is a plain false without a warning; only an empty one opens the box.
bool fncMacroIsVar(QString& name)
{
    name = vb::trimBlanks(name.toUpper());
    if (name.isEmpty()) {
        fncMacroWarning(macrotext::kBadVarName);
        return false;
    }
    return macroVariable(name) != nullptr;
}

void subMacroSetVar(const QString& name, const MacroValue& value)
{
    MacroState& st = state();
    QString n = vb::trimBlanks(fncMacroLTrim(name).toUpper());
    MacroValue v = value;
    QString t = v.toText();
    // Non-negative numbers pass through their text too, which rounds them to 15 digits: 1/3 is
    // stored as 0.333333333333333. A negative number starts with a minus sign and is kept
    // unchanged.
    if (startsWithDigit(t))
        v = MacroValue::fromNumber(vb::Val(t));
    for (int i = 0; i < st.varCount && i < static_cast<int>(st.vars.size()); ++i) {
        if (st.vars[i].name == n) {
            st.vars[i].value = v;
            return;
        }
    }
    // Tested after the search, so existing variables can still be changed when all 40 slots are
    // taken. A new one is then dropped.
    if (st.varCount >= kMacroMaxVars) {
        fncMacroWarning(macrotext::kTooManyVars);
        return;
    }
    // varCount decides which entries count. Stale ones beyond it are cut off first, so the new
    // variable lands at index varCount.
    st.vars.resize(st.varCount);
    st.vars.push_back({n, v});
    st.varCount = static_cast<int32_t>(st.vars.size());
}

// ---------------------------------------------------------------- display helpers

QString macroElapsedText(qint64 ms)
{
    if (ms < 0)
        ms = 0;
    // 3725999 ms is 3725 s, shown as 01:02:05. Hours do not wrap, so 100 hours give 100:00:00.
    qint64 s = ms / 1000;
    qint64 h = s / 3600;
    return QString("%1:%2:%3")
        .arg(h, 2, 10, QChar(u'0'))
        .arg((s / 60) % 60, 2, 10, QChar(u'0'))
        .arg(s % 60, 2, 10, QChar(u'0'));
}

// An existing /home/user/macros/login.prm has 27 characters and becomes /home/.../login.prm.
QString macroShortPath(const QString& path, bool exists, const QString& programFolder)
{
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    QString first;
    if (exists) {
        // the root with the first folder: the first separator from the 4th character on
        qsizetype p = path.size() > 3 ? path.indexOf(u'/', 3) : -1;
        first = p >= 0 ? path.left(p + 1) : QString();
    } else {
        first = programFolder;
        if (!first.endsWith(u'/'))
            first += u'/';
    }
    // A file directly inside first has no folders to leave out, so its path stays whole at any
    // length.
    if (path.size() >= 24 && path != first + name)
        return first + QStringLiteral(".../") + name;
    return path;
}

bool macroIsRelative(const QString& name)
{
    return !name.startsWith(u'/') && !name.startsWith(u'\\') && !name.contains(u':');
}

QString macroFindFile(const QString& name)
{
    // This test must come first: macroResolvePath recognises only a leading slash and would place
    // C:/a under the macro folder.
    if (!macroIsRelative(name))
        return name;
    const QString inFolder = macroResolvePath(name);
    return QFileInfo::exists(inFolder) ? inFolder : name;
}

namespace {
QString joinFolder(const QString& folder, const QString& name)
{
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

// The folder relative names of statements are placed in.
QString macroFolder()
{
    const QString& folder = state().folder;
    return folder.isEmpty() ? host().programFolder() : folder;
}
} // namespace

QString macroResolvePath(const QString& name)
{
    if (name.startsWith(u'/'))
        return name;
    return joinFolder(macroFolder(), name);
}

QString macroWritePath(const QString& name)
{
    if (name.startsWith(u'/'))
        return name;
    // The folder is checked for writing, not the file. Names with a leading slash skip the
    // substitution altogether.
    return joinFolder(host().writableFolder(macroFolder()), name);
}

} // namespace basJWMacro
