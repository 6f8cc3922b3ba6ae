// Pure logic of the link channels: the serial settings string, the UDP
// sender filter, and the helper thread that waits for modem-line changes.
#include "platform/ModemLineWatch.h"
#include "platform/SerialSettings.h"
#include "platform/UdpSenderFilter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

TEST(LinkSettings, ParsesTheSettingsString)
{
    struct Case {
        const char* text;
        bool ok;
        int baud;
        char parity;
        int data;
        int stopTenths;
    };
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
        ASSERT_EQ(s.has_value(), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(s->baud, c.baud);
        EXPECT_EQ(s->parity, c.parity);
        EXPECT_EQ(s->dataBits, c.data);
        EXPECT_EQ(s->stopTenths, c.stopTenths);
    }
    EXPECT_EQ(channel::settingsBaud("57600,N,8,1"), 57600);
    EXPECT_EQ(channel::settingsBaud("x,N,8,1"), 0);
}

TEST(LinkUdpFilter, AcceptsOnlyTheConfiguredHostOrItsBroadcastSubnet)
{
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
    small.setNetmask(QHostAddress("255.255.255.192"));
    const QList<QNetworkAddressEntry> local{small};
    const QHostAddress bc("198.51.100.127");
    EXPECT_TRUE(channel::udpSenderAllowed(bc, QHostAddress("198.51.100.65"), local));
    EXPECT_FALSE(channel::udpSenderAllowed(bc, QHostAddress("198.51.100.130"), local));
    EXPECT_FALSE(channel::udpSenderAllowed(bc, QHostAddress("198.51.100.20"), local));
}

// ---------------------------------------------------------------- modem-line watch

// The driver's wait played by a blocking read of one byte from a pipe: the
// kernel restarts such a read after a signal whose handler asks for it, as it
// restarts TIOCMIWAIT, so a stop that relied on a restartable signal would
// hang here too. 'c' is a change, any other byte a refused wait (EINVAL),
// the end of the pipe a device gone (EIO).
class PipeWait {
public:
    PipeWait() { EXPECT_EQ(::pipe(m_fds), 0); }
    ~PipeWait()
    {
        ::close(m_fds[0]);
        closeWriter();
    }
    int operator()() const
    {
        char c = 0;
        const ssize_t n = ::read(m_fds[0], &c, 1);
        if (n == 1 && c == 'c')
            return 0;
        if (n == 1)
            errno = EINVAL;
        else if (n == 0)
            errno = EIO;
        return -1;
    }
    void send(const std::string& bytes) const
    {
        ASSERT_EQ(::write(m_fds[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void closeWriter()
    {
        if (m_fds[1] >= 0)
            ::close(m_fds[1]);
        m_fds[1] = -1;
    }

private:
    int m_fds[2] = {-1, -1};
};

struct WatchLog {
    std::atomic<int> changes{0};
    std::atomic<int> failures{0};
    std::atomic<int> error{0};
};

std::unique_ptr<platform::ModemLineWatch> makeWatch(std::function<int()> wait, WatchLog& log)
{
    return std::make_unique<platform::ModemLineWatch>(
        std::move(wait), [&log] { ++log.changes; },
        [&log](int e) {
            log.error = e;
            ++log.failures;
        });
}

bool waitFor(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

// Stops the watch; a stop that never returns ends the test program with a
// failure rather than leaving it hanging.
void stopOrDie(platform::ModemLineWatch& watch)
{
    auto stopped = std::async(std::launch::async, [&watch] { watch.stop(); });
    if (stopped.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        std::fprintf(stderr, "ModemLineWatch::stop() did not return: the blocked wait was not interrupted\n");
        std::_Exit(1);
    }
}

TEST(ModemLineWatch, ReportsEachWakeAndStopInterruptsAWaitBlockedInTheKernel)
{
    PipeWait pipe;
    WatchLog log;
    auto watch = makeWatch([&pipe] { return pipe(); }, log);
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(watch->start());
        pipe.send("ccc");
        EXPECT_TRUE(waitFor([&] { return log.changes == 3 * round; }));
        // Nothing more to read: the helper blocks in read() until stopped.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stopOrDie(*watch);
        EXPECT_FALSE(watch->running());
    }
    EXPECT_EQ(log.changes, 6);
    EXPECT_EQ(log.failures, 0);
}

TEST(ModemLineWatch, AWaitThatFailsOrDoesNotWaitEndsTheThreadWithOneReport)
{
    struct Case {
        const char* what;
        const char* send; // nullptr: the pipe ends
        bool atOnce;      // the wait returns a change at once, every time
        int error;
        int changes;
    };
    const Case cases[] = {
        {"the driver refuses the wait", "ce", false, EINVAL, 1},
        {"the device is gone", nullptr, false, EIO, 0},
        {"the wait returns at once", "", true, EBUSY, platform::ModemLineWatch::kMaxWakesPerSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PipeWait pipe;
        WatchLog log;
        auto watch = makeWatch(c.atOnce ? std::function<int()>([] { return 0; })
                                        : std::function<int()>([&pipe] { return pipe(); }),
                               log);
        ASSERT_TRUE(watch->start());
        if (c.send)
            pipe.send(c.send);
        else
            pipe.closeWriter();
        EXPECT_TRUE(waitFor([&] { return log.failures == 1; }));
        EXPECT_EQ(log.error, c.error);
        EXPECT_EQ(log.changes, c.changes);
        stopOrDie(*watch);
        EXPECT_EQ(log.failures, 1);
    }
}

} // namespace
