/*
 * Builds the controls of the camera settings page inside group boxes supplied by the host, and
 * ties them to a settings model and a text grid of camera tables. The constructor creates the
 * widgets, connects their signals, fills the grid and then shows the first state. From then on a
 * user action changes the model first, and the widgets are rewritten from it with their signals
 * held back, so the model stays the one source of what is shown. The table grid has its own path:
 * its text is prepared in a separate object and then copied to the table widget. An event filter
 * checks keys in the number boxes and handles mouse clicks on the size labels and the table.
 */
#include "editor/CameraPage.h"

#include "app/StringTable.h"
#include "platform/TwipsPlacer.h"
#include "platform/VbConvert.h"
#include "editor/FormColors.h"
#include "editor/GridHelpers.h"
#include "editor/IllumPictures.h"
#include "editor/InputFilters.h"
#include "editor/VbScrollBar.h"
#include "editor/frmSetting.h"
#include "platform/Controls.h"
#include "platform/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>
#include <type_traits>

using namespace camera;

namespace {

// Creates a child widget with its object name and a geometry in twips. The parent owns it, so the
// page keeps plain pointers and deletes nothing. VbScrollBar takes an orientation before the
// parent, which is why it needs its own compile-time branch; the untaken branch is not
// instantiated for the type.
template <class T>
T* make(QWidget* parent, const QString& name, int l, int t, int w, int h)
{
    T* x;
    if constexpr (std::is_same_v<T, VbScrollBar>)
        x = new T(Qt::Vertical, parent);
    else
        x = new T(parent);
    x->setObjectName(name);
    platform::setTwipsGeometry(x, l, t, w, h);
    return x;
}

// Horizontal slider of fixed height 300 twips. Setting the range may move the value and emit
// valueChanged; that reaches no model because wire() runs later.
QSlider* slider(QWidget* parent, const QString& name, int l, int t, int w, int lo, int hi)
{
    auto* s = make<QSlider>(parent, name, l, t, w, 300);
    s->setOrientation(Qt::Horizontal);
    s->setRange(lo, hi);
    return s;
}

// A spin box 255 twips wide, meant to stand directly right of a separate line edit: an edit at 120
// with width 600 ends at 720, where its spin box begins.
QSpinBox* updown(QWidget* parent, const QString& name, int l, int t, int lo, int hi)
{
    auto* s = make<QSpinBox>(parent, name, l, t, 255, 300);
    s->setRange(lo, hi);
    s->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    return s;
}

void setChecked(QAbstractButton* b, bool v)
{
    platform::setCheckedQuiet(b, v);
}

// valueChanged also fires for changes made by code, so without the blocker each write from
// refresh() would come back to the model as if the user had moved the control.
void setValue(QAbstractSlider* s, int v)
{
    const QSignalBlocker block(s);
    s->setValue(v);
}

void setValue(QSpinBox* s, int v)
{
    const QSignalBlocker block(s);
    s->setValue(v);
}

// Equal text is left alone, so the cursor and selection survive a refresh() while the user is in
// the box. Different text puts the cursor at the end.
void setText(QLineEdit* e, const QString& t)
{
    if (e->text() == t)
        return;
    const QSignalBlocker block(e);
    e->setText(t);
    e->setCursorPosition(t.size());
}

} // namespace

// The order matters: build() must have made the widgets before wire() connects them, and the grid
// needs its initial text before it is shown or searched. A caller can set verification only after
// construction, so initGrid() runs here before any such change.
CameraPage::CameraPage(const Host& h, QObject* parent) : QObject(parent), host(h)
{
    build();
    buildLightPanels();
    wire();
    camtable::initGrid(grid, camtable::kTables, verification);
    refresh();
}

// Creates the widgets without connecting them. The group boxes used here must exist in the host,
// since fra[19] is dereferenced directly here and again in cmdDDMLed_Click(); the table widget may
// be null.
void CameraPage::build()
{
    QGroupBox* f0 = host.fra[0]; // lighting
    QGroupBox* f1 = host.fra[1]; // mirror and image transfer
    QGroupBox* f2 = host.fra[2]; // field of view
    QGroupBox* f3 = host.fra[3]; // gain mode and trimming
    QGroupBox* f4 = host.fra[4]; // shutter, gain, intensities
    QGroupBox* f12 = host.fra[12];
    QGroupBox* f19 = host.fra[19];

    static const char* const kAgc[4] = {"Fixed Gain", "Auto Gain", "Swing", "TABLE"};
    // The index of a button is the value compared with model.s.agc in refresh(), so the captions
    // and the model's numbering must stay in the same order.
    for (int i = 0; i < 4; ++i) {
        optAGC[i] = make<QRadioButton>(f3, QStringLiteral("optAGC%1").arg(i), 120, 240 + i * 300, 1500, 285);
        optAGC[i]->setText(QString::fromLatin1(kAgc[i]));
        // Qt refuses to uncheck the checked button of an auto-exclusive group. With that turned
        // off, refresh() can set each button from the model on its own, even when no button
        // matches.
        optAGC[i]->setAutoExclusive(false);
    }
    // The third mode has a button but is never offered from here; the fourth starts disabled and
    // refresh() enables it from tableOptionEnabled.
    optAGC[2]->hide();
    optAGC[2]->setEnabled(false);
    optAGC[3]->setEnabled(false);
    static const char* const kMirror[4] = {"Normal Image", "Mirror Image", "Dual ( Normal -> Mirror )",
                                           "Dual ( Mirror -> Normal )"};
    for (int i = 0; i < 4; ++i) {
        optMirror[i] = make<QRadioButton>(f1, QStringLiteral("optMirror%1").arg(i), 120 + i * 750, 240, 700, 400);
        optMirror[i]->setToolTip(QString::fromLatin1(kMirror[i]));
        optMirror[i]->setText(QString::number(i));
        optMirror[i]->setAutoExclusive(false);
    }
    chkIMODE = make<QCheckBox>(f1, "chkIMODE", 120, 720, 1200, 285);
    chkIMGSEL = make<QCheckBox>(f1, "chkIMGSEL", 1440, 720, 1200, 285);

    cmdDDMLed = make<QPushButton>(f0, "cmdDDMLed", 1140, 810, 330, 315);
    platform::SetTag(cmdDDMLed, QStringLiteral("0"));
    lblDDMLed = make<QLabel>(f0, "lblDDMLed", 1560, 810, 400, 315);
    chkDDMLed = make<QCheckBox>(f0, "chkDDMLed", 120, 810, 900, 315);
    for (int i = 0; i < 4; ++i) {
        // Made hidden. refresh() sets their check and colour but not their visibility.
        chkDDMLedSide[i] = make<QCheckBox>(f0, QStringLiteral("chkDDMLedSide%1").arg(i), 120 + i * 500, 1140, 450, 285);
        chkDDMLedSide[i]->hide();
    }

    txtILLUMReady = make<QLineEdit>(f19, "txtILLUMReady", 120, 300, 600, 300);
    // The spin box and the slider of one value share the same range, so each can show what the
    // other sets: 0 to 80 here, 0 to 100 for capture and 1 to 11 for gain. Change both together.
    updILLUMReady = updown(f19, "updILLUMReady", 720, 300, 0, 80);
    sldILLUMReady = slider(f19, "sldILLUMReady", 1080, 300, 1900, 0, 80);
    txtILLUMCapture = make<QLineEdit>(f19, "txtILLUMCapture", 120, 780, 600, 300);
    updILLUMCapture = updown(f19, "updILLUMCapture", 720, 780, 0, 100);
    sldILLUMCapture = slider(f19, "sldILLUMCapture", 1080, 780, 1900, 0, 100);
    f19->setTitle(QStringLiteral("Illumination intensity for 'ILLUM=4'"));

    txtDDMexgain = make<QLineEdit>(f4, "txtDDMexgain", 120, 1200, 600, 300);
    updDDMexgain = updown(f4, "updDDMexgain", 720, 1200, 1, 11);
    sldDDMexgain = slider(f4, "sldDDMexgain", 1080, 1200, 1800, 1, 11);

    sldCAPX = slider(f2, "sldCAPX", 120, 300, 915, 0, 3);
    // Built with make() because slider() gives only horizontal ones. The upper end of 3 is a start
    // value for both axes; refresh() replaces it with capMax.
    sldCAPY = make<QSlider>(f2, "sldCAPY", 1140, 300, 300, 900);
    sldCAPY->setOrientation(Qt::Vertical);
    sldCAPY->setRange(0, 3);
    static const char* const kCaps[5] = {"4/4", "3/4", "2/4", "1/4", "3/5"};
    for (int i = 0; i < 5; ++i) {
        // Three buttons to a column: i / 3 picks the column and i % 3 the row. Button 4 lands at
        // left 1560 + 780 = 2340 and top 240 + 300 = 540.
        optCAPs[i] = make<QRadioButton>(f2, QStringLiteral("optCAPs%1").arg(i), 1560 + (i / 3) * 780, 240 + (i % 3) * 300, 750, 285);
        optCAPs[i]->setText(QString::fromLatin1(kCaps[i]));
        optCAPs[i]->setAutoExclusive(false);
    }
    optCAPs[4]->hide();

    static const char* const kSize[4] = {"Left", "Top", "Width", "Height"};
    for (int i = 0; i < 4; ++i) {
        const int top = 1560 + i * 345;
        lblISIZE[i] = make<QLabel>(f3, QStringLiteral("lblISIZE%1").arg(i), 120, top, 900, 300);
        lblISIZE[i]->setText(QString::fromLatin1(kSize[i]));
        lblISIZE[i]->installEventFilter(this);
        txtSIZE[i] = make<QLineEdit>(f3, QStringLiteral("txtSIZE%1").arg(i), 1080, top, 900, 300);
        txtSIZE[i]->installEventFilter(this);
        vsSIZE[i] = make<VbScrollBar>(f3, QStringLiteral("vsSIZE%1").arg(i), 1980, top, 240, 300);
        vsSIZE[i]->setOrientation(Qt::Vertical);
    }
    mnuClip = new QMenu(host.form);
    mnuClip->setObjectName(QStringLiteral("mnuClip"));
    static const char* const kClip[9] = {"4/4 (width)", "3/4 (width)", "2/4 (width)", "1/4 (width)", "-",
                                         "4/4 (height)", "3/4 (height)", "2/4 (height)", "1/4 (height)"};
    // Positions 0 to 3 are the width presets, 4 the separator and 5 to 8 the height presets.
    // eventFilter() shows one half by these numbers, and clipPresetText() receives the same k, so
    // an added entry must be matched in both.
    for (int k = 0; k < 9; ++k) {
        mnuClipItem[k] = k == 4 ? mnuClip->addSeparator() : mnuClip->addAction(QString::fromLatin1(kClip[k]));
        mnuClipItem[k]->setObjectName(QStringLiteral("mnuClipItem%1").arg(k));
        connect(mnuClipItem[k], &QAction::triggered, this, [this, k] { mnuClipItem_Click(k); });
    }

    // Lays out label, edit and scroll bar in one row, 1200 + 300 + 240 = 1740 twips wide. The
    // three calls below therefore start at 120, 1860 and 3600 with no gap between them.
    auto tableField = [&](QLabel*& lbl, QLineEdit*& txt, VbScrollBar*& vs, const char* name, const char* caption,
                          int left, int upper) {
        lbl = make<QLabel>(f12, QStringLiteral("lbl") + QString::fromLatin1(name), left, 660, 1200, 300);
        lbl->setText(QString::fromUtf8(caption));
        txt = make<QLineEdit>(f12, QStringLiteral("txt") + QString::fromLatin1(name), left + 1200, 660, 300, 300);
        vs = make<VbScrollBar>(f12, QStringLiteral("vs") + QString::fromLatin1(name), left + 1500, 660, 240, 300);
        vs->setOrientation(Qt::Vertical);
        // The upper bound goes first, as for the size bars in refresh().
        vs->setMinMax(upper, 0);
        txt->installEventFilter(this);
    };
    tableField(lblENABLEDDMTBL, txtENABLEDDMTBL, vsENABLEDDMTBL, "ENABLEDDMTBL", "テーブル数", 120, 8);
    tableField(lblEDITDMTBL, txtEDITDMTBL, vsEDITDMTBL, "EDITDMTBL", "編集対象", 1860, 8);
    tableField(lblDDMTBLLP, txtDDMTBLLP, vsDDMTBLLP, "DDMTBLLP", "DDMTBLLP", 3600, 3);
    if (host.fgrDdmTable) {
        // Rows 0 and 1 are headings, which fgrDdmTable_MouseUp() relies on. The filter sits on the
        // viewport because Qt delivers an item view's mouse events there, and their positions are
        // then in the coordinates indexAt() expects.
        host.fgrDdmTable->setProperty("FixedRows", 2);
        host.fgrDdmTable->viewport()->installEventFilter(this);
    }
}

// Buttons use clicked and combo boxes use activated, which Qt emits for user actions and not for
// setChecked() or setCurrentIndex(). Sliders, spin boxes and scroll bars have only valueChanged
// here, so code that sets them must block signals unless it wants the change rule to run.
void CameraPage::wire()
{
    for (int i = 0; i < 4; ++i) {
        connect(optAGC[i], &QRadioButton::clicked, this, [this, i] { optAGC_Click(i); });
        connect(optMirror[i], &QRadioButton::clicked, this, [this, i] {
            model.clickMirror(i);
            refresh();
        });
        connect(chkDDMLedSide[i], &QCheckBox::clicked, this, [this](bool v) { chkDDMLedSide_Click(v); });
    }
    // One signal stands for both press and release, so the two handlers run one after the other,
    // click first.
    connect(cmdDDMLed, &QPushButton::clicked, this, [this] {
        cmdDDMLed_Click();
        cmdDDMLed_MouseUp();
    });
    connect(chkDDMLed, &QCheckBox::clicked, this, [this](bool v) { chkDDMLed_Click(v); });
    if (host.chkLIGHT)
        connect(host.chkLIGHT, &QCheckBox::clicked, this, [this](bool v) {
            model.setLight(v);
            refresh();
        });
    if (host.cboLIGHT)
        connect(host.cboLIGHT, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
            model.s.cboLight = i;
            refresh();
        });
    if (host.cboDDMshutt)
        connect(host.cboDDMshutt, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
            model.setShutter(i);
            refresh();
        });
    if (host.sldDDMshutt)
        connect(host.sldDDMshutt, &QSlider::valueChanged, this, [this](int v) {
            model.setShutter(v);
            refresh();
        });
    // Binds a slider and a spin box to one field of the model through a pointer to member.
    // Whichever moves writes the field, and refresh() then brings its partner and the text box to
    // the same number.
    auto pairSlider = [this](QSlider* s, QSpinBox* up, int CameraState::*field, bool capture) {
        connect(s, &QSlider::valueChanged, this, [this, field, capture](int v) {
            model.s.*field = v;
            if (capture && !model.s.side)
                formcolors::setBackColor(chkDDMLedSide[0], kSideLedOff);
            refresh();
        });
        connect(up, QOverload<int>::of(&QSpinBox::valueChanged), this, [this, field](int v) {
            model.s.*field = v;
            refresh();
        });
    };
    pairSlider(sldILLUMReady, updILLUMReady, &CameraState::ready, false);
    pairSlider(sldILLUMCapture, updILLUMCapture, &CameraState::capture, true);
    pairSlider(sldDDMexgain, updDDMexgain, &CameraState::gain, false);
    // The gain's text is kept apart from its number, so it has to be set too or the box would go
    // on showing the old text. Qt calls slots in the order of connection, so this runs after the
    // pairSlider() handler has stored the number.
    connect(sldDDMexgain, &QSlider::valueChanged, this, [this](int v) { model.s.gainText = QString::number(v); refresh(); });
    connect(updDDMexgain, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) { model.s.gainText = QString::number(v); refresh(); });
    // Typed text is kept as it is, without refresh(), so that a half-typed number is not altered;
    // commitGain() takes it when editing ends.
    connect(txtDDMexgain, &QLineEdit::textEdited, this, [this](const QString& t) { model.s.gainText = t; });
    connect(txtILLUMReady, &QLineEdit::editingFinished, this, [this] { model.commitReady(txtILLUMReady->text()); refresh(); });
    connect(txtILLUMCapture, &QLineEdit::editingFinished, this, [this] { model.commitCapture(txtILLUMCapture->text()); refresh(); });
    connect(txtDDMexgain, &QLineEdit::editingFinished, this, [this] { model.commitGain(txtDDMexgain->text()); refresh(); });
    connect(txtDDMTBLLP, &QLineEdit::editingFinished, this, [this] {
        model.loadTableLoop(vb::roundToLong(vb::Val(txtDDMTBLLP->text())));
        refresh();
    });
    for (QLineEdit* e : {txtILLUMReady, txtILLUMCapture, txtDDMexgain})
        e->installEventFilter(this);
    // scrollCaps() needs both axes at once: the moved slider gives its new value and the model
    // supplies the other one.
    connect(sldCAPX, &QSlider::valueChanged, this, [this](int v) { model.scrollCaps(v, model.s.capY); refresh(); });
    connect(sldCAPY, &QSlider::valueChanged, this, [this](int v) { model.scrollCaps(model.s.capX, v); refresh(); });
    for (int i = 0; i < 5; ++i)
        connect(optCAPs[i], &QRadioButton::clicked, this, [this, i] { model.clickCaps(i); refresh(); });
    connect(chkIMODE, &QCheckBox::clicked, this, [this](bool v) { model.s.imode = v; refresh(); });
    connect(chkIMGSEL, &QCheckBox::clicked, this, [this](bool v) { model.s.imgsel = v; refresh(); });
    for (int i = 0; i < 4; ++i) {
        connect(txtSIZE[i], &QLineEdit::textEdited, this, [this, i](const QString& t) {
            // A number above the upper bound is replaced by it at once.
            const double n = vb::Val(t);
            // setText() does not emit textEdited, so this does not call itself. Only the box
            // changes here; the model takes the number when commitSize() runs.
            if (n > model.s.sizeRange[i].upper)
                setText(txtSIZE[i], QString::number(model.s.sizeRange[i].upper));
            else if (n > model.s.sizeRange[i].lower) {
                // A number strictly above the lower bound is stored while typing, without
                // refresh(), and the bar follows silently. Lower numbers wait for commitSize(),
                // since they may be unfinished: with bounds 16 and 480, typing 100 passes 1 and 10
                // without storing them and then stores 100.
                model.s.size[i] = vb::roundToLong(n);
                const QSignalBlocker block(vsSIZE[i]);
                vsSIZE[i]->setValueClamped(model.s.size[i]);
            }
        });
        connect(txtSIZE[i], &QLineEdit::editingFinished, this, [this, i] { model.commitSize(i, txtSIZE[i]->text()); refresh(); });
        connect(vsSIZE[i], &QScrollBar::valueChanged, this, [this, i](int v) { model.s.size[i] = v; refresh(); });
    }
    // The display is left to the redraw callback; no refresh() is called here.
    connect(vsENABLEDDMTBL, &QScrollBar::valueChanged, this, [this](int v) {
        model.loadEnableTables(v);
        if (redraw)
            redraw();
    });
    // fgrDdmTable_MouseUp() relies on this rule to select the row again after a sort.
    connect(vsEDITDMTBL, &QScrollBar::valueChanged, this, [this](int v) {
        model.loadEditTable(v);
        selectEditedRow();
    });
    connect(vsDDMTBLLP, &QScrollBar::valueChanged, this, [this](int v) { model.loadTableLoop(v); refresh(); });
}

// ---------------------------------------------------------------- handlers

void CameraPage::optAGC_Click(int i)
{
    // The widgets are brought up to date before the tables are redrawn; the grid's content depends
    // on the mode, as redrawGrid() is given agc.
    model.clickAgc(i);
    refresh();
    if (redraw)
        redraw();
}

// isHidden() tells whether the frame itself was hidden, and stays false when merely a parent is
// not on screen. The model gets this state before clickLed() is called.
void CameraPage::cmdDDMLed_Click()
{
    // The brightness frame is shown or hidden by the firmware rule.
    model.s.illum4FrameVisible = !host.fra[19]->isHidden();
    model.clickLed();
    if (host.cboLIGHT)
        host.cboLIGHT->raise();
    refresh();
}

void CameraPage::cmdDDMLed_MouseUp()
{
    model.ledMouseUp();
    refresh();
}

void CameraPage::chkDDMLed_Click(bool checked)
{
    model.setDdmLed(checked);
    refresh();
}

// The four side boxes share one flag, so the handler needs no index and refresh() gives all four
// the same check.
void CameraPage::chkDDMLedSide_Click(bool checked)
{
    model.setSide(checked);
    refresh();
}

// Applies a preset, which is text of key=value lines. An empty preset does nothing. With
// settingLoad set, the whole text goes to it and updating the page is left to that loader;
// otherwise the lines are loaded one by one here.
void CameraPage::mnuClipItem_Click(int k)
{
    const QString text = model.clipPresetText(k);
    if (text.isEmpty())
        return;
    if (settingLoad)
        settingLoad(text);
    else {
        // A line "A=12" calls loadKey() with "A", "12" and 12. The split always yields a first
        // part, so kv[0] exists; a line without an equals sign gives an empty value through
        // kv.value(1) rather than an index error.
        for (const QString& l : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QStringList kv = l.split(u'=');
            model.loadKey(kv[0], kv.value(1), vb::roundToLong(vb::Val(kv.value(1))));
        }
        refresh();
    }
}

void CameraPage::fgrDdmTable_MouseUp(int row, int col)
{
    if (row == 0) {
        // Heading: sort; the edited-table bar moves one step and back so that
        // its change rule selects the edited table's row again.
        gridhelpers::subGridSort(col, grid);
        // The bar emits valueChanged only when its value really changes, so it is moved away and
        // back. Its range is 0 to 8, and stepping down from 7 on keeps the detour inside it: 8
        // goes to 7 and back, 3 goes to 4 and back. Setting 8 + 1 would be clamped to 8 and
        // nothing would fire.
        const int v = vsEDITDMTBL->value();
        const bool downFirst = v >= 7;
        vsEDITDMTBL->setValueClamped(downFirst ? v - 1 : v + 1);
        vsEDITDMTBL->setValueClamped(v);
        showGrid();
        return;
    }
    // A click on the second heading row has no effect.
    if (row < 2 && grid.rows() > 1)
        return;
    // With the table controls shown, the whole clicked row is selected. Without them the choice is
    // fixed: whatever row was clicked, the first data row is taken and only its first column is
    // marked.
    if (model.tableControlsShown()) {
        grid.select(row, 0, camtable::kCols - 1);
    } else {
        grid.topRow = 2;
        row = 2;
        grid.select(row, 0, 0);
    }
    // Column 0 holds the table's number, which differs from the row's position once the grid has
    // been sorted.
    const int t = vb::roundToLong(vb::Val(grid.text(row, 0)));
    vsEDITDMTBL->setValueClamped(t);
    // Called directly because the bar emits nothing when it already stands at this table. The
    // value is read back from the bar, so the model gets the number after clamping.
    model.loadEditTable(vsEDITDMTBL->value());
    showGrid();
    refresh();
}

// Returning true swallows an event, and returning false lets the watched widget handle it as
// usual. Number boxes are checked on key press, before the character is inserted; the table boxes
// are put in line with their bars on key release, once the text has changed.
bool CameraPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const QString t = ke->text();
        // Reduces the key to a character code: 8 for Backspace, 13 for either Enter key, the code
        // of a single typed character, and 0 for keys that produce no single character.
        const int16_t ch = ke->key() == Qt::Key_Backspace ? 8
                           : (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) ? 13
                           : (t.size() == 1 ? static_cast<int16_t>(t[0].unicode()) : 0);
        if (ke->key() == Qt::Key_Left || ke->key() == Qt::Key_Right || ke->key() == Qt::Key_Tab)
            return false;
        if (watched == txtEDITDMTBL || watched == txtENABLEDDMTBL) {
            // The read-only state of the edited-table box locks both boxes, whichever of them has
            // the key.
            if (txtEDITDMTBL->isReadOnly())
                return true;
            if (ch == 8)
                return false;
            // Clearing first makes the new digit replace the old one, so the box holds a single
            // digit: with 3 in it, pressing 5 gives 5 and not 35.
            if (ch >= '1' && ch <= '8') {
                static_cast<QLineEdit*>(watched)->clear();
                return false;
            }
            return true;
        }
        if (watched == txtDDMTBLLP) {
            // Enter is committed here and swallowed, so the edit does not also report
            // editingFinished for the same key.
            if (ch == 13) {
                model.loadTableLoop(vb::roundToLong(vb::Val(txtDDMTBLLP->text())));
                refresh();
                return true;
            }
            if (ch == 8)
                return false;
            // The accepted digits match the range 0 to 3 given to this bar in build().
            if (ch >= '0' && ch <= '3') {
                txtDDMTBLLP->clear();
                return false;
            }
            return true;
        }
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && (edit == txtILLUMReady || edit == txtILLUMCapture || edit == txtDDMexgain ||
                     std::find(txtSIZE.begin(), txtSIZE.end(), edit) != txtSIZE.end())) {
            // Only the ready value uses the signed filter. The result serves as a verdict: the
            // edit inserts the original key, and a kept value of 0 rejects it.
            const int16_t kept = edit == txtILLUMReady ? editorinput::fncKeySigned(ch) : editorinput::fncKeyDigit(ch);
            if (kept == 13) {
                // The key is swallowed below, so the edit would not send this signal itself; it is
                // emitted here to run the commit connected in wire().
                emit edit->editingFinished();
                return true;
            }
            // Keys with code 0, such as Home or the function keys, have no character to reject and
            // must pass through.
            return kept == 0 && ch != 0;
        }
    }
    if (event->type() == QEvent::KeyRelease && (watched == txtEDITDMTBL || watched == txtENABLEDDMTBL)) {
        auto* box = static_cast<QLineEdit*>(watched);
        VbScrollBar* bar = watched == txtEDITDMTBL ? vsEDITDMTBL : vsENABLEDDMTBL;
        // The box is rewritten from the bar, so the two agree after each key and an emptied box
        // shows a number again as soon as Backspace is released.
        int32_t v = vb::roundToLong(vb::Val(box->text()));
        frmSetting::subClampValue(v, bar);
        setText(box, QString::number(bar->value()));
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        for (int i = 0; i < 4; ++i) {
            if (watched == lblISIZE[i]) {
                // Left and Width take the width presets, Top and Height the height presets. The
                // separator at 4 is in neither half and stays hidden. The entries are switched
                // before the menu opens.
                const bool width = i == 0 || i == 2;
                for (int k = 0; k < 9; ++k)
                    mnuClipItem[k]->setVisible(width ? k <= 3 : k >= 5);
                if (me->button() == Qt::RightButton)
                    mnuClip->popup(me->globalPosition().toPoint());
                return false;
            }
        }
        if (host.fgrDdmTable && watched == host.fgrDdmTable->viewport() && me->button() == Qt::LeftButton) {
            const QModelIndex idx = host.fgrDdmTable->indexAt(me->position().toPoint());
            // A click below the last row or beside the last column has no valid index and is
            // ignored.
            if (idx.isValid())
                fgrDdmTable_MouseUp(idx.row(), idx.column());
            return false;
        }
    }
    if (event->type() == QEvent::MouseMove) {
        // Picks up a typed size that textEdited did not store, such as one at or below the lower
        // bound, when the mouse moves over its box. After refresh() the box and bar are both set
        // from the model, so further moves normally find nothing to do.
        for (int i = 0; i < 4; ++i)
            if (watched == txtSIZE[i] && vb::roundToLong(vb::Val(txtSIZE[i]->text())) != vsSIZE[i]->value()) {
                model.commitSize(i, txtSIZE[i]->text());
                refresh();
            }
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- display

void CameraPage::takeSteps()
{
    // A missing list, or one with nothing selected, leaves the step already in the model
    // unchanged.
    for (int i = 0; i < 5; ++i)
        if (host.cboIpStep[i] && host.cboIpStep[i]->currentIndex() >= 0)
            model.s.steps[i] = QString::number(headNumber(host.cboIpStep[i]->currentText()));
}

// Copies the model to the widgets. The flag stops a handler that fires during the update from
// starting a second one inside it. s is a reference, so changes made to model.s on the way are
// seen by the lines that follow.
void CameraPage::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    const CameraState& s = model.s;
    for (int i = 0; i < 4; ++i) {
        setChecked(optAGC[i], s.agc == i);
        if (s.agc == i)
            formcolors::setBackColor(optAGC[i], model.agcColour());
        else
            formcolors::setButtonFace(optAGC[i]);
        setChecked(optMirror[i], s.mirror == i);
        if (s.mirror == i)
            formcolors::setBackColor(optMirror[i], kChosen);
        else
            formcolors::setButtonFace(optMirror[i]);
        setChecked(chkDDMLedSide[i], s.side);
        formcolors::setBackColor(chkDDMLedSide[i], model.sideColour());
    }
    optAGC[3]->setEnabled(s.tableOptionEnabled);
    formcolors::setBackColor(host.fra[3], model.agcColour());
    platform::SetTag(cmdDDMLed, s.ledTag);
    lblDDMLed->setText(s.ledTag);
    lblDDMLed->setToolTip(QStringLiteral("ILLUM=") + s.ledTag);
    chkDDMLed->setProperty("image", model.ledPicture());
    chkDDMLed->setIcon(QIcon(illumpictures::image(model.ledPicture())));
    setChecked(chkDDMLed, s.ddmLed);
    formcolors::setBackColor(chkDDMLed, model.ddmLedColour());
    if (host.chkLIGHT) {
        setChecked(host.chkLIGHT, s.light);
        host.chkLIGHT->setText(stringtable::fncText(model.lightCaptionText()));
        formcolors::setBackColor(host.chkLIGHT, model.lightColour());
        host.chkLIGHT->setVisible(s.lightVisible);
    }
    if (host.cboLIGHT) {
        const QSignalBlocker block(host.cboLIGHT);
        host.cboLIGHT->setCurrentIndex(s.cboLight);
        host.cboLIGHT->setVisible(s.cboLightVisible);
    }
    formcolors::setBackColor(host.fra[19], model.illum4FrameColour());
    sldILLUMReady->setVisible(model.illumSlidersVisible());
    sldILLUMCapture->setVisible(model.illumSlidersVisible());
    setValue(updILLUMReady, s.ready);
    setValue(sldILLUMReady, s.ready);
    setText(txtILLUMReady, QString::number(s.ready));
    setValue(updILLUMCapture, s.capture);
    setValue(sldILLUMCapture, s.capture);
    setText(txtILLUMCapture, QString::number(s.capture));
    if (host.cboDDMshutt) {
        // The list's items belong to the model layout; the page takes them.
        const QSignalBlocker block(host.cboDDMshutt);
        // An empty list leaves the model alone. Otherwise the index is capped to the last item,
        // and both the list and the slider below use the capped value: with 4 items, an index of 6
        // becomes 3.
        if (host.cboDDMshutt->count() > 0) {
            QStringList items;
            for (int k = 0; k < host.cboDDMshutt->count(); ++k)
                items << host.cboDDMshutt->itemText(k);
            model.s.shutter = items;
            model.s.shutt = std::min(s.shutt, int(items.size()) - 1);
        }
        host.cboDDMshutt->setCurrentIndex(s.shutt);
    }
    if (host.sldDDMshutt)
        setValue(host.sldDDMshutt, s.shutt);
    setValue(updDDMexgain, s.gain);
    setValue(sldDDMexgain, s.gain);
    setText(txtDDMexgain, s.gainText);
    // The maxima come before the values, since a slider clamps to its current range. If a maximum
    // falls below the slider's position, Qt moves it and emits valueChanged; scrollCaps() then
    // runs, its refresh() returns at once, and the values set below already reflect the result.
    sldCAPX->setMaximum(s.capMax);
    sldCAPY->setMaximum(s.capMax);
    setValue(sldCAPX, s.capX);
    setValue(sldCAPY, s.capY);
    optCAPs[4]->setVisible(s.capMax >= 4);
    for (int i = 0; i < 5; ++i)
        setChecked(optCAPs[i], s.capsOption == i);
    if (host.imgCAPs) {
        host.imgCAPs->setProperty("image", s.capsPicture);
        host.imgCAPs->setText(QStringLiteral("%1,%2").arg(s.capX).arg(s.capY));
    }
    setChecked(chkIMODE, s.imode);
    chkIMODE->setText(s.imode ? QStringLiteral("YES") : QStringLiteral("NO"));
    formcolors::setBackColor(chkIMODE, s.imode ? kChosen : kButtonFace);
    setChecked(chkIMGSEL, s.imgsel);
    chkIMGSEL->setText(s.imgsel ? QStringLiteral("Decode") : QStringLiteral("Capture"));
    formcolors::setBackColor(chkIMGSEL, s.imgsel ? kChosen : kButtonFace);
    for (int i = 0; i < 4; ++i) {
        // The range is set before the value, so clamping uses the new bounds. Both steps can move
        // the bar, and unblocked its change rule would write that position into the model's size.
        const QSignalBlocker block(vsSIZE[i]);
        vsSIZE[i]->setMinMax(s.sizeRange[i].upper, s.sizeRange[i].lower);
        vsSIZE[i]->setValueClamped(s.size[i]);
        setText(txtSIZE[i], QString::number(s.size[i]));
    }
    // Table controls.
    const bool shown = model.tableControlsShown();
    for (QWidget* w : std::initializer_list<QWidget*>{lblENABLEDDMTBL, txtENABLEDDMTBL, vsENABLEDDMTBL, lblEDITDMTBL,
                                                      txtEDITDMTBL, vsEDITDMTBL, lblDDMTBLLP, txtDDMTBLLP, vsDDMTBLLP})
        w->setVisible(shown);
    {
        // Unblocked, the first bar would run the redraw callback and the second would select a row
        // and show the grid again, in the middle of this update.
        const QSignalBlocker b1(vsENABLEDDMTBL), b2(vsEDITDMTBL), b3(vsDDMTBLLP);
        vsENABLEDDMTBL->setValueClamped(s.enableTables);
        vsEDITDMTBL->setValueClamped(s.editTable);
        vsDDMTBLLP->setValueClamped(s.tableLoop);
    }
    // These two boxes show texts the model keeps apart from the bars' numbers; the third is made
    // from its number.
    setText(txtENABLEDDMTBL, s.enableText);
    setText(txtEDITDMTBL, s.editText);
    setText(txtDDMTBLLP, QString::number(s.tableLoop));
    m_refreshing = false;
}

void CameraPage::showGrid()
{
    gridhelpers::showGrid(grid, host.fgrDdmTable);
    // A column narrower than its heading or a value ("Illumination") grows
    // to show it whole; the widths of the tables stay as they are.
    gridhelpers::widenColumnsToText(host.fgrDdmTable);
}

// Adds up the frame, the visible columns and a visible row header, then the scroll bar's width if
// the rows do not fit. With a frame of 1 and columns of 40, 60 and 60 the result is 162; if the
// rows need 202 pixels, the height is 100 and the bar is 17 wide, it is 179. The widths are those
// now in the widget, so call it after showGrid(). Without a grid it returns 0.
int CameraPage::gridWidthNeeded(int height) const
{
    QTableWidget* w = host.fgrDdmTable;
    if (!w)
        return 0;
    int need = 2 * w->frameWidth();
    for (int c = 0; c < w->columnCount(); ++c)
        if (!w->isColumnHidden(c))
            need += w->columnWidth(c);
    if (w->verticalHeader()->isVisible())
        need += w->verticalHeader()->width();
    // Rows higher than the grid: the vertical scroll bar takes its part.
    int rows = 2 * w->frameWidth();
    for (int r = 0; r < w->rowCount(); ++r)
        if (!w->isRowHidden(r))
            rows += w->rowHeight(r);
    if (w->horizontalHeader()->isVisible())
        rows += w->horizontalHeader()->height();
    // The size hint is used because the bar may not be laid out yet, so its present width would
    // not be reliable.
    if (rows > height && w->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        need += w->verticalScrollBar()->sizeHint().width();
    return need;
}

// A negative row means the edited table is not in the grid; the old selection then stays, but the
// grid and widgets are still updated.
void CameraPage::selectEditedRow()
{
    const int r = camtable::rowOfTable(grid, model.s.editTable);
    if (r >= 0)
        grid.select(r, 0, model.tableControlsShown() ? camtable::kCols - 1 : 0);
    showGrid();
    refresh();
}

// The grid's text is rebuilt from the model first, then copied to the table widget, and the other
// controls follow last.
void CameraPage::redrawTables(int, int)
{
    camtable::redrawGrid(grid, model.s.agc, model.s.enableTables, model.s.editText, model.tableControlsShown());
    showGrid();
    refresh();
}
