/*
 * Builds the settings editor's window in code and runs its life cycle. A single global pointer
 * holds the current form: instance() makes and loads it on first use, and Unload() clears the
 * pointer before tearing it down. Construction goes from controls and menus to page rules and
 * fixed lists, as later steps use controls made earlier. Menu items and command buttons carry a
 * text key in their tag, and both end in ClickCommandMenu. The start-up timer's handler loads the
 * default settings, shows the window and starts the first read.
 */
#include "editor/frmSetting.h"

#include "app/basStartup.h"
#include "app/CommandFile.h"
#include "editor/EditorLayout.h"
#include "editor/FormColors.h"
#include "editor/SettingPages.h"
#include "editor/Symbology.h"
#include "editor/VbScrollBar.h"
#include "editor/WideListComboBox.h"
#include "macro/basJWMacro.h"
#include "platform/CaptionStyle.h"
#include "platform/Controls.h"
#include "platform/EventFilters.h"
#include "platform/ScreenFit.h"
#include "platform/Twips.h"
#include "platform/TwipsPlacer.h"
#include "terminal/TerminalPort.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

using namespace basStartup;

// The current form, or null. Once Unload() has cleared it, the old object still exists until its
// deferred delete.
static frmSetting* g_frmSetting = nullptr;

frmSetting* frmSetting::instance()
{
    if (!g_frmSetting) {
        g_frmSetting = new frmSetting();
        // The pointer is stored before Form_Load runs, so code reached from there that calls
        // instance() gets this form instead of building a second one.
        g_frmSetting->Form_Load();
    }
    return g_frmSetting;
}

// Asks without creating the form, which instance() would do.
bool frmSetting::isLoaded()
{
    return g_frmSetting != nullptr;
}

void frmSetting::Unload()
{
    if (!g_frmSetting)
        return;
    frmSetting* f = g_frmSetting;
    // Cleared first, so isLoaded() is already false during the teardown and a later instance()
    // builds a new form.
    g_frmSetting = nullptr;
    // The timer repeats until stopped, so it must not fire again before the deferred delete.
    f->ui().tmrStartup->stop();
    f->hide();
    f->Form_Unload();
    // deleteLater keeps the object alive until control is back in the event loop, so a handler of
    // this form still on the stack, such as cmdMenu_Click, can return through it.
    f->deleteLater();
}

frmSetting::frmSetting()
{
    platform::installCaptionStyle();
    setObjectName("frmSetting");
    tmrStartup = new QTimer(this);
    // Only set up here. It is a repeating timer, and tmrStartup_Timer makes it a single run by
    // stopping it.
    tmrStartup->setInterval(300);
    tmrStartup->setSingleShot(false);
    connect(tmrStartup, &QTimer::timeout, this, &frmSetting::tmrStartup_Timer);

    buildControls();
    buildMenus();
    // Runs after buildControls, so the frames and tabs that the pages live in already exist.
    registerSettingPages(*this, m_loadRules, m_builders);
    subFormDesign();
    Form_Initialize();
}

// Form_Unload does its work here for a form deleted without Unload(); otherwise its flag makes
// this call do nothing. The pointer is cleared only when it still names this form, because a new
// one may have been made while the old one waited for its deletion.
frmSetting::~frmSetting()
{
    Form_Unload();
    if (g_frmSetting == this)
        g_frmSetting = nullptr;
    platform::releaseEventFilters(this);
}

// ---------------------------------------------------------------------------
// Building the skeleton. Positions are twips, as the form was designed.

namespace {

using platform::named;

// Makes a group box placed in twips. Its nextTop property is the layout state that row() reads and
// moves on; 240 leaves the caption free.
QGroupBox* frame(QWidget* parent, const QString& name, int l, int t, int w, int h)
{
    auto* f = named(new QGroupBox(parent), name);
    platform::setTwipsGeometry(f, l, t, w, h);
    f->setProperty("nextTop", 240);
    return f;
}

// Stacks a control under the previous one of its frame.
template <class T>
T* row(QWidget* frameWidget, T* w, int width = 2400, int height = 315)
{
    // In a fresh frame the first row of height 315 goes to 240 and nextTop becomes 240 + 315 + 45
    // = 600, where the second row starts. A widget without the property starts at 240 too.
    const int top = frameWidget->property("nextTop").isValid() ? frameWidget->property("nextTop").toInt() : 240;
    platform::setTwipsGeometry(w, 120, top, width, height);
    frameWidget->setProperty("nextTop", top + height + 45);
    return w;
}

// The caption reaches the tab bar as it is, where a single ampersand marks a shortcut key; a
// visible one has to be written twice.
QWidget* page(QTabWidget* tabs, const QString& caption)
{
    auto* p = new QWidget(tabs);
    tabs->addTab(p, caption);
    return p;
}

} // namespace

// Makes the fixed skeleton, parents before children. The frame numbers are indexes that Form_Load,
// mstSettings_Click and others rely on: a frame may move on the panel, but its number must stay.
void frmSetting::buildControls()
{
    clientArea = named(new QWidget(this), "clientArea");
    setCentralWidget(clientArea);
    clientArea->installEventFilter(this);

    picViewport = named(new QWidget(clientArea), "picViewport");
    picViewport->installEventFilter(this);
    Picture1 = named(new QFrame(picViewport), "Picture1");
    // Picture1 carries the settings and lies in picViewport, which clips it, so a window smaller
    // than this size shows only part of the panel.
    platform::setTwipsGeometry(Picture1, 0, 0, 15150, 10560);
    HScroll1 = named(new VbScrollBar(Qt::Horizontal, clientArea), "HScroll1");
    VScroll1 = named(new VbScrollBar(Qt::Vertical, clientArea), "VScroll1");
    Picture2 = named(new QWidget(clientArea), "Picture2");
    HScroll1->hide();
    VScroll1->hide();
    Picture2->hide();
    connect(VScroll1, &QScrollBar::valueChanged, this, &frmSetting::VScroll1_Change);
    connect(HScroll1, &QScrollBar::valueChanged, this, &frmSetting::HScroll1_Change);

    // Makes room for indexes up to 31. Not each slot gets a frame in this method: 21 and 25 to 28
    // stay null here, so test a slot before using it.
    fraSettingsItem.fill(nullptr, 32);

    // Tabs: page 0 camera and image, page 1 decoder, page 2 multiple labels and preset.
    mstSettings = named(new QTabWidget(Picture1), "mstSettings");
    platform::setTwipsGeometry(mstSettings, 60, 60, 10200, 5700);
    QWidget* pg0 = page(mstSettings, QStringLiteral("Image capture && Adjustment"));
    QWidget* pg1 = page(mstSettings, QStringLiteral("Decoder settings"));
    QWidget* pg2 = page(mstSettings, QStringLiteral("Multiple labels / Preset function"));
    // The click signal can come before the tab bar has changed its page. The zero timer puts the
    // handler off to a later pass of the event loop, so that currentIndex can change first.
    // Switching pages by setCurrentIndex does not send this signal.
    connect(mstSettings, &QTabWidget::tabBarClicked, this, [this](int) {
        QTimer::singleShot(0, this, &frmSetting::mstSettings_Click);
    });

    mstSettingsItem[0] = named(new QTabWidget(pg0), "mstSettingsItem0");
    platform::setTwipsGeometry(mstSettingsItem[0], 60, 60, 10020, 5160);
    QWidget* cam = page(mstSettingsItem[0], QStringLiteral("Camere settings"));
    QWidget* pre = page(mstSettingsItem[0], QStringLiteral("Image preprocessing"));
    fraSettingsItem[0] = frame(cam, "fraSettingsItem0", 60, 60, 3240, 1500);
    fraSettingsItem[1] = frame(cam, "fraSettingsItem1", 3360, 60, 3240, 1500);
    fraSettingsItem[2] = frame(cam, "fraSettingsItem2", 6660, 60, 3240, 1500);
    fraSettingsItem[3] = frame(cam, "fraSettingsItem3", 60, 1620, 3240, 3000);
    fraSettingsItem[4] = frame(cam, "fraSettingsItem4", 3360, 1620, 6540, 3000);
    // A nested frame is placed relative to its parent: 3300, 240 counts from the corner of frame
    // 4, not from the page.
    fraSettingsItem[19] = frame(fraSettingsItem[4], "fraSettingsItem19", 3300, 240, 3120, 1500);
    fraSettingsItem[13] = frame(pre, "fraSettingsItem13", 60, 60, 4800, 4560);
    fraSettingsItem[16] = frame(fraSettingsItem[13], "fraSettingsItem16", 120, 2400, 4560, 2040);
    picIPFUNC = named(new QFrame(pre), "picIPFUNC");
    platform::setTwipsGeometry(picIPFUNC, 4920, 60, 4980, 4560);
    picSlideShow = named(new QFrame(picIPFUNC), "picSlideShow");
    platform::setTwipsGeometry(picSlideShow, 0, 2400, 4980, 2160);

    fraSettingsItem[5] = frame(pg1, "fraSettingsItem5", 60, 60, 3300, 2520);
    fraSettingsItem[6] = frame(pg1, "fraSettingsItem6", 60, 2640, 3300, 2520);
    fraSettingsItem[17] = frame(pg1, "fraSettingsItem17", 3420, 3960, 2400, 1200);
    mstSettingsItem[1] = named(new QTabWidget(pg1), "mstSettingsItem1");
    platform::setTwipsGeometry(mstSettingsItem[1], 3420, 60, 6600, 3840);
    QWidget* symList = page(mstSettingsItem[1], QStringLiteral("Symbol Type"));
    page(mstSettingsItem[1], QStringLiteral("Additional Information"));
    mstCodeType = named(new QTabWidget(symList), "mstCodeType");
    platform::setTwipsGeometry(mstCodeType, 60, 60, 6420, 3360);
    // Tab, frame and row of kSymbologies share the index i, so the order of the table is the order
    // of the tabs.
    for (int i = 0; i < symbolid::kPageCount; ++i) {
        const auto& s = symbolid::kSymbologies[i];
        QWidget* p = page(mstCodeType, QString::fromLatin1(s.listLabel).trimmed());
        fraCodeType[i] = frame(p, QStringLiteral("fraCodeType%1").arg(i), 30, 30, 3630, 3360);
        fraCodeType[i]->setTitle(QString::fromLatin1(s.frameCaption));
        fraCodeType[i]->setProperty("nextTop", 300); // the page's rows start below the caption
        // The page's controls (the header and footer lists among them) are
        // made when the page is first shown (frmSetting_symbology.cpp).
    }

    fraSettingsItem[7] = frame(pg2, "fraSettingsItem7", 60, 60, 5000, 5100);
    fraSettingsItem[8] = frame(pg2, "fraSettingsItem8", 5120, 60, 4900, 5100);

    // Frames directly on the panel.
    fraSettingsItem[10] = frame(Picture1, "fraSettingsItem10", 60, 5820, 10200, 1065);
    fraSettingsItem[9] = frame(Picture1, "fraSettingsItem9", 60, 6945, 10200, 1305);
    platform::SetTag(fraSettingsItem[9], QStringLiteral("False"));
    fraSettingsItem[11] = frame(Picture1, "fraSettingsItem11", 60, 8310, 10200, 1065);
    fraSettingsItem[20] = frame(Picture1, "fraSettingsItem20", 60, 9435, 10200, 1005);
    fraSettingsItem[12] = frame(Picture1, "fraSettingsItem12", 10320, 60, 4770, 5000);
    fraSettingsItem[14] = frame(Picture1, "fraSettingsItem14", 10320, 5120, 4770, 1500);
    // The advanced communication frame, with the PLC link page, stands over
    // the right-hand column while it is shown (with the decoder page).
    fraSettingsItem[29] = frame(Picture1, "fraSettingsItem29", 10320, 60, 4770, 8880);
    fraSettingsItem[29]->hide();
    fraSettingsItem[30] = frame(fraSettingsItem[29], "fraSettingsItem30", 210, 300, 3240, 600);
    fraSettingsItem[31] = frame(fraSettingsItem[29], "fraSettingsItem31", 120, 960, 4530, 7800);
    // Stands over the right part of mstSettings, from 3480 to 10200 twips across. Frames 15, 22,
    // 23 and 24 are its children and come and go with it.
    fraSettingsItem[18] = frame(Picture1, "fraSettingsItem18", 3480, 420, 6720, 5280);
    fraSettingsItem[18]->hide();
    fraSettingsItem[15] = frame(fraSettingsItem[18], "fraSettingsItem15", 60, 240, 3300, 2190);
    fraSettingsItem[22] = frame(fraSettingsItem[18], "fraSettingsItem22", 3420, 240, 3240, 4980);
    // Prefix and suffix: tall enough for the count field's row at 960.
    fraSettingsItem[23] = frame(fraSettingsItem[18], "fraSettingsItem23", 60, 2490, 3300, 1335);
    // Frame 23 ends at 2490 + 1335 = 3825, which leaves a gap of 60. This one ends at 3885 + 1335
    // = 5220, level with frame 22 (240 + 4980), so the heights depend on each other.
    fraSettingsItem[24] = frame(fraSettingsItem[18], "fraSettingsItem24", 60, 3885, 3300, 1335);

    // Command buttons with their keys.
    static const char* const kKeys[23] = {
        "###TxIR@TERM###", "###TxIR@FILE###", "###FILE@TERM###", "###TERM@TxIR###", "###TERM@FILE###",
        "###TxIR@TERM###", "###WSETS###", "###Terminal###", "###cmdTblRefresh###0", "###cmdTblRefresh###1",
        "###cmdLibItem###0", "###cmdLibItem###1", "###cmdLibItem###2", "###cmdLibItem###3", "###$$$$$###",
        "###cmdSettingsDebug###0", "###cmdSettingsDebug###1", "###cmdSettingsDebug###2",
        "###cmdSettingsDebug###3", "###cmdSendData###", "###BitmapSave###", "###BitmapLoad###",
        "###Calibration###"};
    // Runs parallel to kKeys: entry i of both belongs to cmdMenu[i], so the arrays and the counts
    // of 23 below change together. Entries 0 and 5 share a key, so the Read buttons of frames 10
    // and 11 give the same command.
    static const char* const kCaptions[23] = {"Read", "Read > File", "File > Edit", "Write", "Edit > File",
                                              "Read", "Keep", "Terminal", "Refresh", "Refresh all",
                                              "Lib 1", "Lib 2", "Lib 3", "Lib 4", "$$$",
                                              "Debug 0", "Debug 1", "Debug 2", "Debug 3", "Send",
                                              "Save", "Load", "Calibration"};
    picDebug = named(new QFrame(Picture1), "picDebug");
    platform::setTwipsGeometry(picDebug, 60, 60, 10200, 5700);
    picDebug->hide();
    cmdMenu.resize(23);
    // The index alone picks the parent, and the tests run in rising order. Button 22 is named
    // together with 8 and 9, as the last branch would otherwise put it in frame 13 with 20 and 21.
    for (int i = 0; i < 23; ++i) {
        QWidget* parent = Picture1;
        if (i <= 2)
            parent = fraSettingsItem[10];
        else if (i <= 5)
            parent = fraSettingsItem[11];
        else if (i <= 7)
            parent = fraSettingsItem[20];
        else if (i <= 9 || i == 22)
            parent = fraSettingsItem[12];
        else if (i <= 14)
            parent = fraSettingsItem[14];
        else if (i <= 19)
            parent = picDebug;
        else
            parent = fraSettingsItem[13];
        auto* b = named(new QPushButton(QString::fromLatin1(kCaptions[i]), parent), QStringLiteral("cmdMenu%1").arg(i));
        // cmdMenu_Click reads the tag at each click, so changing the tag later changes the
        // command.
        platform::SetTag(b, QString::fromLatin1(kKeys[i]));
        // The slot is the column: the first eight buttons count in threes, the others in fives.
        // Button 4 gives 4 % 3 = 1 and button 9 gives (9 - 8) % 5 = 1, so both start at 120 + 1560
        // = 1680 in their own parents.
        const int slot = (i <= 7) ? (i % 3) : (i - 8) % 5;
        platform::setTwipsGeometry(b, 120 + slot * 1560, 600, 1500, 375);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdMenu_Click(i); });
        cmdMenu[i] = b;
    }
    // Buttons 6 and 7 keep the columns the loop gave them (slots 0 and 1); only their top moves,
    // from 600 to 300.
    platform::setTwipsGeometry(cmdMenu[6], 120, 300, 1500, 375);
    platform::setTwipsGeometry(cmdMenu[7], 1680, 300, 1500, 375);
    // Hidden but still in the list, so the indexes behind it go on matching kKeys.
    cmdMenu[14]->hide();
    // Wizard 0 goes to the read frame and 1 to the write frame; cmdWIZ_Click tells them apart by
    // the same index.
    for (int i = 0; i < 2; ++i) {
        QGroupBox* f = fraSettingsItem[i == 0 ? 10 : 11];
        cmdWIZ[i] = named(new QPushButton(QStringLiteral("Wizard"), f), QStringLiteral("cmdWIZ%1").arg(i));
        platform::setTwipsGeometry(cmdWIZ[i], 4800, 300, 1500, 375);
        connect(cmdWIZ[i], &QPushButton::clicked, this, [this, i] { cmdWIZ_Click(i); });
    }
    prgRxTime = named(new QProgressBar(fraSettingsItem[10]), "prgRxTime");
    platform::setTwipsGeometry(prgRxTime, 6420, 420, 3600, 255);
    prgRxTime->setTextVisible(false);
    prgRxTime->hide();
    prgTxTime = named(new QProgressBar(fraSettingsItem[11]), "prgTxTime");
    platform::setTwipsGeometry(prgTxTime, 6420, 420, 3600, 255);
    prgTxTime->setTextVisible(false);
    prgTxTime->hide();

    txtSendData = named(new QPlainTextEdit(picDebug), "txtSendData");
    platform::setTwipsGeometry(txtSendData, 60, 1200, 4980, 4400);
    txtMacroData = named(new QPlainTextEdit(picDebug), "txtMacroData");
    platform::setTwipsGeometry(txtMacroData, 5100, 1200, 4980, 4400);
    cmdMacroExec = named(new QPushButton(QStringLiteral("Exec"), picDebug), "cmdMacroExec");
    platform::setTwipsGeometry(cmdMacroExec, 5100, 720, 1200, 375);
    // The Stop button lies in frame 9, not beside Exec in picDebug, and is visible only while
    // cmdMacroExec_Click runs a macro.
    cmdMacro = named(new QPushButton(QStringLiteral("Stop"), fraSettingsItem[9]), "cmdMacro");
    platform::setTwipsGeometry(cmdMacro, 120, 300, 1200, 375);
    cmdMacro->hide();
    connect(cmdMacroExec, &QPushButton::clicked, this, &frmSetting::cmdMacroExec_Click);

    // Camera tables, library list and the information panel over them.
    fgrDdmTable = named(new QTableWidget(fraSettingsItem[12]), "fgrDdmTable");
    // Tab leaves a grid (its cells are reached by the arrow keys): a grid of
    // a hundred cells is no keyboard trap.
    fgrDdmTable->setTabKeyNavigation(false);
    platform::setTwipsGeometry(fgrDdmTable, 120, 1080, 4530, 3780);
    fgrLibTable = named(new QTableWidget(fraSettingsItem[14]), "fgrLibTable");
    fgrLibTable->setTabKeyNavigation(false);
    platform::setTwipsGeometry(fgrLibTable, 120, 240, 4530, 1140);
    picTableSet = named(new QFrame(fraSettingsItem[12]), "picTableSet");
    platform::setTwipsGeometry(picTableSet, 120, 240, 4530, 375);
    // A plain frame takes no focus by itself. This lets Tab and clicks reach it, and the
    // communication menu item and tmrStartup_Timer set the focus here.
    picTableSet->setFocusPolicy(Qt::StrongFocus);
    picINFO[0] = named(new QFrame(Picture1), "picINFO0");
    // Covers frames 12 and 14 exactly: frame 14 ends at 5120 + 1500 = 6620, as this panel does
    // with 60 + 6560. The filled background hides them while the panel is in front.
    platform::setTwipsGeometry(picINFO[0], 10320, 60, 4770, 6560);
    picINFO[0]->setFrameShape(QFrame::Box);
    picINFO[0]->setAutoFillBackground(true);
    lblINFO[0] = named(new QLabel(picINFO[0]), "lblINFO0");
    platform::setTwipsGeometry(lblINFO[0], 120, 120, 4530, 600);
    lblINFO[1] = named(new QLabel(picINFO[0]), "lblINFO1");
    platform::setTwipsGeometry(lblINFO[1], 120, 780, 4530, 5640);
    lblINFO[1]->setWordWrap(true);
    lblINFO[1]->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Image acquisition.
    picImage = named(new QFrame(fraSettingsItem[9]), "picImage");
    platform::setTwipsGeometry(picImage, 6420, 240, 3660, 975);
    picImage->setAutoFillBackground(true);
    imgCAPs = named(new QLabel(fraSettingsItem[9]), "imgCAPs");
    platform::setTwipsGeometry(imgCAPs, 4800, 300, 480, 480);

    // Connection icon: stays at the top right of the window.
    picComm = named(new QLabel(Picture1), "picComm");
    platform::setTwipsGeometry(picComm, 14850, 90, 330, 330);
    picComm->setScaledContents(true);
    // QLabel has no clicked signal, so mouse events on the icon reach the form through its event
    // filter.
    picComm->installEventFilter(this);

    // Controls with fixed lists.
    QGroupBox* f5 = fraSettingsItem[5];
    // The order of the row() calls is the order on screen: cboHEAD lands at 240 and cboTERM at
    // 600. The boxes stay empty until fillFixedLists runs.
    cboHEAD = row(f5, named(new QComboBox(f5), "cboHEAD"));
    cboTERM = row(f5, named(new QComboBox(f5), "cboTERM"));
    cboBR = row(fraSettingsItem[6], named(new QComboBox(fraSettingsItem[6]), "cboBR"));
    cboVWAIT = row(fraSettingsItem[15], named(new QComboBox(fraSettingsItem[15]), "cboVWAIT"));
    QGroupBox* f22 = fraSettingsItem[22];
    cboLFDECLIM = row(f22, named(new QComboBox(f22), "cboLFDECLIM"));
    cboLFMOVELIM = row(f22, named(new QComboBox(f22), "cboLFMOVELIM"));
    cboLFVWAIT = row(f22, named(new QComboBox(f22), "cboLFVWAIT"));
    // The separator and sort lists (frame 7) and the prefix and suffix byte
    // lists (frames 23, 24) are made with the prefix page's controls, when
    // their frames are first shown (PrefixSuffixPage).
    QGroupBox* f0 = fraSettingsItem[0];
    chkLIGHT = row(f0, named(new QCheckBox(f0), "chkLIGHT"));
    cboLIGHT = row(f0, named(new QComboBox(f0), "cboLIGHT"));
    QGroupBox* f4 = fraSettingsItem[4];
    cboDDMshutt = row(f4, named(new QComboBox(f4), "cboDDMshutt"), 1800);
    sldDDMshutt = row(f4, named(new QSlider(Qt::Horizontal, f4), "sldDDMshutt"), 1800);
    // Nine positions, matching the indexes 0 to 8 of cboDDMshutt; a further shutter entry needs a
    // larger maximum here and in fillFixedLists.
    sldDDMshutt->setRange(0, 8);
    for (int i = 0; i < 2; ++i)
        cboSENDCHAR[i] = row(fraSettingsItem[17], named(new QComboBox(fraSettingsItem[17]), QStringLiteral("cboSENDCHAR%1").arg(i)), 1200);
    // The lefts are 120, 1220, 2320 and 3420. The last button ends at 4500, just inside the 4530
    // of frame 31, so a fifth would not fit in this line.
    for (int i = 0; i < 4; ++i) {
        opt5PLC[i] = named(new QRadioButton(fraSettingsItem[31]), QStringLiteral("opt5PLC%1").arg(i));
        platform::setTwipsGeometry(opt5PLC[i], 120 + i * 1100, 1800, 1080, 780);
    }
    for (int i = 0; i < 5; ++i) {
        auto* steps = named(new WideListComboBox(picIPFUNC), QStringLiteral("cboIpStep%1").arg(i));
        // This width is in pixels, as it goes straight to the list view, while the geometry of the
        // box is in twips.
        steps->setListMinimumWidth(300);
        cboIpStep[i] = steps;
        // Boxes stand 420 apart: the fifth starts at 120 + 4 * 420 = 1800 and ends at 2115, above
        // picSlideShow at 2400.
        platform::setTwipsGeometry(cboIpStep[i], 120, 120 + i * 420, 3000, 315);
    }
    vsIPFUNC = named(new VbScrollBar(Qt::Vertical, picIPFUNC), "vsIPFUNC");
    platform::setTwipsGeometry(vsIPFUNC, 3240, 120, 240, 2000);
    // Min larger than Max turns the bar round: 5 is at the top and 0 at the bottom, while the
    // value still lies between 0 and 5.
    vsIPFUNC->setMinMax(5, 0);
}

void frmSetting::buildMenus()
{
    // Makes one menu action. Its key is read from the tag when it is triggered, not fixed now, so
    // a changed tag takes effect.
    auto item = [this](QMenu* menu, const QString& caption, const char* key, const QString& name) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        platform::SetTag(a, QString::fromLatin1(key));
        connect(a, &QAction::triggered, this, [this, a] { ClickCommandMenu(platform::Tag(a)); });
        return a;
    };
    mnuFile = named(menuBar()->addMenu(QStringLiteral("&File")), "mnuFile");
    mnuFileItem << item(mnuFile, QStringLiteral("&Restoration Point"), "###RESTORE###", "mnuFileItem0");
    // tmrStartup_Timer tests this item after the first read: still disabled means that nothing was
    // read.
    mnuFileItem[0]->setEnabled(false);
    // The separator takes index 1 of the list, which keeps indexes equal to menu positions and
    // makes Exit item 2.
    mnuFileItem << mnuFile->addSeparator();
    mnuFileItem[1]->setObjectName("mnuFileItem1");
    mnuFileItem << item(mnuFile, QStringLiteral("E&xit"), "###Close###", "mnuFileItem2");

    mnuView = named(menuBar()->addMenu(QStringLiteral("&Communication")), "mnuView");
    mnuViewItem << item(mnuView, QStringLiteral("&Terminal"), "###Terminal###", "mnuViewItem0");
    mnuViewItem << item(mnuView, QStringLiteral("&Change Communication settings"), "###RS232C###", "mnuViewItem1");
    // A second handler on the same action. Qt calls handlers in the order they were connected, so
    // ClickCommandMenu comes first and the focus moves after it, if the table panel is enabled by
    // then.
    connect(mnuViewItem[1], &QAction::triggered, this, [this] {
        if (picTableSet->isEnabled())
            picTableSet->setFocus();
    });

    mnuLang = named(menuBar()->addMenu(QStringLiteral("&Language")), "mnuLang");
    // The digit behind the key is the language number, not the menu position: Japanese is item 0
    // but sends 1, English is item 1 and sends 0.
    mnuLangItem << item(mnuLang, QStringLiteral("&Japanese"), "###Language###1", "mnuLangItem0");
    mnuLangItem << item(mnuLang, QStringLiteral("&English"), "###Language###0", "mnuLangItem1");
    mnuLangItem << item(mnuLang, QStringLiteral("&Chinese"), "###Language###2", "mnuLangItem2");
    mnuLangItem[2]->setVisible(false);

    mnuHelp = named(menuBar()->addMenu(QStringLiteral("&Help")), "mnuHelp");
    mnuHelpItem << item(mnuHelp, QStringLiteral("&About..."), "###Version###", "mnuHelpItem0");
}

// Fills the boxes made by buildControls and sets their first choices. addItems appends, so a
// second call would double the entries. Where a text starts with a number and a colon, that number
// equals the item's index, so entries must not be reordered.
void frmSetting::fillFixedLists()
{
    cboBR->addItems({"0:non", "1:BR", "2:ERROR", "3:'?'"});
    cboBR->setCurrentIndex(1);
    cboHEAD->addItems({"0:non", "1:[SX]", "2:[EC]"});
    cboHEAD->setCurrentIndex(0);
    cboTERM->addItems({"0:non", "1:[EX]", "2:[EX][CR]", "3:[CR][LF]", "4:[CR]", "5:[CR][TAB]", "6:[TAB][CR]", "7:[TAB]"});
    cboTERM->setCurrentIndex(3);
    // Half-second steps, padded to four characters: i = 1 gives " 0.5s" and i = 20 gives "10.0s".
    // Index k therefore stands for (k + 1) / 2 seconds.
    QStringList halves;
    for (int i = 1; i <= 20; ++i)
        halves << QStringLiteral("%1s").arg(i * 0.5, 4, 'f', 1);
    cboLFDECLIM->addItems(halves);
    // No entry is chosen, so the box stays blank until a value is set.
    cboLFDECLIM->setCurrentIndex(-1);
    // The steps are uneven, with 7 and 9 seconds left out: index 5 is 6.0s but index 6 is 8.0s.
    // The time cannot be worked out from the index as in the half-second lists.
    cboLFMOVELIM->addItems({" 1.0s", " 2.0s", " 3.0s", " 4.0s", " 5.0s", " 6.0s", " 8.0s", "10.0s"});
    cboLFMOVELIM->setCurrentIndex(2);
    cboLFVWAIT->addItems(halves);
    // Index 5 is (5 + 1) / 2 = 3.0 seconds; cboVWAIT below starts at index 2, which is 1.5
    // seconds.
    cboLFVWAIT->setCurrentIndex(5);
    cboVWAIT->addItems(halves);
    cboVWAIT->setCurrentIndex(2);
    cboDDMshutt->addItems({"0:1/60", "1:1/125", "2:1/250", "3:1/500", "4:1/1000", "5:1/2000", "6:1/4000",
                           "7:1/6000", "8:1/8000"});
    cboDDMshutt->setCurrentIndex(2);
    sldDDMshutt->setMaximum(8);
    cboLIGHT->addItems({"LIGHT=4", "LIGHT=5", "LIGHT=6"});
    cboLIGHT->setCurrentIndex(0);
    cboSENDCHAR[0]->addItems(symbolid::sendCharItems(false));
    cboSENDCHAR[1]->addItems(symbolid::sendCharItems(true));

    static const char* const kPlc[4][3] = {{"MC protocol", "QnA compatible", "(MELSEC Q/L)"},
                                           {"FINS command /", "C mode command", "(Omron SYSMAC)"},
                                           {"MC protocol", "A compatible", "(MELSEC FX)"},
                                           {"KV command", "", "(KEYENCE KV)"}};
    // Row i of kPlc captions button i, its three parts on lines of their own, so the rows must
    // keep the order of the option indexes.
    for (int i = 0; i < 4; ++i)
        opt5PLC[i]->setText(QString::fromUtf8(kPlc[i][0]) + QStringLiteral("\r\n") + QString::fromUtf8(kPlc[i][1]) +
                            QStringLiteral("\r\n") + QString::fromUtf8(kPlc[i][2]));
}

// ---------------------------------------------------------------------------
// Life cycle

void frmSetting::Form_Initialize()
{
    // Without a primary screen the two DPI members keep the values they had.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        m_lDpiX = static_cast<int32_t>(platform::roundHalfEven(s->logicalDotsPerInchX()));
        m_lDpiY = static_cast<int32_t>(platform::roundHalfEven(s->logicalDotsPerInchY()));
    }
    m_szSystemVersion.clear();
    m_szDecodeVersion.clear();
    setWindowTitle(gProductName + u' ' + commandfile::fileDescription(programProductName()) + QStringLiteral(" - Setting"));
    fillFixedLists();
    // The model name is a global that outlives the form, so a name left by an earlier form is
    // dropped here; Form_Load sets the default later.
    gModelName.clear();
}

// Called by instance() after construction. It prepares size, images, first pages, texts and the
// default model, but does not show the window itself; that is left to tmrStartup_Timer.
void frmSetting::Form_Load()
{
    // design size; a screen no larger than that starts maximised
    resize(platform::twipsToPixels(editorlayout::kDesignWidth), platform::twipsToPixels(editorlayout::kDesignHeight));
    const editorlayout::Size screenTw = editorlayout::screenSize();
    // Adds the maximised bit and keeps the other state bits. tmrStartup_Timer reads it to choose
    // between showMaximized() and show().
    if (editorlayout::startMaximised(screenTw.width, screenTw.height))
        setWindowState(windowState() | Qt::WindowMaximized);
    // the image library, from the program folder only
    m_imageLib.load(programFolder());
    // centred in the work area; smaller where the work area is smaller
    // (a desktop panel, the title bar), the panel then scrolls
    (new platform::ScreenFit(this))->fit();
    // borders and first pages
    picIPFUNC->setFrameShape(QFrame::NoFrame);
    picSlideShow->setFrameShape(QFrame::NoFrame);
    picComm->setFrameShape(QFrame::NoFrame);
    mstSettings->setCurrentIndex(0);
    mstSettingsItem[0]->setCurrentIndex(0);
    mstCodeType->setCurrentIndex(0);
    // The decoder page opens on its second tab. The controls of a symbology page are made when it
    // is first shown, so this puts that work off until Symbol Type is opened.
    mstSettingsItem[1]->setCurrentIndex(1);
    imgCAPs->setProperty("image", 1);
    // texts
    subSetLanguage();
    // the panel that asks for a read first
    picINFO[0]->show();
    picINFO[0]->raise();
    // grids
    fgrDdmTable->setRowCount(9);
    fgrLibTable->setRowCount(32);
    // Puts the frame above the tabs and picDebug, whose area it shares. raise() changes only the
    // stacking, so the frame stays hidden.
    fraSettingsItem[18]->raise();
    // the default model
    gModelName = QStringLiteral("PRAX-4937");
    subSetLightGUI();
    // SettingGUI: acquisition frame and read frame change places
    if (gSettingGUI == 1) {
        // Both new tops come from the acquisition frame's present top, so it is read before either
        // frame moves. Left, width and height are read back and stay as they are.
        const auto tops = editorlayout::swapAcquisitionAndRead(platform::twipsTop(fraSettingsItem[9]));
        platform::setTwipsGeometry(fraSettingsItem[9], platform::twipsLeft(fraSettingsItem[9]), tops.acquisitionTop,
                         platform::twipsWidth(fraSettingsItem[9]), platform::twipsHeight(fraSettingsItem[9]));
        platform::setTwipsGeometry(fraSettingsItem[10], platform::twipsLeft(fraSettingsItem[10]), tops.readTop,
                         platform::twipsWidth(fraSettingsItem[10]), platform::twipsHeight(fraSettingsItem[10]));
    }
    Form_Resize();
}

// Reached from Unload() and again from the destructor; the flag lets the image library be unloaded
// only once.
void frmSetting::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_imageLib.unload();
}

void frmSetting::tmrStartup_Timer()
{
    // Runs once; stopped first so that the read's waits cannot run it again.
    tmrStartup->stop();
    // the start-up defaults
    subSettingLoad(settingstext::defaultSettingsText());
    // colours and picture of the terminal's indicator
    if (TerminalPort* term = terminalPort()) {
        // With an invalid colour both panels keep their own palette, but the indicator picture is
        // still set below.
        if (const QColor c = term->imagePaneColour(); c.isValid()) {
            for (QWidget* w : {static_cast<QWidget*>(picImage), static_cast<QWidget*>(picTableSet)}) {
                QPalette p = w->palette();
                p.setColor(QPalette::Window, c);
                w->setPalette(p);
                // The Window colour of a child widget shows only when the widget fills its own
                // background.
                w->setAutoFillBackground(true);
            }
        }
        picComm->setPixmap(term->indicatorPicture());
    }
    // show the window
    basJWMacro::state().running = 0;
    // The camera grid stays out of sight during the first read, which starts once the window is
    // shown.
    fgrDdmTable->hide();
    if (windowState() & Qt::WindowMaximized)
        showMaximized();
    else
        show();
    // read the settings from the scanner
    cmdMenu_Click(0);
    // nothing read: the panel that asks for a read stays in front
    if (!mnuFileItem[0]->isEnabled()) {
        // The grid is hidden again here, as the read may have shown it.
        fgrDdmTable->hide();
        picINFO[0]->raise();
    }
    // focus
    if (isActiveWindow() && picTableSet->isEnabled())
        picTableSet->setFocus();
}

void frmSetting::closeEvent(QCloseEvent* e)
{
    // Closing the editor ends the program through the terminal window's close request.
    e->ignore();
    // Ignoring the event leaves this window open for the moment; the closing follows from the
    // request posted here.
    postTerminalClose();
}

// ---------------------------------------------------------------------------
// Small handlers

void frmSetting::cmdMenu_Click(int index)
{
    // An index outside the list is ignored. tmrStartup_Timer passes 0 to run the first read just
    // as a click on that button would.
    if (index < 0 || index >= cmdMenu.size())
        return;
    QPushButton* b = cmdMenu[index];
    // Light green marks the button while its command runs; the normal face comes back after it.
    formcolors::setBackColor(b, 0x80FF80);
    ClickCommandMenu(platform::Tag(b));
    // The command may have unloaded this form, or unloaded it and opened another. In both cases
    // the buttons here are left alone; the second test catches the case where isLoaded() is true
    // for a different form.
    if (!isLoaded() || g_frmSetting != this)
        return;
    formcolors::setButtonFace(b);
    // Focus comes back to the button only while this window is active, so a command that moved on
    // to another window does not change the focus here.
    if (isActiveWindow())
        b->setFocus();
}

// Exchanges Exec for Stop while the macro runs. ClickCommandMenu is a direct call, so the lines
// after it run once it returns; until then the disabled Exec button cannot start a second macro.
void frmSetting::cmdMacroExec_Click()
{
    cmdMacroExec->setEnabled(false);
    cmdMacro->setEnabled(true);
    cmdMacro->raise();
    cmdMacro->show();
    cmdMacro->setFocus();
    ClickCommandMenu(QStringLiteral("###ExecMacro###"));
    cmdMacro->hide();
    cmdMacroExec->setEnabled(true);
}

void frmSetting::cmdWIZ_Click(int index)
{
    // The running state is a number, with -1 for a running macro and 0 for none, so it is compared
    // with -1 and not with true.
    if (basJWMacro::state().running == -1)
        return;
    formcolors::setBackColor(cmdWIZ[index], 0x80FF80);
    if (index == 1)
        showWriteWizard();
    else
        showReadWizard();
    formcolors::setButtonFace(cmdWIZ[index]);
}

void frmSetting::picComm_Click()
{
    // Without a terminal the click has no effect.
    if (TerminalPort* term = terminalPort())
        term->picComm_Click();
}

// Frames 18 and 29 are children of Picture1, not of a tab page, so changing the tab does not hide
// them. They are hidden by hand on the other pages, and on the decoder page chkAdvOption_Click
// takes over.
void frmSetting::mstSettings_Click()
{
    if (mstSettings->currentIndex() == 1) {
        chkAdvOption_Click(0);
    } else {
        fraSettingsItem[18]->hide();
        // The advanced communication frame stands over the same page.
        fraSettingsItem[29]->hide();
    }
}
