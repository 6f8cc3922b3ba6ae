// Pure logic of the link channels: the serial settings string and the UDP
// sender filter.
#include "platform/SerialSettings.h"
#include "platform/UdpSenderFilter.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkSettings, ParsesTheSettingsString)
{
    struct Case {
        const char* text;
        bool ok;
        int baud;
        char parity;
        int data;
        // Stop bits times ten, so that 1.5 can be held as the whole number 15.
        int stopTenths;
    };
    // The accepted rows show that blanks around a field are ignored, a lower-case parity letter
    // comes back as a capital, and data bits run from 5 to 8. The refused rows go one step past a
    // limit, such as 4 or 9 data bits, or have a field too few or too many.
    const Case cases[] = {
        {"9600,N,8,1", true, 9600, 'N', 8, 10},
        {"115200,e,7,1.5", true, 115200, 'E', 7, 15},
        {" 38400 , O , 8 , 2 ", true, 38400, 'O', 8, 20},
        {"1200,M,5,1", true, 1200, 'M', 5, 10},
        {"4800,S,6,1", true, 4800, 'S', 6, 10},
        {"9600,X,8,1", false, 0, 0, 0, 0},
        {"9600,N,9,1", false, 0, 0, 0, 0},
        {"9600,N,4,1", false, 0, 0, 0, 0},
        {"9600,N,8,3", false, 0, 0, 0, 0},
        {"9600,N,8", false, 0, 0, 0, 0},
        {"9600,N,8,1,1", false, 0, 0, 0, 0},
        {"0,N,8,1", false, 0, 0, 0, 0},
        {"-9600,N,8,1", false, 0, 0, 0, 0},
        {"fast,N,8,1", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
        {"9600,NN,8,1", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto s = channel::parseSerialSettings(QString::fromLatin1(c.text));
        // ASSERT rather than EXPECT: it ends the test on a mismatch, so the fields below are never
        // read from an empty result.
        ASSERT_EQ(s.has_value(), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(s->baud, c.baud);
        EXPECT_EQ(s->parity, c.parity);
        EXPECT_EQ(s->dataBits, c.data);
        EXPECT_EQ(s->stopTenths, c.stopTenths);
    }
    EXPECT_EQ(channel::settingsBaud("57600,N,8,1"), 57600);
    // Text that gives no valid rate yields 0, a value the parser itself refuses as a rate.
    EXPECT_EQ(channel::settingsBaud("x,N,8,1"), 0);
}

TEST(LinkUdpFilter, AcceptsOnlyTheConfiguredHostOrItsBroadcastSubnet)
{
    // The interface list is passed in, so the outcome does not depend on the network of the
    // machine running the test.
    QNetworkAddressEntry lan;
    lan.setIp(QHostAddress("10.1.0.5"));
    lan.setNetmask(QHostAddress("255.255.0.0"));
    lan.setBroadcast(QHostAddress("10.1.255.255"));
    const QList<QNetworkAddressEntry> local{lan};
    struct Case {
        const char* configured;
        const char* sender;
        bool allowed;
    };
    const Case cases[] = {
        {"192.168.0.10", "192.168.0.10", true},
        {"192.168.0.10", "192.168.0.11", false},
        {"127.0.0.1", "127.0.0.1", true},
        // a local interface's broadcast: its own mask (/16)
        {"10.1.255.255", "10.1.7.9", true},
        {"10.1.255.255", "10.2.7.9", false},
        // a broadcast of no local subnet: the trailing 255 octets are the host part
        {"192.168.3.255", "192.168.3.40", true},
        {"192.168.3.255", "192.168.4.40", false},
        // the limited broadcast: any local subnet
        {"255.255.255.255", "10.1.200.1", true},
        {"255.255.255.255", "172.16.0.1", false},
        // nothing configured: nothing accepted
        {"", "127.0.0.1", false},
    };
    for (const Case& c : cases) {
        // The std::string makes the joining possible; two plain char pointers cannot be added.
        SCOPED_TRACE(std::string(c.configured) + " <- " + c.sender);
        EXPECT_EQ(channel::udpSenderAllowed(QHostAddress(QString::fromLatin1(c.configured)),
                                            QHostAddress(QString::fromLatin1(c.sender)), local),
                  c.allowed);
    }
}

TEST(LinkUdpFilter, AnInterfaceWithoutBroadcastStillNamesItsSubnet)
{
    // An address entered without a broadcast (a /26): its broadcast is its host bits set.
    QNetworkAddressEntry small;
    small.setIp(QHostAddress("198.51.100.70"));
    // The last octet 192 leaves six host bits, so address 70 lies in the block 64 to 127 and the
    // broadcast works out as 127. Of the senders, 65 is inside the block, while 130 and 20 lie in
    // the blocks above and below it.
    small.setNetmask(QHostAddress("255.255.255.192"));
    const QList<QNetworkAddressEntry> local{small};
    const QHostAddress bc("198.51.100.127");
    EXPECT_TRUE(channel::udpSenderAllowed(bc, QHostAddress("198.51.100.65"), local));
    EXPECT_FALSE(channel::udpSenderAllowed(bc, QHostAddress("198.51.100.130"), local));
    EXPECT_FALSE(channel::udpSenderAllowed(bc, QHostAddress("198.51.100.20"), local));
}

} // namespace
