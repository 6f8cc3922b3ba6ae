/*
 * Creates and deletes the simulator on its own thread, because a QObject belongs to the thread
 * that made it. Deletion is a blocking call that must come before quit, while that thread's event
 * loop can still run it; m_context goes last, after the thread has ended.
 */
#include "sim_thread.h"

namespace sim {

SimThread::SimThread()
{
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(m_context, [this] { m_sim = new ScannerSim; }, Qt::BlockingQueuedConnection);
}

SimThread::~SimThread()
{
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            delete m_sim;
            m_sim = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_context;
}

} // namespace sim
