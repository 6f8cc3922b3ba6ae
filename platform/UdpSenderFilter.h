// Which senders a UDP link accepts: only the configured remote host, or, when
// that is a broadcast address, hosts of the broadcast's subnet.
#pragma once
#include "platform/Export.h"
#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>

namespace channel {

// localEntries: the addresses of the local interfaces (ip, netmask,
// broadcast). A directed broadcast that matches an interface's broadcast
// takes that interface's subnet; otherwise its trailing 255 octets mark the
// host part. The limited broadcast 255.255.255.255 accepts hosts of any
// local subnet. An unset configured host accepts nothing.
KOVA_EXPORT bool udpSenderAllowed(const QHostAddress& configured, const QHostAddress& sender,
                      const QList<QNetworkAddressEntry>& localEntries);

} // namespace channel
