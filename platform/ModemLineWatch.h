// Waits for modem-line changes of a serial device on a helper thread, so that
// a port at rest wakes nobody: the thread sleeps in the driver (TIOCMIWAIT)
// until CTS, DSR, CD or RI changes, and reports each wake. What the change
// means is read by the owner on its own thread.
//
// stop() ends a wait that is blocked in the driver with a signal sent to the
// helper thread alone (a real-time signal whose handler does nothing and
// restarts no call), and returns once the thread has ended.
#pragma once
#include "platform/Export.h"
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class KOVA_EXPORT ModemLineWatch {
public:
    // Blocks until a change: 0, or -1 with errno set (EINTR when interrupted).
    using Wait = std::function<int()>;
    // Both run on the helper thread. changed: after each wake. failed: once,
    // when the wait fails for good (its errno), or with EBUSY when it wakes
    // far more often than lines can change (a driver that does not wait);
    // the thread has ended then.
    ModemLineWatch(Wait wait, std::function<void()> changed, std::function<void(int error)> failed);
    ~ModemLineWatch();
    ModemLineWatch(const ModemLineWatch&) = delete;
    ModemLineWatch& operator=(const ModemLineWatch&) = delete;

    // Starts the thread; false when the signal that ends a wait cannot be had.
    bool start();
    // Ends the thread, interrupting a blocked wait. Harmless when not running.
    void stop();
    bool running() const { return m_thread.joinable(); }

    // The wait on an open serial device's modem lines.
    static int waitOnDevice(int fd);
    // Wakes per second above which the wait is taken not to wait.
    static constexpr int kMaxWakesPerSecond = 200;

private:
    void run();

    Wait m_wait;
    std::function<void()> m_changed;
    std::function<void(int)> m_failed;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
};

} // namespace platform
