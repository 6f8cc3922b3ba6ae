/*
 * Creates a set of labels inside a parent widget, lays them out and later fills them with texts
 * and pictures. build must run before fill, because fill uses the label pointers that build
 * stores. The parent widget owns the labels, so the pointers are good only as long as it lives.
 * fill reads the shared program state afresh and sets visibility both ways, so it can be called
 * again after that state changes.
 */
#include "terminal/AboutLabels.h"

#include "app/StringTable.h"
#include "app/basStartup.h"
#include "app/CommandFile.h"
#include "terminal/LogoPictures.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace basStartup;

namespace {

// Side of the square logo, used for both the fixed label size in build and the picture asked for
// in fill, which must agree.
constexpr int kLogoSize = 96;

QLabel* label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

QString aboutlabels::versionCaption()
{
    return QStringLiteral("Version ") + commandfile::programVersion();
}

void AboutLabels::build(QWidget* parent)
{
    for (int i = 0; i < 4; ++i) {
        imgLogo[size_t(i)] = label(parent, "imgLogo");
        // Replaces the common name given by the helper, so the four logos are told apart as
        // imgLogo0 to imgLogo3.
        imgLogo[size_t(i)]->setObjectName(QStringLiteral("imgLogo%1").arg(i));
        imgLogo[size_t(i)]->hide();
    }
    imgCompany = label(parent, "imgCompany");
    imgCompany->hide();
    lblProductName2 = label(parent, "lblProductName2");
    lblProductName = label(parent, "lblProductName");
    lblVersion = label(parent, "lblVersion");
    lblCompanyProduct = label(parent, "lblCompanyProduct");
    lblLicenseTo = label(parent, "lblLicenseTo");
    lblWarning = label(parent, "lblWarning");
    lblCopyright = label(parent, "lblCopyright");

    QFont big = lblProductName2->font();
    big.setBold(true);
    // Scales from the label's own font, so the heading follows the application font: 10 points
    // become 16.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    lblProductName2->setFont(big);
    lblLicenseTo->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblWarning->setWordWrap(true);
    lblWarning->setFrameShape(QFrame::StyledPanel);
    lblWarning->setMargin(6);
    lblWarning->setMinimumWidth(420);
    imgLogo[0]->setFixedSize(kLogoSize, kLogoSize);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    for (QLabel* l : {lblProductName2, lblProductName, lblVersion, lblCompanyProduct, lblLicenseTo})
        text->addWidget(l);
    // Takes up the spare height below the text lines, so they stay at the top, level with the
    // logo.
    text->addStretch(1);
    auto* head = new QHBoxLayout;
    head->setSpacing(16);
    head->addWidget(imgLogo[0], 0, Qt::AlignTop);
    head->addLayout(text, 1);

    // Constructing the layout with parent installs it there; a widget holds one layout, so build
    // is meant to run once per parent. Logos 1 to 3 and imgCompany are in no layout, so showing
    // them would also need a place for them.
    auto* box = new QVBoxLayout(parent);
    box->addLayout(head);
    box->addSpacing(8);
    box->addWidget(lblWarning);
    box->addWidget(lblCopyright);
}

void AboutLabels::fill()
{
    lblProductName2->setText(gProductName);
    // The program's file description takes this place only beside logo 2,
    // which is never shown.
    lblProductName->setText(QStringLiteral("for PRAX-4937, 4938"));
    lblVersion->setText(aboutlabels::versionCaption());
    lblCompanyProduct->setText(programCompanyName());
    lblCopyright->setText(programLegalCopyright());
    lblWarning->setText(stringtable::fncText(191));
    // Both branches set the visibility, so a second fill corrects what an earlier one left; a
    // hidden label takes no room in the layout.
    if (gDevelop == 2) {
        lblLicenseTo->setText(stringtable::fncText(1));
        lblLicenseTo->show();
    } else {
        lblLicenseTo->clear();
        lblLicenseTo->hide();
    }
    // The one-line labels keep their whole height when the notice wraps.
    for (QLabel* l : {lblProductName2, lblProductName, lblVersion, lblCompanyProduct, lblLicenseTo, lblCopyright})
        l->setMinimumHeight(l->sizeHint().height());
    imgLogo[0]->setPixmap(logopictures::scannerPicture(kLogoSize));
    imgLogo[0]->setToolTip(QStringLiteral("PRAX-4937"));
    imgLogo[0]->show();
    for (int i = 1; i < 4; ++i)
        imgLogo[size_t(i)]->hide();
    imgCompany->setPixmap(logopictures::companyPicture(QSize(120, 40)));
    imgCompany->hide();
}
