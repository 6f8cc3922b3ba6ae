// A serial port (RS-232C, or the USB virtual COM port) seen by an image
// transfer. What the transfer's own receiver holds and has not used counts as
// waiting too, and goes when the input is cleared.
#pragma once
#include "link/TransferWorker.h"

#include <functional>

namespace platform {
class SerialComm;
}

namespace transfer {

class KOVA_EXPORT SerialTransferLink : public TransferLink {
public:
    // The bytes the receiver holds, and how to drop them.
    struct Held {
        std::function<int()> count;
        std::function<void()> drop;
    };
    // transferring: where the port's received bytes go (the transfer: on, the terminal: off).
    SerialTransferLink(platform::SerialComm* port, Held held, std::function<void(bool)> transferring)
        : m_port(port), m_held(std::move(held)), m_transferring(std::move(transferring))
    {
    }
    bool isOpen() const override;
    bool write(const QByteArray& bytes) override;
    int outPending() const override;
    int bytesWaiting() const override;
    void clearInput() override;
    void setTransferring(bool on) override;
private:
    platform::SerialComm* m_port;
    Held m_held;
    std::function<void(bool)> m_transferring;
};

} // namespace transfer
