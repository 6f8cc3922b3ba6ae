// Which senders a UDP link accepts.
#include "platform/UdpSenderFilter.h"

namespace channel {

namespace {

bool sameSubnet(quint32 a, quint32 b, quint32 mask) { return (a & mask) == (b & mask); }

} // namespace

bool udpSenderAllowed(const QHostAddress& configured, const QHostAddress& sender,
                      const QList<QNetworkAddressEntry>& localEntries)
{
    if (configured.isNull() || sender.isNull())
        return false;
    bool ok4 = false;
    const quint32 s = sender.toIPv4Address(&ok4);
    bool okc = false;
    const quint32 c = configured.toIPv4Address(&okc);
    if (!okc || !ok4)
        return configured.isEqual(sender, QHostAddress::ConvertV4MappedToIPv4);
    if (c == s)
        return true;

    if (c == 0xFFFFFFFFu) {
        for (const QNetworkAddressEntry& e : localEntries) {
            bool ok = false;
            const quint32 ip = e.ip().toIPv4Address(&ok);
            if (ok && e.netmask().protocol() == QAbstractSocket::IPv4Protocol &&
                sameSubnet(ip, s, e.netmask().toIPv4Address()))
                return true;
        }
        return false;
    }
    for (const QNetworkAddressEntry& e : localEntries) {
        bool ok = false;
        const quint32 bc = e.broadcast().toIPv4Address(&ok);
        if (ok && bc == c)
            return sameSubnet(c, s, e.netmask().toIPv4Address());
        // An address entered without a broadcast still has one: its host bits set.
        bool okIp = false;
        const quint32 ip = e.ip().toIPv4Address(&okIp);
        if (okIp && e.netmask().protocol() == QAbstractSocket::IPv4Protocol) {
            const quint32 mask = e.netmask().toIPv4Address();
            if (mask != 0 && mask != 0xFFFFFFFFu && (ip | ~mask) == c)
                return sameSubnet(c, s, mask);
        }
    }
    // Not a local interface's broadcast: the host part is the trailing run of
    // 255 octets (x.y.z.255 is a /24, x.y.255.255 a /16).
    int hostOctets = 0;
    while (hostOctets < 4 && ((c >> (8 * hostOctets)) & 0xFFu) == 0xFFu)
        ++hostOctets;
    if (hostOctets == 0)
        return false; // a plain host address that is not the sender
    const quint32 mask = hostOctets == 4 ? 0u : 0xFFFFFFFFu << (8 * hostOctets);
    return sameSubnet(c, s, mask) && s != c;
}

} // namespace channel
