/*
 * Builds the widgets of the symbology pages and of the status list beside them, and keeps them in
 * step with a SymbologyModel. A user's click or edit goes to the model, which reports the page
 * through onPageChanged; refresh then copies the model's state back to the widgets, so the model
 * holds the state and the widgets only show it. With a lazy host, a frame or the list gets its
 * controls at its first Show event; otherwise the constructor builds them. Page number, tab index
 * and array index are the same number throughout.
 */
#include "editor/SymbologyPages.h"

#include "editor/ByteNameList.h"
#include "editor/Symbology.h"
#include "platform/Controls.h"
#include "platform/Twips.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace symbology {

// Sets both the Window and the Button role, so plain widgets and button-like ones take the colour
// alike. Auto-fill has to be on, since a child widget otherwise lets its parent's background show
// through. A null widget is ignored.
void paintBack(QWidget* w, uint32_t bgr)
{
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, platform::vbColor(bgr));
    p.setColor(QPalette::Button, platform::vbColor(bgr));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Takes the colour from the application's palette, not from the widget's own, because an earlier
// paintBack may have overwritten the widget's Button role.
void paintButtonFace(QWidget* w)
{
    paintBack(w, platform::toVbColor(QApplication::palette().color(QPalette::Button)));
}

// Reads the Window role, one of the two that paintBack sets. Null gives 0, which is also the value
// of black, so a caller can't tell the two apart.
uint32_t backColour(const QWidget* w)
{
    return w ? platform::toVbColor(w->palette().color(QPalette::Window)) : 0;
}

namespace {

// The 256 character names (the editor's one shared list).
void fillByteList(QComboBox* cbo)
{
    bytenames::fill(cbo);
}

// Own check boxes: the label beside each (its row caption) and the frame it sits in.
struct OwnCheck {
    // An empty label adds no label widget to a check box that sits in a frame.
    const char* label;
    // Entries with the same title share one group box; the title is the key that buildOwn looks it
    // up by.
    const char* frame; // "" for none
};

// The position in each list is the index used for PageState::chk, checkCaption and clickCheck, so
// reordering entries would tie a box to another option's state. A list may have at most seven
// entries, the size of PageState::chk; JAN and MaxiCode use all seven. Pages without own check
// boxes get an empty list.
QVector<OwnCheck> ownChecks(int page)
{
    switch (page) {
    case kCode39: return {{"Check Digits", ""}, {"Transmit CD", ""}, {"FULL ASCII", ""}, {"Transmit StSp", ""}};
    case kDataMatrix: return {{"Rectangle Symbol", ""}, {"Transmit GS", ""}};
    case kJAN:
        return {{"JAN / EAN Standard CD", ""},   {"JAN / EAN Shortened CD", ""}, {"UPC-A CD", ""}, {"UPC-E CD", ""},
                {"UPC-A", "Transmit Number System"}, {"UPC-E", "Transmit Number System"},
                {"", "UPC-E format conversion"}};
    case kNW7:
        return {{"Check Digits", ""}, {"Transmit CD", ""}, {"StSp Char Case", ""}, {"Transmit StSp", ""},
                {"Moduls16 / 7DR", ""}};
    case kITF: return {{"Check Digits", ""}, {"Transmit CD", ""}};
    case kMaxiCode:
        return {{"", "Mode"}, {"", "Mode"}, {"", "Mode"}, {"", "Mode"}, {"", "Mode"}, {"", "Mode"},
                {"Primary / Secondary setting", ""}};
    case kPostal: return {{"Fuzzy symbol is not read\n(Japan Postal)", ""}};
    case kEAN128: return {{"Transmit GS", ""}};
    case kRSS:
        return {{"RSS Expanded", ""}, {"RSS Expanded Stacked", ""}, {"RSS Limited", ""},
                {"RSS14 (Standard), RSS14 Truncated", ""}, {"RSS14 Stacked, RSS14 Stacked Omnidirectional", ""}};
    case kComposite: return {{"UPC Composite", ""}, {"RSS Composite", ""}, {"Code128 Composite", ""}};
    default: return {};
    }
}

// Used as tool tips of the Dark / Light options, whose captions stay empty.
const char* const kDarkLight[3] = {"Dark on Light", "Dark off Light", "Dark on off Light"};

} // namespace

// Index 2 draws the green disc for a page that is on; any other index draws the grey one. The
// 12-pixel disc leaves a margin of 2 pixels on each side of the 16-pixel picture.
QIcon SymbologyPages::statusImage(int index)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::darkGray);
    p.setBrush(index == 2 ? QColor(0, 176, 80) : QColor(200, 200, 200));
    p.drawEllipse(2, 2, 12, 12);
    return QIcon(pm);
}

// One SET line for each page, each ended by CR LF. Letter case matters, as SET=EM0 and SET=eM0 are
// separate entries, and the -RSS and -CC endings tell apart lines that otherwise read the same.
// clickCodeType cuts off the first four characters, so each line must start with exactly "SET=".
QString SymbologyPages::allOffText()
{
    static const char* const kLines[] = {"SET=AM0", "SET=CM0", "SET=dM0", "SET=EM0",     "SET=FM0",
                                         "SET=IM0", "SET=LM0", "SET=UM0", "SET=QM0",     "SET=pM0",
                                         "SET=eM0", "SET=eM0-RSS", "SET=GM0", "SET=eM0-CC", "SET=zM0"};
    QString s;
    for (const char* l : kLines)
        s += QLatin1String(l) + QStringLiteral("\r\n");
    return s;
}

// Without a model from the caller it makes one and remembers it in m_ownModel for the destructor.
// That initialiser reads m_model, so m_model must be declared before m_ownModel in the class.
SymbologyPages::SymbologyPages(const Host& host, SymbologyModel* model, QObject* parent)
    : QObject(parent)
    , mstCodeType(host.mstCodeType)
    , m_host(host)
    , m_model(model ? model : new SymbologyModel)
    , m_ownModel(model ? nullptr : m_model)
{
    // A model has one slot for each callback, so a second SymbologyPages on the same model would
    // take the notifications away from the first.
    m_model->onPageChanged = [this](int n) { refresh(n); };
    // The panel state selects its page.
    m_model->onPanelState = [this](int n) {
        if (mstCodeType && n < mstCodeType->count())
            mstCodeType->setCurrentIndex(n);
    };
    // Copied before the loop below, because buildOwn makes its own list when these are still null.
    cboDMGS = host.cboDMGS;
    cboE128GS = host.cboE128GS;
    for (int n = 0; n < kPageCount; ++n) {
        fraCodeType[n] = host.fraCodeType[n];
        // Only an existing frame can be watched for its Show event. A page without one is built at
        // once even for a lazy host.
        if (host.lazy && fraCodeType[n])
            fraCodeType[n]->installEventFilter(this);
        else
            ensurePage(n);
    }
    if (host.listHost) {
        if (host.lazy)
            host.listHost->installEventFilter(this);
        else
            ensureList();
    }
    // Pages already built were refreshed by ensurePage; this call gives the tabs of the unbuilt
    // ones their status icon.
    refreshAll();
}

// The callbacks hold this object's address, so they are cleared before it goes. A model passed in
// by the caller must still exist here and is not deleted; for it m_ownModel is null and the delete
// does nothing.
SymbologyPages::~SymbologyPages()
{
    if (m_model) {
        m_model->onPageChanged = nullptr;
        m_model->onPanelState = nullptr;
    }
    delete m_ownModel;
}

// Builds page n once; a number out of range or a page already built is ignored.
void SymbologyPages::ensurePage(int n)
{
    if (n < 0 || n >= kPageCount || m_built[n])
        return;
    // Set before the work starts: a nested call then returns at the check above, and refresh,
    // which skips the controls of unbuilt pages, fills the new ones.
    m_built[n] = true;
    if (fraCodeType[n])
        fraCodeType[n]->removeEventFilter(this);
    buildPage(n);
    refresh(n);
    if (onBuilt)
        onBuilt(n);
    // Qt keeps children hidden that are created under a parent already on screen, which is the
    // case when a Show event started the build. buildPage has set fraCodeType[n] by now, even if
    // the host gave no frame.
    platform::showMadeChildren(fraCodeType[n]);
}

// The list's counterpart of ensurePage. The status of every page is set afterwards, because the
// model may have changed while the pictures did not exist yet.
void SymbologyPages::ensureList()
{
    if (m_listBuilt || !m_host.listHost)
        return;
    m_listBuilt = true;
    m_host.listHost->removeEventFilter(this);
    buildList(m_host.listHost);
    for (int n = 0; n < kPageCount; ++n)
        refreshStatus(n);
    // -1 stands for the list, as page numbers start at 0.
    if (onBuilt)
        onBuilt(-1);
    platform::showMadeChildren(m_host.listHost);
}

// Lays out what the pages have in common in a three-column grid: row 0 Enable/Disable, rows 1 and
// 2 the digits, rows 3 and 4 header and footer. buildOwn continues from row 5.
void SymbologyPages::buildPage(int n)
{
    const Host& host = m_host;
    const PageInfo& info = pageInfo(n);
    QWidget* fra = nullptr;
    if (host.fraCodeType[n]) {
        // An existing frame: the controls go below what it holds already, in
        // a scrolling area that fills the rest of it.
        const int top = fraCodeType[n]->property("nextTop").isValid()
            ? platform::twipsToPixels(fraCodeType[n]->property("nextTop").toInt())
            : 16;
        auto* scroll = new QScrollArea(fraCodeType[n]);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // The size is taken from the frame as it is now, with at least 50 pixels each way for a
        // frame that is still tiny. A frame of 200 by 300 with top 16 gives an area of 192 by 280.
        scroll->setGeometry(4, top, std::max(50, fraCodeType[n]->width() - 8),
                            std::max(50, fraCodeType[n]->height() - top - 4));
        fra = new QWidget;
        scroll->setWidget(fra);
    } else {
        auto* page = new QWidget;
        auto* outer = new QVBoxLayout(page);
        auto* box = new QGroupBox(QString::fromLatin1(info.frameCaption), page);
        box->setObjectName(QStringLiteral("fraCodeType%1").arg(n));
        outer->addWidget(box);
        outer->addStretch(1);
        fraCodeType[n] = box;
        fra = box;
        // Tabs have to be added in page order, since the tab index is used as the page number when
        // icons are set and pages selected.
        if (mstCodeType)
            mstCodeType->addTab(page, QString::fromLatin1(info.frameCaption));
    }
    auto* grid = new QGridLayout(fra);

    optCodeEnable[n] = new QRadioButton(QStringLiteral("Enable"), fra);
    optCodeDisable[n] = new QRadioButton(QStringLiteral("Disable"), fra);
    // The pair on a row of its own, so it sets no column's width.
    auto* pair = new QHBoxLayout;
    pair->addWidget(optCodeEnable[n]);
    pair->addWidget(optCodeDisable[n]);
    pair->addStretch(1);
    grid->addLayout(pair, 0, 0, 1, 3);
    // Uses clicked, which setChecked does not emit, so refresh can set the buttons without
    // starting another model action. The check boxes and options below rely on the same.
    connect(optCodeEnable[n], &QRadioButton::clicked, this, [this, n] { m_model->setPanelState(n, 0); });
    connect(optCodeDisable[n], &QRadioButton::clicked, this, [this, n] { m_model->setPanelState(n, 1); });

    const char* rowLabels[2] = {"Read Digits", "Edit Digits"};
    for (int f = 0; f < 4; ++f) {
        auto* field = new PairedNumberField(paired::Kind::Digits, fra);
        // The lower bound differs by field, as the Code128 edit maximum may go down to 0.
        field->setBounds(kDigitHigh, digitLow(n, f));
        field->setSteps(1, 5);
        digitField[n][f] = field;
        // f / 2 picks the row and f % 2 the column, in DigitField order: kEditSp (3) lands in row
        // 2, column 2. The row label is added once, with the first field of each pair.
        if (f % 2 == 0)
            grid->addWidget(new QLabel(QString::fromLatin1(rowLabels[f / 2]), fra), 1 + f / 2, 0);
        grid->addWidget(field, 1 + f / 2, 1 + f % 2);
        connect(field, &PairedNumberField::numberChanged, this, [this, n, f](int v) { m_model->setDigit(n, f, v); });
    }

    for (int foot = 0; foot < 2; ++foot) {
        auto* chkBox = new QCheckBox(QStringLiteral("NO"), fra);
        auto* txt = new QLineEdit(fra);
        // A list supplied by the host is used in place of a new one; adding it to the grid moves
        // it into this page.
        QComboBox* cbo = foot ? host.cboSYMFOOT[n] : host.cboSYMHEAD[n];
        if (!cbo)
            cbo = new QComboBox(fra);
        fillByteList(cbo);
        txt->setText(QString(QChar(info.sortLetter)));
        (foot ? chkSYMFOOT : chkSYMHEAD)[n] = chkBox;
        (foot ? txtSYMFOOT : txtSYMHEAD)[n] = txt;
        (foot ? cboSYMFOOT : cboSYMHEAD)[n] = cbo;
        grid->addWidget(new QLabel(foot ? QStringLiteral("Footer") : QStringLiteral("Header"), fra), 3 + foot, 0);
        grid->addWidget(chkBox, 3 + foot, 1);
        // Text box and list share one cell, and refresh shows just one of them, depending on the
        // check box.
        grid->addWidget(txt, 3 + foot, 2);
        grid->addWidget(cbo, 3 + foot, 2);
        connect(chkBox, &QCheckBox::clicked, this, [this, n, foot] { m_model->clickHeadFoot(n, foot); });
        // activated comes only from a user's choice, not from setCurrentIndex in refresh. Moving
        // the focus to the tabs afterwards keeps later key presses from changing the list.
        connect(cbo, &QComboBox::activated, this, [this, n, foot](int item) {
            m_model->chooseHeadFootItem(n, foot, item);
            if (mstCodeType)
                mstCodeType->setFocus();
        });
    }
    buildOwn(n, fra, grid, 5);
    // rowCount() is one past the last row in use, so an empty row takes the spare height and the
    // controls stay at the top.
    grid->setRowStretch(grid->rowCount(), 1);
}

// Adds the page's own check boxes first, then its option groups and extra fields. Both lambdas
// advance the same row counter. On the JAN page the four plain boxes take rows 5 to 8, the two
// frames rows 9 and 10, and the output digits row 11.
void SymbologyPages::buildOwn(int n, QWidget* fra, QGridLayout* grid, int row)
{
    const QVector<OwnCheck> checks = ownChecks(n);
    QHash<QString, QGroupBox*> frames;
    // Returns the page itself for an empty title; otherwise the group box of that title, made at
    // its first use. Only making one takes up a grid row.
    auto frameFor = [&](const char* title) -> QWidget* {
        if (!*title)
            return fra;
        const QString t = QString::fromLatin1(title);
        if (!frames.contains(t)) {
            auto* g = new QGroupBox(t, fra);
            g->setLayout(new QGridLayout);
            grid->addWidget(g, row++, 0, 1, 3);
            frames.insert(t, g);
            ownFrames[n] << g;
        }
        return frames.value(t);
    };
    for (int i = 0; i < checks.size(); ++i) {
        QWidget* host = frameFor(checks[i].frame);
        auto* box = new QCheckBox(checkCaption(n, i, 0), host);
        chk[n] << box;
        // The font has to be set before the width is measured below.
        if (n == kJAN) {
            QFont f = box->font();
            f.setPointSize(9);
            box->setFont(f);
        }
        if (host == fra) {
            // The rows fit a narrow page: the label takes the two left columns
            // and the box the right one, unless its caption needs more room
            // than the right column (the header list's width) has.
            auto* lbl = new QLabel(QString::fromLatin1(checks[i].label), fra);
            const int right = (cboSYMHEAD[n] ? static_cast<QWidget*>(cboSYMHEAD[n]) : box)->minimumSizeHint().width();
            int need = 0;
            // The box must fit the wider of its two captions, or a click would change the layout.
            // State 0 comes last so that its caption is the one left in the box.
            for (int v : {1, 0}) { // the caption of either state
                box->setText(checkCaption(n, i, v));
                need = std::max(need, box->minimumSizeHint().width());
            }
            // With 60 pixels in the right column, a caption needing 80 gets columns 1 and 2 and
            // the label only column 0; one needing 50 stays in column 2 and the label spans two
            // columns.
            if (need > right) {
                grid->addWidget(lbl, row, 0);
                grid->addWidget(box, row++, 1, 1, 2);
            } else {
                grid->addWidget(lbl, row, 0, 1, 2);
                grid->addWidget(box, row++, 2);
            }
        } else {
            auto* g = static_cast<QGridLayout*>(host->layout());
            const int r = g->rowCount();
            if (*checks[i].label)
                g->addWidget(new QLabel(QString::fromLatin1(checks[i].label), host), r, 0);
            g->addWidget(box, r, 1);
        }
        connect(box, &QCheckBox::clicked, this, [this, n, i] { m_model->clickCheck(n, i); });
    }

    // Makes a framed group of count radio buttons, for the symbol size when size is true and for
    // the page's choice otherwise. Captions and tips may be shorter than count, as value() gives
    // an empty string past the end.
    auto addOptions = [&](const QString& title, int count, bool size, const QStringList& captions,
                          const QStringList& tips) {
        auto* g = new QGroupBox(title, fra);
        auto* gl = new QGridLayout(g);
        grid->addWidget(g, row++, 0, 1, 3);
        ownFrames[n] << g;
        for (int i = 0; i < count; ++i) {
            auto* o = new QRadioButton(captions.value(i), g);
            o->setAutoExclusive(false); // the model chooses
            if (!tips.value(i).isEmpty())
                o->setToolTip(tips.value(i));
            gl->addWidget(o, i, 0);
            (size ? optSize : opt)[n] << o;
            if (size)
                connect(o, &QRadioButton::clicked, this, [this, n, i] { m_model->chooseSize(n, i); });
            else
                connect(o, &QRadioButton::clicked, this, [this, n, i] { m_model->choose(n, i); });
            // Each Dark / Light option of DataMatrix gets a button in the same order, so refresh
            // can use one index for both and enable only the chosen option's button.
            if (n == kDataMatrix && !size) {
                auto* cmd = new QPushButton(QStringLiteral("..."), g);
                cmd->setObjectName(QStringLiteral("cmdDataMatrix_%1").arg(i));
                // As wide as its caption: the style's least button width
                // would push the options past a narrow page.
                QStyleOptionButton bo;
                bo.initFrom(cmd);
                bo.text = cmd->text();
                const QSize text = cmd->fontMetrics().size(Qt::TextShowMnemonic, cmd->text());
                // Caption width plus margin and frame on both sides and 4 spare pixels: a 12-pixel
                // text with margin 6 and frame 2 gives 12 + 12 + 4 + 4 = 32.
                cmd->setFixedWidth(text.width() + 2 * cmd->style()->pixelMetric(QStyle::PM_ButtonMargin, &bo, cmd)
                                   + 2 * cmd->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &bo, cmd) + 4);
                gl->addWidget(cmd, i, 1);
                cmdDataMatrix << cmd;
            }
        }
    };
    const QStringList dl = {kDarkLight[0], kDarkLight[1], kDarkLight[2]};
    switch (n) {
    case kDataMatrix:
        addOptions(QStringLiteral("Dark / Light"), 3, false, {}, dl);
        addOptions(QStringLiteral("Symbol Size"), 3, true, {}, {"normal", "smaller", "very small"});
        grid->addWidget(new QLabel(QStringLiteral("DMSIZE=0  0:normal 1:smaller 2:very small"), fra), row++, 0, 1, 3);
        txtDMGS = new QLineEdit(QStringLiteral("[GS]"), fra);
        if (!cboDMGS)
            cboDMGS = new QComboBox(fra);
        fillByteList(cboDMGS);
        // Same cell for both, as with the header; the row moves on only after the second widget.
        grid->addWidget(txtDMGS, row, 2);
        grid->addWidget(cboDMGS, row++, 2);
        connect(cboDMGS, &QComboBox::activated, this, [this](int item) {
            m_model->chooseGsItem(kDataMatrix, item);
            if (mstCodeType)
                mstCodeType->setFocus();
        });
        break;
    case kJAN:
        addOptions(QStringLiteral("UPC Output Digits"), 2, false, {"12 digits", "13 digits"}, {});
        break;
    case kMaxiCode:
        grid->addWidget(new QLabel(QStringLiteral("MAXIPS=0  0:prim. or prim.+sec. 1:prim.+sec."), fra), row++, 0, 1, 3);
        break;
    case kQRCode:
        addOptions(QStringLiteral("Dark / Light"), 3, false, {}, dl);
        addOptions(QStringLiteral("Symbol Size"), 2, true, {}, {"normal", "smaller"});
        break;
    case kPostal:
        chkPostal = new QPushButton(postalCaption(QStringLiteral("1")), fra);
        grid->addWidget(chkPostal, row++, 0, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("JPOST=0  0:fuzzy 1:perfect"), fra), row++, 0, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral(" POSTALD=0 typ:3500-7000"), fra), row++, 0, 1, 3);
        connect(chkPostal, &QPushButton::clicked, this, [this] {
            m_model->clickPostal();
        });
        break;
    case kEAN128:
        txtE128GS = new QLineEdit(QStringLiteral("[GS]"), fra);
        if (!cboE128GS)
            cboE128GS = new QComboBox(fra);
        fillByteList(cboE128GS);
        grid->addWidget(txtE128GS, row, 2);
        grid->addWidget(cboE128GS, row++, 2);
        connect(cboE128GS, &QComboBox::activated, this, [this](int item) {
            m_model->chooseGsItem(kEAN128, item);
            if (mstCodeType)
                mstCodeType->setFocus();
        });
        break;
    case kComposite:
        addOptions(QStringLiteral("Output"), 3, false, {"Normal", "Linear", "EAN128"}, {});
        break;
    case kAztec:
        addOptions(QStringLiteral("Dark / Light"), 3, false, {}, dl);
        break;
    default:
        break;
    }
    // Frames named for the coloured own frames (fraOptDM, fraUPC, fraOptMaxi,
    // fraOptQRCode, fraOptCC, fraOptAztecCode).
    for (QGroupBox* g : ownFrames[n])
        g->setProperty("ownFrame", true);
}

// Makes one row for each page, with the status picture and the name, and the All Disable button
// below them. QLabel has no click signal, so the names are watched through eventFilter.
void SymbologyPages::buildList(QWidget* host)
{
    auto* grid = new QGridLayout(host);
    for (int n = 0; n < kPageCount; ++n) {
        imgCodeType[n] = new QToolButton(host);
        imgCodeType[n]->setAutoRaise(true);
        // The toggle shows only its picture: it is named after its symbology.
        imgCodeType[n]->setAccessibleName(QString::fromLatin1(pageInfo(n).listLabel).trimmed());
        lblCodeType[n] = new QLabel(QString::fromLatin1(pageInfo(n).listLabel), host);
        lblCodeType[n]->installEventFilter(this);
        grid->addWidget(imgCodeType[n], n, 0);
        grid->addWidget(lblCodeType[n], n, 1);
        connect(imgCodeType[n], &QToolButton::clicked, this, [this, n] { clickImage(n); });
    }
    cmdCodeType = new QPushButton(QStringLiteral("All Disable"), host);
    grid->addWidget(cmdCodeType, kPageCount, 0, 1, 2);
    connect(cmdCodeType, &QPushButton::clicked, this, [this] { clickCodeType(); });
}

// Handles the first Show of a lazy frame or list, and mouse releases on the list's names, which
// select the page's tab. Events are passed on to the base class, so the watched widgets still get
// them.
bool SymbologyPages::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        // A page (the list) shown for the first time gets its controls.
        if (watched == m_host.listHost)
            ensureList();
        for (int n = 0; n < kPageCount; ++n)
            if (watched == fraCodeType[n])
                ensurePage(n);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        for (int n = 0; n < kPageCount; ++n)
            if (watched == lblCodeType[n] && mstCodeType)
                mstCodeType->setCurrentIndex(n);
    }
    return QObject::eventFilter(watched, event);
}

// Toggles a page from the list: a page that is on is switched off, and the other way round. The
// page must be built first, because its Enable button is read here and does not exist before.
void SymbologyPages::clickImage(int n)
{
    ensurePage(n);
    if (mstCodeType)
        mstCodeType->setCurrentIndex(n);
    if (optCodeEnable[n]->isEnabled() && !optCodeEnable[n]->isChecked())
        m_model->setPanelState(n, 0);
    else
        m_model->setPanelState(n, 1);
}

void SymbologyPages::clickCodeType()
{
    // When settingLoad is set, the lines go through it as settings text and the model is not
    // touched directly.
    if (settingLoad) {
        settingLoad(allOffText());
        return;
    }
    // Without the editor's loader: the same lines straight into the model,
    // keeping the page that was shown.
    const int shown = mstCodeType ? mstCodeType->currentIndex() : -1;
    // The text ends with CR LF, so the split leaves an empty last part, which is skipped. mid(4)
    // drops "SET=": "SET=eM0-CC" becomes "eM0-CC", the value loadSet expects.
    for (const QString& line : allOffText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        m_model->loadSet(line.mid(4));
    if (mstCodeType && shown >= 0)
        mstCodeType->setCurrentIndex(shown);
}

void SymbologyPages::refreshAll()
{
    for (int n = 0; n < kPageCount; ++n)
        refresh(n);
}

// Draws each of the two pictures once and keeps it: index 2 uses slot 1, any other index slot 0.
QIcon SymbologyPages::statusIcon(int index)
{
    QIcon& icon = m_statusIcons[index == 2 ? 1 : 0];
    if (icon.isNull())
        icon = statusImage(index);
    return icon;
}

// Touches only the tab and the list, so it also works for a page whose controls are not built yet.
// The list's picture is skipped until ensureList has made it.
void SymbologyPages::refreshStatus(int n)
{
    const bool on = m_model->page(n).on;
    const QIcon icon = statusIcon(on ? 2 : 1);
    if (mstCodeType && n < mstCodeType->count())
        mstCodeType->setTabIcon(n, icon);
    if (imgCodeType[n]) {
        imgCodeType[n]->setIcon(icon);
        imgCodeType[n]->setProperty("statusImage", on ? 2 : 1);
        // What the picture shows, in the words of the page's options.
        imgCodeType[n]->setAccessibleDescription(on ? QStringLiteral("Enable") : QStringLiteral("Disable"));
    }
}

// Copies the model's state of page n to its widgets, never the other way. An unbuilt page gets
// only its status icon; ensurePage calls this again once the controls exist.
void SymbologyPages::refresh(int n)
{
    if (n < 0 || n >= kPageCount)
        return;
    refreshStatus(n);
    if (!m_built[n] || !fraCodeType[n])
        return;
    const PageState& p = m_model->page(n);
    const uint32_t colour = p.on ? kColourOn : kColourOff;
    paintBack(fraCodeType[n], colour);
    paintBack(optCodeEnable[n], colour);
    paintBack(optCodeDisable[n], colour);
    optCodeEnable[n]->setChecked(p.on);
    optCodeDisable[n]->setChecked(!p.on);

    for (int f = 0; f < 4; ++f) {
        PairedNumberField* field = digitField[n][f];
        field->setEnabled(p.on);
        // Written only when it differs, so a number the user has just entered is not set again.
        // Signals are blocked because numberChanged would send the loaded number back to setDigit
        // as if it had been typed.
        if (field->number() != p.digits[f]) {
            const QSignalBlocker block(field);
            // A number outside the bar's range shows as it is.
            field->showLoaded(p.digits[f]);
        }
    }

    for (int foot = 0; foot < 2; ++foot) {
        const HeadFoot& hf = foot ? p.foot : p.head;
        QCheckBox* box = foot ? chkSYMFOOT[n] : chkSYMHEAD[n];
        QLineEdit* txt = foot ? txtSYMFOOT[n] : txtSYMHEAD[n];
        QComboBox* cbo = foot ? cboSYMFOOT[n] : cboSYMHEAD[n];
        box->setEnabled(p.on);
        // Only flag 1 counts as on: grey (2) shows a partial check but keeps the caption NO, the
        // plain colour and the text box.
        box->setCheckState(hf.flag == 1 ? Qt::Checked : (hf.flag == 2 ? Qt::PartiallyChecked : Qt::Unchecked));
        box->setText(hf.flag == 1 ? QStringLiteral("YES") : QStringLiteral("NO"));
        if (hf.flag == 1)
            paintBack(box, kColourChosen);
        else
            paintButtonFace(box);
        // The text box only names the character the list holds: while the
        // header (footer) is off it takes no typing, as nothing typed there
        // would be written.
        txt->setReadOnly(hf.flag != 1);
        txt->setVisible(hf.flag != 1);
        cbo->setVisible(hf.flag == 1);
        cbo->setCurrentIndex(hf.name.item);
        txt->setText(hf.name.text);
        bytenames::markUnknown({txt, cbo}, hf.name.unknown, hf.name.item);
    }

    for (int i = 0; i < chk[n].size(); ++i) {
        QCheckBox* box = chk[n][i];
        const int v = p.chk[i];
        box->setEnabled(p.on);
        // Any value other than 1 shows as unchecked.
        box->setChecked(v == 1);
        box->setText(checkCaption(n, i, v));
        if (v == 1)
            paintBack(box, kColourChosen);
        else
            paintButtonFace(box);
    }
    for (int i = 0; i < opt[n].size(); ++i) {
        QRadioButton* o = opt[n][i];
        o->setEnabled(p.on);
        o->setChecked(p.choice == i);
        if (p.choice == i)
            paintBack(o, kColourChosen);
        else
            paintButtonFace(o);
        if (n == kDataMatrix && i < cmdDataMatrix.size())
            cmdDataMatrix[i]->setEnabled(p.choice == i);
    }
    for (int i = 0; i < optSize[n].size(); ++i) {
        QRadioButton* o = optSize[n][i];
        o->setEnabled(p.on);
        o->setChecked(p.size == i);
        if (p.size == i)
            paintBack(o, kColourChosen);
        else
            paintButtonFace(o);
    }
    // The group boxes follow the page's on/off colour, while their options keep the colours set
    // above.
    for (QGroupBox* g : ownFrames[n])
        paintBack(g, colour);

    // -1 means the page has no GS check box. The index must match the place of "Transmit GS" in
    // ownChecks: second for DataMatrix, first for EAN-128.
    const int gsIndex = gsCheckIndex(n);
    if (gsIndex >= 0) {
        QLineEdit* txt = n == kDataMatrix ? txtDMGS : txtE128GS;
        QComboBox* cbo = n == kDataMatrix ? cboDMGS : cboE128GS;
        // As with header and footer, the list replaces the text box only while the check box value
        // is 1.
        const bool shown = p.chk[gsIndex] == 1;
        txt->setReadOnly(!shown); // as the header's box
        txt->setVisible(!shown);
        cbo->setVisible(shown);
        cbo->setCurrentIndex(p.gs.item);
        txt->setText(p.gs.text);
        bytenames::markUnknown({txt, cbo}, p.gs.unknown, p.gs.item);
    }
    if (n == kPostal && chkPostal) {
        chkPostal->setEnabled(p.on);
        chkPostal->setText(postalCaption(p.postalTag));
        // Keeps the postal kind on the button itself, since the caption shows only its name.
        chkPostal->setProperty("Tag", p.postalTag);
    }
}

} // namespace symbology
