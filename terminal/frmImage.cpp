#include "terminal/frmImage.h"

static frmImage* g_image = nullptr;

frmImage* frmImage::instance()
{
    return g_image;
}

frmImage* frmImage::Load()
{
    if (!g_image)
        g_image = new frmImage();
    return g_image;
}

void frmImage::Unload()
{
    if (!g_image)
        return;
    g_image->hide();
    g_image->deleteLater();
    g_image = nullptr;
}

frmImage::frmImage() : QWidget(nullptr, Qt::Window)
{
    setObjectName("frmImage");
}
