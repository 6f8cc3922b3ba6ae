// Real desktop for tests: an Xvfb server the test starts itself, real input
// through the XTest extension (the events reach the program as the X server
// sends them: key codes, text 7Fh for Delete, quick press/release pairs,
// server-made double clicks), and pictures grabbed from the server.
//
// A desktop test program starts the server before its QApplication exists
// (KOVA_DESKTOP_GTEST_MAIN does), so the program's windows open on it through
// Qt's xcb platform.
#pragma once
#include "support/qt_gtest_main.h"
#include "platform/Prompts.h"

#include <QApplication>
#include <QImage>
#include <QVector>
#include <QPoint>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sys/types.h>

class QAbstractButton;
class QMessageBox;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace desktop {

// One Xvfb server on a display it chose itself (-displayfd), ended with the
// object. start() sets DISPLAY and QT_QPA_PLATFORM=xcb for this process.
class XServer {
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool start(QSize screen = QSize(1280, 720));
    void stop();
    QString display() const { return m_display; }
    QString error() const { return m_error; }

private:
    pid_t m_pid = -1;
    QString m_display;
    QString m_error;
};

// Real input through XTest on a connection of its own. Every call flushes
// and syncs its events to the server, so they are queued for the program
// before the call returns; the program sees them when its event loop runs.
class Input {
public:
    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    bool isOpen() const { return m_dpy != nullptr; }

    // Keys by X key symbol name ("Delete", "Home", "Return", "F1", "a") with
    // modifiers held around them ("Control_L", "Shift_L", "Alt_L").
    void key(const char* keysym, std::initializer_list<const char*> modifiers = {});
    void keyDown(const char* keysym);
    void keyUp(const char* keysym);
    // Printable ASCII text, one key a character (Shift where the keymap wants it).
    void type(const QString& text);

    // Pointer, in screen coordinates.
    void moveTo(QPoint global);
    void buttonDown(int button = 1);
    void buttonUp(int button = 1);
    // Press and release back to back: both are queued before the program
    // handles the press, as a quick real click often is.
    void click(QPoint global, int button = 1);
    void doubleClick(QPoint global, int button = 1);

    // The close request a window manager sends (WM_DELETE_WINDOW).
    void sendCloseRequest(QWidget* window);
    // A window property as the server holds it (32-bit items), empty when absent.
    QVector<long> property32(QWidget* window, const char* name);
    // A text property (8-bit items, UTF-8) as the server holds it, such as
    // the title a window manager shows (_NET_WM_NAME); empty when absent.
    QString propertyText(QWidget* window, const char* name);
    // What a window manager does when it frames a window: the frame's
    // extents on the window (_NET_FRAME_EXTENTS) and the window moved by the
    // frame's left and top. The program must have been told that the window
    // manager announces frame extents (announceSupport).
    void frameWindow(QWidget* window, const QMargins& frame);

private:
    void keyEvent(const char* keysym, bool down);
    struct _XDisplay* m_dpy = nullptr;
};

// The centre of a widget in screen coordinates.
QPoint centreOf(const QWidget* w);
// Where a user clicks a control, in screen coordinates: the box or circle of
// a check box or option (a click beside its caption misses it), else the centre.
QPoint clickPoint(const QWidget* w);
QPoint globalPos(const QWidget* w, QPoint local);

// Runs the event loop until pred() holds or ms have passed; returns pred().
bool waitFor(const std::function<bool()>& pred, int ms = 5000);
// Runs the event loop for ms.
void settle(int ms = 100);
// Shows, raises and focuses a top-level window and waits until it is exposed
// and active.
bool bringUp(QWidget* window);

// Opens a menu of a menu bar with a real click on its title and clicks one of
// its items. True when the menu opened and closed on the item's click (a
// disabled item leaves it open: then Escape closes it and the result is false).
// The item's action runs inside this call; a modal window it opens runs its
// loop here too (see whenModalOpens). With a picture name, the screen is
// saved while the menu is open.
bool clickMenuItem(Input& input, QMenuBar* bar, QMenu* menu, QAction* item, const QString& picture = QString());

// Arms a poll that runs steps once, from inside the modal loop of the next
// modal window to show (exposed on the server), within ms. The steps may send
// input and wait. The returned flag turns true when the steps ran.
std::shared_ptr<bool> whenModalOpens(const std::function<void(QWidget* modal)>& steps, int ms = 5000);

// The whole screen as the X server shows it; saved when a name is given
// (into $KOVA_DESKTOP_PICTURES, else <build>/desktop-pictures/).
QImage screenshot(const QString& name = QString());

// The program's own message boxes and dialogs for the life of the object, in
// place of the scripted answers the desktop main installs.
class RealPrompts {
public:
    RealPrompts();
    ~RealPrompts();
    RealPrompts(const RealPrompts&) = delete;
    RealPrompts& operator=(const RealPrompts&) = delete;

private:
    platform::QtPrompts m_real;
    platform::Prompts* m_previous = nullptr;
};

// The message box the program shows now (modal and on the screen), or nullptr.
QMessageBox* shownMessageBox();
// A real click on a button; false when it is not on the screen.
bool clickButton(Input& input, QAbstractButton* button);

// A script for what happens while the program runs a modal loop of its own (a
// wizard, a message box) or a long call: the test's code waits until that
// call returns, so a timer runs the steps in order, each once its condition
// holds. A step whose condition does not hold within the time limit stops the
// script (and rejects the modal dialogs left open); failed() names it.
class Steps {
public:
    explicit Steps(int stepLimitMs = 10000);
    ~Steps();
    Steps(const Steps&) = delete;
    Steps& operator=(const Steps&) = delete;

    void add(const QString& name, std::function<bool()> ready, std::function<void()> act);
    void start();
    bool done() const { return m_next >= m_steps.size() && m_failed.isEmpty(); }
    bool finished() const { return m_next >= m_steps.size() || !m_failed.isEmpty(); }
    QString failed() const { return m_failed; }

private:
    void tick();
    struct Step {
        QString name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    QVector<Step> m_steps;
    qsizetype m_next = 0;
    QString m_failed;
    int m_limitMs;
    qint64 m_stepStart = 0;
    QTimer m_timer;
};

// The area a desktop leaves for windows (the screen less its panels), as a
// window manager announces it on the root window (_NET_WORKAREA, listed in
// _NET_SUPPORTED). Set it before the application starts, so the program
// sees it from its first window on.
bool setWorkArea(const QRect& area);
// Lists window manager features (as "_NET_FRAME_EXTENTS") in _NET_SUPPORTED
// on the root window, beside those listed already.
bool announceSupport(std::initializer_list<const char*> names);

// main() for a desktop test program on a screen of its own size: starts
// Xvfb at that size, runs prepare() (for example setWorkArea), then the
// application with scripted prompts and the tests.
int runTests(int argc, char** argv, QSize screen, const std::function<bool()>& prepare = {});

} // namespace desktop

// main() for desktop GoogleTest programs: starts Xvfb, then the application on
// it, with scripted prompts so no modal box blocks the run. (A program that
// needs another screen size or a work area calls desktop::runTests.)
#define KOVA_DESKTOP_GTEST_MAIN()                                            \
    int main(int argc, char** argv)                                          \
    {                                                                        \
        desktop::XServer xserver;                                            \
        if (!xserver.start()) {                                              \
            std::fprintf(stderr, "desktop test: %s\n", qPrintable(xserver.error())); \
            return 1;                                                        \
        }                                                                    \
        qInstallMessageHandler(kovatest::failOnMetaObjectFaults);            \
        int rc;                                                              \
        {                                                                    \
            QApplication app(argc, argv);                                    \
            app.setQuitOnLastWindowClosed(false);                            \
            platform::ScriptedPrompts noModalDialogs;                        \
            ::testing::InitGoogleTest(&argc, argv);                          \
            rc = RUN_ALL_TESTS();                                            \
        }                                                                    \
        return rc;                                                           \
    }

// The same on a screen of the given size in pixels.
#define KOVA_DESKTOP_GTEST_MAIN_SIZED(screenWidth, screenHeight)            \
    int main(int argc, char** argv)                                          \
    {                                                                        \
        desktop::XServer xserver;                                            \
        if (!xserver.start(QSize(screenWidth, screenHeight))) {              \
            std::fprintf(stderr, "desktop test: %s\n", qPrintable(xserver.error())); \
            return 1;                                                        \
        }                                                                    \
        qInstallMessageHandler(kovatest::failOnMetaObjectFaults);            \
        int rc;                                                              \
        {                                                                    \
            QApplication app(argc, argv);                                    \
            app.setQuitOnLastWindowClosed(false);                            \
            platform::ScriptedPrompts noModalDialogs;                        \
            ::testing::InitGoogleTest(&argc, argv);                          \
            rc = RUN_ALL_TESTS();                                            \
        }                                                                    \
        return rc;                                                           \
    }
