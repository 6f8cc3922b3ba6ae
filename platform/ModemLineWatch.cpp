#include "platform/ModemLineWatch.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <pthread.h>
#include <sys/ioctl.h>

namespace platform {

namespace {

void ignoreSignal(int) {}

// The real-time signal that interrupts the helper's wait: installed once,
// without SA_RESTART so that the interrupted call returns EINTR. A signal that
// someone else already handles is left alone (-1: no signal to use).
int wakeSignal()
{
    static const int sig = [] {
        const int s = SIGRTMIN + 4;
        struct sigaction old {};
        if (s > SIGRTMAX || ::sigaction(s, nullptr, &old) != 0)
            return -1;
        if (old.sa_handler == ignoreSignal)
            return s;
        if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
            return -1;
        struct sigaction sa {};
        sa.sa_handler = ignoreSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;
        return ::sigaction(s, &sa, nullptr) == 0 ? s : -1;
    }();
    return sig;
}

} // namespace

ModemLineWatch::ModemLineWatch(Wait wait, std::function<void()> changed, std::function<void(int)> failed)
    : m_wait(std::move(wait)), m_changed(std::move(changed)), m_failed(std::move(failed))
{
}

ModemLineWatch::~ModemLineWatch()
{
    stop();
}

int ModemLineWatch::waitOnDevice(int fd)
{
    return ::ioctl(fd, TIOCMIWAIT, TIOCM_CTS | TIOCM_DSR | TIOCM_CD | TIOCM_RNG);
}

bool ModemLineWatch::start()
{
    if (running())
        return true;
    if (wakeSignal() < 0)
        return false;
    m_stop = false;
    m_done = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void ModemLineWatch::stop()
{
    if (!m_thread.joinable())
        return;
    m_stop = true;
    // A signal that lands just before the thread enters its wait is spent on
    // nothing: send it again until the thread has ended.
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_done) {
        ::pthread_kill(m_thread.native_handle(), wakeSignal());
        m_ended.wait_for(lock, std::chrono::milliseconds(2));
    }
    lock.unlock();
    m_thread.join();
}

void ModemLineWatch::run()
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point second = Clock::now();
    int wakes = 0;
    int failure = 0;
    while (!m_stop) {
        const int r = m_wait();
        const int err = errno;
        if (m_stop)
            break;
        if (r == 0) {
            const Clock::time_point now = Clock::now();
            if (now - second >= std::chrono::seconds(1)) {
                second = now;
                wakes = 0;
            }
            if (++wakes > kMaxWakesPerSecond) {
                failure = EBUSY;
                break;
            }
            m_changed();
            continue;
        }
        if (err == EINTR)
            continue;
        failure = err != 0 ? err : EIO;
        break;
    }
    if (failure != 0 && !m_stop)
        m_failed(failure);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done = true;
    m_ended.notify_all();
}

} // namespace platform
