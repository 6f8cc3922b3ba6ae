// Loaded into a Qt program with LD_PRELOAD by startup_bench, never linked into
// the program: notes the CPU time when the application object is made and
// when the window named in KOVA_PROBE_WINDOW is first shown, writes both to
// the file KOVA_PROBE_OUT and ends the program there, before it goes on.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

double cpuMs(clockid_t clock)
{
    timespec t{};
    ::clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + t.tv_nsec / 1e6;
}

double g_processAtApp = 0;
double g_threadAtApp = 0;

class ShowProbe : public QObject {
public:
    ShowProbe(QString window, const char* out) : m_window(std::move(window)), m_out(out) {}

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show || !o->isWidgetType() || o->objectName() != m_window)
            return false;
        if (!static_cast<QWidget*>(o)->isWindow())
            return false;
        const double process = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const double thread = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        if (std::FILE* f = std::fopen(m_out, "w")) {
            // CPU time of the process to the show, of the process and of the
            // main thread from the application object to the show.
            std::fprintf(f, "%.3f %.3f %.3f\n", process, process - g_processAtApp, thread - g_threadAtApp);
            std::fclose(f);
        }
        ::_exit(0);
    }

private:
    QString m_window;
    const char* m_out;
};

void installProbe()
{
    const char* window = std::getenv("KOVA_PROBE_WINDOW");
    const char* out = std::getenv("KOVA_PROBE_OUT");
    if (!window || !out)
        return;
    g_processAtApp = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    g_threadAtApp = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    QCoreApplication::instance()->installEventFilter(new ShowProbe(QString::fromLocal8Bit(window), out));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
