// The illumination pictures of the camera page: the panel with the model's
// picture, the side lights' panel and the panel of the pattern's number, and
// how the model layout switches between the picture and the side lights.
#include "editor/CameraPage.h"

#include "editor/FormColors.h"
#include "editor/IllumPictures.h"
#include "editor/frmSetting.h"
#include "platform/Twips.h"
#include "platform/TwipsPlacer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr uint32_t kPanelDark = 0x404040;

QFrame* panel(QWidget* parent, int index, int l, int t, int w, int h)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QStringLiteral("picLIGHT%1").arg(index));
    platform::setTwipsGeometry(f, l, t, w, h);
    f->setAutoFillBackground(true);
    return f;
}

} // namespace

void CameraPage::buildLightPanels()
{
    QGroupBox* f0 = host.fra[0];
    // picLIGHT(0): the model's picture, right of the lighting controls.
    picLIGHT[0] = panel(f0, 0, 2580, 240, 540, 1140);
    imgLIGHT = new QLabel(picLIGHT[0]);
    imgLIGHT->setObjectName(QStringLiteral("imgLIGHT"));
    imgLIGHT->setAlignment(Qt::AlignCenter);
    imgLIGHT->setScaledContents(true);
    imgLIGHT->hide();
    // picLIGHT(1): the four side lights.
    picLIGHT[1] = panel(f0, 1, 120, 1110, 2000, 345);
    for (int i = 0; i < 4; ++i) {
        chkDDMLedSide[i]->setParent(picLIGHT[1]);
        platform::setTwipsGeometry(chkDDMLedSide[i], i * 500, 30, 450, 285);
        chkDDMLedSide[i]->setToolTip(QStringLiteral("LED %1").arg(i + 1));
    }
    // picLIGHT(2): the number of the illumination pattern.
    picLIGHT[2] = panel(f0, 2, 1560, 810, 400, 315);
    lblDDMLed->setParent(picLIGHT[2]);
    platform::setTwipsGeometry(lblDDMLed, 0, 0, 400, 315);
    lblDDMLed->setAlignment(Qt::AlignCenter);
    resetIlluminationPicture();
}

void CameraPage::resetIlluminationPicture()
{
    for (QCheckBox* side : chkDDMLedSide)
        side->show();
    picLIGHT[1]->show();
    imgLIGHT->hide();
    formcolors::setBackColor(picLIGHT[0], kPanelDark);
    cmdDDMLed->setIcon(QIcon());
}

void CameraPage::showIlluminationPicture(bool picture, int dpiX, int dpiY)
{
    if (!picture) {
        picLIGHT[1]->show();
        return;
    }
    formcolors::setButtonFace(picLIGHT[0]);
    // Image 7, stretched by the screen's pixels per inch, centred in its panel.
    const int w = illumpictures::kWidth * dpiX / 96;
    const int h = illumpictures::kHeight * dpiY / 96;
    imgLIGHT->setPixmap(illumpictures::image(7));
    imgLIGHT->setGeometry((picLIGHT[0]->width() - w) / 2, (picLIGHT[0]->height() - h) / 2, w, h);
    imgLIGHT->show();
    cmdDDMLed->setIcon(QIcon(illumpictures::image(6)));
    platform::setTwipsGeometry(cmdDDMLed, 1140, 810, 330, 315);
    chkDDMLed->show();
    picLIGHT[1]->hide();
    for (QCheckBox* side : chkDDMLedSide)
        side->hide();
}
