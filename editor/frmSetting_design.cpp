// The form design of the editor: where every frame and control stands (twips,
// as the form was drawn), the labels beside the controls, and which frame
// holds what. It runs once the pages have built their controls; positions
// that the model layout or a page's rules set later (the prefix boxes, the
// camera tables, the field-of-view sliders) start from the places given here.
//
// The panel (15225 x 10710):
//   mstSettings (tabs)                                  | picComm
//                                                       | library (14),
//                                                       | picture (picImage);
//                                                       | overlays 29, 18
//   read (10), acquire (9), write (11), keep (20)       | camera tables (12),
//                                                       | overlay picINFO(0)
// The advanced reading frame (18) lies over the decoder page's right part and
// the right column; the advanced communication frame (29) over the right column.
#include "editor/frmSetting.h"

#include "editor/CameraPage.h"
#include "editor/PairedNumberField.h"
#include "editor/PrefixSuffixPage.h"
#include "editor/ReadingOptionsPage.h"
#include "editor/SymbologyPages.h"
#include "editor/VbScrollBar.h"
#include "editor/WholeWordWrap.h"
#include "platform/Controls.h"
#include "platform/Twips.h"
#include "platform/TwipsPlacer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>

using platform::moveInto;

namespace {

constexpr int kRow = 315;  // height of a one-line control
constexpr int kRow2 = 480; // a two-line label

void place(QWidget* w, int l, int t, int wd, int h)
{
    if (w)
        platform::setTwipsGeometry(w, l, t, wd, h);
}

// The width (pixels) at which a list box shows `text` whole: its text field
// as wide as the text takes in the box's font, with the frame and button the
// style draws around the field.
int listWidthFor(const QComboBox* box, const QString& text)
{
    const QFontMetrics fm(box->font());
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    opt.rect = QRect(0, 0, 400, fm.height() + 8);
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
    return fm.boundingRect(QRect(0, 0, 100000, 1000), Qt::AlignLeft, text).width() + opt.rect.width() - field.width();
}


// A label shows while its control shows: the pages hide and show controls
// by model and mode, and their labels go with them.
class LabelFollowsBuddy : public QObject {
public:
    LabelFollowsBuddy(QLabel* label, QWidget* buddy) : QObject(label), m_label(label)
    {
        buddy->installEventFilter(this);
        label->setVisible(!buddy->isHidden());
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)
            m_label->setVisible(!static_cast<QWidget*>(watched)->isHidden());
        return false;
    }

private:
    QLabel* m_label;
};

// The advanced frames open over the decoder page's right part and the right
// column. Each starts on the line where the tab pane starts (under the tabs,
// over the pane's top border), so no strip of that border is left showing
// above it; the place follows the tab bar's height each time a frame shows.
class OpensBelowTheTabs : public QObject {
public:
    OpensBelowTheTabs(QTabWidget* tabs, QWidget* frame) : QObject(frame), m_tabs(tabs)
    {
        frame->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            place(static_cast<QWidget*>(watched));
        return false;
    }
    void place(QWidget* frame) const
    {
        const QTabBar* bar = m_tabs->tabBar();
        const int barBottom = bar->testAttribute(Qt::WA_WState_Visible) ? bar->geometry().bottom() + 1
                                                                           : bar->sizeHint().height();
        const int base = bar->style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, bar);
        const int top = platform::pixelsToTwips(m_tabs->y() + barBottom - base);
        const int bottom = platform::twipsTop(m_tabs) + platform::twipsHeight(m_tabs);
        platform::setTwipsGeometry(frame, platform::twipsLeft(frame), top, platform::twipsWidth(frame),
                                     bottom - top);
    }

private:
    QTabWidget* m_tabs;
};

// The label of a control: found by name or made; its text comes with the
// language texts.
QLabel* label(QWidget* parent, const QString& name, QWidget* buddy, int l, int t, int w, int h)
{
    if (!parent)
        return nullptr;
    auto* lbl = parent->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
    if (!lbl) {
        lbl = new QLabel(parent);
        lbl->setObjectName(name);
    }
    lbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl->setWordWrap(h > kRow);
    if (h > kRow)
        wholewords::keepWordsWhole(lbl); // a Japanese caption breaks between words
    if (buddy && lbl->buddy() != buddy) {
        lbl->setBuddy(buddy);
        new LabelFollowsBuddy(lbl, buddy);
    }
    place(lbl, l, t, w, h);
    return lbl;
}

template <class T>
T* child(QWidget* root, const char* name)
{
    return root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

void frmSetting::subFormDesign()
{
    QGroupBox* const* fra = fraSettingsItem.constData();
    auto f = [&](int i) -> QGroupBox* { return i < fraSettingsItem.size() ? fra[i] : nullptr; };

    // ------------------------------------------------------------ the panel
    platform::setTwipsGeometry(mstSettings, 60, 60, 10200, 5700);
    platform::setTwipsGeometry(picDebug, 60, 60, 10200, 5700);
    // The right column starts below the connection icon.
    platform::setTwipsGeometry(f(14), 10320, 480, 4770, 1560);
    moveInto(picImage, Picture1);
    platform::setTwipsGeometry(picImage, 10320, 2100, 4770, 3600);
    picImage->setFrameShape(QFrame::StyledPanel);
    picImage->setFrameShadow(QFrame::Sunken);
    // The advanced frames take one place, one at a time: over the decoder
    // page's right part and the right column.
    platform::setTwipsGeometry(f(29), 4560, 495, 10530, 5265);
    // Frames 10 and 9 keep their tops (the SettingGUI swap moves them).
    platform::setTwipsGeometry(f(10), 60, 5820, 4500, 1065);
    platform::setTwipsGeometry(f(9), 60, 6945, 4500, 1425);
    platform::setTwipsGeometry(f(11), 60, 8430, 4500, 945);
    platform::setTwipsGeometry(f(20), 60, 9435, 4500, 1065);
    platform::setTwipsGeometry(f(12), 4620, 5820, 10470, 4680);
    moveInto(picINFO[0], Picture1);
    platform::setTwipsGeometry(picINFO[0], 4620, 5820, 10470, 4680);
    platform::setTwipsGeometry(lblINFO[0], 180, 120, 10110, 420);
    platform::setTwipsGeometry(lblINFO[1], 180, 600, 10110, 3960);
    // Over the decoder page's right part and the right column.
    platform::setTwipsGeometry(f(18), 4560, 495, 10530, 5265);
    if (QGroupBox* f30 = f(30)) // its label names it
        f30->setTitle(QString());
    for (int i : {18, 29})
        if (QGroupBox* g = f(i)) {
            g->setAutoFillBackground(true);
            (new OpensBelowTheTabs(mstSettings, g))->place(g);
        }

    // ------------------------------------------------------------ camera page
    platform::setTwipsGeometry(mstSettingsItem[0], 60, 60, 9990, 5160);
    platform::setTwipsGeometry(f(0), 60, 60, 3180, 1560);
    platform::setTwipsGeometry(f(1), 3300, 60, 3180, 1560);
    platform::setTwipsGeometry(f(2), 6540, 60, 3270, 1560);
    platform::setTwipsGeometry(f(3), 60, 1680, 2160, 2880);
    platform::setTwipsGeometry(f(4), 2280, 1680, 7530, 2880);
    if (CameraPage* c = m_cameraPage) {
        // Illumination: the switches at the left of the model's picture; the
        // pattern button where the model layout puts it, its number beside it.
        // The LIGHT list as wide as "LIGHT=" and its digit with the list's
        // button, short of the model's picture (at 2580); the automatic box
        // keeps the rest, which its captions in either language need less of.
        const int listWidth =
            cboLIGHT ? std::max(1080, platform::pixelsToTwips(listWidthFor(cboLIGHT, QStringLiteral("LIGHT=0")))) : 1080;
        const int listLeft = std::min(1440, 2580 - 30 - listWidth);
        place(chkLIGHT, 120, 300, listLeft - 120, kRow);
        place(cboLIGHT, listLeft, 285, listWidth, 345);
        place(c->chkDDMLed, 120, 810, 960, kRow);
        place(c->cmdDDMLed, 1140, 810, 330, 315);
        // Field of view.
        for (QWidget* w : {static_cast<QWidget*>(c->sldCAPX), static_cast<QWidget*>(c->sldCAPY),
                           static_cast<QWidget*>(imgCAPs)})
            moveInto(w, f(1));
        for (QRadioButton* o : c->optCAPs)
            moveInto(o, f(1));
        place(c->sldCAPX, 120, 330, c->sldCAPX ? platform::twipsWidth(c->sldCAPX) : 915, 300);
        place(c->sldCAPY, 1380, 270, 300, c->sldCAPY ? platform::twipsHeight(c->sldCAPY) : 900);
        place(imgCAPs, 120, 780, 1140, 600);
        for (int i = 0; i < 5; ++i)
            place(c->optCAPs[i], 1800 + (i / 3) * 690, 270 + (i % 3) * 360, 660, 300);
        // Mirror: each option says what it does.
        for (int i = 0; i < 4; ++i) {
            moveInto(c->optMirror[i], f(2));
            place(c->optMirror[i], 120, 270 + i * 300, 3030, 285);
            if (c->optMirror[i])
                c->optMirror[i]->setText(c->optMirror[i]->toolTip());
        }
        // The main light box, the pattern button and the side lights.
        if (c->chkDDMLed)
            c->chkDDMLed->setText(QStringLiteral("LED"));
        if (c->cmdDDMLed)
            c->cmdDDMLed->setIcon(c->cmdDDMLed->style()->standardIcon(QStyle::SP_BrowserReload));
        for (int i = 0; i < 4; ++i)
            if (c->chkDDMLedSide[i])
                c->chkDDMLedSide[i]->setText(QString::number(i + 1));
        // Gain mode.
        for (int i = 0; i < 4; ++i)
            place(c->optAGC[i], 120, 300 + i * 360, 1920, 300);
        // Shutter, gain and the intensities of pattern 4.
        QGroupBox* f4 = f(4);
        label(f4, QStringLiteral("lblITEM1"), cboDDMshutt, 120, 300, 1680, kRow);
        place(cboDDMshutt, 1860, 285, 1380, 345);
        place(sldDDMshutt, 3360, 300, 3990, 330);
        label(f4, QStringLiteral("lblITEM0"), c->txtDDMexgain, 120, 750, 1680, kRow);
        place(c->txtDDMexgain, 1860, 735, 600, 345);
        place(c->updDDMexgain, 2460, 735, 300, 345);
        place(c->sldDDMexgain, 3360, 750, 3990, 330);
        QGroupBox* f19 = f(19);
        place(f19, 120, 1200, 7290, 1560);
        label(f19, QStringLiteral("lblILLUMReady"), c->txtILLUMReady, 120, 300, 1680, kRow2);
        place(c->txtILLUMReady, 1860, 360, 600, 345);
        place(c->updILLUMReady, 2460, 360, 300, 345);
        place(c->sldILLUMReady, 3240, 375, 3900, 330);
        label(f19, QStringLiteral("lblILLUMCapture"), c->txtILLUMCapture, 120, 900, 1680, kRow2);
        place(c->txtILLUMCapture, 1860, 960, 600, 345);
        place(c->updILLUMCapture, 2460, 960, 300, 345);
        place(c->sldILLUMCapture, 3240, 975, 3900, 330);

        // Transferred image and trimming (preprocessing page): the two
        // switches, then the cropped rectangle in two rows of two.
        QGroupBox* f13 = f(13);
        QGroupBox* f16 = f(16);
        moveInto(c->chkIMODE, f13);
        moveInto(c->chkIMGSEL, f13);
        label(f13, QStringLiteral("lblITEM38"), c->chkIMODE, 120, 300, 1920, kRow);
        place(c->chkIMODE, 2100, 300, 1380, kRow);
        label(f13, QStringLiteral("lblITEM40"), c->chkIMGSEL, 120, 660, 1920, kRow);
        place(c->chkIMGSEL, 2100, 660, 1380, kRow);
        place(f16, 120, 1020, 3360, 1200);
        for (int i = 0; i < 4; ++i) {
            moveInto(c->lblISIZE[i], f16);
            moveInto(c->txtSIZE[i], f16);
            moveInto(c->vsSIZE[i], f16);
            const int left = 120 + (i % 2) * 1620;
            const int top = 300 + (i / 2) * 420;
            place(c->lblISIZE[i], left, top, 630, kRow);
            if (c->lblISIZE[i])
                c->lblISIZE[i]->setBuddy(c->txtSIZE[i]);
            place(c->txtSIZE[i], left + 630, top, 690, kRow);
            place(c->vsSIZE[i], left + 1320, top, 240, kRow);
        }

        // Camera tables: the grids at the left (the redraw sizes them), the
        // table controls and their buttons at the right.
        QGroupBox* f12 = f(12);
        place(fgrDdmTable, 120, 270, 8580, 825);
        moveInto(fgrLibTable, f12);
        place(fgrLibTable, 120, 1125, 8865, 3495);
        const int x = 9105;
        const int w = 1245;
        label(f12, QStringLiteral("lblENABLEDDMTBL"), c->txtENABLEDDMTBL, x, 240, w, kRow2);
        place(c->txtENABLEDDMTBL, x, 750, 600, kRow);
        place(c->vsENABLEDDMTBL, x + 600, 750, 240, kRow);
        label(f12, QStringLiteral("lblEDITDMTBL"), c->txtEDITDMTBL, x, 1200, w, kRow2);
        place(c->txtEDITDMTBL, x, 1710, 600, kRow);
        place(c->vsEDITDMTBL, x + 600, 1710, 240, kRow);
        label(f12, QStringLiteral("lblDDMTBLLP"), c->txtDDMTBLLP, x, 2160, w, kRow2);
        place(c->txtDDMTBLLP, x, 2670, 600, kRow);
        place(c->vsDDMTBLLP, x + 600, 2670, 240, kRow);
    }
    place(cmdMenu.value(8), 9105, 3150, 1245, 375);
    place(cmdMenu.value(9), 9105, 3585, 1245, 375);
    place(cmdMenu.value(22), 9105, 4020, 1245, 375);
    // The library: its list and picture, and the buttons below the list.
    moveInto(picTableSet, f(14));
    place(picTableSet, 3240, 240, 1410, 1140);
    place(cmdMenu.value(10), 120, 720, 900, 390);
    place(cmdMenu.value(11), 1080, 720, 900, 390);
    place(cmdMenu.value(12), 2040, 720, 1140, 390);
    // The fourth library key does nothing: its button is not shown.
    if (QPushButton* b = cmdMenu.value(13))
        b->hide();
    // Advanced communication: the control-code frame at the top, the PLC link
    // below in two columns.
    if (QGroupBox* f31 = f(31)) {
        place(f31, 120, 960, 10290, 4200);
        QList<QWidget*> rows;
        for (int n : {8, 9, 2, 3, 4, 5, 6, 7})
            if (auto* r = f31->findChild<QWidget*>(QStringLiteral("picPLC%1").arg(n), Qt::FindDirectChildrenOnly))
                rows << r;
        if (!rows.isEmpty() && !qobject_cast<QGridLayout*>(f31->layout())) {
            const QMargins m = f31->layout() ? f31->layout()->contentsMargins() : QMargins(6, 4, 6, 4);
            delete f31->layout();
            auto* grid = new QGridLayout(f31);
            grid->setContentsMargins(m);
            grid->setSpacing(3);
            const int half = (rows.size() + 1) / 2;
            for (int k = 0; k < rows.size(); ++k)
                grid->addWidget(rows[k], k % half, k / half);
            grid->setRowStretch(half, 1);
        }
    }

    // Preprocessing page: transferred image at the left, the preview's
    // options at the right, the panes of the steps along the bottom.
    platform::setTwipsGeometry(f(13), 60, 60, 3600, 3630);
    platform::setTwipsGeometry(picIPFUNC, 3720, 60, 6120, 3630);
    platform::setTwipsGeometry(picSlideShow, 60, 3750, 9780, 930);

    // ------------------------------------------------------------ decoder page
    // Communication and reading at the left, the symbology tabs and the
    // function button at the right.
    QGroupBox* f5 = f(5);
    QGroupBox* f6 = f(6);
    platform::setTwipsGeometry(f5, 60, 60, 4320, 2580);
    platform::setTwipsGeometry(f6, 60, 2700, 4320, 2580);
    platform::setTwipsGeometry(mstSettingsItem[1], 4560, 60, 5520, 3780);
    platform::setTwipsGeometry(f(17), 4560, 3900, 5520, 1380);
    constexpr int kLabelW = 2640; // the label column of frames 5, 6
    constexpr int kCtlX = 2820;
    if (auto* r = m_readingPage) {
        label(f5, QStringLiteral("lblITEM20"), cboHEAD, 120, 270, kLabelW, kRow);
        place(cboHEAD, kCtlX, 255, 1380, 345);
        label(f5, QStringLiteral("lblITEM21"), cboTERM, 120, 630, kLabelW, kRow);
        place(cboTERM, kCtlX, 615, 1380, 345);
        label(f5, QStringLiteral("lblITEM22"), r->chkRSCS[0], 120, 975, kLabelW, kRow2);
        place(r->chkRSCS[0], kCtlX, 1050, 1200, kRow);
        label(f5, QStringLiteral("lblITEM23"), r->fldTXWAIT, 120, 1500, kLabelW, kRow);
        place(r->fldTXWAIT, kCtlX, 1485, 1200, 345);
        // The advanced-options row and the control-code frame (moved here
        // when the PLC link is not supported) take the same place, one at a time.
        label(f5, QStringLiteral("lblITEM64"), r->chkAdvOption[1], 120, 1920, kLabelW, kRow2);
        place(r->chkAdvOption[1], kCtlX, 1995, 1200, kRow);

        label(f6, QStringLiteral("lblITEM19"), cboBR, 120, 270, kLabelW, kRow);
        place(cboBR, kCtlX, 255, 1380, 345);
        place(r->chkContinue, 120, 660, 1980, kRow);
        place(r->chkLFMODE, 2160, 660, 1980, kRow);
        label(f6, QStringLiteral("lblITEM44"), r->chkGRVAREA, 120, 1050, kLabelW, kRow);
        place(r->chkGRVAREA, kCtlX, 1050, 1200, kRow);
        label(f6, QStringLiteral("lblITEM25"), r->fldDECODELIM, 120, 1380, kLabelW, kRow2);
        place(r->fldDECODELIM, kCtlX, 1455, 1200, 345);
        label(f6, QStringLiteral("lblITEM45"), r->chkAdvOption[0], 120, 1920, kLabelW, kRow2);
        place(r->chkAdvOption[0], kCtlX, 1995, 1200, kRow);

        // Control-code conversion: its own small frame.
        QGroupBox* f30 = f(30);
        moveInto(r->chkLABELTX, f30);
        if (f30 && f30->parentWidget() == f(29))
            place(f30, 210, 300, 4200, 480);
        else
            place(f30, 15, 1920, 4260, 480);
        label(f30, QStringLiteral("lblITEM24"), r->chkLABELTX, 105, 90, kLabelW, kRow);
        place(r->chkLABELTX, kCtlX - 15, 90, 1200, kRow);

        // Function button.
        QGroupBox* f17 = f(17);
        place(r->optFNCBTN[0], 120, 270, 3660, 300);
        place(r->optFNCBTN[1], 120, 570, 3660, kRow2);
        place(r->optFNCBTN[2], 120, 1050, 3660, 300);
        label(f17, QStringLiteral("lblSENDCHAR"), cboSENDCHAR[0], 3900, 270, 1500, kRow);
        place(cboSENDCHAR[0], 3900, 630, 750, 345);
        place(cboSENDCHAR[1], 4680, 630, 750, 345);

        // Output information: the second page of the symbology tabs.
        if (QWidget* info = mstSettingsItem[1] ? mstSettingsItem[1]->widget(1) : nullptr) {
            struct InfoRow {
                const char* label;
                QWidget* box;
                bool twoLines;
            };
            const InfoRow rows[] = {{"lblITEM8", r->chkDTTX, false},       {"lblITEM31", r->chkTBLTX, false},
                                    {"lblITEM13", r->chkSYMBOLTX, false},  {"lblITEM10", r->chkBUZZER, false},
                                    {"lblVIBRATE", r->chkVIBRATE, false},  {"lblITEM15", r->chkXYTX[0], false},
                                    {"lblITEM16", r->chkXYTX[1], false},   {"lblGS1AI", r->chkGS1AI, true}};
            int top = 120;
            for (const InfoRow& row : rows) {
                moveInto(row.box, info);
                const int h = row.twoLines ? kRow2 : kRow;
                label(info, QString::fromLatin1(row.label), row.box, 180, top, 3300, h);
                place(row.box, 3600, top + (h - kRow) / 2, 1200, kRow);
                top += h + 45;
            }
        }
    }

    // Symbology list at the left of its page, the symbology's own page at the
    // right. The pages' own controls are placed when they are made
    // (subCodePageDesign, subCodeListDesign).
    if (mstSettingsItem[1] && mstCodeType) {
        QWidget* listPage = mstSettingsItem[1]->widget(0);
        place(listPage ? listPage->findChild<QScrollArea*>(QStringLiteral("scrCodeTypeList")) : nullptr, 30, 30, 1980,
              3330);
        place(mstCodeType, 2040, 30, 3390, 3330);
        // Each symbology's frame fills its page; its rows scroll inside it.
        for (int n = 0; n < mstCodeType->count(); ++n) {
            auto* frame = n < int(fraCodeType.size()) ? fraCodeType[size_t(n)] : nullptr;
            if (!frame || frame->parentWidget() != mstCodeType->widget(n))
                continue;
            place(frame, 0, 0, 3390, 3300);
        }
        // The list chooses the symbology's page.
        mstCodeType->tabBar()->hide();
        mstCodeType->setDocumentMode(true);
        for (int n = 0; n < int(fraCodeType.size()); ++n)
            if (m_symPages && m_symPages->isBuilt(n))
                subCodePageDesign(n);
        if (m_symPages && m_symPages->isListBuilt())
            subCodeListDesign();
    }

    // The advanced reading frame: continuous reading, prefix and suffix at
    // the left, auto-sense at the right.
    QGroupBox* f15 = f(15);
    QGroupBox* f22 = f(22);
    place(f15, 120, 270, 4620, 1710);
    place(f(23), 120, 2040, 4620, 1380);
    place(f(24), 120, 3480, 4620, 1380);
    place(f22, 4860, 270, 5610, 4740);
    if (auto* r = m_readingPage) {
        label(f15, QStringLiteral("lblITEM27"), r->txtCONTINTVL, 120, 270, 2760, kRow);
        place(r->txtCONTINTVL, 3000, 270, 600, kRow);
        place(r->vsCONTINTVL, 3600, 270, 240, kRow);
        label(f15, QStringLiteral("lblVERIFY"), r->chkVERIFY, 120, 645, 2760, kRow2);
        place(r->chkVERIFY, 3000, 720, 1200, kRow);
        label(f15, QStringLiteral("lblVWAIT"), cboVWAIT, 120, 1170, 2760, kRow2);
        place(cboVWAIT, 3000, 1230, 1200, 345);

        constexpr int kL = 3480; // auto-sense label column
        constexpr int kX = 3660;
        label(f22, QStringLiteral("lblLFINTVL"), r->txtLFINTVL, 120, 270, kL, kRow2);
        place(r->txtLFINTVL, kX, 330, 780, 345);
        place(r->updLFINTVL, kX + 780, 330, 300, 345);
        place(r->sldLFINTVL, kX, 705, 1800, 300);
        label(f22, QStringLiteral("lblLFLIGHT"), r->chkLFLIGHT, 120, 1080, kL, kRow2);
        place(r->chkLFLIGHT, kX, 1155, 1200, kRow);
        label(f22, QStringLiteral("lblLFMOVELIM"), cboLFMOVELIM, 120, 1665, kL, kRow2);
        place(cboLFMOVELIM, kX, 1725, 1200, 345);
        label(f22, QStringLiteral("lblLFVERIFY"), r->chkLFVERIFY, 120, 2250, kL, kRow2);
        place(r->chkLFVERIFY, kX, 2325, 1200, kRow);
        label(f22, QStringLiteral("lblLFVWAIT"), cboLFVWAIT, 120, 2835, kL, kRow2);
        place(cboLFVWAIT, kX, 2895, 1200, 345);
        label(f22, QStringLiteral("lblVSENS"), r->txtVSENS, 120, 3420, kL, kRow2);
        place(r->txtVSENS, kX, 3480, 780, 345);
        place(r->updVSENS, kX + 780, 3480, 300, 345);
        place(r->sldVSENS, kX + 1200, 3495, 600, 300);
        label(f22, QStringLiteral("lblLFDECLIM"), cboLFDECLIM, 120, 4005, kL, kRow2);
        place(cboLFDECLIM, kX, 4065, 1200, 345);
    }
    // Prefix and suffix: the page places their boxes by editing mode; the
    // frame's name stands at its top right, clear of the boxes along the top.
    for (int i = 0; i < 2; ++i) {
        if (QGroupBox* g = f(23 + i)) {
            g->setTitle(i == 0 ? QStringLiteral("Prefix") : QStringLiteral("Suffix"));
            g->setAlignment(Qt::AlignRight);
        }
    }

    // ------------------------------------------------------------ multiple labels and preset
    QGroupBox* f7 = f(7);
    QGroupBox* f8 = f(8);
    platform::setTwipsGeometry(f7, 60, 60, 5460, 5220);
    platform::setTwipsGeometry(f8, 5580, 60, 4500, 5220);
    // Their controls are placed when they are made (subPrefixLabelsDesign).
    if (m_prefixPage && m_prefixPage->labelsBuilt())
        subPrefixLabelsDesign();

    // ------------------------------------------------------------ buttons under the tabs
    QGroupBox* f10 = f(10);
    QGroupBox* f11 = f(11);
    QGroupBox* f20 = f(20);
    // Read: scanner, scanner to file, file to the editor; write: scanner,
    // editor to file, read back. The wizard at the right.
    static const int kLefts[4] = {120, 855, 2010, 3315};
    static const int kWidths[4] = {690, 1110, 1260, 1065};
    for (int i = 0; i < 6; ++i)
        place(cmdMenu.value(i), kLefts[i % 3], 300, kWidths[i % 3], 375);
    place(cmdWIZ[0], kLefts[3], 300, kWidths[3], 375);
    place(cmdWIZ[1], kLefts[3], 300, kWidths[3], 375);
    place(prgRxTime, 120, 750, 4260, 195);
    place(prgTxTime, 120, 720, 4260, 165);
    (void)f10;
    (void)f11;
    if (auto* r = m_readingPage)
        for (int i = 0; i < 3; ++i)
            place(r->optWSETS[i], 120 + i * 1080, 270, 1020, kRow);
    place(cmdMenu.value(6), 120, 630, 2070, 375);
    place(cmdMenu.value(7), 2235, 630, 2145, 375);
    (void)f20;
    // Image acquisition: the three buttons and Silent, the output size and
    // the overlay frame below; the stop button takes a button's place in a run.
    {
        int left = 120;
        for (const char* name : {"cmdLiveView", "cmdCapture", "cmdAcquire"}) {
            place(findChild<QPushButton*>(QString::fromLatin1(name)), left, 270, 960, 660);
            left += 1020;
        }
    }
    place(cmdMacro, 2160, 270, 960, 660);
    place(findChild<QCheckBox*>(QStringLiteral("chkSilent")), 3240, 300, 1140, 330);
    place(findChild<QProgressBar*>(QStringLiteral("prgImgTime")), 3240, 720, 1140, 210);
    for (int i = 0; i < 4; ++i)
        place(f(9) ? f(9)->findChild<QRadioButton*>(QStringLiteral("optSize%1").arg(i)) : nullptr, 120 + i * 690, 990,
              660, 330);
    place(findChild<QCheckBox*>(QStringLiteral("chkFrame")), 2940, 990, 1440, 330);
    // The title of the shown step, and its picture's files.
    place(lblImage, 120, 2340, 3360, kRow);
    place(cmdMenu.value(20), 120, 2760, 1560, 375);
    place(cmdMenu.value(21), 1740, 2760, 1740, 375);
}

void frmSetting::subPrefixLabelsDesign()
{
    auto* p = m_prefixPage;
    QGroupBox* f7 = fraSettingsItem.value(7);
    QGroupBox* f8 = fraSettingsItem.value(8);
    if (!p || !f7 || !f8)
        return;
    label(f7, QStringLiteral("lblLABELS"), p->txtLABELS, 120, 300, 2400, kRow);
    place(p->txtLABELS, 2580, 300, 450, kRow);
    place(p->vsLABELS, 3030, 300, 240, kRow);
    label(f7, QStringLiteral("lblSEPA"), cboSEPA, 120, 720, 2400, kRow);
    place(cboSEPA, 2580, 705, 1500, 345);
    for (int i = 0; i < 4; ++i)
        place(p->optOutputOrder[i], 120 + (i % 2) * 2640, 1200 + (i / 2) * 360, 2580, kRow);
    for (int i = 0; i < 4; ++i) {
        const int top = 2100 + i * 720;
        place(p->fraSortLabels[i], 120, top, 1020, kRow);
        if (p->fraSortLabels[i])
            if (auto* l = p->fraSortLabels[i]->findChild<QLabel*>())
                l->setGeometry(p->fraSortLabels[i]->rect());
        place(cboSortSymbol[i], 1200, top - 15, 2160, 345);
        place(txtSortDigit[i], 3420, top, 600, kRow);
        place(vsSortDigit[i], 4020, top, 240, kRow);
        place(p->txtSortChar1[i], 1200, top + 360, 450, kRow);
        place(p->txtSortChar2[i], 1680, top + 360, 450, kRow);
        place(p->txtSortChar[i], 2160, top + 360, 600, kRow);
    }
    for (int i = 0; i < 3; ++i)
        place(p->optPreset[i], 120, 270 + i * 780, 4260, 720);
    label(f8, QStringLiteral("lblPresetItem0"), p->txtPRED, 120, 2700, 4260, kRow);
    place(p->txtPRED, 120, 3060, 4260, kRow);
    label(f8, QStringLiteral("lblPREN"), p->txtPREN, 120, 3540, 2400, kRow);
    place(p->txtPREN, 2580, 3540, 750, kRow);
    label(f8, QStringLiteral("lblPresetItem2"), p->txtPREN, 3390, 3540, 990, kRow);
    place(p->lblPRED, 120, 3960, 4260, kRow);
}

void frmSetting::subCodeListDesign()
{
    // A compact list: icon and name close together.
    if (QWidget* list = mstSettingsItem[1] ? mstSettingsItem[1]->findChild<QWidget*>(QStringLiteral("picCodeTypeList"))
                                           : nullptr)
        if (QLayout* l = list->layout()) {
            l->setContentsMargins(2, 2, 2, 2);
            l->setSpacing(2);
        }
}

void frmSetting::subCodePageDesign(int n)
{
    QGroupBox* frame = n >= 0 && n < int(fraCodeType.size()) ? fraCodeType[size_t(n)] : nullptr;
    if (!frame)
        return;
    // The rows close together; a digit box as wide as its largest number.
    auto* rows = frame->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    if (rows)
        if (QWidget* w = rows->widget(); w && w->layout()) {
            w->layout()->setContentsMargins(2, 2, 2, 2);
            w->layout()->setSpacing(3);
        }
    for (PairedNumberField* fld : frame->findChildren<PairedNumberField*>())
        fld->txt()->setMinimumWidth(fld->txt()->fontMetrics().horizontalAdvance(QStringLiteral("2047")) + 14);
    // Captions wrap rather than widen the page: the rows must fit the width
    // of their scrolling area.
    for (QLabel* l : frame->findChildren<QLabel*>())
        if (!l->wordWrap() && l->text().trimmed().contains(u' '))
            l->setWordWrap(true);
    if (rows && mstCodeType && n < mstCodeType->count() && frame->parentWidget() == mstCodeType->widget(n))
        place(rows, 60, 300, 3270, 2940);
    // Options and boxes that carry only a tool tip say it as their caption.
    for (QAbstractButton* b : frame->findChildren<QAbstractButton*>())
        if (b->text().isEmpty() && !b->toolTip().isEmpty() && b->icon().isNull())
            b->setText(b->toolTip());
}
