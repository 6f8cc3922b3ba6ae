/*
 * Keeps a single splash window, filled and centred when first loaded and painted at once, because
 * start-up work holds up the event loop. frmTerm repaints it around the link opening, copies its
 * company mark and then unloads it.
 */
#include "terminal/frmSplash.h"

#include "app/basStartup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>

static frmSplash* g_splash = nullptr;

frmSplash* frmSplash::instance()
{
    return g_splash;
}

frmSplash* frmSplash::Load()
{
    if (!g_splash) {
        g_splash = new frmSplash();
        g_splash->Form_Load();
    }
    g_splash->show();
    g_splash->Repaint();
    return g_splash;
}

void frmSplash::Unload()
{
    if (!g_splash)
        return;
    g_splash->hide();
    g_splash->deleteLater();
    g_splash = nullptr;
}

frmSplash::frmSplash() : QFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("frmSplash");
    setFrameShape(QFrame::WinPanel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    labels.build(this);
    imgCompany = labels.imgCompany;
    // layout() is used unchecked, so labels.build must already have given the window a layout.
    layout()->setContentsMargins(18, 18, 18, 18);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void frmSplash::Form_Load()
{
    // Captions and message boxes use the program's file name until a link
    // open gives the title its own text.
    QGuiApplication::setApplicationDisplayName(basStartup::programName());
    labels.fill();
    adjustSize();
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void frmSplash::Repaint()
{
    repaint();
    // Lets pending window events through while keys and clicks stay queued, so no user input is
    // handled in mid-load.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
