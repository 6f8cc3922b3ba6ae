#include "platform/SerialComm.h"

#include <QSerialPort>

namespace platform {

SerialComm::SerialComm(QObject* parent) : QObject(parent), m_port(new QSerialPort(this))
{
}

SerialComm::~SerialComm() = default;

bool SerialComm::PortOpen() const
{
    return m_port && m_port->isOpen();
}

int SerialComm::OutBufferCount() const
{
    return m_port && m_port->isOpen() ? int(m_port->bytesToWrite()) : 0;
}

} // namespace platform

namespace platform {

bool SerialComm::Output(const QByteArray& bytes)
{
    if (!PortOpen())
        return false;
    return m_port->write(bytes) == bytes.size();
}

} // namespace platform
