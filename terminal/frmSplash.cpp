#include "terminal/frmSplash.h"

#include "app/basStartup.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

static frmSplash* g_splash = nullptr;

frmSplash* frmSplash::instance()
{
    return g_splash;
}

frmSplash* frmSplash::Load()
{
    if (!g_splash)
        g_splash = new frmSplash();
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

frmSplash::frmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("frmSplash");
    auto* lay = new QVBoxLayout(this);
    imgCompany = new QLabel(this);
    lay->addWidget(imgCompany);
    auto* name = new QLabel(basStartup::gProductName, this);
    name->setAlignment(Qt::AlignCenter);
    lay->addWidget(name);
    resize(360, 200);
}

void frmSplash::Repaint()
{
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
