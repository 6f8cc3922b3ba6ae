// The image pane under real, quick mouse input: a double click switches a
// picture between fitted and one screen pixel per image pixel, a drag moves a
// one-to-one picture and ends with its button, a selection on a fitted picture
// offers the zoom menu, whose item opens the zoom window.
#include "desktop/desktop_session.h"

#include "app/basStartup.h"
#include "support/program_start.h"
#include "platform/Controls.h"
#include "terminal/BmpBytes.h"
#include "terminal/frmImage.h"
#include "terminal/frmTerm.h"
#include "terminal/TerminalState.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 960;

class ImagePane : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(startProgramForTest());
        ASSERT_TRUE(s_dir.isValid());
        // A grey ramp, so that every part of the picture differs.
        QByteArray pixels(kWidth * kHeight, '\0');
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels[y * kWidth + x] = char((x / 5 + y / 4) & 0xff);
        QFile f(s_dir.filePath(QStringLiteral("big.bmp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bmpbytes::makeGreyBmp(kWidth, kHeight, pixels));
    }

    void SetUp() override
    {
        term = frmTerm::instance();
        ASSERT_NE(term, nullptr);
        ASSERT_TRUE(input.isOpen());
        ASSERT_TRUE(desktop::bringUp(term));
        if (auto* z = frmImage::instance())
            z->hide();
        // Image1, one-to-one, at the pane's top-left corner.
        term->setStretch(0, false);
        term->ui().imgBitmap[0]->move(0, 0);
        ASSERT_TRUE(term->fncBitmapLoadFile(0, s_dir.filePath(QStringLiteral("big.bmp"))));
        desktop::settle(100);
        ASSERT_FALSE(term->isStretch(0));
        ASSERT_EQ(term->ui().imgBitmap[0]->size(), QSize(kWidth, kHeight));
    }

    void TearDown() override
    {
        if (term) {
            // Nothing of a drag or a pop-up survives a test.
            input.buttonUp(1);
            if (term->ui().mnuZoom->isVisible())
                term->ui().mnuZoom->hide();
            desktop::settle(50);
        }
    }

    QLabel* picture() const { return term->ui().imgBitmap[0]; }
    QRect pane() const { return term->ui().picImage->contentsRect(); }
    // A point of the picture that the pane shows, in screen coordinates.
    QPoint inPicture(double fx, double fy) const
    {
        const QRect shown = QRect(picture()->pos(), picture()->size()) & pane();
        return term->ui().picImage->mapToGlobal(
            QPoint(shown.left() + int(shown.width() * fx), shown.top() + int(shown.height() * fy)));
    }
    bool fitted() const
    {
        const QSize s = picture()->size();
        return term->isStretch(0) && s.width() <= pane().width() && s.height() <= pane().height() &&
               (s.width() == pane().width() || s.height() == pane().height());
    }
    bool oneToOne() const { return !term->isStretch(0) && picture()->size() == QSize(kWidth, kHeight); }
    // The move of a drag, in steps as a hand makes it.
    void dragTo(QPoint from, QPoint to)
    {
        for (int k = 1; k <= 8; ++k) {
            input.moveTo(from + (to - from) * k / 8);
            desktop::settle(10);
        }
    }

    frmTerm* term = nullptr;
    desktop::Input input;
    static QTemporaryDir s_dir;
};

QTemporaryDir ImagePane::s_dir;

TEST_F(ImagePane, DoubleClickSwitchesBetweenFittedAndOneToOne)
{
    desktop::screenshot(QStringLiteral("image-pane-one-to-one"));
    for (int round = 0; round < 3; ++round) {
        input.doubleClick(inPicture(0.5, 0.5));
        ASSERT_TRUE(desktop::waitFor([&] { return fitted(); }, 2000))
            << "round " << round << ": stretch " << term->isStretch(0) << ", " << picture()->width() << "x"
            << picture()->height() << ", drag " << term->m_bImageDrag;
        EXPECT_EQ(term->m_bImageDrag, 0);
        if (round == 0)
            desktop::screenshot(QStringLiteral("image-pane-fitted"));
        desktop::settle(600); // not a third click of the same double click

        input.doubleClick(inPicture(0.5, 0.5));
        ASSERT_TRUE(desktop::waitFor([&] { return oneToOne(); }, 2000))
            << "round " << round << ": stretch " << term->isStretch(0) << ", drag " << term->m_bImageDrag;
        EXPECT_EQ(term->m_bImageDrag, 0);
        desktop::settle(600);
    }
    // The size label shows the whole size.
    EXPECT_EQ(term->ui().lblBitmapSize[0]->text(), QStringLiteral("1280 x 960"));
}

TEST_F(ImagePane, ADragEndsWithItsButton)
{
    // A quick click starts no drag that outlives it: the picture stays put
    // when the mouse moves on without a button.
    const QPoint at = picture()->pos();
    input.click(inPicture(0.5, 0.5));
    desktop::settle(150);
    EXPECT_EQ(term->m_bImageDrag, 0);
    dragTo(inPicture(0.5, 0.5), inPicture(0.3, 0.3));
    desktop::settle(100);
    EXPECT_EQ(picture()->pos(), at);

    // A real drag moves the picture by the way the mouse went, and ends with the release.
    desktop::settle(600);
    const QPoint from = inPicture(0.5, 0.5);
    const QPoint to = from - QPoint(120, 90);
    input.moveTo(from);
    input.buttonDown(1);
    dragTo(from, to);
    input.buttonUp(1);
    ASSERT_TRUE(desktop::waitFor([&] { return term->m_bImageDrag == 0; }, 2000));
    EXPECT_EQ(picture()->pos(), at - QPoint(120, 90));
    const QPoint after = picture()->pos();
    dragTo(to, to + QPoint(60, 60));
    desktop::settle(100);
    EXPECT_EQ(picture()->pos(), after);
    EXPECT_TRUE(oneToOne());
}

TEST_F(ImagePane, SelectionOnAFittedPictureOpensTheZoomWindow)
{
    input.doubleClick(inPicture(0.5, 0.5));
    ASSERT_TRUE(desktop::waitFor([&] { return fitted(); }, 2000));
    desktop::settle(600);

    // A quick click selects nothing and offers no zoom.
    input.click(inPicture(0.5, 0.5));
    desktop::settle(200);
    EXPECT_FALSE(term->ui().mnuZoom->isVisible());
    EXPECT_FALSE(term->ui().picPosition->isVisible());
    for (QFrame* l : term->ui().linSelect)
        EXPECT_FALSE(l->isVisible());
    desktop::settle(600);

    // A drag selects a region: the position label follows it, the release
    // offers the zoom menu.
    const QPoint from = inPicture(0.25, 0.25);
    const QPoint to = inPicture(0.5, 0.5);
    input.moveTo(from);
    input.buttonDown(1);
    dragTo(from, to);
    ASSERT_TRUE(desktop::waitFor([&] { return term->ui().picPosition->isVisible(); }, 2000));
    EXPECT_TRUE(term->ui().lblImgPosition->text().startsWith(QStringLiteral("XY( ")));
    desktop::screenshot(QStringLiteral("image-pane-selection"));
    input.buttonUp(1);
    ASSERT_TRUE(desktop::waitFor([&] { return term->ui().mnuZoom->isVisible(); }, 2000));
    EXPECT_FALSE(term->ui().picPosition->isVisible());
    // About a quarter of the picture each way.
    EXPECT_NEAR(termState().gSelWidth, kWidth / 4, kWidth / 20);
    EXPECT_NEAR(termState().gSelHeight, kHeight / 4, kHeight / 20);
    desktop::screenshot(QStringLiteral("image-pane-zoom-menu"));

    // " 200% (&1)" chosen with the mouse.
    QAction* item = term->ui().mnuZoomItem.value(1);
    ASSERT_NE(item, nullptr);
    const QRect r = term->ui().mnuZoom->actionGeometry(item);
    input.click(term->ui().mnuZoom->mapToGlobal(r.center()));
    frmImage* zoom = frmImage::instance();
    ASSERT_NE(zoom, nullptr);
    ASSERT_TRUE(desktop::waitFor([&] { return zoom->isVisible(); }, 2000));
    EXPECT_EQ(zoom->imgBitmap->size(), QSize(2 * termState().gSelWidth, 2 * termState().gSelHeight));
    desktop::screenshot(QStringLiteral("image-pane-zoom-window"));
    zoom->hide();
}

} // namespace

KOVA_DESKTOP_GTEST_MAIN()
