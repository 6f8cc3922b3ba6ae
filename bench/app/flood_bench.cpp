// 20,000 barcode lines received at once over TCP and over the pty into the
// terminal window, against a minimal window that appends the same bytes to
// one plain and one rich view with the same trim. Prints both times, their
// ratio, and the longest time each window could not answer.
#include "bench_common.h"

#include "app/basStartup.h"
#include "platform/Controls.h"
#include "platform/Winsock.h"
#include "sim/sim_thread.h"
#include "terminal/RxView.h"
#include "terminal/frmTerm.h"

#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace basStartup;

namespace {

constexpr int kLines = 20000;

QByteArray floodLine(int i)
{
    return "CODE128," + QByteArray::number(i).rightJustified(5, '0') + ",4901234567894\r";
}

QByteArray flood()
{
    QByteArray all;
    for (int i = 0; i < kLines; ++i)
        all += floodLine(i);
    return all;
}

const QString kLastLine = QString::fromLatin1(floodLine(kLines - 1).chopped(1));

QString lastLine(const QTextDocument* doc)
{
    // The text ends with a line end: the last full line is the next-to-last block.
    return doc->lastBlock().previous().text();
}

// The minimal window: what arrives goes to a plain and a rich view, trimmed
// as the terminal trims, control codes red in the rich view.
class MiniTerminal : public QWidget {
public:
    MiniTerminal()
    {
        auto* l = new QVBoxLayout(this);
        plain = new QPlainTextEdit(this);
        rich = new QTextEdit(this);
        for (QWidget* v : std::initializer_list<QWidget*>{plain, rich})
            l->addWidget(v);
        plain->setReadOnly(true);
        plain->setUndoRedoEnabled(false);
        plain->setLineWrapMode(QPlainTextEdit::NoWrap);
        rich->setReadOnly(true);
        rich->setUndoRedoEnabled(false);
        rich->hide();
        resize(900, 600);
    }

    void append(const QByteArray& bytes)
    {
        const QString text = rxview::viewTail(QString::fromLatin1(bytes), rxview::kTrimAt);
        {
            const QString p = rxview::plainText(text);
            QTextDocument* doc = plain->document();
            const rxview::Trim t = rxview::boundedAppend(rxview::windowsLength(doc), p.size(), rxview::kTrimAt,
                                                         rxview::TrimStep::BeforeAppend);
            QTextCursor c(doc);
            c.beginEditBlock();
            rxview::dropFront(doc, int(t.fromOld));
            c.movePosition(QTextCursor::End);
            c.insertText(rxview::dropHead(p, t.fromNew).replace("\r\n", "\n"));
            c.endEditBlock();
            plain->setTextCursor(c);
        }
        {
            std::vector<rxview::Run> runs = rxview::richRuns(text);
            qsizetype n = 0;
            for (const auto& r : runs)
                n += r.text.size();
            QTextDocument* doc = rich->document();
            const rxview::Trim t =
                rxview::boundedAppend(rxview::windowsLength(doc), n, rxview::kTrimAt, rxview::TrimStep::BeforeAppend);
            QTextCharFormat black, red;
            black.setForeground(Qt::black);
            red.setForeground(Qt::red);
            QTextCursor c(doc);
            c.beginEditBlock();
            rxview::dropFront(doc, int(t.fromOld));
            c.movePosition(QTextCursor::End);
            qsizetype skip = t.fromNew;
            for (auto& r : runs) {
                if (skip >= r.text.size()) {
                    skip -= r.text.size();
                    continue;
                }
                c.insertText(rxview::dropHead(r.text, skip).replace("\r\n", "\n"), r.red ? red : black);
                skip = 0;
            }
            c.endEditBlock();
            rich->setTextCursor(c);
        }
    }

    QPlainTextEdit* plain;
    QTextEdit* rich;
};

enum Link { Tcp = 0, Pty = 1 };

struct Result {
    double seconds = 0;
    double gapMs = 0;
    bool whole = false;
};

// The scanner sends the flood at once; the loop runs until the last line
// shows in view (a plain view's document).
Result timedFlood(Link link, sim::SimThread& scanner, const QByteArray& bytes, const QTextDocument* view)
{
    linkbench::runLoopUntil([] { return false; }, 50);
    Result r;
    linkbench::LoopGapProbe probe;
    probe.start();
    const auto ch = link == Tcp ? ScannerSim::Channel::Tcp : ScannerSim::Channel::Pty;
    r.seconds = linkbench::secondsOf([&] {
        scanner.run([&](ScannerSim& s) { s.sendRaw(ch, bytes); });
        r.whole = linkbench::runLoopUntil([&] { return lastLine(view) == kLastLine; }, 60000);
    });
    probe.stop();
    r.gapMs = probe.worstMs();
    return r;
}

Result programFlood(Link link, sim::SimThread& scanner, const QByteArray& bytes)
{
    frmTerm* term = frmTerm::instance();
    term->fncComm_Close();
    gAckProtocol = 0;
    gCollectReply = 0;
    if (link == Tcp) {
        const quint16 port = scanner.run([](ScannerSim& s) { return s.startTcp(0); });
        gInterface = 3;
        term->wsTCP->RemoteHost = "127.0.0.1";
        term->wsTCP->RemotePort = port;
    } else {
        scanner.run([](ScannerSim& s) { return s.startPty(7, linkbench::comDir()); });
        gInterface = 0;
        gComPort = 7;
        gComSettings = "115200,N,8,1";
    }
    term->fncComm_Open();
    term->show();
    term->mnuClearLog_Click();
    const Result r = timedFlood(link, scanner, bytes, term->txtRxData->document());
    term->fncComm_Close();
    scanner.run([](ScannerSim& s) { s.stopAll(); });
    return r;
}

Result referenceFlood(Link link, sim::SimThread& scanner, const QByteArray& bytes)
{
    MiniTerminal mini;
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
    const Result r = timedFlood(link, scanner, bytes, mini.plain->document());
    notifier.reset();
    if (fd >= 0)
        ::close(fd);
    sock.abort();
    scanner.run([](ScannerSim& s) { s.stopAll(); });
    return r;
}

void BM_ReceiveFlood(benchmark::State& state)
{
    if (!linkbench::ensureProgram()) {
        state.SkipWithError("the program did not start");
        return;
    }
    const Link link = Link(state.range(0));
    const QByteArray bytes = flood();
    for (auto _ : state) {
        // The best of three runs each, alternating, against the noise of a
        // shared machine; the gaps are the worst seen.
        sim::SimThread scanner;
        Result ours{1e9, 0, true}, ref{1e9, 0, true};
        for (int run = 0; run < linkbench::kRuns; ++run) {
            const Result o = programFlood(link, scanner, bytes);
            const Result r = referenceFlood(link, scanner, bytes);
            if (!o.whole || !r.whole) {
                state.SkipWithError("the last line did not arrive");
                return;
            }
            ours.seconds = std::min(ours.seconds, o.seconds);
            ours.gapMs = std::max(ours.gapMs, o.gapMs);
            ref.seconds = std::min(ref.seconds, r.seconds);
            ref.gapMs = std::max(ref.gapMs, r.gapMs);
        }
        linkbench::report(state, ours.seconds, ref.seconds);
        state.counters["gap_ms"] = ours.gapMs;
        state.counters["ref_gap_ms"] = ref.gapMs;
    }
    state.SetLabel(link == Tcp ? "TCP" : "pty");
}

} // namespace

BENCHMARK(BM_ReceiveFlood)->Arg(Tcp)->Arg(Pty)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
