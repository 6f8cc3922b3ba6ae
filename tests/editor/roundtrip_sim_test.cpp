// Read, change nothing, write: the scanner gets back what it reported. For
// each model and firmware the simulator answers the status queries with a
// dump in the scanner's own forms; the editor reads it through the real
// converter and the key files the program folder ships, and writes it back
// with the Write key. Every setting the read brought that the editor owns must
// reach the scanner with the same value, and the write may add only the keys
// no read can deliver.
#include "converter_fixture.h"
#include "running_program.h"
#include "sim_udp_link.h"
#include "app/basStartup.h"
#include "editor/CameraPage.h"
#include "editor/PrefixSuffixPage.h"
#include "editor/Symbology.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/Winsock.h"
#include "qt_gtest_main.h"
#include "sim/ScannerSim.h"
#include "sim/status_profile.h"
#include "terminal/frmTerm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QFile>
#include <QMap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSlider>
#include <QTemporaryDir>

using namespace basStartup;

namespace {

QStringList lines(const QString& text)
{
    return QString(text).replace("\r\n", "\r").replace('\n', '\r').split('\r', Qt::SkipEmptyParts);
}

// ---------------------------------------------------------------- settled settings

const QStringList& tableRowKeys()
{
    static const QStringList keys = {"DDMwindow", "DDMled",     "DDMshutt", "DDMgcv",  "DDMpreproc",
                                     "DDMmirror", "DDMdecoder", "DDMgain",  "DDMblack"};
    return keys;
}

QString suffixOf(const QString& value)
{
    if (value.endsWith(QLatin1String("-RSS")))
        return QStringLiteral("-RSS");
    if (value.endsWith(QLatin1String("-CC")))
        return QStringLiteral("-CC");
    return QString();
}

// A prefix or suffix as the scanner holds it: the count and that many bytes,
// whichever form the line has ("1,[STX]", "2-0D0A", "2-0D0A0000...").
QString affixSetting(const QString& value)
{
    static const QRegularExpression single(QStringLiteral("^(\\d+),(.*)$"));
    static const QRegularExpression list(QStringLiteral("^(\\d+)-([0-9A-Fa-f]*)$"));
    QRegularExpressionMatch m = single.match(value);
    if (m.hasMatch()) {
        const int count = m.captured(1).toInt();
        const int byte = symbolid::charNameToByte(m.captured(2));
        const QString hex = byte < 0 ? QStringLiteral("??") : QStringLiteral("%1").arg(byte, 2, 16, QChar('0')).toUpper();
        return QString::number(count) + u':' + (count > 0 ? hex : QString());
    }
    m = list.match(value);
    if (m.hasMatch()) {
        const int count = m.captured(1).toInt();
        QString hex = m.captured(2).toUpper();
        while (hex.size() < 2 * count)
            hex += u'0';
        return QString::number(count) + u':' + hex.left(2 * count);
    }
    return QStringLiteral("unreadable:") + value;
}

// What the scanner holds after taking the lines in order: one value per
// setting, a camera table key under its table ("T3:DDMled"), a symbology's
// lines under their letter ("DIGIT:Q", "SET:eM-RSS").
QMap<QString, QString> settle(const QStringList& text)
{
    QMap<QString, QString> m;
    int table = -1;
    for (const QString& line : text) {
        if (line == QLatin1String("continue") || line == QLatin1String("stop")) {
            m.insert(QStringLiteral("continue"), line == QLatin1String("continue") ? "1" : "0");
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            m.insert(line, QString());
            continue;
        }
        QString key = line.left(eq);
        QString value = line.mid(eq + 1);
        if (key == QLatin1String("EDITDDMTBL"))
            table = value.toInt();
        if (tableRowKeys().contains(key)) {
            key = QStringLiteral("T%1:%2").arg(table).arg(key);
        } else if (key == QLatin1String("SET")) {
            const QString head = value.left(2);
            if (head == QLatin1String("$N") || head == QLatin1String("$C") || head == QLatin1String("$S"))
                key = QStringLiteral("SET:") + value.left(3);
            else if (head == QLatin1String("PR"))
                key = QStringLiteral("SET:") + value.left(4);
            else
                key = QStringLiteral("SET:") + head + suffixOf(value);
        } else if (key == QLatin1String("DIGIT") || key == QLatin1String("EDIT") || key == QLatin1String("SYMHEAD") ||
                   key == QLatin1String("SYMFOOT")) {
            key += u':' + value.left(1) + suffixOf(value);
        } else if (key == QLatin1String("PREFIX") || key == QLatin1String("SUFFIX")) {
            value = affixSetting(value);
        }
        m.insert(key, value);
    }
    return m;
}

// The same setting under another key of the write, and how its value reads
// there: the plain camera keys and table 0's row, the switch shutters and the
// tables' shutters, the second shutter and gain keys.
struct Equivalent {
    QString key;
    int part = -1; // -1 the whole value; 0 or 1 the piece before or after ","
};

QList<Equivalent> equivalentsOf(const QString& key)
{
    if (key == QLatin1String("CAPX"))
        return {{"T0:DDMwindow", 0}};
    if (key == QLatin1String("CAPY"))
        return {{"T0:DDMwindow", 1}};
    if (key == QLatin1String("SHUTT") || key == QLatin1String("SHUTT2"))
        return {{"SHUTT"}, {"T0:DDMshutt"}};
    if (key == QLatin1String("GCV") || key == QLatin1String("DDMexgain"))
        return {{"GCV"}, {"T0:DDMgcv"}};
    if (key == QLatin1String("ILLUM"))
        return {{"T0:DDMled"}};
    if (key == QLatin1String("MIRROR"))
        return {{"T0:DDMmirror"}};
    if (key == QLatin1String("IPFUNC0"))
        return {{"T0:DDMpreproc"}};
    static const QRegularExpression sws(QStringLiteral("^SWS([1-8])$"));
    const QRegularExpressionMatch m = sws.match(key);
    if (m.hasMatch())
        return {{QStringLiteral("T%1:DDMshutt").arg(m.captured(1))}};
    return {};
}

// The plain keys a written table-0 key stands for.
QStringList plainOfTableZero(const QString& key)
{
    if (key == QLatin1String("T0:DDMwindow"))
        return {"CAPX", "CAPY"};
    if (key == QLatin1String("T0:DDMled"))
        return {"ILLUM"};
    if (key == QLatin1String("T0:DDMshutt"))
        return {"SHUTT"};
    if (key == QLatin1String("T0:DDMgcv"))
        return {"GCV"};
    if (key == QLatin1String("T0:DDMmirror"))
        return {"MIRROR"};
    if (key == QLatin1String("T0:DDMpreproc"))
        return {"IPFUNC0"};
    static const QRegularExpression shutt(QStringLiteral("^T([1-8]):DDMshutt$"));
    const QRegularExpressionMatch m = shutt.match(key);
    if (m.hasMatch())
        return {QStringLiteral("SWS") + m.captured(1)};
    return {};
}

QString piece(const QString& value, int part)
{
    return part < 0 ? value : value.section(u',', part, part);
}

// ---------------------------------------------------------------- the test

class RoundTrip : public RunningProgram<::testing::TestWithParam<sim::StatusProfile>> {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        if (HasFatalFailure())
            return;
        editor->ui().tmrStartup->stop();
        ASSERT_TRUE(prog.isValid());
        ASSERT_TRUE(installConverterForTest(prog));

        sim::installProfileReplies(scanner, GetParam());
        ASSERT_TRUE(openUdpLinkToSim(term, scanner));

        // A first read of a scanner: no restore point, no model yet.
        gLangBase = 500;
        gRestoreText = QStringList{""};
        gModelName.clear();
        editor->m_szSystemVersion.clear();
        editor->m_szDecodeVersion.clear();
        basJWMacro::state().running = 0;
        replies().stop();
    }

    void TearDown() override
    {
        converterrun::setConverterFolder(QString());
        term->fncComm_Close();
        scanner.stopAll();
    }

    QStringList settingCommands() const { return settingCommandsSeen(scanner); }

    ScannerSim scanner;
    QTemporaryDir prog;
};

TEST_P(RoundTrip, ReadThenWriteGivesTheScannerBackWhatItReported)
{
    const sim::StatusProfile& p = GetParam();
    platform::ScriptedPrompts prompts;
    ASSERT_TRUE(editor->ClickCommandMenu("###TxIR@TERM###")) << prompts.lastText().toStdString();
    EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();
    const QStringList read = lines(editor->ui().txtSendData->toPlainText());
    ASSERT_FALSE(read.isEmpty());

    // The key files pass every plain setting on to the editor.
    // The key files pass every plain setting on to the editor, and the read
    // settles on the value the scanner reported (the EDITDDMTBL lines of the
    // table markers name the table that follows, not the edited one).
    const QMap<QString, QString> settled = settle(read);
    for (const QString& s : sim::profileKeyFileSettings(p)) {
        EXPECT_TRUE(read.contains(s)) << "not passed by the key files: " << s.toStdString();
        const QString key = s.section(u'=', 0, 0);
        EXPECT_EQ(settled.value(key).toStdString(), s.section(u'=', 1).toStdString()) << p.name().toStdString() << ": " << key.toStdString();
    }
    // The transferred image the scanner reports in its image mode line (the decoded one).
    EXPECT_EQ(settled.value(QStringLiteral("IMGSEL")).toStdString(), "1") << p.name().toStdString();

    // Write with nothing edited.
    scanner.clearReceived();
    ASSERT_TRUE(editor->ClickCommandMenu("###TERM@TxIR###")) << prompts.lastText().toStdString();
    // The Write key leaves the text it sent in the working text box.
    const QStringList built = lines(editor->ui().txtSendData->toPlainText());
    ASSERT_FALSE(built.isEmpty());
    ASSERT_TRUE(scanner.waitForReceived(built.last().toLatin1() + "\r", 5000));
    ScannerSim::pump(50);
    const QStringList written = settingCommands();
    ASSERT_EQ(written.join(u'|').toStdString(), built.join(u'|').toStdString());

    const QMap<QString, QString> before = settle(read);
    const QMap<QString, QString> after = settle(written);
    auto owned = [this](const QString& key) {
        const QString base = key.section(u':', 0, 0);
        if (key.startsWith(u'T') && key.contains(u':'))
            return !key.endsWith(QLatin1String("DDMdecoder")) && !key.endsWith(QLatin1String("DDMgain")) &&
                   !key.endsWith(QLatin1String("DDMblack"));
        if (base == QLatin1String("SET"))
            return editor->loadRules().hasSetHead(key.mid(4, 2));
        return base == QLatin1String("continue") || editor->loadRules().hasKey(base);
    };

    // Every setting read comes back with its value.
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        const QString& key = it.key();
        if (!owned(key))
            continue;
        QString want = it.value();
        // What the pages write on purpose: the hidden Swing gain mode as fixed gain.
        if (key == QLatin1String("AGC") && want == QLatin1String("S"))
            want = QStringLiteral("D");
        if (after.contains(key)) {
            EXPECT_EQ(after.value(key).toStdString(), want.toStdString()) << p.name().toStdString() << ": " << key.toStdString();
            continue;
        }
        bool found = false;
        for (const Equivalent& e : equivalentsOf(key)) {
            if (!after.contains(e.key))
                continue;
            found = true;
            EXPECT_EQ(piece(after.value(e.key), e.part).toStdString(), want.toStdString())
                << p.name().toStdString() << ": " << key.toStdString() << " as " << e.key.toStdString();
            break;
        }
        EXPECT_TRUE(found) << p.name().toStdString() << ": not written: " << key.toStdString() << "=" << want.toStdString();
    }

    // The write adds only the keys no read can deliver.
    QSet<QString> writeOnly;
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        if (before.contains(it.key()))
            continue;
        const QStringList plain = plainOfTableZero(it.key());
        const bool delivered =
            !plain.isEmpty() && std::all_of(plain.begin(), plain.end(), [&](const QString& k) { return before.contains(k); });
        if (!delivered)
            writeOnly.insert(it.key());
    }
    const QSet<QString> expected = p.hasTables() ? QSet<QString>{}
                                                 : QSet<QString>{QStringLiteral("EDITDDMTBL"), QStringLiteral("ENABLEDDMTBL")};
    EXPECT_EQ(QStringList(writeOnly.values()).join(u' ').toStdString(), QStringList(expected.values()).join(u' ').toStdString())
        << p.name().toStdString();
}

// What the model layout made of the model and firmware, as the read left it.
TEST_P(RoundTrip, ReadLaysThePagesOutForTheModel)
{
    const sim::StatusProfile& p = GetParam();
    platform::ScriptedPrompts prompts;
    ASSERT_TRUE(editor->ClickCommandMenu("###TxIR@TERM###"));
    CameraPage* cam = editor->m_cameraPage;
    EXPECT_EQ(cam->sldCAPX->maximum(), p.threeFifths() ? 4 : 3);
    EXPECT_EQ(cam->optCAPs[4]->isVisibleTo(cam->optCAPs[4]->parentWidget()), p.threeFifths());
    EXPECT_EQ(cam->optAGC[3]->isEnabled(), p.hasTables());
    const prefix::AffixMode mode = editor->m_prefixPage->affix(0).state().mode;
    const QString v = p.systemVersion.mid(3, 7);
    const bool four = p.hasTables() && (v == QLatin1String("C-V1.2a") || v == QLatin1String("C-V1.3a"));
    const prefix::AffixMode want = p.singleCharacterAffix() ? prefix::AffixMode::Single
                                   : four                   ? prefix::AffixMode::Four
                                                            : prefix::AffixMode::Hex;
    EXPECT_EQ(static_cast<int>(mode), static_cast<int>(want)) << p.name().toStdString();
    EXPECT_EQ(gPlcSupported, p.hasPlc() ? 1 : 0);
    EXPECT_EQ(editor->ui().fraSettingsItem[31]->isVisibleTo(editor->ui().fraSettingsItem[29]), p.hasPlc());
}

sim::StatusProfile profile(const char* model, const char* sys, bool table, bool fixed, bool continuous)
{
    sim::StatusProfile p;
    p.model = QString::fromLatin1(model);
    p.systemVersion = QString::fromLatin1(sys);
    p.decodeVersion = p.systemVersion.left(3) + QStringLiteral("A-V1.2a");
    p.tableMode = table;
    p.fixedGain = fixed;
    p.continuous = continuous;
    return p;
}

// A scanner whose read-error message is "ERROR" (BR=2) and whose Code128
// passes on all digits in the scanner's own way (edit end 0: EDIT=C1,0).
sim::StatusProfile withErrorMessageAndCode128EditZero(sim::StatusProfile p)
{
    p.readError = 2;
    p.code128EditEnd = 0;
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Scanners, RoundTrip,
    ::testing::Values(
        // The model without camera tables: Auto and Fixed gain.
        profile("PRAX-4937", "K27C-V1.1h", false, false, true), profile("PRAX-4937", "K27C-V1.1h", false, true, false),
        profile("PRAX-4938", "K27C-V1.2a", true, false, false), profile("PRAX-4938", "K27C-V1.2a", false, false, true),
        profile("PRAX-4938", "K27C-V1.3a", true, false, true), profile("PRAX-4938", "K27C-V1.3a", false, true, false),
        profile("PRAX-4938", "K12C-V2.1a", true, false, false),
        withErrorMessageAndCode128EditZero(profile("PRAX-4938", "K12C-V2.1a", false, false, true))),
    [](const ::testing::TestParamInfo<sim::StatusProfile>& info) {
        QString n = info.param.name();
        n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return n.toStdString();
    });

} // namespace

KOVA_QT_GTEST_MAIN()
