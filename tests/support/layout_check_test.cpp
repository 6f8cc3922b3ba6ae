// The layout check itself: a window built with one fault of each kind is
// reported for each, a clean one for none, and an opaque panel over whole
// controls is no fault while one over part of a control (or a strip of a
// frame's border beside it) is.
#include "layout_check.h"
#include "qt_gtest_main.h"

#include <QCheckBox>
#include <QIcon>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace {

// Both strings must occur in the same fault text, so a kind reported for one control and a name
// reported for another do not add up to a match. The comparison is case-sensitive. An empty name
// is contained in every string, which leaves the kind alone to decide; the table-driven test below
// relies on that.
bool mentions(const QStringList& faults, const QString& kind, const QString& name)
{
    // With no faults at all the loop does not run and the answer is false, so an expected fault
    // that was not reported fails its test.
    for (const QString& f : faults)
        if (f.contains(kind) && f.contains(name))
            return true;
    return false;
}

QString all(const QStringList& faults)
{
    return faults.join(u'\n');
}

// A control with its name and place; caption-less kinds (QWidget, QGroupBox
// without title) take an empty caption.
template <class W>
W* control(QWidget* parent, const char* name, const QString& caption, QRect at)
{
    // The parent owns the control, so it goes away with the test's window and the returned pointer
    // must not outlive it. Siblings stack in order of creation: a control made later lies over an
    // earlier one.
    W* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    // The choice is made at compile time because a plain QWidget has neither setText nor setTitle;
    // an ordinary if would not compile for it. For types outside these three families the caption
    // is dropped.
    if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_base_of_v<QLabel, W>)
        w->setText(caption);
    else if constexpr (std::is_base_of_v<QGroupBox, W>)
        w->setTitle(caption);
    w->setGeometry(at);
    return w;
}

TEST(LayoutCheck, ReportsEachKindOfFault)
{
    QWidget w;
    w.resize(400, 300);
    control<QPushButton>(&w, "cmdA", QStringLiteral("Apply"), {10, 10, 100, 30});
    // cmdA spans x 10 to 109 and y 10 to 39, this one x 90 to 189 and y 20 to 49, so they share a
    // patch of 20 by 20 pixels.
    auto* b = control<QPushButton>(&w, "cmdB", QStringLiteral("Other"), {90, 20, 100, 30}); // over cmdA
    auto* cut = control<QLabel>(&w, "lblCut", QStringLiteral("A caption much longer than its label"), {10, 100, 40, 20});
    // Its right edge would be at x 449, while the window's last column is 399.
    auto* out = control<QCheckBox>(&w, "chkOut", QStringLiteral("Out"), {350, 100, 100, 20}); // past the right edge
    auto* empty = control<QLabel>(&w, "lblEmpty", QString(), {10, 200, 80, 20});
    auto* frame = control<QGroupBox>(&w, "fraF", QStringLiteral("Frame"), {200, 150, 150, 100});
    // The position is relative to the frame: y 0 puts the box on the line where the frame draws
    // its title.
    auto* onCaption = control<QCheckBox>(frame, "chkOnCaption", QStringLiteral("x"), {2, 0, 60, 20});
    w.show();
    layoutcheck::settle();

    // One list is taken while all the faults stand together, so each expectation also shows that
    // one fault does not hide another.
    const QStringList f = layoutcheck::checkShown(&w);
    EXPECT_TRUE(mentions(f, "overlap", "cmdB")) << all(f).toStdString();
    EXPECT_TRUE(mentions(f, "label text cut", "lblCut")) << all(f).toStdString();
    EXPECT_TRUE(mentions(f, "outside its parent", "chkOut")) << all(f).toStdString();
    EXPECT_TRUE(mentions(f, "empty label", "lblEmpty")) << all(f).toStdString();
    EXPECT_TRUE(mentions(f, "over the caption", "chkOnCaption")) << all(f).toStdString();

    // A label that shows a value may be empty, but not nameless for
    // assistive technology; a hidden control counts for nothing.
    empty->setProperty("kovaValueLabel", true);
    // Only a property and the accessible name change in these steps, not the geometry, so the
    // window is checked again without settling.
    EXPECT_TRUE(mentions(layoutcheck::checkShown(&w), "label without a name", "lblEmpty"));
    empty->setAccessibleName(QStringLiteral("Size"));
    EXPECT_FALSE(mentions(layoutcheck::checkShown(&w), "label without a name", "lblEmpty"));
    // The name is taken away again so that the final clean result depends on the buddy caption
    // alone.
    empty->setAccessibleName(QString());
    auto* caption = control<QLabel>(&w, "lblSize", QStringLiteral("Size:"), {100, 200, 60, 20});
    caption->setBuddy(empty); // a caption names it
    // A child created after its parent was shown stays hidden until it is shown itself.
    caption->show();
    b->hide();
    cut->setText(QStringLiteral("Short"));
    // The size hint must be read after the text is shortened, since it follows the current text.
    cut->resize(cut->sizeHint());
    // The box now spans x 250 to 349, inside the window and above the frame, which starts at y
    // 150.
    out->move(250, 100);
    onCaption->move(10, 40);
    layoutcheck::settle();
    const QStringList clean = layoutcheck::checkShown(&w);
    EXPECT_TRUE(clean.isEmpty()) << all(clean).toStdString();
}

TEST(LayoutCheck, OpaquePanelMayHideWholeControlsOnly)
{
    QWidget w;
    w.resize(400, 300);
    control<QPushButton>(&w, "cmdBehind", QStringLiteral("Behind"), {20, 20, 100, 30});
    // The panel spans x 10 to 209 and y 10 to 109, the button x 20 to 119 and y 20 to 49. Being
    // created second, the panel lies on top.
    auto* panel = control<QWidget>(&w, "picPanel", QString(), {10, 10, 200, 100}); // covers the button whole
    panel->setAutoFillBackground(true);
    w.show();
    layoutcheck::settle();
    EXPECT_TRUE(layoutcheck::checkShown(&w).isEmpty()) << all(layoutcheck::checkShown(&w)).toStdString();

    // The panel now starts at x 60, so the button's columns 20 to 59 stay visible and 60 to 119
    // are hidden.
    panel->setGeometry(60, 10, 200, 100); // covers part of it
    layoutcheck::settle();
    EXPECT_TRUE(mentions(layoutcheck::checkShown(&w), "partly covered", "cmdBehind"));

    // The geometry stays as it was; only the background changes, and with it the kind of fault
    // expected.
    panel->setAutoFillBackground(false); // see-through: an overlap
    layoutcheck::settle();
    EXPECT_TRUE(mentions(layoutcheck::checkShown(&w), "overlap", "picPanel"));
}

// The faults a user meets beyond cut and overlapping captions: each case
// builds a window with one such fault, which the check must name, and then
// mends it, after which the check must find nothing.
TEST(LayoutCheck, ReportsWhatAUserCannotReadOrReach)
{
    // One row of the table: fault is a piece of text the report must contain, and mend must remove
    // everything build caused. As build's local pointers are gone by then, mend finds the widgets
    // by object name.
    struct Case {
        const char* name;
        const char* fault;
        std::function<void(QWidget&)> build;
        std::function<void(QWidget&)> mend;
    };
    // Gives the pane's first row in window coordinates. QRect::bottom() is the last row inside the
    // tab bar, hence the 1 added; the style's base overlap is subtracted because the pane reaches
    // up under the bar by that much.
    auto paneTop = [](const QTabWidget* tabs) {
        const int base = tabs->style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, tabs->tabBar());
        return tabs->y() + tabs->tabBar()->geometry().bottom() + 1 - base;
    };
    // Draws the icon in memory, so the cases need no image file.
    auto pixmap = [] {
        QPixmap pm(16, 16);
        pm.fill(Qt::darkGreen);
        return QIcon(pm);
    };
    const Case cases[] = {
        {"rows wider than their scrolling area", "rows wider than their scrolling area",
         [](QWidget& w) {
             auto* area = control<QScrollArea>(&w, "scrRows", QString(), {10, 10, 150, 100});
             area->setWidgetResizable(true);
             auto* rows = new QWidget;
             rows->setObjectName("picRows");
             // A resizable scroll area still respects its widget's minimum size, so the rows stay
             // 260 wide in an area of 150. The mend lowers the minimum to 80, which fits.
             rows->setMinimumSize(260, 60);
             area->setWidget(rows);
         },
         [](QWidget& w) { w.findChild<QWidget*>("picRows")->setMinimumSize(80, 60); }},
        {"a panel over tabs leaves a strip of the pane's border", "sliver of a frame",
         [paneTop](QWidget& w) {
             auto* tabs = control<QTabWidget>(&w, "mstTabs", QString(), {10, 10, 300, 200});
             tabs->addTab(new QWidget, "First");
             tabs->addTab(new QWidget, "Second");
             auto* panel = control<QWidget>(&w, "picPanel", QString(), {150, 10, 240, 200});
             panel->setAutoFillBackground(true);
             // The tab bar must be laid out before paneTop can measure it, so this case shows the
             // window early; the show in the loop then changes nothing.
             w.show();
             layoutcheck::settle();
             // A few pixels below the pane's top border, past its right side.
             panel->setGeometry(150, paneTop(tabs) + 4, 240, tabs->geometry().bottom() - paneTop(tabs) - 3);
         },
         [paneTop](QWidget& w) {
             // From the line where the pane starts.
             auto* tabs = w.findChild<QTabWidget*>("mstTabs");
             // The height is counted from the pane's top to the tab widget's last row. Both
             // placements end on that row; the faulty one merely starts 4 rows lower and is 4 rows
             // shorter.
             w.findChild<QWidget*>("picPanel")->setGeometry(150, paneTop(tabs), 240,
                                                           tabs->geometry().bottom() + 1 - paneTop(tabs));
         }},
        {"a frame round controls without a caption", "frame without a caption",
         [](QWidget& w) {
             auto* frame = control<QGroupBox>(&w, "fraGain", QString(), {10, 10, 200, 100});
             control<QRadioButton>(frame, "optFixed", "Fixed", {10, 30, 100, 20});
         },
         [](QWidget& w) { w.findChild<QGroupBox*>("fraGain")->setTitle("Gain"); }},
        {"a button that shows only a picture", "button without a name of its own",
         [pixmap](QWidget& w) {
             auto* frame = control<QGroupBox>(&w, "fraLight", "Illumination", {10, 10, 200, 100});
             // The surrounding frame has a caption, yet that does not count as a name for the
             // button.
             auto* b = control<QToolButton>(frame, "cmdPattern", QString(), {10, 30, 30, 30});
             b->setIcon(pixmap());
         },
         [](QWidget& w) { w.findChild<QToolButton*>("cmdPattern")->setAccessibleName("Illumination pattern"); }},
        {"a key read by a name of another language than its caption", "button read as \"Save Image\" while it shows",
         [pixmap](QWidget& w) {
             // The caption is not Latin text, so it is decoded from UTF-8. The mend clears the
             // accessible name, which leaves the caption to be read.
             auto* b = control<QPushButton>(&w, "cmdSave", QString::fromUtf8("画像保存(&G)"), {10, 10, 160, 30});
             b->setIcon(pixmap());
             b->setAccessibleName("Save Image");
         },
         [](QWidget& w) { w.findChild<QPushButton*>("cmdSave")->setAccessibleName(QString()); }},
        {"a value label read by a fixed name, not by its value", "label read as \"Image size\" while it shows",
         [](QWidget& w) {
             auto* size = control<QLabel>(&w, "lblBitmapSize", "640 x 480", {10, 10, 200, 30});
             size->setProperty("kovaValueLabel", true);
             // The fixed name leaves out the value on show. The mended name contains the label's
             // whole text, 640 x 480.
             size->setAccessibleName("Image size");
         },
         [](QWidget& w) { w.findChild<QLabel*>("lblBitmapSize")->setAccessibleName("Image size: 640 x 480"); }},
        {"two controls on one Alt+letter", "Alt+F shared by",
         [](QWidget& w) {
             control<QRadioButton>(&w, "optAdd", "Add restoration point(&F)", {10, 10, 220, 20});
             // The button is disabled, and its letter is still expected to clash with the radio
             // button's.
             control<QPushButton>(&w, "cmdFinish", "Finish(&F)", {10, 40, 120, 30})->setEnabled(false);
         },
         [](QWidget& w) { w.findChild<QRadioButton*>("optAdd")->setText("Add restoration point(&A)"); }},
        {"a frame's caption and a button on one Alt+letter", "Alt+B shared by",
         [](QWidget& w) {
             // A group box title takes a mnemonic as a button text does, so &Baud and (&B) both
             // claim Alt+B. Moving the mark in the mend makes it Alt+A.
             auto* frame = control<QGroupBox>(&w, "fraBaud", "&Baud", {10, 10, 200, 80});
             control<QComboBox>(frame, "cboSpeed", QString(), {10, 30, 100, 24});
             control<QPushButton>(&w, "cmdBack", "< Back(&B)", {10, 100, 120, 30});
         },
         [](QWidget& w) { w.findChild<QGroupBox*>("fraBaud")->setTitle("B&aud"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh window, so object names and leftovers of one case cannot affect
        // the next.
        QWidget w;
        w.resize(420, 260);
        c.build(w);
        w.show();
        layoutcheck::settle();
        const QStringList f = layoutcheck::checkShown(&w);
        // The empty name matches any fault, so only the case's fault text is looked for; other
        // faults in the list do not matter here.
        EXPECT_TRUE(mentions(f, c.fault, "")) << all(f).toStdString();
        c.mend(w);
        layoutcheck::settle();
        const QStringList clean = layoutcheck::checkShown(&w);
        // After the mend the list must be empty, which also catches side faults that the build
        // step introduced by mistake.
        EXPECT_TRUE(clean.isEmpty()) << all(clean).toStdString();
    }
}

} // namespace

KOVA_QT_GTEST_MAIN()
