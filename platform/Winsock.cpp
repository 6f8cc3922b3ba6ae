#include "platform/Winsock.h"

namespace platform {

Winsock::Winsock(Protocol p, QObject* parent) : QObject(parent), protocol(p)
{
}

Winsock::~Winsock() = default;

void Winsock::Close()
{
    m_state = sckClosed;
}

void Winsock::SendData(const QByteArray& bytes)
{
    (void)bytes;
}

} // namespace platform
