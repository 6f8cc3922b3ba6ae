// The parsers of the scanner's replies: the model check of a "?ver" reply (or
// a command file's head), the clean-up of collected replies for the dump file,
// and the converter's output taken back as a settings text.
#include "editor/ModelCheck.h"
#include "link/ReadSettings.h"
#include "fuzz_util.h"
#include "platform/CodePage.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const linkkind::LinkKind iface = linkkind::fromNumber(in.ConsumeIntegralInRange(-1, 6));
    const std::string settings = in.ConsumeRandomLengthString(24);
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    const QString reply = platform::CodePage::toUnicode(QByteArray(bytes.data(), qsizetype(bytes.size())));

    const modelcheck::VersionInfo v = modelcheck::parseVersionText(reply);
    for (const QString* s : {&v.model, &v.systemVersion, &v.decodeVersion})
        FUZZ_CHECK(!s->contains(u'\r') && !s->contains(u'\n') && !s->contains(QChar(0)));
    const QString model = modelcheck::normalizeModel(v.model, true);
    FUZZ_CHECK(model == QLatin1String(modelcheck::kModel4937) || model == QLatin1String(modelcheck::kModel4938) ||
               model == QLatin1String(modelcheck::kNotSupport) || model == QLatin1String(modelcheck::kNoModelLine));
    (void)modelcheck::illum4FrameVisible(v.systemVersion, v.decodeVersion);
    const int32_t plc = modelcheck::plcSupported(v.systemVersion);
    FUZZ_CHECK(plc == 0 || plc == 1);
    (void)modelcheck::tableModeTagFor(model, reply.left(20));
    for (bool changed : {false, true})
        for (bool silent : {false, true}) {
            (void)modelcheck::decideGetModelName(model, changed, true, silent);
            (void)modelcheck::decideGetModelName2(model, changed, silent);
        }

    // The wait for the reply ends, whatever arrives.
    modelcheck::VerReplyWait wait(iface, QString::fromLatin1(settings.data(), qsizetype(settings.size())));
    uint32_t elapsed = 0;
    int rounds = 0;
    while (wait.keepWaiting(elapsed, reply.left(rounds * 16))) {
        elapsed += 40;
        FUZZ_CHECK(++rounds < 1000);
    }

    // The dump file: no NUL, and every CR followed by LF, every LF after a CR.
    const QString dump = readsettings::cleanReplies(reply);
    FUZZ_CHECK(!dump.contains(QChar(0)));
    for (qsizetype i = 0; i < dump.size(); ++i) {
        if (dump[i] == u'\r')
            FUZZ_CHECK(i + 1 < dump.size() && dump[i + 1] == u'\n');
        if (dump[i] == u'\n')
            FUZZ_CHECK(i > 0 && dump[i - 1] == u'\r');
    }

    // The converter's output as a settings text: every line ends with CR LF.
    const QString text = readsettings::settingsTextFromOutput(reply);
    FUZZ_CHECK(text.isEmpty() || text.endsWith(QLatin1String("\r\n")));
    (void)readsettings::progressValue(elapsed, readsettings::replyTimeLimitMs(
                                                   readsettings::expectedReplyBytes(plc != 0, plc),
                                                   readsettings::replyBaudRate(iface, QString::fromLatin1(settings.data(), qsizetype(settings.size())))));
    return 0;
}
