// The macro interpreter on arbitrary macro texts, with a fake host: a clock
// that moves only when the interpreter sleeps, scripted received text, key
// presses and Yes/No answers. A run that goes on past a bound of message-loop
// passes or fake time is stopped as the user's Cancel would stop it.
#include "fuzz_util.h"
#include "macro_fakehost.h"
#include "platform/CodePage.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace basJWMacro;

namespace {

class BoundedHost : public macrotest::FakeHost {
public:
    int pumps = 0;
    void pump() override
    {
        FakeHost::pump();
        if (++pumps > 20000 || elapsed() > 3600u * 1000u)
            state().running = 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    macrotest::resetMacroState();
    BoundedHost fake;
    ScopedMacroHost scoped(&fake);
    fake.folder = QStringLiteral("/nonexistent/kova-fuzz");
    fake.link = in.ConsumeBool();
    fake.fileSendEnd = in.ConsumeBool() ? FileSendEnd::Sent : FileSendEnd::NotFound;
    fake.keyHandled = in.ConsumeBool();
    for (int i = in.ConsumeIntegralInRange(0, 4); i > 0; --i) {
        const uint32_t at = in.ConsumeIntegralInRange<uint32_t>(0, 20000);
        const std::string text = in.ConsumeRandomLengthString(200);
        fake.rx.push_back({at, platform::CodePage::toUnicode(QByteArray(text.data(), qsizetype(text.size())))});
    }
    for (int i = in.ConsumeIntegralInRange(0, 8); i > 0; --i)
        fake.answers.push_back(in.ConsumeBool());
    const std::string keys = in.ConsumeRandomLengthString(16);
    state().keys = QString::fromLatin1(keys.data(), qsizetype(keys.size()));
    const std::string program = in.ConsumeRemainingBytesAsString();

    subMacroInterpret(platform::CodePage::toUnicode(QByteArray(program.data(), qsizetype(program.size()))));
    FUZZ_CHECK(state().running == 0);
    FUZZ_CHECK(state().capture == 0);
    FUZZ_CHECK(basStartup::gCollectReply() == 0);
    FUZZ_CHECK(fake.runBegins == fake.runEnds);
    return 0;
}
