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

TEST(LayoutCheck, ReportsEachKindOfFault)
{
    QWidget w;
    w.resize(400, 300);
    auto* a = new QPushButton(QStringLiteral("Apply"), &w);
    a->setObjectName("cmdA");
    a->setGeometry(10, 10, 100, 30);
    auto* b = new QPushButton(QStringLiteral("Other"), &w);
    b->setObjectName("cmdB");
    b->setGeometry(90, 20, 100, 30); // over cmdA
    auto* cut = new QLabel(QStringLiteral("A caption much longer than its label"), &w);
    cut->setObjectName("lblCut");
    cut->setGeometry(10, 100, 40, 20);
    auto* out = new QCheckBox(QStringLiteral("Out"), &w);
    out->setObjectName("chkOut");
    out->setGeometry(350, 100, 100, 20); // past the right edge
    auto* empty = new QLabel(&w);
    empty->setObjectName("lblEmpty");
    empty->setGeometry(10, 200, 80, 20);
    auto* frame = new QGroupBox(QStringLiteral("Frame"), &w);
    frame->setObjectName("fraF");
    frame->setGeometry(200, 150, 150, 100);
    auto* onCaption = new QCheckBox(QStringLiteral("x"), frame);
    onCaption->setObjectName("chkOnCaption");
    onCaption->setGeometry(2, 0, 60, 20);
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
    auto* back = new QPushButton(QStringLiteral("Behind"), &w);
    back->setObjectName("cmdBehind");
    back->setGeometry(20, 20, 100, 30);
    auto* panel = new QWidget(&w);
    panel->setObjectName("picPanel");
    panel->setAutoFillBackground(true);
    panel->setGeometry(10, 10, 200, 100); // covers the button whole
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
