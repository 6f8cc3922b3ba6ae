// Barcode lines received at once into the terminal window: 20,000 lines
// (918 KB) over TCP and over the pty, and a burst of 200,000 lines (9.2 MB)
// over TCP. The reference is a plain Qt program moving the same bytes: the
// socket's or the pty's bytes through Qt's own decoder for the code page into
// one plain view that keeps its last 49,152 characters (ref_ms), and the same
// with a hidden rich view kept alike (ref_rich_ms), as the terminal keeps one.
// Each side is timed from the send to the last line showing; cpu_ms is the
// CPU time of the window's thread meanwhile, gap_ms the longest time the
// window could not answer.
#include "bench_common.h"

#include "app/basStartup.h"
#include "platform/CodePage.h"
#include "platform/Winsock.h"
#include "sim/sim_thread.h"
#include "terminal/frmTerm.h"

#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

#include <fcntl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

using namespace basStartup;

namespace {

// 46 bytes a line.
QByteArray floodLine(int i)
{
    return "CODE128," + QByteArray::number(i).rightJustified(6, '0') + ",4901234567894,LOT-A1B2C3D4E5F6\r";
}

QByteArray flood(int lines)
{
    QByteArray all;
    all.reserve(qsizetype(lines) * floodLine(0).size());
    for (int i = 0; i < lines; ++i)
        all += floodLine(i);
    return all;
}

QString lastLineOf(int lines)
{
    return QString::fromLatin1(floodLine(lines - 1).chopped(1));
}

QString lastLine(const QTextDocument* doc)
{
    // The text ends with a line end: the last full line is the next-to-last block.
    return doc->lastBlock().previous().text();
}

double threadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The plain program: Qt's decoder for the code page, each view keeping its
// last 49,152 characters and showing its end. Nothing of the terminal's code.
// WithRich adds the hidden rich view (a template argument, so that callgrind
// tells the two apart).
template <bool WithRich>
class PlainTerminal : public QWidget {
public:
    static constexpr int kCap = 49152;

    PlainTerminal() : m_decoder(platform::CodePage::name().constData())
    {
        auto* l = new QVBoxLayout(this);
        plain = new QPlainTextEdit(this);
        plain->setReadOnly(true);
        plain->setUndoRedoEnabled(false);
        plain->setLineWrapMode(QPlainTextEdit::NoWrap);
        l->addWidget(plain);
        if (WithRich) {
            rich = new QTextEdit(this);
            rich->setReadOnly(true);
            rich->setUndoRedoEnabled(false);
            l->addWidget(rich);
            rich->hide();
        }
        resize(900, 600);
    }

    void append(const QByteArray& bytes)
    {
        QString text = m_decoder.decode(bytes);
        if (text.size() > kCap)
            text = text.right(kCap);
        plain->setTextCursor(appendTo(plain->document(), text));
        if (WithRich)
            rich->setTextCursor(appendTo(rich->document(), text));
    }

    QPlainTextEdit* plain = nullptr;
    QTextEdit* rich = nullptr;

private:
    // The cursor at the end of the text.
    static QTextCursor appendTo(QTextDocument* doc, const QString& text)
    {
        QTextCursor c(doc);
        c.beginEditBlock();
        c.movePosition(QTextCursor::End);
        c.insertText(text);
        const int excess = doc->characterCount() - 1 - kCap;
        if (excess > 0) {
            c.setPosition(0);
            c.setPosition(excess, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        c.endEditBlock();
        c.movePosition(QTextCursor::End);
        return c;
    }

    QStringDecoder m_decoder;
};

enum Link { Tcp = 0, Pty = 1 };

struct Result {
    double seconds = 0;
    double cpu = 0;
    double gapMs = 0;
    bool whole = false;
};

// The scanner sends the flood at once; the loop runs until the last line
// shows in view (a plain view's document).
Result timedFlood(Link link, sim::SimThread& scanner, const QByteArray& bytes, const QString& last,
                  const QTextDocument* view)
{
    linkbench::runLoopUntil([] { return false; }, 50);
    Result r;
    linkbench::LoopGapProbe probe;
    probe.start();
    const auto ch = link == Tcp ? ScannerSim::Channel::Tcp : ScannerSim::Channel::Pty;
    const double cpu0 = threadCpuSeconds();
    r.seconds = linkbench::secondsOf([&] {
        scanner.run([&](ScannerSim& s) { s.sendRaw(ch, bytes); });
        r.whole = linkbench::runLoopUntil([&] { return lastLine(view) == last; }, 120000);
    });
    r.cpu = threadCpuSeconds() - cpu0;
    probe.stop();
    r.gapMs = probe.worstMs();
    return r;
}

Result programFlood(Link link, sim::SimThread& scanner, const QByteArray& bytes, const QString& last)
{
    frmTerm* term = frmTerm::instance();
    term->fncComm_Close();
    gAckProtocol = 0;
    replies().stop();
    if (link == Tcp) {
        const quint16 port = scanner.run([](ScannerSim& s) { return s.startTcp(0); });
        gInterface = linkkind::TCPClient;
        term->ui().wsTCP->RemoteHost = "127.0.0.1";
        term->ui().wsTCP->RemotePort = port;
    } else {
        scanner.run([](ScannerSim& s) { return s.startPty(7, linkbench::comDir()); });
        gInterface = linkkind::RS232C;
        gComPort = 7;
        gComSettings = "115200,N,8,1";
    }
    term->fncComm_Open();
    term->show();
    term->mnuClearLog_Click();
    const Result r = timedFlood(link, scanner, bytes, last, term->ui().txtRxData->document());
    term->fncComm_Close();
    scanner.run([](ScannerSim& s) { s.stopAll(); });
    return r;
}

template <bool WithRich>
Result referenceFlood(Link link, sim::SimThread& scanner, const QByteArray& bytes, const QString& last)
{
    PlainTerminal<WithRich> mini;
    mini.show();
    QTcpSocket sock;
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    if (link == Tcp) {
        const quint16 port = scanner.run([](ScannerSim& s) { return s.startTcp(0); });
        QObject::connect(&sock, &QTcpSocket::readyRead, &mini, [&] { mini.append(sock.readAll()); });
        sock.connectToHost(QHostAddress::LocalHost, port);
        sock.waitForConnected(2000);
        linkbench::runLoopUntil([&] { return scanner.run([](ScannerSim& s) { return s.tcpClientCount(); }) == 1; },
                                2000);
    } else {
        const QString slave =
            scanner.run([](ScannerSim& s) { return s.startPty(7, linkbench::comDir()) ? s.ptySlavePath() : QString(); });
        fd = ::open(slave.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t{};
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
        notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &mini, [&] {
            char buf[65536];
            QByteArray got;
            for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
                got.append(buf, qsizetype(n));
            if (!got.isEmpty())
                mini.append(got);
        });
    }
    const Result r = timedFlood(link, scanner, bytes, last, mini.plain->document());
    notifier.reset();
    if (fd >= 0)
        ::close(fd);
    sock.abort();
    scanner.run([](ScannerSim& s) { s.stopAll(); });
    return r;
}

void keepBest(Result& best, const Result& r)
{
    if (r.seconds < best.seconds) {
        best.seconds = r.seconds;
        best.cpu = r.cpu;
    }
    best.gapMs = std::max(best.gapMs, r.gapMs);
}

void BM_ReceiveFlood(benchmark::State& state)
{
    if (!linkbench::ensureProgram()) {
        state.SkipWithError("the program did not start");
        return;
    }
    const Link link = Link(state.range(0));
    const int lines = int(state.range(1));
    const QByteArray bytes = flood(lines);
    const QString last = lastLineOf(lines);
    for (auto _ : state) {
        // The best of three runs each, taken in turn, against the noise of a
        // shared machine; the gaps are the worst seen.
        sim::SimThread scanner;
        Result ours{1e9, 0, 0, true}, ref{1e9, 0, 0, true}, refRich{1e9, 0, 0, true};
        for (int run = 0; run < linkbench::kRuns; ++run) {
            const Result o = programFlood(link, scanner, bytes, last);
            const Result r = referenceFlood<false>(link, scanner, bytes, last);
            const Result rr = referenceFlood<true>(link, scanner, bytes, last);
            if (!o.whole || !r.whole || !rr.whole) {
                state.SkipWithError("the last line did not arrive");
                return;
            }
            keepBest(ours, o);
            keepBest(ref, r);
            keepBest(refRich, rr);
        }
        linkbench::report(state, ours.seconds, ref.seconds);
        state.counters["ref_rich_ms"] = refRich.seconds * 1e3;
        state.counters["ratio_rich"] = ours.seconds / refRich.seconds;
        state.counters["cpu_ms"] = ours.cpu * 1e3;
        state.counters["ref_cpu_ms"] = ref.cpu * 1e3;
        state.counters["cpu_ratio"] = ref.cpu > 0 ? ours.cpu / ref.cpu : 0;
        state.counters["gap_ms"] = ours.gapMs;
        state.counters["ref_gap_ms"] = ref.gapMs;
    }
    state.SetLabel(QStringLiteral("%1 %2 KB").arg(link == Tcp ? "TCP" : "pty").arg(bytes.size() / 1000).toStdString());
}

// The receive work alone, without a link: the 920 KB flood handed over in
// chunks of the given size to the terminal's receive handler and to the
// plain program's. The CPU time of the thread, best of five each, taken in
// turn; the same work is what callgrind counts repeatably on a busy machine.
void BM_ReceiveChunks(benchmark::State& state)
{
    if (!linkbench::ensureProgram()) {
        state.SkipWithError("the program did not start");
        return;
    }
    const int chunk = int(state.range(0));
    const QByteArray bytes = flood(20000);
    const QString last = lastLineOf(20000);
    frmTerm* term = frmTerm::instance();
    term->fncComm_Close();
    term->show();
    gAckProtocol = 0;
    replies().stop();
    auto feed = [&](const std::function<void(const QByteArray&)>& take) {
        const double cpu0 = threadCpuSeconds();
        for (qsizetype at = 0; at < bytes.size(); at += chunk)
            take(bytes.mid(at, chunk));
        return threadCpuSeconds() - cpu0;
    };
    for (auto _ : state) {
        double ours = 1e9, ref = 1e9, refRich = 1e9;
        for (int run = 0; run < 5; ++run) {
            term->mnuClearLog_Click();
            linkbench::runLoopUntil([] { return false; }, 20);
            ours = std::min(ours, feed([&](const QByteArray& b) { term->onChannelData(linkkind::TCPClient, b); }));
            const bool whole = lastLine(term->ui().txtRxData->document()) == last;
            {
                PlainTerminal<false> mini;
                mini.show();
                linkbench::runLoopUntil([] { return false; }, 20);
                ref = std::min(ref, feed([&](const QByteArray& b) { mini.append(b); }));
            }
            {
                PlainTerminal<true> mini;
                mini.show();
                linkbench::runLoopUntil([] { return false; }, 20);
                refRich = std::min(refRich, feed([&](const QByteArray& b) { mini.append(b); }));
            }
            if (!whole) {
                state.SkipWithError("the last line is not in view");
                return;
            }
        }
        linkbench::report(state, ours, ref);
        state.counters["ref_rich_ms"] = refRich * 1e3;
        state.counters["ratio_rich"] = ours / refRich;
    }
    state.SetLabel(QStringLiteral("%1-byte chunks").arg(chunk).toStdString());
}

} // namespace

BENCHMARK(BM_ReceiveChunks)->Arg(4096)->Arg(65536)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ReceiveFlood)
    ->ArgNames({"link", "lines"})
    ->Args({Tcp, 20000})
    ->Args({Pty, 20000})
    ->Args({Tcp, 200000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
