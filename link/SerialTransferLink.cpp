/*
 * Adapts a serial port to the link interface that transfers poll, joining the port's own input
 * buffer with the bytes the receiver already holds.
 */
#include "link/SerialTransferLink.h"

#include "platform/SerialComm.h"

namespace transfer {

bool SerialTransferLink::isOpen() const
{
    return m_port->PortOpen();
}

bool SerialTransferLink::write(const QByteArray& bytes)
{
    return m_port->PortOpen() && m_port->Output(bytes);
}

int SerialTransferLink::outPending() const
{
    return m_port->OutBufferCount();
}

int SerialTransferLink::bytesWaiting() const
{
    // A closed port adds nothing, but held bytes still count.
    return m_held.count() + (m_port->PortOpen() ? m_port->InBufferCount() : 0);
}

void SerialTransferLink::clearInput()
{
    m_held.drop();
    if (m_port->PortOpen())
        m_port->ClearInput();
}

void SerialTransferLink::setTransferring(bool on)
{
    m_transferring(on);
}

} // namespace transfer
