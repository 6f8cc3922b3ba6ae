#include "editor/frmSetting.h"

#include "terminal/frmTerm.h"

#include <QCloseEvent>
#include <QTimer>

static frmSetting* g_frmSetting = nullptr;

frmSetting* frmSetting::instance()
{
    if (!g_frmSetting) {
        g_frmSetting = new frmSetting();
        g_frmSetting->Form_Load();
    }
    return g_frmSetting;
}

bool frmSetting::isLoaded()
{
    return g_frmSetting != nullptr;
}

void frmSetting::Unload()
{
    if (!g_frmSetting)
        return;
    frmSetting* f = g_frmSetting;
    g_frmSetting = nullptr;
    f->hide();
    f->deleteLater();
}

frmSetting::frmSetting()
{
    setObjectName("frmSetting");
    tmrStartup = new QTimer(this);
    tmrStartup->setInterval(100);
    tmrStartup->setSingleShot(false);
    connect(tmrStartup, &QTimer::timeout, this, &frmSetting::tmrStartup_Timer);
}

frmSetting::~frmSetting()
{
    if (g_frmSetting == this)
        g_frmSetting = nullptr;
}

void frmSetting::Form_Load()
{
}

void frmSetting::tmrStartup_Timer()
{
    tmrStartup->stop();
    show();
}

void frmSetting::closeEvent(QCloseEvent* e)
{
    // Closing the editor ends the program through the terminal window's close request.
    e->ignore();
    frmTerm::postClose();
}
