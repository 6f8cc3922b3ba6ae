// A simulated scanner on a thread of its own, so that it reads, records and
// answers while the program's thread sleeps or is busy, as a real scanner
// on the other end of the line does. Everything the test asks of it runs on
// that thread through run(), which waits for the answer.
//
//   sim::SimThread scanner;
//   scanner.run([&](ScannerSim& s) { s.startPty(7, comDir); });
//   ... the program sends ...
//   auto when = scanner.run([](ScannerSim& s) { return s.arrivalOf("?ver"); });
#pragma once
#include "sim/ScannerSim.h"

#include <QObject>
#include <QThread>
#include <optional>
#include <type_traits>
#include <utility>

namespace sim {

class SimThread {
public:
    SimThread();
    ~SimThread();
    SimThread(const SimThread&) = delete;
    SimThread& operator=(const SimThread&) = delete;

    // Runs f(simulator) on the simulator's thread and returns its result.
    template <typename F>
    auto run(F&& f)
    {
        using R = std::invoke_result_t<F, ScannerSim&>;
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(m_context, [&] { f(*m_sim); }, Qt::BlockingQueuedConnection);
        } else {
            std::optional<R> r;
            QMetaObject::invokeMethod(m_context, [&] { r.emplace(f(*m_sim)); }, Qt::BlockingQueuedConnection);
            return std::move(*r);
        }
    }

    // Queues f(simulator) on the simulator's thread and returns at once.
    template <typename F>
    void post(F&& f)
    {
        QMetaObject::invokeMethod(m_context, [this, f = std::forward<F>(f)]() mutable { f(*m_sim); },
                                  Qt::QueuedConnection);
    }

private:
    QThread m_thread;
    QObject* m_context = nullptr;
    ScannerSim* m_sim = nullptr;
};

} // namespace sim
