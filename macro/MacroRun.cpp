// Loading a macro program, preparing it (end line, labels) and the run loop.
#include "macro/basJWMacro.h"

#include "platform/VbConvert.h"
#include "app/basStartup.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace basJWMacro {

QStringList macroSplitLines(const QString& text)
{
    static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\n"));
    return (QStringLiteral("\r\n") + text).split(kLineEnd);
}

int32_t macroEndIndex(const QStringList& lines, bool watchStop)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i % 200 == 199) {
            host().pump();
            host().sleep(1);
            if (watchStop && state().running == 0)
                return -1;
        }
        if (vb::trimBlanks(lines[i]).left(3).toUpper() == QLatin1String("END"))
            return static_cast<int32_t>(i);
    }
    return static_cast<int32_t>(lines.size());
}

void macroScanLabels(QStringList& lines)
{
    std::vector<MacroLabel>& labels = state().labels;
    labels.assign(kMacroLabelSlots, MacroLabel{});
    int k = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty())
            continue;
        qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        qsizetype q1 = line.indexOf(u'"');
        qsizetype q2 = q1 >= 0 ? line.indexOf(u'"', q1 + 1) : -1;
        if (q1 >= 0 && q2 >= 0 && q1 < colon && colon < q2)
            continue; // the colon is inside the first quoted string
        if (k >= kMacroMaxLabels)
            continue;
        QString t = vb::trimBlanks(QString(line).replace(u'\t', u' '));
        MacroLabel& entry = labels[k];
        entry.line = static_cast<int32_t>(i);
        entry.name.clear();
        if (t.endsWith(u':')) {
            entry.name = vb::trimBlanks(t.left(t.indexOf(u':')).left(15));
            lines[i].clear();
        } else if (t.startsWith(u':')) {
            entry.name = vb::trimBlanks(t.mid(1, 15));
            lines[i].clear();
        }
        ++k;
    }
}

QString fncMacroReadFile(const QString& path)
{
    const bool exists = QFileInfo(path).isFile();
    host().showMacroFile(macroShortPath(path, exists, host().programFolder()), path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return platform::CodePage::toUnicode(f.readAll());
}

void subMacroInterpretFile(const QString& path)
{
    MacroState& st = state();
    st.file = path;
    QFileInfo fi(path);
    if (fi.isFile())
        st.folder = fi.absolutePath();
    else
        st.folder = host().programFolder();
    QString text = fncMacroReadFile(path);
    if (!text.isEmpty())
        subMacroInterpret(text);
}

namespace {

// Steps that run however the run ends.
struct RunCleanup {
    ~RunCleanup()
    {
        MacroState& st = state();
        st.capture = 0;
        st.running = 0;
        // NSEND's diversion of replies never outlives the run
        basStartup::replies().stop();
        st.labels.resize(2);
        host().runEnd();
    }
};

QString progressTip(int32_t index, int32_t maximum)
{
    double share = maximum != 0 ? static_cast<double>(index) * 100.0 / maximum : 0.0;
    return macroNumberText(share).left(5) + u'%';
}

} // namespace

void subMacroInterpret(const QString& text)
{
    MacroHost& h = host();
    MacroState& st = state();
    h.runBegin(h.now());
    RunCleanup cleanup;
    // The run is running from here on: a Stop while a long text is being
    // prepared (the end-line scan lets the message loop run) sets the flag to
    // 0 and ends the run before its first statement.
    st.running = -1;
    try {
        QStringList lines = macroSplitLines(text);
        const int32_t endIndex = macroEndIndex(lines, true);
        if (endIndex < 0)
            return;
        h.progress(endIndex, 0, QString());

        macroScanLabels(lines);
        st.set1 = st.set2 = h.now();

        if (st.running == 0)
            return;
        st.capture = -1;

        int32_t index = 0;
        const int32_t count = static_cast<int32_t>(lines.size());
        while (st.running != 0) {
            h.clearInput();
            while (index < count && lines[index].isEmpty())
                ++index;
            if (index >= count)
                break;
            QString line = vb::trimBlanks(QString(lines[index]).replace(u'\t', u' '));
            h.progress(endIndex, std::min(index, endIndex), progressTip(index, endIndex));
            index = fncMacroExecLine(line, index);
            if (index < 0)
                break;
            h.pump();
            h.sleep(1);
        }
    } catch (...) {
        // an error inside a statement ends the run; the clean-up still runs
    }
}

} // namespace basJWMacro
