/*
 * Runs GUI tests on a private X server and drives the widgets through real X events, so input
 * takes the path a user's would. runTests starts XServer first, since it sets DISPLAY for both Qt
 * and the separate Xlib connection that Input opens; the prepare callback and then QApplication
 * follow. Input sends keys, clicks and window manager messages, while waitFor and settle keep Qt's
 * event loop turning so that the widgets receive them. Steps and whenModalOpens work from timers,
 * because a modal dialog blocks the code that opened it.
 */
#include "desktop/desktop_session.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace desktop {

XServer::~XServer() { stop(); }

// Forks Xvfb and learns its display number through a pipe. On success the environment points at
// the new display, so an Input or QApplication must be created after this call. On failure error()
// tells why and no child is left running.
bool XServer::start(QSize screen)
{
    int fds[2];
    if (pipe(fds) != 0) {
        m_error = QStringLiteral("pipe failed");
        return false;
    }
    // Width, height and a colour depth of 24 bits, for example "1600x1000x24".
    const QByteArray geometry = QByteArray::number(screen.width()) + 'x' + QByteArray::number(screen.height()) + "x24";
    const QByteArray fd = QByteArray::number(fds[1]);
    m_pid = fork();
    if (m_pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        // Silences the server's own output. The write end of the pipe stays open across exec, and
        // its number is passed with -displayfd.
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        // -noreset matters: without it the server would reset when its last client disconnects,
        // and root window properties set by announceSupport or setWorkArea, which close their
        // connection again, would be lost before Qt connects. XTEST is the extension Input sends
        // its events through.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", geometry.constData(),
               "-nolisten", "tcp", "-noreset", "+extension", "XTEST", static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // The parent must drop its copy of the write end, or read would never see end of file after
    // the child has died.
    close(fds[1]);
    if (m_pid < 0) {
        close(fds[0]);
        m_error = QStringLiteral("fork failed");
        return false;
    }
    // Xvfb writes the display number it took once it accepts connections.
    QByteArray number;
    pollfd p{fds[0], POLLIN, 0};
    QElapsedTimer t;
    t.start();
    // The number may arrive in pieces, so bytes are gathered up to the newline: "99\n" becomes
    // display ":99" below. The 200 ms poll lets the loop also look whether the child has exited.
    while (t.elapsed() < 15000) {
        const int r = poll(&p, 1, 200);
        if (r > 0) {
            char buf[32];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            number.append(buf, int(n));
            if (number.contains('\n'))
                break;
        }
        int st = 0;
        if (waitpid(m_pid, &st, WNOHANG) == m_pid) {
            // The child is reaped here, so its pid may be given to another process; -1 keeps
            // stop() from signalling it.
            m_pid = -1;
            break;
        }
    }
    close(fds[0]);
    number = number.trimmed();
    if (number.isEmpty()) {
        m_error = m_pid < 0 ? QStringLiteral("Xvfb could not be started (is the package xvfb installed?)")
                            : QStringLiteral("Xvfb gave no display number within 15 s");
        stop();
        return false;
    }
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    qputenv("DISPLAY", m_display.toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // No accessibility bridge or desktop theme from the host session.
    qunsetenv("QT_ACCESSIBILITY");
    // An authority file of the host session does not belong to this new server.
    qunsetenv("XAUTHORITY");
    return true;
}

// Asks the server to end, waits up to 50 x 20 ms = 1 s, then kills it. Either way the child is
// reaped, so no zombie stays. The m_pid > 0 test makes a second call harmless and matters for
// kill, where -1 would address every process the user may signal.
void XServer::stop()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            usleep(20000);
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

Input::Input()
{
    // A null name means the display in DISPLAY. If it cannot be opened, m_dpy stays null and the
    // methods do nothing or return empty results.
    m_dpy = XOpenDisplay(nullptr);
}

Input::~Input()
{
    if (m_dpy)
        XCloseDisplay(m_dpy);
}

// Sends one press or release by keysym name, such as "Escape". An unknown name, or a keysym with
// no key on the current layout, gives keycode 0 and nothing is sent.
void Input::keyEvent(const char* keysym, bool down)
{
    if (!m_dpy)
        return;
    const KeySym sym = XStringToKeysym(keysym);
    const KeyCode code = XKeysymToKeycode(m_dpy, sym);
    if (code == 0)
        return;
    // The last argument of the XTest calls is a delay in milliseconds; CurrentTime is 0, so events
    // go out at once. XSync then waits until the server has handled them, but Qt sees them only
    // when its event loop runs.
    XTestFakeKeyEvent(m_dpy, code, down ? True : False, CurrentTime);
    XSync(m_dpy, False);
}

void Input::keyDown(const char* keysym) { keyEvent(keysym, true); }
void Input::keyUp(const char* keysym) { keyEvent(keysym, false); }

// Modifiers go down in the given order and come up in reverse, as fingers would: Control, Shift,
// then the key, then Shift, Control.
void Input::key(const char* keysym, std::initializer_list<const char*> modifiers)
{
    for (const char* m : modifiers)
        keyEvent(m, true);
    keyEvent(keysym, true);
    keyEvent(keysym, false);
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
        keyEvent(*it, false);
}

void Input::type(const QString& text)
{
    if (!m_dpy)
        return;
    const KeyCode shift = XKeysymToKeycode(m_dpy, XK_Shift_L);
    for (const QChar ch : text) {
        // Latin-1 characters have keysyms equal to their character codes, so the code serves
        // directly. Characters without a key are skipped silently.
        const KeySym sym = ch.unicode() == ' ' ? XK_space : KeySym(ch.unicode());
        const KeyCode code = XKeysymToKeycode(m_dpy, sym);
        if (code == 0)
            continue;
        // Level 0 is what the key gives without Shift. For 'A' the key's level 0 is 'a', which
        // differs, so Shift is held; for 'a' it is not.
        const bool needShift = XkbKeycodeToKeysym(m_dpy, code, 0, 0) != sym;
        if (needShift)
            XTestFakeKeyEvent(m_dpy, shift, True, CurrentTime);
        XTestFakeKeyEvent(m_dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(m_dpy, code, False, CurrentTime);
        if (needShift)
            XTestFakeKeyEvent(m_dpy, shift, False, CurrentTime);
    }
    XSync(m_dpy, False);
}

void Input::moveTo(QPoint global)
{
    if (!m_dpy)
        return;
    // Screen -1 means the screen the pointer is on; the coordinates are global.
    XTestFakeMotionEvent(m_dpy, -1, global.x(), global.y(), CurrentTime);
    XSync(m_dpy, False);
}

void Input::buttonDown(int button)
{
    if (!m_dpy)
        return;
    XTestFakeButtonEvent(m_dpy, unsigned(button), True, CurrentTime);
    XSync(m_dpy, False);
}

void Input::buttonUp(int button)
{
    if (!m_dpy)
        return;
    XTestFakeButtonEvent(m_dpy, unsigned(button), False, CurrentTime);
    XSync(m_dpy, False);
}

void Input::click(QPoint global, int button)
{
    if (!m_dpy)
        return;
    XTestFakeMotionEvent(m_dpy, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(m_dpy, unsigned(button), True, CurrentTime);
    XTestFakeButtonEvent(m_dpy, unsigned(button), False, CurrentTime);
    XSync(m_dpy, False);
}

// Both clicks are sent with no delay between them, so they fall within the double click interval.
void Input::doubleClick(QPoint global, int button)
{
    if (!m_dpy)
        return;
    XTestFakeMotionEvent(m_dpy, -1, global.x(), global.y(), CurrentTime);
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(m_dpy, unsigned(button), True, CurrentTime);
        XTestFakeButtonEvent(m_dpy, unsigned(button), False, CurrentTime);
    }
    XSync(m_dpy, False);
}

// Plays the window manager's part when a user presses the close button: a WM_DELETE_WINDOW
// message, which Qt turns into a close event the window may still refuse. Calling close() directly
// would skip the X path.
void Input::sendCloseRequest(QWidget* window)
{
    if (!m_dpy || !window)
        return;
    const Window w = Window(window->window()->winId());
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(m_dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(m_dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_dpy, w, False, NoEventMask, &ev);
    XSync(m_dpy, False);
}

// Reads at most 64 values of a property of the top-level window. A missing property, or one not in
// 32-bit format, gives an empty list.
QVector<long> Input::property32(QWidget* window, const char* name)
{
    QVector<long> out;
    if (!m_dpy || !window)
        return out;
    const Window w = Window(window->window()->winId());
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_dpy, w, XInternAtom(m_dpy, name, False), 0, 64, False, AnyPropertyType, &type,
                           &format, &items, &after, &data) == Success && data) {
        if (format == 32) {
            // Xlib hands out format 32 data as an array of long, even where long has 64 bits, so
            // reading it as 32-bit integers would give wrong values.
            const long* l = reinterpret_cast<const long*>(data);
            for (unsigned long i = 0; i < items; ++i)
                out.push_back(l[i]);
        }
        XFree(data);
    }
    return out;
}

QString Input::propertyText(QWidget* window, const char* name)
{
    if (!m_dpy || !window)
        return QString();
    XSync(m_dpy, False);
    const Window w = Window(window->window()->winId());
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    QString out;
    // The length counts 4-byte units, so up to 16384 bytes of text are read.
    if (XGetWindowProperty(m_dpy, w, XInternAtom(m_dpy, name, False), 0, 4096, False, AnyPropertyType, &type,
                           &format, &items, &after, &data) == Success && data) {
        if (format == 8)
            out = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(items));
        XFree(data);
    }
    return out;
}

QPoint globalPos(const QWidget* w, QPoint local) { return w->mapToGlobal(local); }

QPoint centreOf(const QWidget* w) { return w->mapToGlobal(w->rect().center()); }

// A check box or option button may be much wider than its label, and a click in its middle could
// then miss the part that reacts. The indicator is the target instead; if the style gives no
// rectangle for it, a point 8 pixels from the left edge at half height is used.
QPoint clickPoint(const QWidget* w)
{
    const auto* check = qobject_cast<const QCheckBox*>(w);
    const auto* option = qobject_cast<const QRadioButton*>(w);
    if (!check && !option)
        return centreOf(w);
    QStyleOptionButton opt;
    opt.initFrom(w);
    const QRect box = w->style()->subElementRect(
        check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opt, w);
    return w->mapToGlobal(box.isEmpty() ? QPoint(8, w->height() / 2) : box.center());
}

// Runs the event loop until pred holds or ms have passed. pred is asked once more at the deadline,
// so a condition met during the last round still counts; it may be called many times and should
// have no side effects.
bool waitFor(const std::function<bool()>& pred, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() >= ms)
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Waits until the window is both exposed and active, since before that clicks and keys could go
// elsewhere. The return value tells whether that happened within the time.
bool bringUp(QWidget* window)
{
    if (!window)
        return false;
    window->show();
    window->raise();
    window->activateWindow();
    const bool ok = waitFor([&] {
        return window->windowHandle() && window->windowHandle()->isExposed() && window->isActiveWindow();
    });
    settle(50);
    return ok;
}

// The installed prompts are remembered before being replaced, and the destructor puts them back,
// so nested objects must end in reverse order.
RealPrompts::RealPrompts() : m_previous(platform::installed())
{
    platform::setPrompts(&m_real);
}

RealPrompts::~RealPrompts()
{
    platform::setPrompts(m_previous);
}

// Null as long as the active modal widget is no message box or is not yet drawn on screen, so it
// can be polled while a box opens.
QMessageBox* shownMessageBox()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed())
        return nullptr;
    return box;
}

// True means the click was sent, not that the button has already acted on it; the event loop must
// run first.
bool clickButton(Input& input, QAbstractButton* button)
{
    if (!button || !button->isVisible() || !button->window()->windowHandle()
        || !button->window()->windowHandle()->isExposed())
        return false;
    input.click(clickPoint(button));
    return true;
}

// Each tick, 30 ms apart, performs at most one step. A modal dialog's own event loop keeps the
// timer going, so a script can continue inside it.
Steps::Steps(int stepLimitMs) : m_limitMs(stepLimitMs)
{
    m_timer.setInterval(30);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
}

Steps::~Steps() = default;

void Steps::add(const QString& name, std::function<bool()> ready, std::function<void()> act)
{
    // The name also serves as the mark of failure in tick(), so it must not be empty.
    m_steps.push_back({name, std::move(ready), std::move(act)});
}

// Begins at the first step again and keeps the list, so the same script can be run twice.
void Steps::start()
{
    m_next = 0;
    m_failed.clear();
    m_stepStart = QDateTime::currentMSecsSinceEpoch();
    m_timer.start();
}

void Steps::tick()
{
    if (!m_failed.isEmpty()) {
        // A stopped script leaves no modal loop behind to hang the test
        // (done() ends the loop even where the dialog refuses Esc).
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->done(QDialog::Rejected);
        else
            m_timer.stop();
        return;
    }
    if (finished()) {
        m_timer.stop();
        return;
    }
    Step& s = m_steps[m_next];
    // A step without a ready condition acts at once. Otherwise the limit is counted per step, from
    // the moment the previous one was taken.
    if (s.ready && !s.ready()) {
        if (QDateTime::currentMSecsSinceEpoch() - m_stepStart > m_limitMs)
            m_failed = s.name; // the next ticks close what is left open
        return;
    }
    // The step counts as taken before it acts, so time spent in its action already counts against
    // the next step's limit.
    ++m_next;
    m_stepStart = QDateTime::currentMSecsSinceEpoch();
    if (s.act)
        s.act();
}

// Opens the menu and chooses the item by mouse. True means the menu closed after the click, not
// that the action's work is done.
bool clickMenuItem(Input& input, QMenuBar* bar, QMenu* menu, QAction* item, const QString& picture)
{
    if (!bar || !menu || !item)
        return false;
    const QRect title = bar->actionGeometry(menu->menuAction());
    if (title.isEmpty())
        return false;
    input.click(bar->mapToGlobal(title.center()));
    // The row's place on screen is only dependable once the popup is exposed.
    if (!waitFor([&] { return menu->isVisible() && menu->windowHandle() && menu->windowHandle()->isExposed(); }))
        return false;
    settle(50);
    if (!picture.isEmpty())
        screenshot(picture);
    const QRect row = menu->actionGeometry(item);
    if (row.isEmpty())
        return false;
    input.click(menu->mapToGlobal(row.center()));
    if (waitFor([&] { return !menu->isVisible(); }, 1000))
        return true;
    // The menu stayed open, so the click chose nothing. It is closed by Escape, or by force,
    // because an open popup would swallow the next test's input.
    input.key("Escape");
    waitFor([&] { return !menu->isVisible(); }, 1000);
    if (menu->isVisible())
        menu->hide();
    return false;
}

// Call this before the code that opens the dialog, as that call blocks; the timer then fires
// inside the dialog's loop. The shared flag turns true just before steps run and stays false if no
// modal window appears within ms.
std::shared_ptr<bool> whenModalOpens(const std::function<void(QWidget* modal)>& steps, int ms)
{
    auto ran = std::make_shared<bool>(false);
    auto* poll = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, steps, ran, started, ms] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && modal->windowHandle() && modal->windowHandle()->isExposed()) {
            // Stopped before settle, which runs the event loop, so that steps cannot be started
            // twice.
            poll->stop();
            poll->deleteLater();
            settle(50);
            *ran = true;
            steps(modal);
            return;
        }
        if (started->elapsed() > ms) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
    return ran;
}

// Grabs the whole screen, including popups and other windows. With a name it is also saved as PNG,
// in the folder from the environment variable or else the one built in; an empty name only returns
// the image.
QImage screenshot(const QString& name)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QImage image = screen->grabWindow(0).toImage();
    if (!name.isEmpty()) {
        QString dir = qEnvironmentVariable("KOVA_DESKTOP_PICTURES");
        if (dir.isEmpty())
            dir = QStringLiteral(KOVA_DESKTOP_PICTURES_DIR);
        QDir().mkpath(dir);
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    return image;
}

// Imitates a window manager's frame: announces the border widths, then moves the window by the
// left and top ones. With a left border of 4 and a top of 24, a window at (100, 100) goes to (104,
// 124). The current position is the starting point, so another call shifts it further.
void Input::frameWindow(QWidget* window, const QMargins& frame)
{
    if (!m_dpy || !window)
        return;
    const Window w = Window(window->window()->winId());
    // Left, right, top, bottom.
    const long extents[4] = {frame.left(), frame.right(), frame.top(), frame.bottom()};
    XChangeProperty(m_dpy, w, XInternAtom(m_dpy, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(extents), 4);
    XSync(m_dpy, False);
    const QRect g = window->window()->geometry();
    XMoveWindow(m_dpy, w, g.x() + frame.left(), g.y() + frame.top());
    XSync(m_dpy, False);
}

namespace {

// Adds names to the root window's list of supported window manager features. The list is read
// first and written back whole, so earlier entries stay and a name already present is not added
// twice.
bool announce(Display* dpy, std::initializer_list<const char*> names)
{
    const Window root = DefaultRootWindow(dpy);
    const Atom supported = XInternAtom(dpy, "_NET_SUPPORTED", False);
    std::vector<long> atoms;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, root, supported, 0, 1024, False, XA_ATOM, &type, &format, &items, &after, &data)
            == Success
        && data) {
        const long* l = reinterpret_cast<const long*>(data);
        atoms.assign(l, l + items);
        XFree(data);
    }
    for (const char* name : names) {
        const long atom = long(XInternAtom(dpy, name, False));
        if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
            atoms.push_back(atom);
    }
    XChangeProperty(dpy, root, supported, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
    XSync(dpy, False);
    return true;
}

} // namespace

bool announceSupport(std::initializer_list<const char*> names)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    const bool ok = announce(dpy, names);
    XCloseDisplay(dpy);
    return ok;
}

// Sets the part of the screen free of panels, as a window manager would, and lists the property as
// supported too. It stays on the root window after this connection closes.
bool setWorkArea(const QRect& area)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    const Window root = DefaultRootWindow(dpy);
    const Atom workArea = XInternAtom(dpy, "_NET_WORKAREA", False);
    announce(dpy, {"_NET_WORKAREA"});
    const long geometry[4] = {area.x(), area.y(), area.width(), area.height()};
    XChangeProperty(dpy, root, workArea, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(geometry), 4);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return true;
}

int runTests(int argc, char** argv, QSize screen, const std::function<bool()>& prepare)
{
    XServer xserver;
    if (!xserver.start(screen)) {
        std::fprintf(stderr, "desktop test: %s\n", qPrintable(xserver.error()));
        return 1;
    }
    // Runs with the server up but before QApplication exists, so properties it puts on the root
    // window are already there when Qt connects.
    if (prepare && !prepare()) {
        std::fprintf(stderr, "desktop test: the desktop could not be prepared\n");
        return 1;
    }
    qInstallMessageHandler(kovatest::failOnMetaObjectFaults);
    int rc;
    {
        // This inner block ends the application, and with it Qt's connection, before xserver's
        // destructor stops the display.
        QApplication app(argc, argv);
        app.setQuitOnLastWindowClosed(false);
        platform::ScriptedPrompts noModalDialogs;
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    return rc;
}

} // namespace desktop
