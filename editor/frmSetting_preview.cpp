// The preprocessing preview of the editor: the five step lists with their
// option panel, the six panes of the source and the step results, the chain
// through the image library, and loading and saving preview pictures. The
// step codes, the BMP check and the filter calls are PreviewChain.
#include "editor/frmSetting.h"

#include "app/StringTable.h"
#include "platform/VbConvert.h"
#include "app/basStartup.h"
#include "editor/CameraPage.h"
#include "editor/FormColors.h"
#include "editor/PreviewChain.h"
#include "editor/VbScrollBar.h"
#include "macro/basJWMacro.h"
#include "platform/Accessibility.h"
#include "platform/CaptionStyle.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "terminal/BmpBytes.h"
#include "terminal/basHelpers.h"
#include "terminal/TerminalPort.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

using namespace basStartup;

namespace {

constexpr uint32_t kSelectedPane = 0x800000; // dark blue
constexpr uint32_t kMarkedOption = 0xC0FFFF;

// A pane of the slide show: the step's title at its top on the pane's colour
// (white, or black on the button face), in as many lines as it needs up to
// two, the thumbnail below. The title is a label, so a screen reader reads it
// and the layout check measures it.
class StepPane : public QFrame {
public:
    explicit StepPane(QWidget* parent) : QFrame(parent)
    {
        setAutoFillBackground(true);
        setFrameShape(QFrame::Box);
        m_label = new QLabel(this);
        m_label->setWordWrap(true);
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_label->setProperty("kovaValueLabel", true); // a step without a code has no title
        QFont f = m_label->font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        m_label->setFont(f);
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents); // clicks reach the pane
    }
    // The step's title; a step without one goes by emptyName ("Filter# 2")
    // for assistive technology, the pane and its empty title alike.
    void setTitle(const QString& t, const QString& emptyName)
    {
        m_label->setText(t);
        setAccessibleName(t.isEmpty() ? emptyName : t);
        platform::nameValueLabel(m_label, emptyName);
    }
    QString title() const { return m_label->text(); }
    QLabel* titleLabel() const { return m_label; }
    void setColour(uint32_t bgr)
    {
        m_bgr = bgr;
        formcolors::setBackColor(this, bgr);
        QPalette p = m_label->palette();
        p.setColor(QPalette::WindowText, bgr == formcolors::kButtonFace ? Qt::black : Qt::white);
        m_label->setPalette(p);
        update();
    }
    uint32_t colour() const { return m_bgr; }
    // Height of the title: two lines of its font, pixels.
    int titleHeight() const
    {
        const QFontMetrics fm(m_label->font());
        return 2 * fm.lineSpacing() + 4;
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QFrame::resizeEvent(e);
        const int x = platform::twipsToPixels(60);
        m_label->setGeometry(x, 2, std::max(0, width() - x - 2), titleHeight() - 2);
    }

private:
    QLabel* m_label = nullptr;
    uint32_t m_bgr = formcolors::kButtonFace;
};

StepPane* paneOf(QFrame* f)
{
    return static_cast<StepPane*>(f);
}

// The panes, thumbnails and images report their mouse releases; the step
// lists hide when they lose the focus; the step box takes only 0 to 5; the
// hint shows while no step list does.
class PreviewEvents : public QObject {
public:
    explicit PreviewEvents(frmSetting* w) : QObject(w), m_w(w) {}
    QLabel* hint = nullptr;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if ((e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) && hint) {
            bool listShown = false;
            for (QComboBox* c : m_w->ui().cboIpStep)
                listShown = listShown || (c && !c->isHidden());
            hint->setVisible(!listShown);
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            for (int i = 0; i < 6; ++i)
                if (o == m_w->ui().picTitle[i] || o == m_w->ui().picThumbnail[i] || o == m_w->ui().imgThumbnail[i]) {
                    m_w->picTitle_MouseUp(i, static_cast<QMouseEvent*>(e)->button());
                    return false;
                }
        }
        if (e->type() == QEvent::FocusOut) {
            for (QComboBox* c : m_w->ui().cboIpStep)
                if (o == c && !c->view()->isVisible())
                    c->hide();
        }
        if (e->type() == QEvent::KeyPress && o == m_w->ui().txtIPFUNC) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Left || k->key() == Qt::Key_Right
                || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
                return false;
            const QString t = k->text();
            if (t.size() == 1 && t[0] >= u'0' && t[0] <= u'5') {
                m_w->ui().txtIPFUNC->clear();
                return false;
            }
            return true;
        }
        if (e->type() == QEvent::Resize && o == m_w->ui().picSlideShow)
            m_w->picSlideShow_Resize();
        return false;
    }

private:
    frmSetting* m_w;
};

QPixmap pictureOf(const QByteArray& bmp)
{
    const QImage img = bmpbytes::fncBytesToPicture(bmp);
    return img.isNull() ? QPixmap() : QPixmap::fromImage(img);
}

void setPicture(QLabel* image, const QPixmap& pic)
{
    if (pic.isNull())
        image->clear();
    else
        image->setPixmap(pic);
}

// Option buttons per frame, in their frame's two columns (list index in the Tag).
struct OptionFrame {
    int frame;
    int first, last;
};
constexpr OptionFrame kOptionFrames[] = {{0, 1, 5}, {1, 6, 10}, {2, 11, 16}, {3, 17, 22}, {4, 23, 26}};

} // namespace

// ---------------------------------------------------------------- controls

void frmSetting::subPreviewBuild()
{
    auto* events = new PreviewEvents(this);

    optDDMpreproc.resize(preview::kOptions);
    auto makeOption = [this](QWidget* parent, int i) {
        auto* o = new QRadioButton(parent);
        o->setObjectName(QStringLiteral("optDDMpreproc%1").arg(i));
        o->setAutoExclusive(false);
        platform::SetTag(o, QString::number(preview::listIndexOfOption(i)));
        connect(o, &QRadioButton::clicked, this, [this, i] { optDDMpreproc_MouseUp(i); });
        optDDMpreproc[i] = o;
        return o;
    };

    // The option panel: the four frames of codes, the step number and the panes.
    auto* grid = new QGridLayout(picIPFUNC);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    for (const OptionFrame& f : kOptionFrames) {
        auto* box = new QGroupBox(picIPFUNC);
        box->setObjectName(QStringLiteral("fraIPFUNC%1").arg(f.frame));
        // Four frames of codes share the panel's width: a point smaller than the window.
        QFont small = box->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        box->setFont(small);
        fraIPFUNC[f.frame] = box;
        auto* g = new QGridLayout(box);
        g->setContentsMargins(2, 1, 2, 1);
        g->setHorizontalSpacing(2);
        g->setVerticalSpacing(0);
        // Contrast and the others in one column; erosion and dilation, with
        // their short captions, in rows of three.
        const bool oneColumn = f.frame == 2 || f.frame == 3;
        for (int i = f.first; i <= f.last; ++i) {
            const int k = i - f.first;
            g->addWidget(makeOption(box, i), oneColumn ? k : k / 3, oneColumn ? 0 : k % 3);
        }
        if (f.frame < 4)
            grid->addWidget(box, f.frame / 2, f.frame % 2);
    }
    // Edge straightening and the copies: hidden in this design.
    fraIPFUNC[4]->hide();
    fraIPFUNC[4]->setTitle(QStringLiteral("Edge"));
    for (int i = 23; i <= 26; ++i)
        optDDMpreproc[i]->setText(QStringLiteral("%1 :").arg(i + 57));

    // The step row: "no processing", the step shown, Clear.
    auto* stepRow = new QHBoxLayout;
    stepRow->setSpacing(4);
    stepRow->addWidget(makeOption(picIPFUNC, 0));
    lblIPFunc = new QLabel(picIPFUNC);
    lblIPFunc->setObjectName(QStringLiteral("lblIPFunc"));
    stepRow->addWidget(lblIPFunc);
    txtIPFUNC = new QLineEdit(QStringLiteral("0"), picIPFUNC);
    txtIPFUNC->setObjectName(QStringLiteral("txtIPFUNC"));
    txtIPFUNC->setMaxLength(1);
    txtIPFUNC->setFixedWidth(txtIPFUNC->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 12);
    txtIPFUNC->installEventFilter(events);
    lblIPFunc->setBuddy(txtIPFUNC);
    stepRow->addWidget(txtIPFUNC);
    vsIPFUNC->setParent(picIPFUNC);
    vsIPFUNC->setFixedSize(platform::twipsToPixels(240), txtIPFUNC->sizeHint().height());
    vsIPFUNC->setValueClamped(0);
    vsIPFUNC->setFocusProxy(txtIPFUNC); // the bar hands the focus to its box
    stepRow->addWidget(vsIPFUNC);
    stepRow->addStretch(1);
    cmdIPCLEAR = new QPushButton(picIPFUNC);
    cmdIPCLEAR->setObjectName(QStringLiteral("cmdIPCLEAR"));
    cmdIPCLEAR->setText(QStringLiteral("Clear"));
    cmdIPCLEAR->setToolTip(QStringLiteral("Clear all image processing for the current table"));
    stepRow->addWidget(cmdIPCLEAR);
    grid->addLayout(stepRow, 2, 0, 1, 2);

    // Below it the list of the step whose pane was clicked, in the place of
    // a hint that says how to choose a step's filter (the option frames stay
    // off until a step is chosen).
    auto* listRow = new QHBoxLayout;
    listRow->setSpacing(4);
    auto* hint = new QLabel(picIPFUNC);
    hint->setObjectName(QStringLiteral("lblIpHint"));
    listRow->addWidget(hint, 1);
    events->hint = hint;
    grid->addLayout(listRow, 3, 0, 1, 2);
    grid->setRowMinimumHeight(3, cboIpStep[0]->sizeHint().height()); // the list or the hint: one height
    grid->setRowStretch(4, 1);

    // The panes run along the bottom of the page, under the transferred
    // image's settings and this panel (the design places them): a sixth of
    // the page each, wide enough for their titles.
    picSlideShow->setParent(picIPFUNC->parentWidget());
    picSlideShow->installEventFilter(events);
    for (int i = 0; i < 6; ++i) {
        auto* pane = new StepPane(picSlideShow);
        pane->setObjectName(QStringLiteral("picTitle%1").arg(i));
        pane->titleLabel()->setObjectName(QStringLiteral("lblTitle%1").arg(i));
        picTitle[i] = pane;
        picThumbnail[i] = new QFrame(pane);
        picThumbnail[i]->setObjectName(QStringLiteral("picThumbnail%1").arg(i));
        imgThumbnail[i] = new QLabel(picThumbnail[i]);
        imgThumbnail[i]->setObjectName(QStringLiteral("imgThumbnail%1").arg(i));
        imgThumbnail[i]->hide();
        for (QObject* o : {static_cast<QObject*>(pane), static_cast<QObject*>(picThumbnail[i]),
                           static_cast<QObject*>(imgThumbnail[i])})
            o->installEventFilter(events);
    }
    for (int i = 0; i < preview::kSteps; ++i) {
        QComboBox* c = cboIpStep[i];
        c->setParent(picIPFUNC);
        c->hide();
        c->installEventFilter(events);
        listRow->addWidget(c, 1);
        connect(c, &QComboBox::activated, this, [this, i](int) { cboIpStep_Click(i); });
    }

    connect(cmdIPCLEAR, &QPushButton::clicked, this, &frmSetting::cmdIPCLEAR_Click);
    connect(txtIPFUNC, &QLineEdit::textChanged, this, [this] { txtIPFUNC_Change(); });
    connect(vsIPFUNC, &QScrollBar::valueChanged, this, [this] { vsIPFUNC_Change(); });

    // Save and load of the shown image, below the title of the shown step.
    QGroupBox* f13 = fraSettingsItem[13];
    for (int i : {20, 21}) {
        QPushButton* b = cmdMenu[i];
        b->setText(QString());
        const bool save = i == 20;
        // The page is not shown at start: the pictures are read when it is.
        b->setIcon(platform::standardIconWhenShown(save ? QStyle::SP_DialogSaveButton : QStyle::SP_DialogOpenButton));
        b->setToolTip(save ? QStringLiteral("Save Image") : QStringLiteral("Load Image"));
    }
    lblImage = new QLabel(f13);
    lblImage->setObjectName(QStringLiteral("lblImage"));
    picSlideShow_Resize();
}

void frmSetting::picSlideShow_Resize()
{
    if (!picTitle[0])
        return;
    const QRect inner = picSlideShow->contentsRect();
    const int w = inner.width() / 6;
    for (int i = 0; i < 6; ++i) {
        auto* pane = paneOf(picTitle[i]);
        pane->setGeometry(inner.left() + i * w, inner.top(), w, inner.height());
        const int top = pane->titleHeight();
        picThumbnail[i]->setGeometry(1, top, std::max(0, w - 2), std::max(0, inner.height() - top - 1));
    }
    // Thumbnails keep their fit.
    for (int i = 0; i < 6; ++i)
        if (!imgThumbnail[i]->pixmap().isNull())
            TerminalPort::subFitImage(picThumbnail[i], imgThumbnail[i], gPreprocRect.Width, gPreprocRect.Height, true);
}

// ---------------------------------------------------------------- chain

int frmSetting::fncIPFUNC_Code(int step) const
{
    if (step < 1 || step > preview::kSteps)
        return 0;
    const QComboBox* c = cboIpStep[step - 1];
    if (!c || c->currentIndex() < 0)
        return 0;
    return vb::roundToLong(vb::Val(c->currentText()));
}

void frmSetting::subIPFUNC_Redraw()
{
    platform::WaitCursor busy;
    for (int i = 5; i >= 1; --i) {
        imgThumbnail[i]->clear();
        imgThumbnail[i]->hide();
    }
    for (int i = 1; i <= preview::kSteps; ++i) {
        if (!gPreprocImage[i - 1].isEmpty())
            subIPFUNC_Exec(gPreprocImage[i], gPreprocImage[i - 1], fncIPFUNC_Code(i), i);
        else
            gPreprocImage[i].clear(); // nothing to filter: no result
    }
}

void frmSetting::subIPFUNC_Exec(QByteArray& dst, const QByteArray& src, int code, int step)
{
    const preview::StepResult r =
        preview::runStep(m_imageLib, src, code, gPreprocRect.Width, gPreprocRect.Height);
    if (r.unknown)
        platform::MsgBox(preview::unknownCodeMessage(step, code), platform::vbOKOnly, gProductName);
    dst = r.image;
    QLabel* thumb = imgThumbnail[step];
    if (!r.shown || dst.isEmpty()) {
        thumb->clear();
        thumb->hide();
        return;
    }
    setPicture(thumb, pictureOf(dst));
    TerminalPort::subFitImage(picThumbnail[step], thumb, gPreprocRect.Width, gPreprocRect.Height, true);
}

// ---------------------------------------------------------------- selection

QString frmSetting::fncIPFUNC_Title(int step)
{
    QString t;
    if (step == 0)
        t = stringtable::fncTextOrEnglish(26);
    else if (step >= 1 && step <= preview::kSteps && fncIPFUNC_Code(step) != 0)
        t = cboIpStep[step - 1]->currentText();
    if (step < 0 || step > 5)
        return t;
    imgThumbnail[step]->setToolTip(t);
    picThumbnail[step]->setToolTip(t);
    picTitle[step]->setToolTip(t);
    // A pane without a title says which step it is.
    paneOf(picTitle[step])->setTitle(t, QStringLiteral("%1 %2").arg(lblIPFunc->text()).arg(step));
    return t;
}

void frmSetting::subIPFUNC_Select(int step)
{
    const int n = std::clamp(step, 0, 5);
    {
        const QSignalBlocker b1(txtIPFUNC);
        const QSignalBlocker b2(vsIPFUNC);
        txtIPFUNC->setText(QString::number(n));
        vsIPFUNC->setValueClamped(n);
    }
    int marked = 0;
    for (int f = 0; f < 4; ++f)
        fraIPFUNC[f]->setEnabled(n > 0);
    for (QRadioButton* o : optDDMpreproc) {
        o->setChecked(false);
        formcolors::setButtonFace(o);
    }
    optDDMpreproc[0]->setEnabled(n > 0);
    if (n > 0) {
        const int opt = preview::optionOfCode(fncIPFUNC_Code(n));
        marked = opt > 0 && opt < optDDMpreproc.size() ? opt : 0;
    }
    optDDMpreproc[marked]->setChecked(true);
    formcolors::setBackColor(optDDMpreproc[marked], kMarkedOption);

    for (int i = 0; i < preview::kSteps; ++i) {
        cboIpStep[i]->hide();
        cboIpStep[i]->setAccessibleName(QStringLiteral("%1 %2").arg(lblIPFunc->text()).arg(i + 1));
    }
    for (int i = 0; i < 6; ++i)
        paneOf(picTitle[i])->setColour(i == n ? kSelectedPane : formcolors::kButtonFace);
    platform::SetTag(picSlideShow, QString::number(n));

    QStringList titles;
    int d = 0;
    for (int i = 0; i <= 5; ++i) {
        titles << fncIPFUNC_Title(i);
        if (i <= n && !titles.last().isEmpty())
            d = i;
    }
    formcolors::setBackColor(txtIPFUNC, d == n ? formcolors::kWindow : formcolors::kButtonFace);
    lblImage->setText(titles[d]);
    subIPFUNC_ShowStep(d);
}

// imgBitmap shows a step's thumbnail picture; a view that has no place yet
// is fitted into picImage.
void frmSetting::subIPFUNC_ShowStep(int a)
{
    const QPixmap pic = imgThumbnail[a]->pixmap();
    setPicture(imgBitmap, pic);
    if (pic.isNull()) {
        imgBitmap->hide();
        return;
    }
    if (imgBitmap->isHidden())
        TerminalPort::subFitImage(picImage, imgBitmap, gPreprocRect.Width, gPreprocRect.Height,
                             imgBitmap->hasScaledContents());
    imgBitmap_ReDraw();
}

void frmSetting::subIPFUNC_Captured(bool keepPlace)
{
    const bool keep = keepPlace && imgBitmap->isVisible();
    if (!keep)
        imgBitmap->clear();
    setPicture(imgThumbnail[0], pictureOf(gPreprocImage[0]));
    TerminalPort::subFitImage(picThumbnail[0], imgThumbnail[0], gPreprocRect.Width, gPreprocRect.Height, true);
    subIPFUNC_Redraw();
    subIPFUNC_ShowReached(!keep);
}

int frmSetting::fncIPFUNC_ShownStep() const
{
    std::array<int, preview::kSteps> codes{};
    for (int i = 1; i <= preview::kSteps; ++i)
        codes[i - 1] = fncIPFUNC_Code(i);
    return preview::shownStep(codes, vsIPFUNC->value());
}

// imgBitmap shows the last step up to the selected one that the chain
// reaches (the step box greyed when that is not the selected one).
void frmSetting::subIPFUNC_ShowReached(bool fit)
{
    const int a = fncIPFUNC_ShownStep();
    formcolors::setBackColor(txtIPFUNC, a == vsIPFUNC->value() ? formcolors::kWindow : formcolors::kButtonFace);
    setPicture(imgBitmap, imgThumbnail[a]->pixmap());
    if (fit)
        TerminalPort::subFitImage(picImage, imgBitmap, gPreprocRect.Width, gPreprocRect.Height,
                             imgBitmap->hasScaledContents());
    imgBitmap_ReDraw();
}

// ---------------------------------------------------------------- handlers

void frmSetting::cboIpStep_Click(int index)
{
    if (index < 0 || index >= preview::kSteps)
        return;
    if (m_cameraPage)
        m_cameraPage->takeSteps();
    subIPFUNC_Redraw();
    subIPFUNC_Select(index + 1);
}

void frmSetting::picTitle_MouseUp(int index, Qt::MouseButton button)
{
    if (index < 0 || index > 5)
        return;
    subIPFUNC_Select(index);
    if (index > 0 && button == Qt::LeftButton) {
        QComboBox* c = cboIpStep[index - 1];
        c->raise();
        c->show();
        c->setFocus();
    }
}

void frmSetting::optDDMpreproc_MouseUp(int index)
{
    if (index < 0 || index >= optDDMpreproc.size())
        return;
    const int s = vsIPFUNC->value();
    if (s > 0) {
        const int listIndex = platform::Tag(optDDMpreproc[index]).toInt();
        QComboBox* c = cboIpStep[s - 1];
        if (listIndex >= 0 && listIndex < c->count())
            c->setCurrentIndex(listIndex);
        if (m_cameraPage)
            m_cameraPage->takeSteps();
    }
    subIPFUNC_Redraw();
    subIPFUNC_Select(s);
    if (picIPFUNC->isEnabled() && picIPFUNC->isVisible())
        picIPFUNC->setFocus();
}

void frmSetting::cmdIPCLEAR_Click()
{
    for (int i = 5; i >= 1; --i) {
        imgThumbnail[i]->clear();
        imgThumbnail[i]->hide();
    }
    for (QComboBox* c : cboIpStep)
        c->setCurrentIndex(0);
    if (m_cameraPage)
        m_cameraPage->takeSteps();
    for (int i = 5; i >= 0; --i)
        subIPFUNC_Select(i);
    txtIPFUNC->setText(QStringLiteral("0"));
    vsIPFUNC->setValueClamped(0);
}

void frmSetting::txtIPFUNC_Change()
{
    const QString t = txtIPFUNC->text();
    if (t.size() != 1)
        return;
    subIPFUNC_Select(vb::roundToLong(vb::Val(t)));
    if (txtIPFUNC->isVisible())
        txtIPFUNC->setFocus();
}

void frmSetting::vsIPFUNC_Change()
{
    const int v = vsIPFUNC->value();
    if (vb::roundToLong(vb::Val(txtIPFUNC->text())) == v && !txtIPFUNC->text().isEmpty())
        return;
    txtIPFUNC->setText(QString::number(v));
    if (txtIPFUNC->isEnabled())
        txtIPFUNC->setCursorPosition(int(txtIPFUNC->text().size()));
}

void frmSetting::subIPFUNC_LoadSteps(const QString& value, bool tableKey)
{
    const std::array<int, preview::kSteps> idx =
        tableKey ? preview::listIndexesFromIPFUNC(value, cboIpStep[0]->count())
                 : preview::listIndexesFromDDMpreproc(value, cboIpStep[0]->count());
    int lastChanged = -1;
    for (int k = 0; k < preview::kSteps; ++k) {
        QComboBox* c = cboIpStep[k];
        if (idx[k] < c->count() && c->currentIndex() != idx[k]) {
            c->setCurrentIndex(idx[k]);
            lastChanged = k;
        }
    }
    // A list set in code runs its click rule: the chain, and the next step selected.
    if (lastChanged >= 0) {
        subIPFUNC_Redraw();
        subIPFUNC_Select(lastChanged + 1);
    }
    if (tableKey)
        subIPFUNC_Select(0);
}

// ---------------------------------------------------------------- files

int32_t frmSetting::fncIPFUNC_ReadBitmap(int flag, const QString& path)
{
    if (flag == -1)
        return 0;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray file = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return 0;
    preview::SourceImage src;
    if (!preview::readSourceBmp(file, src)) {
        platform::MsgBox(QStringLiteral("256階調画像ファイルを選択してください"), platform::vbCritical, gProductName);
        return 0;
    }
    gPreprocHeader = src.bytes.left(preview::kHeaderSize);
    gPreprocRect = ImageRect{0, 0, src.height, src.width};
    gPreprocImage[0] = src.bytes;
    setPicture(imgThumbnail[0], pictureOf(gPreprocImage[0]));
    TerminalPort::subFitImage(picThumbnail[0], imgThumbnail[0], src.width, src.height, true);
    return int32_t(src.bytes.size());
}

void frmSetting::subBitmapLoad()
{
    if (basJWMacro::state().running == -1)
        return;
    const QString path = platform::prompts().openFile(this, QStringLiteral("Load Image"), QString(),
                                                      QStringLiteral("BMP-file (*.bmp)"));
    if (path.isEmpty() || fncIPFUNC_ReadBitmap(0, path) == 0)
        return;
    imgThumbnail[0]->show();
    subIPFUNC_Redraw();
    subIPFUNC_ShowReached(true);
}

void frmSetting::subBitmapSave()
{
    if (basJWMacro::state().running == -1)
        return;
    if (imgBitmap->isHidden()) {
        platform::MsgBox(QStringLiteral("Cannot save because of no image"), platform::vbInformation, gProductName);
        return;
    }
    QString path;
    for (;;) {
        path = platform::prompts().saveFile(this, QStringLiteral("Save Image"), QString(),
                                            QStringLiteral("BMP-file (*.bmp)"));
        if (path.isEmpty())
            return;
        if (!QFileInfo::exists(path))
            break;
        if (platform::MsgBox(path + QStringLiteral(" is overwrite?"), platform::vbYesNo, gProductName)
            == platform::vbYes)
            break;
    }
    const int a = fncIPFUNC_ShownStep();
    // The old file is replaced only once the new one is written whole.
    QString error;
    if (!subWriteBinaryFile(path, gPreprocImage[a], &error))
        platform::MsgBox(path + QStringLiteral("\r\n") + error, platform::vbExclamation, gProductName);
}
