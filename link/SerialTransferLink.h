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

class SerialTransferLink : public TransferLink {
public:
    // The bytes the receiver holds, and how to drop them.
    struct Held {
        std::function<int()> count;
        std::function<void()> drop;
    };
    SerialTransferLink(platform::SerialComm* port, Held held) : m_port(port), m_held(std::move(held)) {}
    bool isOpen() const override;
    bool write(const QByteArray& bytes) override;
    int outPending() const override;
    int bytesWaiting() const override;
    void clearInput() override;
    void setTag(const QString& tag) override;
private:
    platform::SerialComm* m_port;
    Held m_held;
};

} // namespace transfer
