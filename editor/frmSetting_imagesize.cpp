// The editor's transfer-size options of captured images, kept equal to the
// terminal's, and the bar that the terminal's single capture drives.
#include "editor/frmSetting.h"

#include "editor/FormColors.h"
#include "terminal/frmTerm.h"

#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

void frmSetting::subImageSizeControlsBuild()
{
    QGroupBox* frame = fraSettingsItem[9];
    static const char* const kCaptions[4] = {"1/1", "1/2", "1/4", "1/8"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(kCaptions[i]), frame);
        b->setObjectName(QStringLiteral("optSize%1").arg(i));
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setToolTip(QStringLiteral("Output Image Size"));
        setTwipsGeometry(b, 5340, 240 + i * 240, 960, 240);
        connect(b, &QPushButton::clicked, this, [this, i] { optSize_Click(i); });
        optSize[size_t(i)] = b;
    }
    optSize[2]->setChecked(true);
    formcolors::setBackColor(optSize[2], formcolors::kChosen);

    prgImgTime = new QProgressBar(frame);
    prgImgTime->setObjectName(QStringLiteral("prgImgTime"));
    setTwipsGeometry(prgImgTime, 120, 840, 4560, 180);
    prgImgTime->setTextVisible(false);
    prgImgTime->setRange(0, 50);
    prgImgTime->hide();
}

void frmSetting::optSize_Click(int i)
{
    if (i < 0 || i > 3)
        return;
    // The terminal's option with the same index; its rule mirrors back only
    // when the editor's option is not set yet.
    if (frmTerm* t = frmTerm::instance(); t && t->optSize[size_t(i)] && !t->optSize[size_t(i)]->isChecked()) {
        t->optSize[size_t(i)]->setChecked(true);
        t->subOptSize_Click(i);
    }
    for (int k = 0; k < 4; ++k)
        formcolors::setBackColor(optSize[size_t(k)], k == i ? formcolors::kChosen : formcolors::kButtonFace);
}
