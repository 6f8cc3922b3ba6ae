/*
 * Puts the different kinds of scanner link behind one interface and forwards open, close, send and
 * capture to the terminal window and its port or socket components. Outgoing bytes pass send,
 * which asks isOpen before it calls the kind's write. Incoming bytes pass deliver, which routes
 * them by the transfer flag and the rest of an abandoned transfer. Links holds the objects, and
 * slotOf decides which one serves a kind.
 */
#include "terminal/ActiveLink.h"

#include "app/basStartup.h"
#include "link/TransferWorker.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "terminal/frmTerm.h"

namespace activelink {

void ActiveLink::deliver(const QByteArray& bytes)
{
    // A running transfer comes first and gets the bytes unfiltered; a rest stored meanwhile stays
    // untouched until the flag goes off.
    if (m_transferring) {
        m_w.onTransferData(m_channel, bytes);
        return;
    }
    if (!m_rest) {
        m_w.onChannelData(m_channel, bytes);
        return;
    }
    // One block can hold the end of the old transfer and the start of new data; feed gives back
    // only what is to be passed on.
    const QByteArray text = m_rest->feed(bytes, platform::timeGetTime());
    // Cleared before the bytes are handed on, so a rest that the receiving code stores during
    // onChannelData is not wiped afterwards.
    if (m_rest->ended())
        m_rest.reset();
    if (!text.isEmpty())
        m_w.onChannelData(m_channel, text);
}

void ActiveLink::dropTransferRest(const tcpimage::TransferRest& rest)
{
    // A rest that has already ended has nothing left to drop, so the filter is removed; otherwise
    // a copy is kept, and the caller's object may go.
    if (rest.ended())
        m_rest.reset();
    else
        m_rest = rest;
}

int ActiveLink::receiveImage(int, int)
{
    return 1;
}

void ActiveLink::receiveMulti(int, int)
{
    platform::doEvents();
}

namespace {

using basStartup::gAbort;
using platform::Winsock;

// Also the base of OtherLink and TcpServerLink, so a change to isOpen, serialPort or write here
// reaches those kinds too.
class Rs232cLink : public ActiveLink {
public:
    explicit Rs232cLink(frmTerm& w) : ActiveLink(w, linkkind::RS232C) {}
    void open() override { m_w.fncRS232_Open(); }
    void close() override { m_w.fncRS232_Close(); }
    // The null test makes a missing port count as closed, and so send never reaches write, which
    // uses the pointer unchecked.
    bool isOpen() const override { return port() && port()->PortOpen(); }
    platform::SerialComm* serialPort() const override { return port(); }
    int receiveImage(int viewer, int sizeOption) override { return m_w.fncReceiveImageRS232(viewer, sizeOption); }
    void cancelCapture() override
    {
        // Set before the output and the event pass, so code that runs inside doEvents already sees
        // the abort; it is set even when the port is closed.
        gAbort = -1;
        if (port()->PortOpen()) {
            port()->Output(transfer::fiveCan());
            platform::doEvents();
        }
    }

protected:
    bool write(const QByteArray& bytes) override { return port()->Output(bytes); }
    platform::SerialComm* port() const { return m_w.ui().comRS232C; }
};

// A kind number the program does not know: the RS-232C port's open, close
// and send, nothing else.
class OtherLink : public Rs232cLink {
public:
    using Rs232cLink::Rs232cLink;
    bool takesSingleBytes() const override { return false; }
    // The qualified call skips the RS-232C capture inherited from Rs232cLink and returns the
    // base's 1.
    int receiveImage(int viewer, int sizeOption) override { return ActiveLink::receiveImage(viewer, sizeOption); }
    void cancelCapture() override {}
};

class UsbLink : public ActiveLink {
public:
    explicit UsbLink(frmTerm& w) : ActiveLink(w, linkkind::USB) {}
    void open() override { m_w.fncUSB_Open(); }
    void close() override { m_w.fncUSB_Close(); }
    bool isOpen() const override { return port() && port()->PortOpen(); }
    platform::SerialComm* serialPort() const override { return port(); }
    int receiveImage(int viewer, int sizeOption) override { return m_w.fncReceiveImageUSB(viewer, sizeOption); }
    void cancelCapture() override
    {
        // Unlike the RS-232C and TCP kinds, an open port gets only the CAN bytes and gAbort is
        // left alone; the flag is set only when nothing can be sent.
        if (port()->PortOpen())
            port()->Output(transfer::fiveCan());
        else
            gAbort = -1;
    }
    void receiveMulti(int okng, int sizeOption) override { m_w.subReceiveMultiOn(linkkind::USB, okng, sizeOption); }

protected:
    bool write(const QByteArray& bytes) override { return port()->Output(bytes); }

private:
    platform::SerialComm* port() const { return m_w.ui().comUSB; }
};

class TcpClientLink : public ActiveLink {
public:
    explicit TcpClientLink(frmTerm& w) : ActiveLink(w, linkkind::TCPClient) {}
    void open() override { m_w.fncTCPC_Open(); }
    void close() override { m_w.fncTCPC_Close(); }
    // Only an established connection counts: while the socket is still connecting or already
    // closing, send returns false and writes nothing.
    bool isOpen() const override { return socket() && socket()->State() == Winsock::sckConnected; }
    platform::SerialComm* serialPort() const override { return nullptr; }
    int receiveImage(int viewer, int sizeOption) override { return m_w.fncReceiveImageTCP(viewer, sizeOption); }
    void cancelCapture() override
    {
        gAbort = -1;
        if (socket()->State() == Winsock::sckConnected)
            socket()->SendData(transfer::fiveCan());
    }
    void receiveMulti(int okng, int sizeOption) override { m_w.subReceiveMultiOn(linkkind::TCPClient, okng, sizeOption); }

protected:
    bool write(const QByteArray& bytes) override
    {
        socket()->SendData(bytes);
        // SendData returns no result, so true means the bytes were handed to the socket, not that
        // they arrived; failures are reported by the socket's Error event.
        return true;
    }

private:
    Winsock* socket() const { return m_w.ui().wsTCP; }
};

class UdpLink : public ActiveLink {
public:
    explicit UdpLink(frmTerm& w) : ActiveLink(w, linkkind::UDP) {}
    void open() override { m_w.fncUDP_Open(); }
    void close() override { m_w.fncUDP_Close(); }
    // UDP has no connection to wait for, so the test is for sckOpen instead of sckConnected.
    bool isOpen() const override { return socket() && socket()->State() == Winsock::sckOpen; }
    platform::SerialComm* serialPort() const override { return nullptr; }

protected:
    bool write(const QByteArray& bytes) override
    {
        // A datagram that arrived may have changed the remote host.
        socket()->RemoteHost = m_w.m_szUdpHost;
        socket()->SendData(bytes);
        return true;
    }

private:
    Winsock* socket() const { return m_w.ui().wsUDP; }
};

// The barcode and image servers. Its clients' connections have send and
// receive paths of their own; what is sent on "the link" goes to the
// RS-232C port, which is closed while the servers run.
class TcpServerLink : public Rs232cLink {
public:
    using Rs232cLink::Rs232cLink;
    // Only open and close concern the servers; the inherited isOpen and serialPort still speak of
    // the RS-232C port, so isOpen does not tell whether the servers run.
    void open() override { m_w.fncTCPS_Open(); }
    void close() override { m_w.fncTCPS_Close(); }
    bool takesSingleBytes() const override { return false; }
    int receiveImage(int viewer, int sizeOption) override { return ActiveLink::receiveImage(viewer, sizeOption); }
    void cancelCapture() override {}
};

// The numbers are positions in the list the Links constructor builds, so both must change
// together: UDP gives 3, the fourth entry, UdpLink. Any unlisted kind gives 5, the OtherLink,
// which keeps the index within the array.
size_t slotOf(linkkind::LinkKind kind)
{
    switch (kind) {
    case linkkind::RS232C: return 0;
    case linkkind::USB: return 1;
    case linkkind::TCPClient: return 2;
    case linkkind::UDP: return 3;
    case linkkind::TCPServer: return 4;
    default: return 5;
    }
}

} // namespace

// The link constructors only store the reference to w and do not touch its components, but w must
// outlive every later call on a link.
Links::Links(frmTerm& w)
    : m_links{std::make_unique<Rs232cLink>(w), std::make_unique<UsbLink>(w), std::make_unique<TcpClientLink>(w),
              std::make_unique<UdpLink>(w),    std::make_unique<TcpServerLink>(w), std::make_unique<OtherLink>(w)}
{
}

Links::~Links() = default;

// The same kind gives the same object each time, so its transfer state survives a change to
// another kind and back.
ActiveLink& Links::of(linkkind::LinkKind kind)
{
    return *m_links[slotOf(kind)];
}

const ActiveLink& Links::of(linkkind::LinkKind kind) const
{
    return *m_links[slotOf(kind)];
}

} // namespace activelink
