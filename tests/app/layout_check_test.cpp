// The layout check itself: a window built with one fault of each kind is
// reported for each, a clean one for none, and an opaque panel over whole
// controls is no fault while one over part of a control is.
#include "layout_check.h"
#include "qt_gtest_main.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <type_traits>

namespace {

bool mentions(const QStringList& faults, const QString& kind, const QString& name)
{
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
    W* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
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
    auto* b = control<QPushButton>(&w, "cmdB", QStringLiteral("Other"), {90, 20, 100, 30}); // over cmdA
    auto* cut = control<QLabel>(&w, "lblCut", QStringLiteral("A caption much longer than its label"), {10, 100, 40, 20});
    auto* out = control<QCheckBox>(&w, "chkOut", QStringLiteral("Out"), {350, 100, 100, 20}); // past the right edge
    auto* empty = control<QLabel>(&w, "lblEmpty", QString(), {10, 200, 80, 20});
    auto* frame = control<QGroupBox>(&w, "fraF", QStringLiteral("Frame"), {200, 150, 150, 100});
    auto* onCaption = control<QCheckBox>(frame, "chkOnCaption", QStringLiteral("x"), {2, 0, 60, 20});
    w.show();
    layoutcheck::settle();

    const QStringList f = layoutcheck::checkShown(&w);
    EXPECT_TRUE(mentions(f, "overlap", "cmdB")) << all(f).toStdString();
    EXPECT_TRUE(mentions(f, "label text cut", "lblCut")) << all(f).toStdString();
    EXPECT_TRUE(mentions(f, "outside its parent", "chkOut")) << all(f).toStdString();
    EXPECT_TRUE(mentions(f, "empty label", "lblEmpty")) << all(f).toStdString();
    EXPECT_TRUE(mentions(f, "over the caption", "chkOnCaption")) << all(f).toStdString();

    // A label that shows a value may be empty; a hidden control counts for nothing.
    empty->setProperty("kovaValueLabel", true);
    b->hide();
    cut->setText(QStringLiteral("Short"));
    cut->resize(cut->sizeHint());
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
    auto* panel = control<QWidget>(&w, "picPanel", QString(), {10, 10, 200, 100}); // covers the button whole
    panel->setAutoFillBackground(true);
    w.show();
    layoutcheck::settle();
    EXPECT_TRUE(layoutcheck::checkShown(&w).isEmpty()) << all(layoutcheck::checkShown(&w)).toStdString();

    panel->setGeometry(60, 10, 200, 100); // covers part of it
    layoutcheck::settle();
    EXPECT_TRUE(mentions(layoutcheck::checkShown(&w), "partly covered", "cmdBehind"));

    panel->setAutoFillBackground(false); // see-through: an overlap
    layoutcheck::settle();
    EXPECT_TRUE(mentions(layoutcheck::checkShown(&w), "overlap", "picPanel"));
}

} // namespace

KOVA_QT_GTEST_MAIN()
