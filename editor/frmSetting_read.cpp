// The editor's model check and its read of the scanner's settings.
#include "editor/frmSetting.h"

#include "app/ConverterRun.h"
#include "app/StringTable.h"
#include "app/basStartup.h"
#include "editor/ModelCheck.h"
#include "link/ReadSettings.h"
#include "link/ReplyCheck.h"
#include "editor/ReadingOptionsPage.h"
#include "platform/CodePage.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/Timing.h"
#include "platform/Twips.h"
#include "terminal/TerminalPort.h"

#include <QFile>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QVariant>

using namespace basStartup;

namespace {

struct ModelValues {
    QString model, systemVersion, decodeVersion;
};

// The switch of the advanced communication frame, which the PLC rule of a
// version query clears.
int advancedCommSwitch(const reading::ReadingOptionsPage* page)
{
    return page ? page->model()->state().advOption[1] : 0;
}

// The read's warning when the link went while the replies came in.
QString linkLostMessage()
{
    TerminalPort* term = terminalPort();
    const QString why = term ? term->linkLostReason() : QString();
    return stringtable::fncTextOrEnglish(340).arg(why).trimmed();
}

bool restorePointExists()
{
    return !gRestoreText.isEmpty() && !gRestoreText.at(0).isEmpty();
}

bool linkOk()
{
    TerminalPort* term = terminalPort();
    return term && term->linkUp();
}

int iconStyle(modelcheck::Icon icon)
{
    switch (icon) {
    case modelcheck::Icon::Information: return platform::vbInformation;
    case modelcheck::Icon::Warning: return platform::vbExclamation;
    case modelcheck::Icon::Error: return platform::vbCritical;
    case modelcheck::Icon::Question: return platform::vbQuestion;
    case modelcheck::Icon::None: break;
    }
    return 0;
}

// The text of a text box of any kind (plain, rich or one line).
QString controlText(const QObject* o)
{
    if (!o)
        return QString();
    QVariant v = o->property("plainText");
    if (!v.isValid())
        v = o->property("text");
    return v.toString();
}

// Keeps the progress bar and the reply collection in order on every way out.
class ReadGuard {
public:
    explicit ReadGuard(QProgressBar* bar) : m_bar(bar) {}
    ~ReadGuard()
    {
        replies().stop();
        if (m_bar)
            m_bar->setVisible(false);
    }
    void show()
    {
        if (!m_bar)
            return;
        m_bar->setMaximum(10);
        m_bar->setValue(0);
        m_value = 0;
        m_bar->setVisible(true);
    }
    void set(int value)
    {
        if (!m_bar || value == m_value)
            return;
        m_value = value;
        m_bar->setValue(value);
        m_bar->repaint();
    }

private:
    QProgressBar* m_bar;
    int m_value = -1;
};

} // namespace

// ---- version query ----

void frmSetting::subGetVersionInfo(const QString& text)
{
    QString source;
    if (!text.isEmpty()) {
        // The callers have put the command file's text into the working text.
        source = text;
    } else {
        const uint32_t t0 = platform::timeGetTime();
        replies().start();
        if (TerminalPort* term = terminalPort())
            term->sendStatusQuery(QStringLiteral("?ver"));
        modelcheck::VerReplyWait wait(gInterface, gComSettings);
        do {
            platform::sleepMs(40);
            platform::doEvents();
        } while (wait.keepWaiting(platform::elapsedSince(t0), gReplyBuffer()));
        source = gReplyBuffer();
    }
    replies().stop();

    const modelcheck::VersionInfo info = modelcheck::parseVersionText(source);
    gModelName = info.model;
    m_szSystemVersion = info.systemVersion;
    m_szDecodeVersion = info.decodeVersion;
    subApplyFirmwareRules();
}

void frmSetting::subNormalizeModel(const QString& text)
{
    gModelName = modelcheck::normalizeModel(gModelName, !text.isEmpty());
}

// The two firmware rules that follow every version query: the brightness frame
// of the lower light and the PLC link layout.
void frmSetting::subApplyFirmwareRules()
{
    m_bIllum4Frame = modelcheck::illum4FrameVisible(m_szSystemVersion, m_szDecodeVersion);
    if (auto* fra = findChild<QWidget*>(QStringLiteral("fraSettingsItem19")))
        fra->setVisible(m_bIllum4Frame);

    gPlcSupported = modelcheck::plcSupported(m_szSystemVersion);
    const bool plc = gPlcSupported == 1;
    if (auto* fra = findChild<QWidget*>(QStringLiteral("fraSettingsItem31")))
        fra->setVisible(plc);
    if (auto* lbl = findChild<QWidget*>(QStringLiteral("lblITEM64")))
        lbl->setVisible(plc);
    if (auto* chk = findChild<QWidget*>(QStringLiteral("chkAdvOption1"))) {
        chk->setVisible(plc);
        if (!plc)
            chk->setProperty("checked", false);
    }
    // The box's state lives in the reading page, which shows the frame by it.
    if (!plc && m_readingPage)
        m_readingPage->model()->setAdvOption(1, 0);
    auto* advanced = findChild<QWidget*>(QStringLiteral("fraSettingsItem29"));
    if (advanced && !plc)
        advanced->setVisible(false);
    auto* labelTx = findChild<QWidget*>(QStringLiteral("fraSettingsItem30"));
    auto* comm = findChild<QWidget*>(QStringLiteral("fraSettingsItem5"));
    QWidget* parent = plc ? advanced : comm;
    if (labelTx && parent) {
        const bool shown = labelTx->isVisibleTo(labelTx->parentWidget());
        labelTx->setParent(parent);
        labelTx->move(platform::twipsToPixels(plc ? 210 : 15), platform::twipsToPixels(plc ? 300 : 1920));
        labelTx->setPalette(parent->palette());
        labelTx->setAutoFillBackground(true);
        labelTx->setVisible(shown);
    }
}

// A version query whose answer is not kept (no answer, a device that is not
// supported, a change the user refused) leaves the firmware layout as it was
// before the query: the PLC link and its keys, the lower light's frame and
// the advanced communication frame's switch. Versions put in their place
// (a command file without a model) take the layout of those versions.
void frmSetting::subKeepFirmwareLayout(const QString& systemVersion, const QString& decodeVersion, int advancedComm)
{
    if (m_szSystemVersion != systemVersion || m_szDecodeVersion != decodeVersion)
        return;
    subApplyFirmwareRules();
    if (m_readingPage && gPlcSupported == 1)
        m_readingPage->model()->setAdvOption(1, advancedComm);
}

// Reloads the setting library and re-lays the pages for the model now held.
void frmSetting::subAfterModelCheck(bool reloadLibrary, bool relayout)
{
    if (reloadLibrary)
        subLibraryRefresh();
    if (relayout) {
        m_szTableModeTag = modelcheck::tableModeTagFor(gModelName, m_szTableModeTag);
        subSetLightGUI();
    }
}

// The table-mode marker: the Tag of the TABLE gain option.
bool frmSetting::fncTableModeMarker() const
{
    if (const QObject* opt = findChild<QObject*>(QStringLiteral("optAGC3")))
        return platform::Tag(opt) == QLatin1String(modelcheck::kTableModeTag);
    return m_szTableModeTag == QLatin1String(modelcheck::kTableModeTag);
}

// ---- model check ----

QString frmSetting::fncGetModelName(int bSilent, const QString& szCmd)
{
    ModelValues prev{gModelName, m_szSystemVersion, m_szDecodeVersion};
    const ModelValues before = prev;
    const int advComm = advancedCommSwitch(m_readingPage);

    subGetVersionInfo(szCmd);
    subNormalizeModel(szCmd);
    const QString m = gModelName;
    const bool changed = m != prev.model || m_szSystemVersion != prev.systemVersion
                         || m_szDecodeVersion != prev.decodeVersion;
    const bool silent = bSilent != 0;
    const modelcheck::Decision d = modelcheck::decideGetModelName(m, changed, restorePointExists(), silent);

    m_bSelect = d.select;
    if (d.message != 0)
        platform::MsgBox(stringtable::fncText(d.message), iconStyle(d.icon), gProductName);

    if (d.previousAllDefaults)
        prev = {modelcheck::kModel4937, modelcheck::kDefaultSystemVersion, modelcheck::kDefaultDecodeVersion};
    else if (d.previousModelTo4937)
        prev.model = modelcheck::kModel4937;
    if (!d.keepNew) {
        gModelName = prev.model;
        m_szSystemVersion = prev.systemVersion;
        m_szDecodeVersion = prev.decodeVersion;
        subKeepFirmwareLayout(before.systemVersion, before.decodeVersion, advComm);
    }

    const bool notSupport = m == QLatin1String(modelcheck::kNotSupport);
    subAfterModelCheck(d.reloadLibrary, d.keepNew || (notSupport && !gModelName.isEmpty()));

    if (m_bSelect == 0 || m_bSelect == 1)
        return gModelName;
    if (m_bSelect == -2 && bSilent == -1)
        return modelcheck::kNotSupport;
    return QString();
}

QString frmSetting::fncGetModelName2(int bSilent)
{
    const ModelValues prev{gModelName, m_szSystemVersion, m_szDecodeVersion};
    const int advComm = advancedCommSwitch(m_readingPage);

    subGetVersionInfo(QString());
    // A text is passed so that a silent scanner gives "FLOQ-@@@@".
    subNormalizeModel(QStringLiteral("?ver"));
    const QString m = gModelName;
    const bool changed = m != prev.model || m_szSystemVersion != prev.systemVersion
                         || m_szDecodeVersion != prev.decodeVersion;
    modelcheck::Decision d = modelcheck::decideGetModelName2(m, changed, bSilent != 0);

    if (d.yesNo) {
        const int answer = platform::MsgBox(stringtable::fncText(d.message),
                                            platform::vbYesNo | iconStyle(d.icon) | 256, gProductName);
        if (answer != platform::vbYes) {
            d.select = -1;
            d.keepNew = false;
        }
    } else if (d.message != 0) {
        platform::MsgBox(stringtable::fncText(d.message), iconStyle(d.icon), gProductName);
    }
    m_bSelect = d.select;

    if (!d.keepNew) {
        gModelName = prev.model;
        m_szSystemVersion = prev.systemVersion;
        m_szDecodeVersion = prev.decodeVersion;
        subKeepFirmwareLayout(prev.systemVersion, prev.decodeVersion, advComm);
    }
    subAfterModelCheck(d.reloadLibrary, !gModelName.isEmpty());

    if (m_bSelect == -1 || m_bSelect == -2)
        return QString();
    return gModelName;
}

// ---- read ----

QString frmSetting::fncReadReaderSettings(bool forFile)
{
    replies().clear();
    const ModelValues before{gModelName, m_szSystemVersion, m_szDecodeVersion};
    const bool readBefore = restorePointExists();
    if (fncGetModelName(0, QString()).isEmpty())
        return QString();
    // After a read, a model or firmware that differs from the last check has
    // laid the pages out anew and reloaded the library (the check said so):
    // a read that fails from here on says what the editor now holds.
    const bool relaid = readBefore && (gModelName != before.model || m_szSystemVersion != before.systemVersion
                                       || m_szDecodeVersion != before.decodeVersion);

    TerminalPort* term = terminalPort();
    auto* bar = findChild<QProgressBar*>(QStringLiteral("prgRxTime"));
    if (!bar) {
        bar = new QProgressBar(this);
        bar->setObjectName(QStringLiteral("prgRxTime"));
        bar->setTextVisible(false);
        bar->setVisible(false);
    }
    ReadGuard guard(bar);

    // The model reply stays in the buffer: only what comes after it answers
    // the status queries.
    const qsizetype afterModelCheck = gReplyBuffer().size();
    replies().resume();
    const uint32_t t0 = platform::timeGetTime();
    platform::sleepMs(50);
    platform::doEvents();

    const bool tableMode = fncTableModeMarker();
    const int32_t plc = gPlcSupported;
    const QStringList queries = readsettings::editorQueries(tableMode, plc);
    for (const QString& q : queries)
        if (term)
            term->sendStatusQuery(q);

    // Until the time limit; past it only until the link has been quiet after
    // the last bytes that came before it.
    const int32_t baud = readsettings::replyBaudRate(gInterface, gComSettings);
    const uint32_t limit = readsettings::replyTimeLimitMs(readsettings::expectedReplyBytes(tableMode, plc), baud);
    readsettings::ReplyWait wait(queries, readsettings::replyLimits(limit, baud, false));
    guard.show();
    bool waiting = true;
    while (linkOk() && waiting) {
        guard.set(readsettings::progressValue(platform::elapsedSince(t0), limit));
        platform::sleepMs(50);
        platform::doEvents();
        waiting = wait.keepWaiting(gReplyBuffer().mid(afterModelCheck), platform::elapsedSince(t0));
    }
    guard.set(10);
    replies().stop();

    // A link that went before the replies were in has cut them off: what
    // came is not a read.
    if (!linkOk()) {
        platform::MsgBox(linkLostMessage(), platform::vbExclamation, gProductName);
        return QString();
    }
    // Replies that did not come whole, the link still open, are named as far
    // as is known; nothing the scanner sent is used.
    if (wait.result().end != readsettings::ReplyEnd::Whole) {
        const QString editorNow = relaid ? stringtable::fncTextOrEnglish(389).arg(gModelName) : QString();
        platform::MsgBox(readsettings::repliesMissingMessage(queries, wait.result(), forFile, editorNow),
                         platform::vbExclamation, gProductName);
        return QString();
    }

    QString replies = gReplyBuffer();
    const QString override = controlText(findChild<QObject*>(QStringLiteral("Text1")));
    if (!override.isEmpty())
        replies = override;
    const QString dump = readsettings::cleanReplies(replies);

    const QString folder = converterrun::converterFolder();
    if (!converterrun::converterExists(folder, gConverterName)) {
        platform::MsgBox(converterrun::missingMessage(gConverterName), platform::vbExclamation, gProductName);
        return QString();
    }

    // A private folder per run holds the dump and the converter's output.
    // A temporary folder that cannot take them is named to the user.
    auto tempFolderFailed = [](const QString& reason) {
        platform::MsgBox(converterrun::tempFolderMessage(reason), platform::vbExclamation, gProductName);
        return QString();
    };
    QTemporaryDir work;
    if (!work.isValid())
        return tempFolderFailed(work.errorString());
    const QString dumpPath = work.filePath(programName() + QStringLiteral(".DEF"));
    const QString outPath = work.filePath(converterrun::outputFileName(gConverterName));
    QString error;
    if (!converterrun::writeDump(dumpPath, platform::CodePage::fromUnicode(dump), &error))
        return tempFolderFailed(error);

    const converterrun::Result run = converterrun::run(folder, gConverterName, {dumpPath, work.path()});
    if (isEnabled() && isVisible())
        activateWindow();
    if (run.status != converterrun::Status::Finished) {
        platform::MsgBox(converterrun::failedRunMessage(folder, gConverterName, run, gLangBase == 100),
                         platform::vbExclamation, gProductName);
        return QString();
    }

    QFile out(outPath);
    if (!out.open(QIODevice::ReadOnly))
        return tempFolderFailed(converterrun::noOutputReason(gConverterName));
    const QByteArray bytes = out.readAll();
    out.close();
    platform::doEvents();
    return readsettings::settingsTextFromOutput(platform::CodePage::toUnicode(bytes));
}
