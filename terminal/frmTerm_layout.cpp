// Layout of the terminal window: the command strip with its toolbar, the
// terminal area split into a text pane and an image pane by a movable bar,
// the navigation strip, the Window menu and the menu items and toolbar
// buttons that forward their keys to ClickCommandMenu. The arithmetic is in
// LayoutMath.cpp.
#include "terminal/frmTerm.h"

#include "app/StringTable.h"
#include "app/basStartup.h"
#include "macro/basJWMacro.h"
#include "platform/Accessibility.h"
#include "platform/Controls.h"
#include "platform/Twips.h"
#include "platform/TwipsPlacer.h"
#include "terminal/KeyTable.h"
#include "terminal/WindowHooks.h"
#include "terminal/frmImage.h"
#include "terminal/TerminalState.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace basStartup;
using layoutmath::Rect;

namespace {

// These sizes are in twips, as the calls to platform::setTwipsGeometry expect, and not in pixels.
// A value taken from a Qt size hint has to go through pixelsToTwips before it is combined with
// them.
constexpr int kStripHeight = 630;     // command strip
constexpr int kNavHeight = 1500;      // navigation strip
constexpr int kBarThickness = 60;     // split bars
constexpr int kSplitStart = 6000;     // design position of the split
constexpr int kFramingBoxWidth = 360; // one header or terminator box

// The build loop turns this into the action's "Style" property ("check", "dropdown", "button" or
// "separator"). After that the click handlers compare the property's text, so the strings there
// and in the handlers have to agree.
enum class Style { Button, Check, DropDown, Separator };

// One entry of a button's menu. A null key saves repeating the text: "4800bps" gets the key
// "###4800bps###".
struct DropItem {
    const char* text;
    const char* key; // nullptr: "###" + text + "###"
};

// The design data of one toolbar button. For a Check button the tag is the key without its state
// digit, and the click handler appends 0 or 1 to it; a Check row without a tag would send the bare
// digit. The down field is read for Check buttons alone, and its value must agree with the digit
// that ends the row's key.
struct ToolButton {
    Style style;
    int image;
    const char* key;
    const char* tag;
    const char* toolTip;
    bool down;
    std::vector<DropItem> items;
};

// The 22 buttons of tlbCmd(0), in order.
const std::vector<ToolButton>& toolButtons()
{
    // Built on the first call and shared afterwards. The order of the rows fixes the button
    // numbers, separators included: SyncOn is button 4 because the separator before it is number
    // 3. Inserting a row shifts the numbers of the rows after it, and with them the results of
    // tlbButton and the "tlbButton" object names.
    static const std::vector<ToolButton> t = {
        {Style::DropDown, 41, "$$LogClear$$", "", "Clear Log", false,
         {{"0:Save Log", "$$LogSave$$"}, {"1:Clear Log", "$$LogClear$$"}}},
        {Style::Check, 6, "###Lock###1", "###Lock###", "", true, {}},
        {Style::Separator, 0, "", "", "", false, {}},
        {Style::Button, 2, "###SyncOn###", "", "Sync on", false, {}},
        {Style::Check, 27, "###Continue###0", "###Continue###", "stop", false, {}},
        {Style::DropDown, 30, "###SYNCMODE###0", "", "Normal Mode", false,
         {{"0:Normal Mode", "###SYNCMODE###0"},
          {"1:Read Timeout Mode", "###SYNCMODE###1"},
          {"2:External SYNC Mode", "###SYNCMODE###2"},
          {"3:Auto Sensing Mode", "###SYNCMODE###3"}}},
        {Style::Check, 29, "###Test###0", "###Test###", "", false, {}},
        {Style::Separator, 0, "", "", "", false, {}},
        {Style::Check, 34, "###Buzzer###1", "###Buzzer###", "", false, {}},
        {Style::Check, 36, "###DTTX###0", "###DTTX###", "", false, {}},
        {Style::Check, 38, "###TBLTX###0", "###TBLTX###", "", false, {}},
        {Style::Check, 40, "###AGCTX###0", "###AGCTX###", "", false, {}},
        {Style::Separator, 0, "", "", "", false, {}},
        // A plain button: its items are never reachable.
        {Style::Button, 42, "###COMFROM###0", "", "", false,
         {{"RS-232C", "###COMFROM###0"}, {"NET", "###COMFROM###1"}, {"RS-232C, NET", "###COMFROM###2"}}},
        {Style::Separator, 0, "", "", "", false, {}},
        {Style::Button, 11, "$$ComSettings$$", "", "Property", false, {}},
        {Style::DropDown, 18, "###9600bps###", "", "9600bps", false,
         {{"1200bps", nullptr},
          {"2400bps", nullptr},
          {"4800bps", nullptr},
          {"9600bps", nullptr},
          {"19200bps", nullptr},
          {"38400bps", nullptr},
          {"57600bps", nullptr},
          {"115200bps", nullptr}}},
        {Style::DropDown, 46, "###WSETS###", "", "Save parameters", false,
         {{"Save parameters", "###WSETS###"},
          {"Save as [My Settings 1]", "###WSETS1###"},
          {"Save as [My Settings 2]", "###WSETS2###"}}},
        {Style::Separator, 0, "", "", "", false, {}},
        {Style::Button, 1, "###Setting###", "###Setting###", "Setting Window", false, {}},
        {Style::Button, 48, "###Calibration###", "", "", false, {}},
        {Style::Button, 23, "###Hide###", "", "Hide", false, {}},
    };
    return t;
}

// Resize and mouse events of the panes and bars.
class LayoutEvents : public QObject {
public:
    // The window is the parent, so it deletes the filter and m_w stays valid for the filter's
    // whole life.
    explicit LayoutEvents(frmTerm* w) : QObject(w), m_w(w) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Resize events are watched and passed on: returning false lets the widget handle its own
        // resize as well. The handlers called here set the geometry of inner widgets, which can
        // bring further Resize events back through this filter, from the window down to the panes.
        if (e->type() == QEvent::Resize) {
            if (o == m_w->centralWidget())
                m_w->Form_Resize();
            else if (o == m_w->ui().picCmd)
                m_w->picCmd_Resize();
            else if (o == m_w->ui().picTerm)
                m_w->picTerm_Resize();
            else if (o == m_w->ui().picAsciiText)
                m_w->picAsciiText_Resize();
            else if (o == m_w->ui().picImage)
                m_w->picImage_Resize();
            return false;
        }
        // Presses, moves and releases on a bar are consumed with true, so the frame does not
        // process them too. Other events of the bar pass through.
        for (int i = 0; i < 3; ++i) {
            if (o != m_w->ui().picSplitbar[size_t(i)])
                continue;
            switch (e->type()) {
            case QEvent::MouseButtonPress:
                m_w->picSplitbar_MouseDown(i);
                return true;
            case QEvent::MouseMove: {
                auto* me = static_cast<QMouseEvent*>(e);
                // The position is relative to the bar under the mouse, not to the terminal area.
                // It is converted to twips here because the drag arithmetic works with the twips
                // geometry of the bars.
                const QPoint p = me->position().toPoint();
                m_w->picSplitbar_MouseMove(i, me->buttons(), platform::pixelsToTwips(p.x()),
                                           platform::pixelsToTwips(p.y()));
                return true;
            }
            case QEvent::MouseButtonRelease:
                m_w->picSplitbar_MouseUp(i);
                return true;
            default:
                return false;
            }
        }
        return false;
    }
private:
    frmTerm* m_w;
};

// The toolbar's buttons show captions where the keys' pictures would be. The
// style pads a text button's caption with a blank on each side besides its
// frame margin, which makes the strip too short for all 19 keys on a
// 1280-pixel screen; without the blanks the frame margin keeps the captions
// apart and every key stays on the bar. Separators are narrower too.
class CompactToolButtonStyle : public QProxyStyle {
public:
    // The base style is created from the application style's name. QProxyStyle takes ownership of
    // a style object handed to it, so passing QApplication::style() itself would take that object
    // away from the application.
    CompactToolButtonStyle() : QProxyStyle(QApplication::style()->name()) {}
    QSize sizeFromContents(ContentsType type, const QStyleOption* opt, const QSize& size,
                           const QWidget* w) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, opt, size, w);
        // The width of a blank depends on the widget's font, so the size stays as the base style
        // gives it when no widget is passed. With a 4-pixel blank, a button of 60 pixels becomes
        // 52 wide.
        if (type == CT_ToolButton && w) {
            const int blank = w->fontMetrics().horizontalAdvance(QLatin1Char(' '));
            s.rwidth() -= 2 * blank;
        }
        return s;
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* opt, const QWidget* w) const override
    {
        const int m = QProxyStyle::pixelMetric(metric, opt, w);
        // This can narrow a separator but not widen it: an extent of 6 becomes 4, an extent of 3
        // stays 3.
        if (metric == PM_ToolBarSeparatorExtent)
            return std::min(m, 4);
        return m;
    }
};

// One style for every compact button, alive as long as the program.
QStyle* compactToolButtonStyle()
{
    // QWidget::setStyle does not take ownership, so the style must outlive the widgets that use
    // it. It is therefore created once and not deleted.
    static QStyle* const style = new CompactToolButtonStyle;
    return style;
}

// Makes a child frame with an object name, under which findChild can find it. A child added to a
// parent that is already visible stays hidden until it is shown.
QFrame* namedFrame(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    return f;
}

// A caption of "-" gives a separator. It gets its name and tag like any other item, so the item
// arrays can hold it at its own index. The tag is what the forwarding handlers later pass to
// ClickCommandMenu.
QAction* menuItem(QMenu* menu, const QString& name, const QString& caption, const QString& tag)
{
    QAction* a = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    a->setObjectName(name);
    platform::SetTag(a, tag);
    return a;
}

} // namespace

// ---------------------------------------------------------------- controls

QAction* frmTerm::tlbButton(int i) const
{
    // Valid numbers run from 1 to 22 with the present table. Before the toolbar is built, for 0
    // (the hidden holder) and for numbers past the end the result is null, so callers must test
    // it. A separator's number does return an action, one without a "Key" property.
    if (!tlbCmd0)
        return nullptr;
    const QList<QAction*> acts = tlbCmd0->actions();
    return i >= 1 && i < acts.size() ? acts.at(i) : nullptr;
}

// Creates the window's own controls: strip, toolbar, frames, bars and menus. It must run before
// subLayoutArrange, which moves other controls into the frames made here and connects the menu
// items.
void frmTerm::subLayoutControlsBuild()
{
    QWidget* central = centralWidget();

    // Command strip and toolbar.
    picCmd = namedFrame(central, "picCmd");
    tlbCmd0 = new QToolBar(picCmd);
    tlbCmd0->setObjectName("tlbCmd0");
    tlbCmd0->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Element 0 holds no button, so that actions()[i] is button i.
    QAction* holder = tlbCmd0->addAction(QString());
    holder->setObjectName("tlbCmd0Holder");
    holder->setVisible(false);
    int index = 0;
    for (const ToolButton& b : toolButtons()) {
        // Counted before the separator test, because separators occupy a place in actions() too.
        // Moving this below the test would make the object names disagree with tlbButton.
        ++index;
        if (b.style == Style::Separator) {
            QAction* sep = tlbCmd0->addSeparator();
            sep->setObjectName(QStringLiteral("tlbButton%1").arg(index));
            sep->setProperty("Style", QStringLiteral("separator"));
            continue;
        }
        QAction* a = tlbCmd0->addAction(QString());
        a->setObjectName(QStringLiteral("tlbButton%1").arg(index));
        a->setProperty("Key", QString::fromLatin1(b.key));
        a->setProperty("Image", b.image);
        platform::SetTag(a, QString::fromLatin1(b.tag));
        a->setToolTip(QString::fromLatin1(b.toolTip));
        // The caption: the tool tip, else the key's name without its state digit.
        QString caption = QString::fromLatin1(b.toolTip);
        // A state digit in the caption would go stale with the first click. For the button with
        // key "###COMFROM###0", which has neither tag nor tool tip, removing the marks leaves
        // "COMFROM0" and chopping the digit leaves "COMFROM". A row with a tag starts from that
        // instead: "###Test###" gives "Test".
        if (caption.isEmpty()) {
            caption = QString::fromLatin1(*b.tag ? b.tag : b.key).remove(u'#').remove(u'$');
            while (!caption.isEmpty() && caption.back().isDigit())
                caption.chop(1);
        }
        a->setText(caption);
        a->setProperty("Style", b.style == Style::Check      ? QStringLiteral("check")
                                : b.style == Style::DropDown ? QStringLiteral("dropdown")
                                                             : QStringLiteral("button"));
        // The checked state and the "Value" property say the same thing twice; tlbCmd_ButtonClick
        // brings "Value" and "Key" up to date after the user has toggled the button.
        if (b.style == Style::Check) {
            a->setCheckable(true);
            a->setChecked(b.down);
            a->setProperty("Value", b.down ? 1 : 0);
        }
        if (!b.items.empty()) {
            // The window owns the menu, since QAction::setMenu does not take ownership.
            auto* menu = new QMenu(this);
            menu->setObjectName(QStringLiteral("tlbButton%1Menu").arg(index));
            for (const DropItem& it : b.items) {
                const QString text = QString::fromLatin1(it.text);
                QAction* item = menu->addAction(text);
                // Not "Key": the log's button search must only find buttons.
                item->setProperty("ItemKey", it.key ? QString::fromLatin1(it.key)
                                                    : QStringLiteral("###") + text + QStringLiteral("###"));
                connect(item, &QAction::triggered, this, [this, a, item] { tlbCmd_ButtonMenuClick(a, item); });
            }
            // The menu is recorded for any row with items, but attached to the action for DropDown
            // rows alone. A plain button with items therefore shows no arrow.
            a->setProperty("ButtonMenu", QVariant::fromValue(static_cast<QObject*>(menu)));
            if (b.style == Style::DropDown)
                a->setMenu(menu);
        }
        connect(a, &QAction::triggered, this, [this, a] { tlbCmd_ButtonClick(a); });
    }
    tlbCmd0->setMovable(false);
    // A style set on a widget does not reach its children, so the tool buttons and separators get
    // it one by one. This has to follow the loop that adds the actions, because the toolbar
    // creates their widgets as they are added.
    tlbCmd0->setStyle(compactToolButtonStyle());
    for (QWidget* part : tlbCmd0->findChildren<QWidget*>())
        part->setStyle(compactToolButtonStyle());
    for (QAction* a : tlbCmd0->actions()) {
        // Separators have a widget as well, but not a QToolButton, so the cast gives null and they
        // are skipped.
        auto* tb = qobject_cast<QToolButton*>(tlbCmd0->widgetForAction(a));
        if (!tb)
            continue;
        // This mode splits the button: the main part triggers the action with its current key, the
        // arrow opens the menu. The key of the last chosen item can thus be sent again with one
        // click.
        if (a->menu())
            tb->setPopupMode(QToolButton::MenuButtonPopup);
    }

    // Terminal area, panes and bars.
    picTerm = namedFrame(central, "picTerm");
    picAsciiText = namedFrame(picTerm, "picAsciiText");
    for (int i = 0; i < 3; ++i) {
        // Bar 1 is the upright bar between panes side by side, bar 2 the level bar between stacked
        // panes. Bar 0 is not shown; its left and top keep the split position for both
        // arrangements.
        picSplitbar[size_t(i)] = namedFrame(picTerm, i == 0 ? "picSplitbar0" : i == 1 ? "picSplitbar1" : "picSplitbar2");
        picSplitbar[size_t(i)]->setAutoFillBackground(true);
        picSplitbar[size_t(i)]->setCursor(i == 2 ? Qt::SplitVCursor : Qt::SplitHCursor);
    }
    // The split starts at left 6000 and top 3000, with a thickness of 60 both ways. picTerm_Resize
    // and the drag code read these four numbers back from the hidden bar, so its geometry is live
    // state and not leftover design data.
    platform::setTwipsGeometry(picSplitbar[0], kSplitStart, kSplitStart / 2, kBarThickness, kBarThickness);
    picSplitbar[0]->hide();
    // Whether bar 2 is hidden is also the record of the arrangement: hidden means side by side.
    // The layout code asks isHidden and not isVisible, because a bar inside a window not yet shown
    // is not visible although it has not been hidden.
    picSplitbar[2]->hide();
    picNav = namedFrame(picTerm, "picNav");
    picHelp = namedFrame(picTerm, "picHelp");
    picHelp->setFrameShape(QFrame::Panel);
    picHelp->setAutoFillBackground(true);
    auto* helpText = new QLabel(
        QStringLiteral("F1:About  Shift+F1:Property  F5:Sync on  F8:Macro  Shift+F8:Send File  F9:Capture  "
                       "F11:Save Image  F12:Log  Shift+F12:Clear Log\n"
                       "Shift+Ctrl+0:9600bps  1:19200bps  2:38400bps  3:57600bps  4:115200bps"),
        picHelp);
    helpText->setObjectName("lblHelp");
    helpText->move(4, 4);
    picHelp->hide();

    // Menus: File first, then the others' menus, then Tools, Help and Window.
    mnuFile = new QMenu(QStringLiteral("&File"), this);
    mnuFile->setObjectName("mnuFile");
    // The menu bar may already hold menus of other topics. File is inserted before the first of
    // them; with a null position it is simply appended.
    const QList<QAction*> existing = menuBar()->actions();
    menuBar()->insertMenu(existing.isEmpty() ? nullptr : existing.first(), mnuFile);
    mnuFileItem.resize(3);
    if (mnuLogFile)
        mnuFile->addAction(mnuLogFile);
    // Element 0 stays null when there is no log item, which is why mnuFileItem_Click tests the
    // pointer and not just the index.
    mnuFileItem[0] = mnuLogFile;
    mnuFileItem[1] = menuItem(mnuFile, "mnuFileItem1", "-", QString());
    mnuFileItem[2] = menuItem(mnuFile, "mnuFileItem2", QStringLiteral("E&xit"), QStringLiteral("###Close###"));

    mnuTool = menuBar()->addMenu(QStringLiteral("&Tools"));
    mnuTool->setObjectName("mnuTool");
    mnuExecMACRO = menuItem(mnuTool, "mnuExecMACRO", QStringLiteral("&Macro"), QStringLiteral("$$ExecMacro$$"));
    mnuSendTextfile = menuItem(mnuTool, "mnuSendTextfile", QStringLiteral("&Transfer"), QStringLiteral("$$Send File$$"));
    // The array index is the item's number, so elements 0 and 1 exist without being filled here.
    // The entries at 0 and 1 of the table are null for the same reason, and the loop must start at
    // 2 to avoid reading them.
    mnuToolItem.resize(7);
    static const char* const kToolItems[7][2] = {{nullptr, nullptr},
                                                 {nullptr, nullptr},
                                                 {"&Load Imager Config", "$$LoadConfig$$"},
                                                 {"Setup &Imager", "$$SetupImager$$"},
                                                 {"&Save Imager Config", "$$SaveConfig$$"},
                                                 {"-", "$$"},
                                                 {"&Histgram", "$$Histgram$$"}};
    // The Tools items are created hidden, yet subLayoutWire connects them like the others. Showing
    // one later is enough to make it work.
    for (int i = 2; i <= 6; ++i) {
        mnuToolItem[i] = menuItem(mnuTool, QStringLiteral("mnuToolItem%1").arg(i), QString::fromLatin1(kToolItems[i][0]),
                                  QString::fromLatin1(kToolItems[i][1]));
        mnuToolItem[i]->setVisible(false);
    }

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName("mnuHelp");
    mnuHelpItem.resize(2);
    mnuHelpItem[1] = menuItem(mnuHelp, "mnuHelpItem1", QStringLiteral("&About..."), QStringLiteral("$$Version$$"));

    mnuWindow = menuBar()->addMenu(QStringLiteral("&Window"));
    mnuWindow->setObjectName("mnuWindow");
    mnuWindowItem.resize(6);
    // Element 0 is left unfilled, so the index passed to mnuWindowItem_Click equals the item's
    // number in its object name.
    mnuWindowItem[1] = menuItem(mnuWindow, "mnuWindowItem1", QStringLiteral("&Always on Top"), QString());
    mnuWindowItem[1]->setCheckable(true);
    mnuWindowItem[1]->setVisible(false);
    mnuWindowItem[2] = menuItem(mnuWindow, "mnuWindowItem2", QStringLiteral("&Reset Bitmap Locations"), QString());
    mnuWindowItem[3] = menuItem(mnuWindow, "mnuWindowItem3", QStringLiteral("-"), QString());
    mnuWindowItem[4] = menuItem(mnuWindow, "mnuWindowItem4", QStringLiteral("Tile Windows &Horizontally"), QString());
    mnuWindowItem[5] = menuItem(mnuWindow, "mnuWindowItem5", QStringLiteral("Tile Windows &Vertically"), QString());
    mnuWindowItem[4]->setCheckable(true);
    mnuWindowItem[5]->setCheckable(true);
    // The initial check on the vertical tiling matches the bars above, where bar 2 starts hidden.
    // If one starting state is changed, the other must follow.
    mnuWindowItem[5]->setChecked(true);

    subIndicatorBuild();
}

// Moves the other topics' controls into the panes (their own wiring has run)
// and connects the menus, panes, indicator and command keys.
void frmTerm::subLayoutArrange()
{
    // Command strip.
    for (QWidget* w : std::initializer_list<QWidget*>{picCopylight, picComm})
        w->setParent(picCmd);
    picTool[0]->setParent(picCmd);
    // These are the design sizes that picCmd_Resize keeps; it changes the left edges only. The
    // logo is 1800 wide and 600 high, the strip height less 30.
    platform::setTwipsGeometry(picCopylight, 0, 0, 1800, kStripHeight - 30);
    imgCopylight->setGeometry(picCopylight->rect());
    platform::setTwipsGeometry(picComm, 0, 75, 480, 480);
    picComm->setAlignment(Qt::AlignCenter);
    platform::setTwipsGeometry(picTool[0], 0, 0, 0, 0);
    if (picTool.size() > 1 && picTool[1])
        picTool[1]->setParent(picCmd);
    platform::setTwipsGeometry(picCmd, 0, 0, 9000, kStripHeight);
    picCmd->setFrameShape(QFrame::NoFrame);
    // The line belongs to the central widget and not to the strip, since Form_Resize puts its top
    // at the strip's lower edge.
    picLine[0]->setParent(centralWidget());
    picLine[0]->hide();

    // Text pane.
    for (QWidget* w : std::initializer_list<QWidget*>{lvwRxData, txtRxData, rtfRxData, picHeader, picTerminater,
                                                      cboTxData, txtTxData, txtTxDummy, picImageCount})
        if (w)
            w->setParent(picAsciiText);
    // The framing boxes take the natural height of the input line, so that they match it in the
    // row. Two boxes stand side by side in each holder: lefts 0 and 360, holder width 720.
    const int boxH = platform::pixelsToTwips(txtTxData->sizeHint().height());
    for (int i = 0; i < 2; ++i) {
        txtHead[i]->setParent(picHeader);
        platform::setTwipsGeometry(txtHead[i], i * kFramingBoxWidth, 0, kFramingBoxWidth, boxH);
        txtTerm[i]->setParent(picTerminater);
        platform::setTwipsGeometry(txtTerm[i], i * kFramingBoxWidth, 0, kFramingBoxWidth, boxH);
    }
    platform::setTwipsGeometry(picHeader, 0, 0, 2 * kFramingBoxWidth, boxH);
    platform::setTwipsGeometry(picTerminater, 0, 0, 2 * kFramingBoxWidth, boxH);
    if (picImageCount)
        picImageCount->hide();

    // Image pane and navigation strip.
    picImage->setParent(picTerm);
    txtSubData->setParent(picImage);
    txtSubData->hide();
    picComInfo->setParent(picImage);
    picComInfo->hide();
    // The transfer's bar lies under the status line, left of the progress area.
    for (QWidget* w :
         std::initializer_list<QWidget*>{picBitmap, picTransInfo, cmdCancelSend, lblStatus, prgRxImage, picPosition})
        if (w)
            w->setParent(picNav);
    if (picChar) {
        picChar->setParent(centralWidget());
        picChar->hide();
    }
    // Qt hides a visible widget when it gets a new parent, and a child added to a visible parent
    // is not shown by itself. The panes and the strip are therefore shown explicitly.
    picImage->show();
    picBitmap->show();
    picNav->show();
    picAsciiText->show();
    subFormDesign();
    // Wiring comes before the first Form_Resize. That function places the toolbar, strip and
    // terminal area; the contents of the strip and the panes follow from the Resize events, which
    // arrive nowhere unless the event filter is installed.
    subLayoutWire();
    Form_Resize();
}

// Installs the event filter and connects the menus. It is meant to run once: a second run would
// connect the items again, and one click would then send its command twice.
void frmTerm::subLayoutWire()
{
    auto* ev = new LayoutEvents(this);
    for (QWidget* w : std::initializer_list<QWidget*>{centralWidget(), picCmd, picTerm, picAsciiText, picImage})
        w->installEventFilter(ev);
    for (QFrame* b : picSplitbar)
        b->installEventFilter(ev);

    connect(mnuWindowItem[1], &QAction::triggered, this, [this] { mnuWindowItem_Click(1); });
    // Item 3 is the separator and has nothing to trigger.
    for (int i : {2, 4, 5})
        connect(mnuWindowItem[i], &QAction::triggered, this, [this, i] { mnuWindowItem_Click(i); });
    if (mnuLogFile)
        connect(mnuLogFile, &QAction::triggered, this, [this] { mnuLogFile_Click(); });
    connect(mnuFileItem[2], &QAction::triggered, this, [this] { mnuFileItem_Click(2); });
    connect(mnuHelpItem[1], &QAction::triggered, this, [this] { mnuHelpItem_Click(1); });
    for (int i = 2; i <= 6; ++i)
        connect(mnuToolItem[i], &QAction::triggered, this, [this, i] { mnuToolItem_Click(i); });

    basTermHook::RightButtonFilter* hooks = new basTermHook::RightButtonFilter(this);
    hooks->setObjectName("framingHooks");
    hooks->hook({txtHead[0], txtHead[1], txtTerm[0], txtTerm[1]});

    subIndicatorWire();
    subKeysWire();
}

// Places a control from a computed rectangle. A null control is skipped, and a negative width or
// height, which the arithmetic may give in a very small window, becomes 0.
void frmTerm::subPlace(QWidget* w, const Rect& r)
{
    if (w)
        platform::setTwipsGeometry(w, r.left, r.top, std::max(r.width, 0), std::max(r.height, 0));
}

// ---------------------------------------------------------------- resize

void frmTerm::Form_Resize()
{
    // A resize may arrive before the controls are built; then there is nothing to place yet.
    if (!picCmd || !picTerm)
        return;
    const int innerW = platform::twipsWidth(centralWidget());
    const int innerH = platform::twipsHeight(centralWidget());
    const int stripH = platform::twipsHeight(picCmd);
    const int barH = platform::pixelsToTwips(tlbCmd0->sizeHint().height());
    // The toolbar first gets the full width. Placing the strip next can raise its Resize event, in
    // which picCmd_Resize cuts the toolbar back to the logo's left edge. In the opposite order the
    // full width set here would overwrite that cut.
    platform::setTwipsGeometry(tlbCmd0, 0, layoutmath::toolbarTop(stripH, barH), innerW, barH);
    platform::setTwipsGeometry(picCmd, 0, 0, innerW, stripH);
    platform::setTwipsGeometry(picTerm, 0, stripH, innerW, layoutmath::terminalAreaHeight(innerH, stripH));
    platform::setTwipsGeometry(picLine[0], platform::twipsLeft(picLine[0]), stripH, platform::twipsWidth(picLine[0]), platform::twipsHeight(picLine[0]));
    if (fraMode && platform::Tag(fraMode) == QLatin1String("0")) {
        // The tag of fraDIB holds the number of the bitmap to bring to the front, 0 to 3. toInt
        // returns 0 for a text that is not a number, so such a tag selects bitmap 0; numbers
        // outside the range are ignored.
        const int v = platform::Tag(fraDIB).toInt();
        if (v >= 0 && v < 4) {
            imgBitmap[size_t(v)]->raise();
            fncArea_Redraw(v);
        }
    }
}

// Lays the strip out from right to left: picComm at the right edge, the logo beside it, and the
// toolbar in what remains. With a strip 9000 wide, picComm (480) starts at 8520, the logo (1800)
// at 6720, and the toolbar runs from 0 to 6720. When the window is too narrow the left edges stop
// at 0.
void frmTerm::picCmd_Resize()
{
    const int innerW = platform::twipsWidth(picCmd);
    const int stripH = platform::twipsHeight(picCmd);
    auto rightAligned = [innerW](QWidget* w) { return std::max(innerW - platform::twipsWidth(w), 0); };
    // The line's parent is the central widget, but the strip starts at left 0 there and is as
    // wide, so the same left edge holds in both.
    platform::setTwipsGeometry(picLine[0], rightAligned(picLine[0]), platform::twipsTop(picLine[0]), platform::twipsWidth(picLine[0]), platform::twipsHeight(picLine[0]));
    platform::setTwipsGeometry(picComm, rightAligned(picComm), platform::twipsTop(picComm), platform::twipsWidth(picComm), platform::twipsHeight(picComm));
    // Uses the left edge picComm was given just above, so the two statements cannot change places.
    const int logoLeft = std::max(platform::twipsLeft(picComm) - platform::twipsWidth(picCopylight), 0);
    platform::setTwipsGeometry(picCopylight, logoLeft, platform::twipsTop(picCopylight), platform::twipsWidth(picCopylight), platform::twipsHeight(picCopylight));
    // The toolbar ends where the logo begins; buttons that do not fit are
    // reached through its extension button.
    platform::setTwipsGeometry(tlbCmd0, 0, platform::twipsTop(tlbCmd0), logoLeft, platform::twipsHeight(tlbCmd0));
    platform::setTwipsGeometry(picTool[0], platform::twipsLeft(picComm), platform::twipsTop(picTool[0]), platform::twipsWidth(picTool[0]), platform::twipsHeight(picTool[0]));
    // The bar ends 30 twips left of the logo, over the end of the toolbar.
    if (prgMacro)
        platform::setTwipsGeometry(prgMacro, logoLeft - platform::twipsWidth(prgMacro) - 30, platform::twipsTop(prgMacro), platform::twipsWidth(prgMacro),
                 platform::twipsHeight(prgMacro));
    // This control covers the toolbar's whole stretch at the strip's full height, and is raised so
    // that it lies on top while it is shown.
    if (picTool.size() > 1 && picTool[1]) {
        platform::setTwipsGeometry(picTool[1], 0, 0, logoLeft, stripH);
        picTool[1]->raise();
    }

    // Navigation strip.
    if (picTransInfo) {
        // The controls of the navigation strip are aligned here too, by the width of the command
        // strip. They move when that strip is resized, not on a resize of picNav itself.
        const int infoLeft = std::max(innerW - platform::twipsWidth(picTransInfo), 0);
        platform::setTwipsGeometry(picTransInfo, infoLeft, platform::twipsTop(picTransInfo), platform::twipsWidth(picTransInfo), platform::twipsHeight(picTransInfo));
        // Left edges are relative to the parent, so the value computed for picTransInfo fits
        // another control only if both have the same parent. The tests on prgRxImage and
        // lblMacro[0] below are there for the same reason.
        if (lblProgress && lblProgress->parentWidget() == picTransInfo->parentWidget())
            platform::setTwipsGeometry(lblProgress, infoLeft - platform::twipsWidth(lblProgress) - 60, platform::twipsTop(lblProgress),
                     platform::twipsWidth(lblProgress), platform::twipsHeight(lblProgress));
        const int cancelRight = platform::twipsLeft(cmdCancelSend) + platform::twipsWidth(cmdCancelSend);
        platform::setTwipsGeometry(lblStatus, cancelRight, platform::twipsTop(lblStatus), platform::twipsWidth(lblStatus), platform::twipsHeight(lblStatus));
        // The bar takes the same stretch as the status line and starts at its lower edge. With the
        // cancel button ending at 1200 and the progress area starting at 6000, both are 4800 wide.
        if (prgRxImage && prgRxImage->parentWidget() == lblStatus->parentWidget())
            platform::setTwipsGeometry(prgRxImage, cancelRight, platform::twipsTop(lblStatus) + platform::twipsHeight(lblStatus),
                     std::max(infoLeft - cancelRight, 0), platform::twipsHeight(prgRxImage));
        // The status line ends where the progress area begins.
        platform::setTwipsGeometry(lblStatus, cancelRight, platform::twipsTop(lblStatus), std::max(infoLeft - cancelRight, 0), platform::twipsHeight(lblStatus));
        if (lblMacro[0] && lblMacro[0]->parentWidget() == cmdCancelSend->parentWidget())
            platform::setTwipsGeometry(lblMacro[0], cancelRight, platform::twipsTop(lblMacro[0]), platform::twipsWidth(lblMacro[0]), platform::twipsHeight(lblMacro[0]));
    }
}

// Divides the terminal area by the split position kept in the hidden bar 0. It is reached by a
// Resize event and also called directly when the tiling changes, since that leaves the size of
// picTerm as it was and so raises no event.
void frmTerm::picTerm_Resize()
{
    const int innerW = platform::twipsWidth(picTerm);
    const int innerH = platform::twipsHeight(picTerm);
    const int L = platform::twipsLeft(picSplitbar[0]);
    const int T = platform::twipsTop(picSplitbar[0]);
    const int W = platform::twipsWidth(picSplitbar[0]);
    const int B = platform::twipsHeight(picSplitbar[0]);
    const bool stacked = !picSplitbar[2]->isHidden();
    const layoutmath::TermArea a = layoutmath::termAreaLayout(innerW, innerH, kNavHeight, L, T, W, B, stacked);
    subPlace(picNav, a.nav);
    // The help panel shares the rectangle of the navigation strip and takes its place while shown.
    subPlace(picHelp, a.nav);
    // Just the bar of the current arrangement gets a rectangle; the other one is hidden and keeps
    // its old geometry.
    subPlace(picSplitbar[stacked ? 2 : 1], a.bar);
    subPlace(picAsciiText, a.textPane);
    subPlace(picImage, a.imagePane);
    // The bitmap area leaves the width of picTransInfo free at the right, or takes the full width
    // when there is none. picPosition spans the full width regardless.
    if (picBitmap)
        platform::setTwipsGeometry(picBitmap, 0, 0, std::max(innerW - (picTransInfo ? platform::twipsWidth(picTransInfo) : 0), 0), kNavHeight);
    if (picPosition)
        platform::setTwipsGeometry(picPosition, 0, 0, innerW, kNavHeight);
    if (picAsciiText->isVisible())
        picAsciiText->update();
    if (picImage->isVisible())
        picImage->update();
}

// Arranges the receive views and, below them in the stacking order of the code, the input row with
// its framing boxes. The widths of picHeader and picTerminater are inputs of the calculation and
// are kept, so they must have been set before the first call.
void frmTerm::picAsciiText_Resize()
{
    const int H = platform::twipsHeight(picAsciiText);
    const int Wd = platform::twipsWidth(picAsciiText);
    const int I = platform::pixelsToTwips(txtTxData->sizeHint().height());
    const int cy = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const layoutmath::InputRow r =
        layoutmath::inputRowLayout(H, Wd, I, cy, platform::twipsWidth(picHeader), platform::twipsWidth(picTerminater));
    // This view fills the entire pane, including the place of the input row. The raise calls
    // further down keep the row's controls above it.
    subPlace(lvwRxData, {0, 0, Wd, H});
    subPlace(txtRxData, r.plainView);
    subPlace(rtfRxData, r.richView);
    platform::setTwipsGeometry(picHeader, r.header.left, r.header.top, platform::twipsWidth(picHeader), platform::twipsHeight(picHeader));
    // The input line, and beside it the history's drop-down button; the list
    // opens as wide as the whole row. The lock box takes the input line's place.
    subPlace(txtTxData, r.inputLine);
    subPlace(cboTxData, r.historyButton);
    // The combo box is just as wide as its button, and its list would open equally narrow without
    // a minimum width. The view takes pixels, so the row's width is converted back from twips.
    cboTxData->view()->setMinimumWidth(platform::twipsToPixels(r.history.width));
    subPlace(txtTxDummy, r.inputLine);
    platform::setTwipsGeometry(picTerminater, r.terminator.left, r.terminator.top, platform::twipsWidth(picTerminater), platform::twipsHeight(picTerminater));
    if (picImageCount && picImageCount->parentWidget() == picAsciiText)
        subPlace(picImageCount, r.countPanel);

    picHeader->raise();
    picTerminater->raise();
    cboTxData->raise();
    txtTxData->raise();
    // The lock box has the same rectangle as the input line. Raised after it, it covers the line
    // while it is shown; when it is hidden, the input line stays on top.
    if (!txtTxDummy->isHidden())
        txtTxDummy->raise();
    if (picImageCount && !picImageCount->isHidden())
        picImageCount->raise();

    if (picChar) {
        // picChar is a child of the central widget, while the pane's position is relative to
        // picTerm. The strip's height is added because picTerm begins there: with a strip of 630
        // and a pane at top 0 and height 5000, the panel's top is 5630, directly under the pane.
        // Its right edge follows the pane's right edge, but its left does not go below 0.
        const int bottom = platform::twipsTop(picCmd) + platform::twipsHeight(picCmd) + platform::twipsTop(picAsciiText) + platform::twipsHeight(picAsciiText);
        const int left = std::max(platform::twipsLeft(picAsciiText) + platform::twipsWidth(picAsciiText) - platform::twipsWidth(picChar), 0);
        platform::setTwipsGeometry(picChar, left, bottom, platform::twipsWidth(picChar), platform::twipsHeight(picChar));
        picChar->raise();
    }
}

// Bitmap 3 is placed on any resize. Bitmaps 0 to 2 are placed only if shown and stretched, so an
// unstretched one keeps the position it has. The information panel keeps its size too.
void frmTerm::picImage_Resize()
{
    const int W = platform::twipsWidth(picImage);
    const int H = platform::twipsHeight(picImage);
    subPlace(txtSubData, {0, 0, W, H});
    for (int i = 0; i < 4; ++i)
        if (i == 3 || (!imgBitmap[size_t(i)]->isHidden() && isStretch(i)))
            subBitmapPlace(i);
    subPlace(picComInfo, layoutmath::bottomRight(W, H, platform::twipsWidth(picComInfo), platform::twipsHeight(picComInfo)));
}

// ---------------------------------------------------------------- split bars

void frmTerm::picSplitbar_MouseDown(int index)
{
    // A second button pressed during a drag must not start again: the bars are black by then, and
    // black would be saved as the colour to restore.
    if (m_bSplitDrag != 0)
        return;
    // Hides the lines from element 1 on; element 0 is left as it is.
    for (qsizetype i = 1; i < linBitmap.size(); ++i)
        if (linBitmap[i])
            linBitmap[i]->hide();
    // Zero means no drag and -1 a drag in progress. The move and release handlers test it.
    m_bSplitDrag = -1;
    // The colour of bar 1 is saved for all three bars, as MouseUp restores this single colour to
    // each of them.
    m_lSplitColor = picSplitbar[1]->palette().color(QPalette::Window);
    for (QFrame* b : picSplitbar) {
        QPalette p = b->palette();
        p.setColor(QPalette::Window, Qt::black);
        b->setPalette(p);
    }
    // The cursor stays in the window: the bar keeps the mouse until the release.
    const QRect screen = geometry();
    // QRect::right() and bottom() name the last pixel inside, so 1 is added to store edges that
    // lie just outside. A window at left 100 with width 800 has right() 899 and is stored with
    // 900.
    termState().gClipSave = ClipRect{screen.left(), screen.top(), screen.right() + 1, screen.bottom() + 1};
    picSplitbar[size_t(index)]->grabMouse();
}

void frmTerm::picSplitbar_MouseMove(int index, Qt::MouseButtons buttons, int x, int y)
{
    if (m_bSplitDrag == 0)
        return;
    // A move without any button held means that the release did not reach the bar. The drag is
    // ended here through MouseUp, which restores the colours and releases the mouse; otherwise the
    // bar would go on following the pointer.
    if (buttons == Qt::NoButton) {
        picSplitbar_MouseUp(index);
        return;
    }
    const int innerW = platform::twipsWidth(picTerm);
    const int innerH = platform::twipsHeight(picTerm);
    // The split position is read from bar 0, handed to splitDragMove and written back to bar 0
    // afterwards. This carries it from one move to the next and on to later resizes; when the
    // function returns false, nothing is moved.
    int L = platform::twipsLeft(picSplitbar[0]);
    int T = platform::twipsTop(picSplitbar[0]);
    const int W = platform::twipsWidth(picSplitbar[0]);
    const int B = platform::twipsHeight(picSplitbar[0]);
    if (!layoutmath::splitDragMove(index, x, y, innerW, innerH, kNavHeight, W, B, L, T))
        return;
    platform::setTwipsGeometry(picSplitbar[0], L, T, W, B);
    // Both visible kinds of bar are placed from the new position, whichever is shown. Bar 1 ends
    // above the navigation strip: in an area 9000 high it is 7500 high.
    platform::setTwipsGeometry(picSplitbar[1], L, 0, W, std::max(innerH - kNavHeight, 0));
    platform::setTwipsGeometry(picSplitbar[2], 0, T, innerW, B);
    const bool stacked = !picSplitbar[2]->isHidden();
    const layoutmath::TermArea a = layoutmath::termAreaLayout(innerW, innerH, kNavHeight, L, T, W, B, stacked);
    // Setting the panes' geometry raises their Resize events, so their contents follow during the
    // drag. The navigation strip does not depend on the split and is left alone.
    subPlace(picAsciiText, a.textPane);
    subPlace(picImage, a.imagePane);
}

// Ends a drag and redraws the image. While fraDIB is hidden the redraw is for area 3, otherwise
// for the one in its tag. The redraw comes before the drag test, so it also happens when a release
// arrives with no drag in progress; colours and mouse grab are then left alone.
void frmTerm::picSplitbar_MouseUp(int index)
{
    const bool multi = fraDIB && fraDIB->isHidden();
    const int v = multi ? 3 : platform::Tag(fraDIB).toInt();
    if (v >= 0 && v < 4)
        fncArea_Redraw(v);
    if (m_bSplitDrag != 0) {
        for (QFrame* b : picSplitbar) {
            QPalette p = b->palette();
            p.setColor(QPalette::Window, m_lSplitColor);
            b->setPalette(p);
        }
        m_bSplitDrag = 0;
        picSplitbar[size_t(index)]->releaseMouse();
    }
}

// ---------------------------------------------------------------- names

void frmTerm::subSetAccessibleNames()
{
    // Without a toolbar the whole function is skipped, the names of the text boxes included, so it
    // takes effect only after the build.
    if (!tlbCmd0)
        return;
    // Qt creates the extension button itself and gives it this object name, which is the way to
    // reach it. Should the name not be found, the button keeps its defaults.
    if (auto* more = tlbCmd0->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        const QString name = stringtable::fncTextOrEnglish(361);
        more->setAccessibleName(name);
        more->setToolTip(name);
    }
    for (int i = 0; i < 2; ++i) {
        // The boxes are numbered from 1 in the spoken text, though the arrays start at 0.
        if (txtHead[size_t(i)])
            txtHead[size_t(i)]->setAccessibleName(stringtable::fncTextOrEnglish(362).arg(i + 1));
        if (txtTerm[size_t(i)])
            txtTerm[size_t(i)]->setAccessibleName(stringtable::fncTextOrEnglish(363).arg(i + 1));
    }
    for (QWidget* w : {static_cast<QWidget*>(txtTxData), static_cast<QWidget*>(txtTxDummy)})
        if (w)
            w->setAccessibleName(stringtable::fncTextOrEnglish(364));
    if (cboTxData)
        cboTxData->setAccessibleName(stringtable::fncTextOrEnglish(365));
    // The size of the image shown is read as it shows ("640 x 480"); while
    // no image shows, by its caption.
    for (QLabel* l : lblBitmapSize)
        platform::nameValueLabel(l, stringtable::fncTextOrEnglish(387));
}

// ---------------------------------------------------------------- Window menu

void frmTerm::subSetTopMost(bool topMost)
{
    basTermHook::setTopMost(this, topMost);
    if (frmImage* z = frmImage::instance())
        basTermHook::setTopMost(z, topMost);
}

// The item is recognised by its caption and not by its number. The captions must match those given
// in subLayoutControlsBuild to the letter, ampersand included: an item whose text is changed
// matches no branch and does nothing but activate the window.
void frmTerm::mnuWindowItem_Click(int index)
{
    activateWindow();
    if (index < 1 || index >= mnuWindowItem.size() || !mnuWindowItem[index])
        return;
    const QString caption = mnuWindowItem[index]->text();
    if (caption == QLatin1String("&Always on Top")) {
        // The item is checkable: the trigger has toggled it already.
        subSetTopMost(mnuWindowItem[index]->isChecked());
    } else if (caption == QLatin1String("&Reset Bitmap Locations")) {
        // Moves bitmaps 0 to 2 back to the top left corner; bitmap 3 stays where it is.
        for (int i = 0; i <= 2; ++i)
            imgBitmap[size_t(i)]->move(0, 0);
    } else if (caption == QLatin1String("Tile Windows &Horizontally") ||
               caption == QLatin1String("Tile Windows &Vertically")) {
        // "Horizontally" stacks the panes with bar 2 between them, "Vertically" puts them side by
        // side with bar 1. The bars' visibility must be set before picTerm_Resize, which reads the
        // arrangement from bar 2.
        const bool stacked = caption == QLatin1String("Tile Windows &Horizontally");
        picSplitbar[0]->hide();
        picSplitbar[1]->setVisible(!stacked);
        picSplitbar[2]->setVisible(stacked);
        // The two checks are kept as a pair by hand. Clicking the item that is already checked has
        // just unchecked it, and this sets it again. setChecked does not emit triggered, so the
        // handler is not entered a second time.
        mnuWindowItem[4]->setChecked(stacked);
        mnuWindowItem[5]->setChecked(!stacked);
        picTerm_Resize();
        if (fraMode && platform::Tag(fraMode) == QLatin1String("0")) {
            const int v = platform::Tag(fraDIB).toInt();
            if (v >= 0 && v < 4) {
                imgBitmap[size_t(v)]->raise();
                fncArea_Redraw(v);
            }
        }
    }
}

// ---------------------------------------------------------------- forwarding menus

void frmTerm::mnuLogFile_Click()
{
    activateWindow();
    ClickCommandMenu(platform::Tag(mnuLogFile));
}

// This and the two handlers below send the item's tag as the command key; the Exit item, number 2,
// sends "###Close###". Numbers outside the array and elements left null are ignored.
void frmTerm::mnuFileItem_Click(int index)
{
    if (index >= 0 && index < mnuFileItem.size() && mnuFileItem[index])
        ClickCommandMenu(platform::Tag(mnuFileItem[index]));
}

void frmTerm::mnuHelpItem_Click(int index)
{
    if (index >= 0 && index < mnuHelpItem.size() && mnuHelpItem[index])
        ClickCommandMenu(platform::Tag(mnuHelpItem[index]));
}

void frmTerm::mnuToolItem_Click(int index)
{
    if (index >= 0 && index < mnuToolItem.size() && mnuToolItem[index])
        ClickCommandMenu(platform::Tag(mnuToolItem[index]));
}

// ---------------------------------------------------------------- toolbar

void frmTerm::tlbCmd_ButtonClick(QAction* button)
{
    if (!button)
        return;
    tlbCmd0->setEnabled(false);
    if (button->property("Style").toString() == QLatin1String("check")) {
        // Qt toggles a checkable action before it emits triggered, so isChecked gives the new
        // state. The Lock button starts down with the key "###Lock###1"; the first click releases
        // it, and the key becomes "###Lock###0". The key has to be rebuilt before it is sent
        // below.
        const int value = button->isChecked() ? 1 : 0;
        button->setProperty("Value", value);
        button->setProperty("Key", platform::Tag(button) + QString::number(value));
    }
    ClickCommandMenu(button->property("Key").toString(), button);
    tlbCmd0->setEnabled(true);
}

void frmTerm::tlbCmd_ButtonMenuClick(QAction* parentButton, QAction* item)
{
    // A choice made while gCollectReply() is not 0 is dropped without any change to the button.
    if (gCollectReply() != 0 || !item)
        return;
    tlbCmd0->setEnabled(false);
    const QString key = item->property("ItemKey").toString();
    // A drop-down button takes over the chosen item: choosing "4800bps" makes "###4800bps###" the
    // button's own key, and a later click on its main part sends that again. Tool tip and caption
    // change with it. For a parent of another style the item's key is sent but the button stays as
    // it was.
    if (parentButton && parentButton->property("Style").toString() == QLatin1String("dropdown")) {
        parentButton->setProperty("Key", key);
        const QString tip = keytable::dropDownToolTip(item->text());
        parentButton->setToolTip(tip);
        parentButton->setText(tip);
    }
    ClickCommandMenu(key, parentButton);
    tlbCmd0->setEnabled(true);
}
