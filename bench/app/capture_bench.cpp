// Image captures over TCP packets, USB packets and XModem, 752 x 480 and
// 1280 x 960. The reference does the same work by the plainest means, in the
// same run: for TCP and USB a plain program that sends the output command to
// the same simulated scanner (over a loopback connection, or the same kind of
// pseudo-terminal), reads its answer with blocking reads and takes the image
// bytes out of the packets until the whole file is there; for XModem sx of
// lrzsz sending to a plain receiver over a pseudo-terminal pair. Ours is a
// capture into the viewer Image1 from the call to the last image byte stored
// (for XModem: to the scanner's last ACK, as the reference ends with the
// receiver's last ACK); whole_ms is the whole call with the fixed pauses of
// its end, cpu_ms the CPU time of the program's thread for it.
#include "bench_common.h"

#include "app/basStartup.h"
#include "platform/Controls.h"
#include "platform/Winsock.h"
#include "sim/image_usb_sim.h"
#include "sim/sim_thread.h"
#include "sim/tcpimage_sender.h"
#include "sim/xmodem_sender.h"
#include "terminal/frmTerm.h"
#include "xmodem_testdata.h"
#include "terminal/TerminalState.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <chrono>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>

using namespace basStartup;

namespace {

enum Link { Tcp = 0, Usb = 1, XModem = 2 };
const char* const kLinkName[] = {"TCP", "USB", "XModem"};
// What each link's reference is, printed with the result: the program's
// capture polls its link between passes of the message loop, the plain
// clients of TCP and USB block in read() until bytes come.
const char* const kReferenceName[] = {"ref: plain client, blocking reads on a loopback socket",
                                      "ref: plain client, blocking reads on a pty at 115200",
                                      "ref: lrzsz sx to a plain receiver, blocking reads on a pty"};

// A pseudo-terminal pair with its line raw (no echo, no line editing).
bool rawPty(int& master, int& slave)
{
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return false;
    termios t{};
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
    return true;
}

// The size field of a BMP file's header, once its first six bytes are there.
qsizetype bmpSize(const QByteArray& file)
{
    if (file.size() < 6)
        return -1;
    const auto* p = reinterpret_cast<const uint8_t*>(file.constData()) + 2;
    return qsizetype(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The plain client of the scanner's image packets: writes the output command
// to fd, then reads with blocking reads and keeps the image bytes of each
// packet (a prefix byte, then packet - 1 file bytes) after a skip of `head`
// bytes, until the file's size is reached. The file, empty on failure.
QByteArray plainPacketCapture(int fd, qsizetype head, qsizetype packet)
{
    const QByteArray command = "\ro1\r";
    if (::write(fd, command.constData(), size_t(command.size())) != command.size())
        return {};
    QByteArray file;
    QByteArray pending;
    std::vector<char> buf(1 << 16);
    qsizetype skip = head;
    for (;;) {
        const ssize_t r = ::read(fd, buf.data(), buf.size());
        if (r <= 0)
            return {};
        qsizetype at = 0;
        if (skip > 0) {
            at = std::min<qsizetype>(skip, r);
            skip -= at;
        }
        pending.append(buf.data() + at, r - at);
        qsizetype used = 0;
        while (pending.size() - used >= packet) {
            file.append(pending.constData() + used + 1, packet - 1);
            used += packet;
        }
        pending.remove(0, used);
        const qsizetype size = bmpSize(file);
        if (size > 0 && file.size() >= size) {
            file.truncate(size);
            return file;
        }
    }
}

// The simulated scanner's TCP image sender, answered by the plain client over
// a loopback connection: 1280-byte header, then 1280-byte packets.
double plainTcpCapture(const QByteArray& bmp)
{
    sim::SimThread scanner;
    const quint16 port = scanner.run([&](ScannerSim& s) {
        auto* sender = new sim::TcpImageSender(s, &s);
        sender->image = bmp;
        sender->chunk = int(bmp.size()) * 2;
        return s.startTcp(0);
    });
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    QByteArray got;
    double s = -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
        s = linkbench::secondsOf([&] { got = plainPacketCapture(fd, 1280, 1280); });
    ::close(fd);
    scanner.run([](ScannerSim& sim) { sim.stopAll(); });
    return got == bmp ? s : -1;
}

// The simulated scanner's USB image sender, answered by the plain client on
// the pseudo-terminal's slave side at 115200 baud, raw: "IMG" CR, then
// 128-byte packets.
double plainUsbCapture(const QByteArray& bmp)
{
    sim::SimThread scanner;
    const QString slave = scanner.run([&](ScannerSim& s) {
        auto* sender = new sim::UsbImageSender(s, &s);
        sender->image = bmp;
        sender->chunk = int(bmp.size()) * 2;
        s.startPty(9, linkbench::comDir());
        return s.ptySlavePath();
    });
    const int fd = ::open(slave.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    QByteArray got;
    double s = -1;
    if (fd >= 0) {
        termios t{};
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        ::cfsetspeed(&t, B115200);
        ::tcsetattr(fd, TCSANOW, &t);
        s = linkbench::secondsOf([&] { got = plainPacketCapture(fd, 4, 128); });
        ::close(fd);
    }
    scanner.run([](ScannerSim& sim) { sim.stopAll(); });
    return got == bmp ? s : -1;
}

bool readExactly(int fd, char* to, qsizetype n)
{
    qsizetype got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, to + got, size_t(n - got));
        if (r <= 0)
            return false;
        got += r;
    }
    return true;
}

// A plain XModem receiver in checksum form, blocking reads on fd: NAK, then
// ACK per good block, ACK for EOT. The file's bytes (with the last block's fill).
QByteArray plainXModemReceive(int fd)
{
    QByteArray file;
    const char nak = 0x15, ack = 0x06;
    auto answer = [fd](const char* c) { return ::write(fd, c, 1) == 1; };
    if (!answer(&nak))
        return {};
    for (;;) {
        char first = 0;
        if (!readExactly(fd, &first, 1))
            return {};
        if (first == 0x04) {
            return answer(&ack) ? file : QByteArray();
        }
        if (first != 0x01)
            continue;
        char block[131];
        if (!readExactly(fd, block, sizeof block))
            return {};
        uint8_t sum = 0;
        for (int i = 2; i < 130; ++i)
            sum = uint8_t(sum + uint8_t(block[i]));
        const bool good = uint8_t(block[0]) + uint8_t(block[1]) == 255 && sum == uint8_t(block[130]);
        if (good)
            file.append(block + 2, 128);
        if (!answer(good ? &ack : &nak))
            return {};
    }
}

// The file sent by sx (lrzsz), its standard input and output on the master of
// a pseudo-terminal, to the plain receiver on the slave; timed from sx's start
// to the receiver's ACK of the EOT (sx's exit is waited for after).
double sxToPlainReceiver(const QByteArray& bytes)
{
    const QString sx = QStandardPaths::findExecutable("sx");
    if (sx.isEmpty())
        return -1;
    QTemporaryDir dir;
    const QString in = dir.filePath("image.bmp");
    {
        QFile f(in);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    int master = -1, slave = -1;
    if (!rawPty(master, slave))
        return -1;
    QProcess sender;
    sender.setChildProcessModifier([master] {
        ::dup2(master, 0);
        ::dup2(master, 1);
    });
    QByteArray got;
    const double s = linkbench::secondsOf([&] {
        sender.start(sx, {"-q", in});
        sender.waitForStarted();
        got = plainXModemReceive(slave);
    });
    const bool ok = sender.waitForFinished(60000);
    ::close(master);
    ::close(slave);
    return ok && got.startsWith(bytes) ? s : -1;
}

// The same capture from the same kind of scanner, by the plainest means.
double reference(Link link, const QByteArray& bmp)
{
    switch (link) {
    case Tcp: return plainTcpCapture(bmp);
    case Usb: return plainUsbCapture(bmp);
    case XModem: return sxToPlainReceiver(bmp);
    }
    return -1;
}

double threadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// What one capture by the program took.
struct Capture {
    double transfer = -1; // from the call to the last image byte stored
    double whole = -1;    // the whole call, the end's fixed pauses included
    double cpu = 0;       // CPU time of the program's thread for the whole call
};

// One single capture by the program into the viewer Image1.
Capture ours(Link link, const QByteArray& bmp)
{
    frmTerm* term = frmTerm::instance();
    term->fncComm_Close();
    sim::SimThread scanner;
    sim::XModemSender* xmodemSender = nullptr;
    replies().stop();
    gTxHeader = "\r";
    gTxTerminator = "\r";
    switch (link) {
    case Tcp: {
        const quint16 port = scanner.run([&](ScannerSim& s) {
            auto* sender = new sim::TcpImageSender(s, &s);
            sender->image = bmp;
            sender->chunk = int(bmp.size()) * 2;
            return s.startTcp(0);
        });
        gInterface = linkkind::TCPClient;
        gPacketSize = 1280;
        term->ui().wsTCP->RemoteHost = "127.0.0.1";
        term->ui().wsTCP->RemotePort = port;
        break;
    }
    case Usb:
        scanner.run([&](ScannerSim& s) {
            auto* sender = new sim::UsbImageSender(s, &s);
            sender->image = bmp;
            sender->chunk = int(bmp.size()) * 2;
            s.startPty(8, linkbench::comDir());
        });
        gInterface = linkkind::USB;
        gComPort = 8;
        break;
    case XModem:
        scanner.run([&](ScannerSim& s) {
            xmodemSender = new sim::XModemSender(s, &s);
            xmodemSender->image = bmp;
            s.startPty(7, linkbench::comDir());
        });
        gInterface = linkkind::RS232C;
        gComPort = 7;
        gComSettings = "115200,N,8,1";
        break;
    }
    term->fncComm_Open();
    if (!term->linkUp())
        return {};
    platform::SetTag(term->ui().fraMode, "0");
    platform::SetTag(term->ui().fraDIB, "0");
    term->ui().optBitmap[0]->setChecked(true);
    term->subOptSize_Click(0);
    linkbench::runLoopUntil([] { return false; }, 50);
    int result = 1;
    Capture c;
    // TCP and USB: the worker passes the message loop while bytes come, so a
    // timer sees the last byte stored. XModem: the scanner notes its last ACK.
    QElapsedTimer clock;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        const TransferProgress* p = term->runningTransfer();
        if (c.transfer < 0 && p && p->size > 0 && p->count >= p->size)
            c.transfer = clock.nsecsElapsed() / 1e9;
    });
    watch.start();
    const double cpu0 = threadCpuSeconds();
    clock.start();
    const qint64 startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
    c.whole = linkbench::secondsOf([&] {
        gAbort = 0;
        result = term->fncReceiveImage();
    });
    c.cpu = threadCpuSeconds() - cpu0;
    watch.stop();
    if (xmodemSender) {
        const qint64 doneNs = scanner.run([&](ScannerSim&) { return xmodemSender->finishedAtNs(); });
        c.transfer = doneNs > 0 ? (doneNs - startNs) / 1e9 : -1;
    }
    const bool whole = result == 0 && termState().gImageBuffer == bmp;
    term->fncComm_Close();
    scanner.run([](ScannerSim& s) { s.stopAll(); });
    if (!whole)
        return {};
    if (c.transfer < 0)
        c.transfer = c.whole;
    return c;
}

void BM_ImageCapture(benchmark::State& state)
{
    if (!linkbench::ensureProgram()) {
        state.SkipWithError("the program did not start");
        return;
    }
    const Link link = Link(state.range(0));
    const QByteArray bmp = testdata::greyBmp(int(state.range(1)), int(state.range(2)), 5);
    for (auto _ : state) {
        Capture best;
        double r = 1e9;
        for (int run = 0; run < linkbench::kRuns; ++run) {
            const Capture a = ours(link, bmp);
            const double b = reference(link, bmp);
            if (a.whole < 0 || b < 0) {
                state.SkipWithError(a.whole < 0 ? "the capture failed" : "the reference copy failed");
                return;
            }
            if (best.transfer < 0 || a.transfer < best.transfer)
                best = a;
            r = std::min(r, b);
        }
        // Ours is the transfer; the whole call adds the fixed pauses of its end.
        linkbench::report(state, best.transfer, r);
        state.counters["whole_ms"] = best.whole * 1e3;
        state.counters["cpu_ms"] = best.cpu * 1e3;
        state.counters["KB_per_s"] = bmp.size() / 1024.0 / best.transfer;
    }
    state.SetLabel(QStringLiteral("%1 %2 x %3; %4")
                       .arg(kLinkName[link])
                       .arg(state.range(1))
                       .arg(state.range(2))
                       .arg(QLatin1String(kReferenceName[link]))
                       .toStdString());
}

} // namespace

BENCHMARK(BM_ImageCapture)
    ->ArgNames({"link", "w", "h"})
    ->Args({Tcp, 752, 480})
    ->Args({Tcp, 1280, 960})
    ->Args({Usb, 752, 480})
    ->Args({Usb, 1280, 960})
    ->Args({XModem, 752, 480})
    ->Args({XModem, 1280, 960})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
