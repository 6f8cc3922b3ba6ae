#include "platform/SerialComm.h"

#include "platform/ComPortMap.h"
#include "platform/ModemLineWatch.h"
#include "platform/SerialSettings.h"
#include "platform/Timing.h"

#include <QEvent>
#include <QFile>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QVariant>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// Input held before direct reads stop; the device keeps the rest until taken.
constexpr qsizetype kMaxHeld = 32 * 1024 * 1024;
// How often lines and counters are read while they are polled.
constexpr int kPollMs = 20;
// How long after bytes moved the line-error counters are still read.
constexpr uint32_t kCountWatchMs = 2000;

// poll() for reading: the returned events (0 when none within ms).
int pollIn(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    int r = 0;
    do {
        r = ::poll(&p, 1, ms);
    } while (r < 0 && errno == EINTR);
    return r > 0 ? p.revents : 0;
}

bool canWrite(int fd)
{
    pollfd p{fd, POLLOUT, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLOUT) != 0;
}

// Qt's read notification of a device whose bytes were meanwhile read
// directly finds nothing, and Qt reports an empty non-blocking read as a
// lost device: such a notification is dropped. Errors and hang-ups pass.
class ReadNotifierGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::SockAct)
            return false;
        auto* n = static_cast<QSocketNotifier*>(o);
        return pollIn(int(n->socket()), 0) == 0;
    }
};

// Line errors counted by the driver, in the order of SerialComm::m_counts.
constexpr int kCountEvents[5] = {SerialComm::comEventBreak, SerialComm::comEventFrame, SerialComm::comEventOverrun,
                                 SerialComm::comEventRxOver, SerialComm::comEventRxParity};

bool readCounts(int fd, int out[5])
{
    serial_icounter_struct c{};
    if (fd < 0 || ::ioctl(fd, TIOCGICOUNT, &c) != 0)
        return false;
    out[0] = c.brk;
    out[1] = c.frame;
    out[2] = c.overrun;
    out[3] = c.buf_overrun;
    out[4] = c.parity;
    return true;
}

} // namespace

SerialComm::SerialComm(QObject* parent)
    : QObject(parent), m_port(new QSerialPort(this)), m_poll(new QTimer(this))
{
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, &SerialComm::poll);
    connect(m_port, &QSerialPort::readyRead, this, &SerialComm::onReadyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { onPortError(e); });
}

SerialComm::~SerialComm()
{
    stopLineWatch();
}

QString SerialComm::devicePath() const
{
    return ComPortMap::load().devicePath(CommPort);
}

QString SerialComm::deviceGroup(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    const group* g = ::getgrgid(st.st_gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString();
}

bool SerialComm::PortOpen() const
{
    return m_port && m_port->isOpen();
}

bool SerialComm::Open()
{
    m_lastError.clear();
    m_openDenied = false;
    if (PortOpen()) {
        m_lastError = QStringLiteral("Port already open");
        return false;
    }
    const auto settings = channel::parseSerialSettings(Settings);
    if (!settings) {
        m_lastError = QStringLiteral("Invalid Port Settings");
        return false;
    }
    const QString path = devicePath();
    if (path.isEmpty()) {
        m_lastError = QStringLiteral("Invalid Port Number");
        return false;
    }
    m_port->setPortName(path);
    if (!m_port->open(QIODevice::ReadWrite)) {
        // Qt reports a port another program holds as a permission error too:
        // the device's own permissions tell the two apart.
        m_openDenied = m_port->error() == QSerialPort::PermissionError
                       && ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK | W_OK, AT_EACCESS) != 0
                       && errno == EACCES;
        m_lastError = QStringLiteral("Port not available: ") + m_port->errorString();
        return false;
    }
    m_deviceGone = false;
    bool ok = m_port->setBaudRate(settings->baud) &&
              m_port->setDataBits(static_cast<QSerialPort::DataBits>(settings->dataBits));
    QSerialPort::Parity parity = QSerialPort::NoParity;
    switch (settings->parity) {
    case 'E': parity = QSerialPort::EvenParity; break;
    case 'O': parity = QSerialPort::OddParity; break;
    case 'M': parity = QSerialPort::MarkParity; break;
    case 'S': parity = QSerialPort::SpaceParity; break;
    default: break;
    }
    ok = ok && m_port->setParity(parity);
    const auto stop = settings->stopTenths == 20   ? QSerialPort::TwoStop
                      : settings->stopTenths == 15 ? QSerialPort::OneAndHalfStop
                                                   : QSerialPort::OneStop;
    // One and a half stop bits do not exist in termios; the line then uses two.
    if (!m_port->setStopBits(stop) && stop == QSerialPort::OneAndHalfStop)
        m_port->setStopBits(QSerialPort::TwoStop);
    if (!ok) {
        m_lastError = QStringLiteral("Invalid Port Settings: ") + m_port->errorString();
        m_port->close();
        return false;
    }
    applyHandshaking();

    int bits = 0;
    m_hasModemLines = ::ioctl(m_port->handle(), TIOCMGET, &bits) == 0;
    const int flags = ::fcntl(int(m_port->handle()), F_GETFL);
    m_nonBlocking = flags >= 0 && (flags & O_NONBLOCK) != 0;
    setRTSEnable(m_rts);
    setDTREnable(m_dtr);
    m_lastBits = readModemBits();
    m_haveCounts = readCounts(m_port->handle(), m_counts);
    m_in.clear();
    guardReadNotifier();
    startLineWatch();
    return true;
}

void SerialComm::startLineWatch()
{
    stopLineWatch();
    m_pollLines = false;
    m_countsUntil = 0;
    // A device without modem lines (a pseudo-terminal) has nothing to watch.
    if (!m_hasModemLines)
        return;
    const int fd = int(m_port->handle());
    const int generation = ++m_watchGeneration;
    m_lineWatch = std::make_unique<ModemLineWatch>(
        [fd] { return ModemLineWatch::waitOnDevice(fd); },
        [this, generation] {
            QMetaObject::invokeMethod(
                this, [this, generation] {
                    if (generation == m_watchGeneration)
                        poll();
                },
                Qt::QueuedConnection);
        },
        [this, generation](int error) {
            QMetaObject::invokeMethod(
                this, [this, generation, error] { lineWaitFailed(generation, error); }, Qt::QueuedConnection);
        });
    if (!m_lineWatch->start()) {
        m_lineWatch.reset();
        m_pollLines = true;
        m_poll->start();
    }
}

void SerialComm::stopLineWatch()
{
    // Wakes still queued from the ended thread find another generation.
    ++m_watchGeneration;
    if (m_lineWatch)
        m_lineWatch->stop();
    m_lineWatch.reset();
}

void SerialComm::lineWaitFailed(int generation, int error)
{
    if (generation != m_watchGeneration)
        return;
    stopLineWatch();
    if (!PortOpen() || m_deviceGone)
        return;
    poll();
    // A driver that cannot wait for its lines has them polled, as a device
    // that refuses requests is lost and reported by the port itself.
    if (error != EIO && error != ENODEV && error != ENXIO) {
        m_pollLines = true;
        m_poll->start();
    }
}

void SerialComm::noteTraffic() const
{
    if (!m_haveCounts || m_deviceGone)
        return;
    m_countsUntil = timeGetTime() + kCountWatchMs;
    if (!m_poll->isActive())
        m_poll->start();
}

void SerialComm::guardReadNotifier()
{
    static const char* const kGuard = "kovaReadGuard";
    for (QSocketNotifier* n : m_port->findChildren<QSocketNotifier*>()) {
        if (n->type() != QSocketNotifier::Read || n->property(kGuard).toBool())
            continue;
        n->setProperty(kGuard, true);
        n->installEventFilter(new ReadNotifierGuard(n));
    }
}

void SerialComm::setHandshaking(int value)
{
    Handshaking = value;
    if (PortOpen())
        applyHandshaking();
}

void SerialComm::applyHandshaking()
{
    switch (Handshaking) {
    case comXOnXoff: m_port->setFlowControl(QSerialPort::SoftwareControl); break;
    case comRTS:
    case comRTSXOnXOff: m_port->setFlowControl(QSerialPort::HardwareControl); break;
    default: m_port->setFlowControl(QSerialPort::NoFlowControl); break;
    }
    if (Handshaking == comRTSXOnXOff) {
        // Qt offers one or the other; both together are set on the line itself.
        termios t{};
        const int fd = int(m_port->handle());
        if (::tcgetattr(fd, &t) == 0) {
            t.c_iflag |= IXON | IXOFF;
            t.c_cflag |= CRTSCTS;
            ::tcsetattr(fd, TCSANOW, &t);
        }
    }
}

void SerialComm::Close()
{
    stopLineWatch();
    m_poll->stop();
    if (m_port->isOpen())
        m_port->close();
    m_deviceGone = false;
    m_in.clear();
}

int SerialComm::OutBufferCount() const
{
    if (!PortOpen())
        return 0;
    int queued = 0;
    if (::ioctl(m_port->handle(), TIOCOUTQ, &queued) != 0 || queued < 0)
        queued = 0;
    return int(m_port->bytesToWrite()) + queued;
}

int SerialComm::InBufferCount() const
{
    if (!PortOpen())
        return 0;
    if (takeFromDevice())
        postArrival();
    return int(std::min<qsizetype>(m_in.size(), INT32_MAX));
}

void SerialComm::ClearInput()
{
    if (!PortOpen())
        return;
    m_port->clear(QSerialPort::Input);
    m_port->readAll();
    m_in.clear();
}

bool SerialComm::takeFromDevice() const
{
    if (!PortOpen())
        return false;
    if (m_port->bytesAvailable() > 0)
        m_in += m_port->readAll();
    if (m_deviceGone)
        return false;
    const int fd = int(m_port->handle());
    bool got = false;
    char buf[65536];
    while (m_in.size() < kMaxHeld && (pollIn(fd, 0) & POLLIN) != 0) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            m_in.append(buf, qsizetype(n));
            got = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // nothing more, or an error that Qt's own read reports
    }
    if (got) {
        const_cast<SerialComm*>(this)->guardReadNotifier();
        noteTraffic();
    }
    return got;
}

void SerialComm::postArrival() const
{
    if (m_arrivalPosted)
        return;
    m_arrivalPosted = true;
    auto* self = const_cast<SerialComm*>(this);
    QTimer::singleShot(0, self, [self] {
        self->m_arrivalPosted = false;
        if (!self->PortOpen() || self->m_in.isEmpty())
            return;
        emit self->DataWaiting();
        if (self->RThreshold > 0 && self->InBufferCount() >= self->RThreshold)
            self->raise(comEvReceive);
    });
}

void SerialComm::onReadyRead()
{
    takeFromDevice();
    if (m_in.isEmpty())
        return;
    noteTraffic();
    emit DataWaiting();
    if (RThreshold > 0 && InBufferCount() >= RThreshold)
        raise(comEvReceive);
}

bool SerialComm::WaitInput(int ms)
{
    if (!PortOpen())
        return false;
    if (InBufferCount() > 0) {
        // Bytes wait: their event comes with the next pass of the loop.
        postArrival();
        return true;
    }
    const uint32_t start = timeGetTime();
    if (ms > 0 && !m_deviceGone && (pollIn(int(m_port->handle()), ms) & POLLIN) == 0) {
        // A hang-up or an error: keep the pace; Qt reports it from the loop.
        const int left = ms - int(elapsedSince(start));
        if (left > 0)
            sleepMs(left);
    }
    return InBufferCount() > 0;
}

bool SerialComm::WaitReadable(int ms)
{
    if (!PortOpen())
        return false;
    if (!m_in.isEmpty() || m_port->bytesAvailable() > 0)
        return true;
    if (m_deviceGone) {
        sleepMs(ms);
        return false;
    }
    const uint32_t start = timeGetTime();
    const int ev = pollIn(int(m_port->handle()), ms);
    if ((ev & POLLIN) != 0)
        return true;
    // A hang-up or an error: keep the pace; Qt reports it from the loop.
    const int left = ms - int(elapsedSince(start));
    if (ev != 0 && left > 0)
        sleepMs(left);
    return false;
}

void SerialComm::SleepReceiving(int ms)
{
    const uint32_t start = timeGetTime();
    bool got = false;
    for (;;) {
        const int left = ms - int(elapsedSince(start));
        if (left <= 0)
            break;
        if (!PortOpen() || m_deviceGone || m_in.size() >= kMaxHeld) {
            sleepMs(left);
            break;
        }
        const int ev = pollIn(int(m_port->handle()), left);
        if (ev == 0)
            continue;
        if ((ev & POLLIN) == 0 || !takeFromDevice()) {
            sleepMs(std::max(0, ms - int(elapsedSince(start))));
            break;
        }
        got = true;
    }
    if (got)
        postArrival();
}

void SerialComm::ClearOutput()
{
    if (PortOpen())
        m_port->clear(QSerialPort::Output);
}

QByteArray SerialComm::Input()
{
    if (!PortOpen())
        return {};
    takeFromDevice();
    QByteArray out;
    if (InputLen <= 0 || InputLen >= m_in.size()) {
        out.swap(m_in);
    } else {
        out = m_in.left(InputLen);
        m_in.remove(0, InputLen);
    }
    return out;
}

bool SerialComm::Output(const QByteArray& bytes)
{
    if (!PortOpen() || m_deviceGone)
        return false;
    noteTraffic();
    const int fd = int(m_port->handle());
    qsizetype sent = 0;
    // Nothing queued before them: the bytes go to the device at once, and
    // only what it does not take now waits in Qt's buffer.
    if (m_nonBlocking && m_port->bytesToWrite() == 0) {
        while (sent < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + sent, size_t(bytes.size() - sent));
            if (n > 0)
                sent += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break; // full, or an error that Qt's own write reports
        }
        if (sent == bytes.size())
            return true;
    }
    if (m_port->write(bytes.constData() + sent, bytes.size() - sent) != bytes.size() - sent)
        return false;
    // Hand the bytes to the device now, as far as it takes them without
    // blocking (a write it refuses would read as a lost device).
    for (int i = 0; i < 1024 && m_port->bytesToWrite() > 0 && canWrite(fd); ++i) {
        const qint64 before = m_port->bytesToWrite();
        if (!m_port->flush() || m_port->bytesToWrite() >= before)
            break;
    }
    return true;
}

void SerialComm::setRTSEnable(bool on)
{
    m_rts = on;
    if (!PortOpen() || !m_hasModemLines)
        return;
    int bit = TIOCM_RTS;
    ::ioctl(m_port->handle(), on ? TIOCMBIS : TIOCMBIC, &bit);
}

void SerialComm::setDTREnable(bool on)
{
    m_dtr = on;
    if (!PortOpen() || !m_hasModemLines)
        return;
    int bit = TIOCM_DTR;
    ::ioctl(m_port->handle(), on ? TIOCMBIS : TIOCMBIC, &bit);
}

int SerialComm::readModemBits() const
{
    if (!PortOpen() || m_deviceGone)
        return 0;
    if (!m_hasModemLines)
        return TIOCM_CTS | TIOCM_DSR | TIOCM_CD;
    int bits = 0;
    if (::ioctl(m_port->handle(), TIOCMGET, &bits) != 0)
        return m_lastBits;
    return bits;
}

bool SerialComm::CTSHolding() const
{
    return (readModemBits() & TIOCM_CTS) != 0;
}

bool SerialComm::DSRHolding() const
{
    return (readModemBits() & TIOCM_DSR) != 0;
}

bool SerialComm::CDHolding() const
{
    return (readModemBits() & TIOCM_CD) != 0;
}

void SerialComm::setBreak(bool on)
{
    if (PortOpen())
        m_port->setBreakEnabled(on);
}

void SerialComm::raise(int event)
{
    if (!PortOpen())
        return;
    emit OnComm(event);
}

void SerialComm::poll()
{
    if (!PortOpen()) {
        m_poll->stop();
        return;
    }
    // The timer runs while the lines are polled and while the counters are
    // watched after traffic; this round is its last otherwise.
    if (!m_pollLines && (!m_haveCounts || int32_t(timeGetTime() - m_countsUntil) >= 0))
        m_poll->stop();
    const int bits = readModemBits();
    const int changed = bits ^ m_lastBits;
    m_lastBits = bits;
    if (changed & TIOCM_CTS)
        raise(comEvCTS);
    if (changed & TIOCM_DSR)
        raise(comEvDSR);
    if (changed & TIOCM_CD)
        raise(comEvCD);
    if (m_haveCounts && PortOpen()) {
        int now[5];
        if (readCounts(m_port->handle(), now)) {
            int before[5];
            std::copy(std::begin(m_counts), std::end(m_counts), before);
            std::copy(std::begin(now), std::end(now), m_counts);
            for (int i = 0; i < 5; ++i)
                if (now[i] != before[i])
                    raise(kCountEvents[i]);
        }
    }
}

void SerialComm::onPortError(int error)
{
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (!PortOpen() || m_deviceGone)
        return;
    // A read error on a line that still answers is not a removal; a hung-up
    // or vanished device refuses every request.
    termios t{};
    if (error == QSerialPort::ReadError && ::tcgetattr(int(m_port->handle()), &t) == 0)
        return;
    m_deviceGone = true;
    stopLineWatch();
    m_poll->stop();
    const bool hadDsr = (m_lastBits & TIOCM_DSR) != 0;
    m_lastBits = 0;
    if (hadDsr)
        raise(comEvDSR);
    // Stop the dead device's notifications; never from inside its own signal.
    QTimer::singleShot(0, this, [this] {
        if (m_deviceGone && m_port->isOpen())
            m_port->close();
    });
}

} // namespace platform
