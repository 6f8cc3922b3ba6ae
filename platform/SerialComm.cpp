#include "platform/SerialComm.h"

#include "link/channel_settings.h"
#include "platform/ComPortMap.h"

#include <QSerialPort>
#include <QTimer>

#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace platform {

namespace {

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
    m_poll->setInterval(20);
    connect(m_poll, &QTimer::timeout, this, &SerialComm::poll);
    connect(m_port, &QSerialPort::readyRead, this, [this] {
        if (RThreshold > 0 && m_port->bytesAvailable() >= RThreshold)
            raise(comEvReceive);
    });
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { onPortError(e); });
}

SerialComm::~SerialComm() = default;

QString SerialComm::devicePath() const
{
    return ComPortMap::load().devicePath(CommPort);
}

bool SerialComm::PortOpen() const
{
    return m_port && m_port->isOpen();
}

bool SerialComm::Open()
{
    m_lastError.clear();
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
    setRTSEnable(m_rts);
    setDTREnable(m_dtr);
    m_lastBits = readModemBits();
    m_haveCounts = readCounts(m_port->handle(), m_counts);
    m_poll->start();
    return true;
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
    m_poll->stop();
    if (m_port->isOpen())
        m_port->close();
    m_deviceGone = false;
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
    return PortOpen() ? int(m_port->bytesAvailable()) : 0;
}

void SerialComm::ClearInput()
{
    if (!PortOpen())
        return;
    m_port->clear(QSerialPort::Input);
    m_port->readAll();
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
    return InputLen > 0 ? m_port->read(InputLen) : m_port->readAll();
}

bool SerialComm::Output(const QByteArray& bytes)
{
    if (!PortOpen() || m_deviceGone)
        return false;
    return m_port->write(bytes) == bytes.size();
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
