// The link to the scanner as one object: one class per link kind, each with
// its open, close and send, and the state that says where its received bytes
// go (the receive views, or the image transfer that runs on it). The terminal
// owns one of each (Links) and the selected kind's is the active link.
#pragma once
#include "link/TcpImagePacket.h"
#include "platform/Export.h"
#include "platform/LinkKind.h"

#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <memory>
#include <optional>

class frmTerm;

namespace platform {
class SerialComm;
} // namespace platform

namespace activelink {

class KOVA_EXPORT ActiveLink {
public:
    virtual ~ActiveLink() = default;

    // Opens and closes the link; each ends with the indicator update.
    virtual void open() = 0;
    virtual void close() = 0;
    // The link can carry bytes now.
    virtual bool isOpen() const = 0;
    // Writes bytes on the link when it is open (an empty write too). False
    // when it is not open or its port refused them.
    bool send(const QByteArray& bytes) { return isOpen() && write(bytes); }
    // Single control bytes and the character table's keys go out on this
    // kind; the others send them nowhere.
    virtual bool takesSingleBytes() const { return true; }
    // The serial port under the link; nullptr for a socket link.
    virtual platform::SerialComm* serialPort() const = 0;

    // The image capture of this kind into viewer: 0 when an image came, 1
    // on a kind that captures nothing, otherwise why it failed.
    virtual int receiveImage(int viewer, int sizeOption);
    // Cancel pressed while a capture runs on the link (not near its end).
    virtual void cancelCapture() {}
    // The continuous capture of this kind; the others pass the message loop once.
    virtual void receiveMulti(int okng, int sizeOption);

    // Where received bytes go: the receive views, or (while an image
    // transfer runs on this link) the transfer. A transfer that starts
    // forgets the rest of one given up before.
    void setTransferring(bool on)
    {
        m_transferring = on;
        if (on)
            m_rest.reset();
    }
    bool transferring() const { return m_transferring; }
    // The rest of an image transfer given up part way while the scanner goes
    // on sending it: dropped as it comes, up to the transfer's end; what
    // follows goes to the receive views. Forgotten when the link opens or closes.
    void dropTransferRest(const tcpimage::TransferRest& rest);
    void forgetTransferRest() { m_rest.reset(); }
    // Bytes the link's component received, handed on by that state.
    void deliver(const QByteArray& bytes);

protected:
    ActiveLink(frmTerm& w, linkkind::LinkKind channel) : m_w(w), m_channel(channel) {}
    virtual bool write(const QByteArray& bytes) = 0;
    frmTerm& m_w;

private:
    const linkkind::LinkKind m_channel; // the kind whose component it reads
    bool m_transferring = false;
    std::optional<tcpimage::TransferRest> m_rest;
};

// One link object per kind, and one for a kind number the program does not
// know (from a settings file), which behaves as the RS-232C port where the
// program's code always did and sends no single bytes.
class KOVA_EXPORT Links {
public:
    explicit Links(frmTerm& w);
    ~Links();
    ActiveLink& of(linkkind::LinkKind kind);
    const ActiveLink& of(linkkind::LinkKind kind) const;

private:
    std::array<std::unique_ptr<ActiveLink>, 6> m_links;
};

} // namespace activelink
