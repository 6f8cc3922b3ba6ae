// A pseudo-terminal standing in for a scanner on a serial port: the window's
// serial component opens the slave side, the test reads and writes the master.
#pragma once
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "sim/free_pty.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSerialPort>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

class FramingPty {
public:
    FramingPty()
    {
        char name[128] = {};
        m_master = simpty::openMaster(O_RDWR | O_NOCTTY | O_CLOEXEC, name, sizeof name);
        if (m_master < 0)
            return;
        m_slave = QString::fromLocal8Bit(name);
        termios t{};
        tcgetattr(m_master, &t);
        cfmakeraw(&t);
        tcsetattr(m_master, TCSANOW, &t);
    }
    ~FramingPty()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    bool ok() const { return m_master >= 0 && !m_slave.isEmpty(); }
    QString slave() const { return m_slave; }

    // Opens a serial component on the slave side.
    bool attach(platform::SerialComm* c)
    {
        c->port()->setPortName(m_slave);
        return c->port()->open(QIODevice::ReadWrite);
    }

    // Everything the component wrote, after its output drained; bounded waits.
    QByteArray take(platform::SerialComm* c, int quietMs = 60)
    {
        const uint32_t start = platform::timeGetTime();
        while (c->port()->bytesToWrite() > 0 && platform::elapsedSince(start) < 2000) {
            c->port()->waitForBytesWritten(50);
            QCoreApplication::processEvents();
        }
        QByteArray out;
        for (;;) {
            pollfd p{m_master, POLLIN, 0};
            if (poll(&p, 1, quietMs) <= 0)
                break;
            char buf[4096];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, int(n));
        }
        return out;
    }

    void write(const QByteArray& b) { (void)!::write(m_master, b.constData(), size_t(b.size())); }

private:
    int m_master = -1;
    QString m_slave;
};
