// Helpers of the network search window tests: a caller that records what the
// search writes back, and a bounded wait for the search to end.
#pragma once
#include "wizards/NetworkSearch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPair>
#include <QThread>
#include <QTimer>
#include <QVector>
#include <functional>

namespace netsearchtest {

class FakeCaller : public AutoIPCaller {
public:
    void setSearchResult(const QString& address, const QString& port) override { written.append({address, port}); }
    QVector<QPair<QString, QString>> written;
};

// Runs the message loop until cond holds or limitMs passed; true when it held.
inline bool waitFor(const std::function<bool()>& cond, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (cond())
            return true;
        QThread::msleep(5);
    }
    return cond();
}

// The search that starts 250 ms after the window loads has run to its end.
inline bool waitSearchDone(frmAutoIP& w, int limitMs)
{
    return waitFor([&] { return !w.tmrFormLoad->isActive() && !w.searching(); }, limitMs);
}

} // namespace netsearchtest
