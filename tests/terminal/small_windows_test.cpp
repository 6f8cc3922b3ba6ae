// The zoom, About and splash windows and the terminal's View menu: contents,
// geometry, handlers, and a picture of each window in both languages (written
// to the build folder's pictures/ for people to look at).
#include "program_start.h"
#include "platform/TwipsPlacer.h"
#include "running_program.h"
#include "app/StringTable.h"
#include "layout_check.h"
#include "app/basStartup.h"
#include "editor/frmSetting.h"
#include "platform/Controls.h"
#include "platform/SerialComm.h"
#include "platform/Twips.h"
#include "qt_gtest_main.h"
#include "terminal/BmpBytes.h"
#include "terminal/KeyTable.h"
#include "terminal/ViewerMath.h"
#include "terminal/frmAbout.h"
#include "terminal/frmImage.h"
#include "terminal/frmSplash.h"
#include "terminal/frmTerm.h"
#include "terminal/TerminalState.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QAbstractButton>
#include <QRadioButton>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace basStartup;

namespace {

// A window's layout as a user sees it (the shared check).
void expectLaidOut(QWidget* window)
{
    // The joined list goes into the failure message, so one failed check reports every layout
    // fault found, not just the first.
    const QStringList faults = layoutcheck::problems(window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("; ").toStdString();
}

using layoutcheck::savePicture;

// Builds a grey test picture from one byte per pixel: index times 7 plus row times 3, cut to 8
// bits. With w = 160, pixel (1, 1) has index 161, so 1127 + 3 = 1130, and & 0xFF leaves 106.
// Neighbouring pixels differ, so a crop that is one column or one row off does not compare equal.
QImage pattern(int w, int h)
{
    QByteArray p(w * h, '\0');
    for (int i = 0; i < p.size(); ++i)
        p[i] = char((i * 7 + i / w * 3) & 0xFF);
    return bmpbytes::fncBytesToPicture(bmpbytes::makeGreyBmp(w, h, p));
}

// Fixture for the tests that need the running terminal. It puts the language base and develop
// level back to fixed values around each test, because the tests change these globals freely.
class SmallWindows : public RunningProgram<::testing::Test> {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be asked for here before going on.
        if (HasFatalFailure())
            return;
        // Base 500 selects the English strings and 100 the Japanese ones; string numbers are
        // offsets from this base.
        gLangBase = 500;
        gDevelop = 0;
    }

    void TearDown() override
    {
        // The hooks capture locals of the test body by reference, and those are gone once the test
        // ends. Both hooks must therefore be removed here.
        frmAbout::setShowHook(nullptr);
        term->setZoomPopup(nullptr);
        gLangBase = 500;
        gDevelop = 0;
    }
};

// ---------------------------------------------------------------- zoom

TEST(ZoomMath, FactorsGeometryAndCentre)
{
    const int factors[] = {1, 2, 4, 6, 8, 12, 16};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(viewermath::zoomFactor(i), factors[i]);
    // The first index past the table gives 0, not the last factor.
    EXPECT_EQ(viewermath::zoomFactor(7), 0);

    // 40 x 30 pixels at 400 %, 15 twips a pixel, a menu bar of 300 twips.
    const viewermath::ZoomGeometry g = viewermath::zoomGeometry(4, 40, 30, 15, 15, 300);
    // 40 pixels x 4 x 15 twips = 2400 and 30 x 4 x 15 = 1800. The window is 60 twips larger each
    // way, and the menu bar's 300 are added to the height only.
    EXPECT_EQ(g.picture, (viewermath::TwipsSize{2400, 1800}));
    EXPECT_EQ(g.window, (viewermath::TwipsSize{2460, 1860 + 300}));
    // Whole twips, rounded half to even.
    EXPECT_EQ(viewermath::zoomGeometry(1, 3, 1, 12.5, 12.5, 0).picture, (viewermath::TwipsSize{38, 12}));

    // The old centre is 1000 + 2000 / 2 = 2000 across and 1000 + 1000 / 2 = 1500 down. Taking off
    // half the new size, 1500 and 1000, gives 500 and 500.
    EXPECT_EQ(viewermath::keepCentre(1000, 1000, 2000, 1000, 3000, 2000), (viewermath::TwipsPoint{500, 500}));
    EXPECT_EQ(viewermath::keepCentre(0, 0, 100, 100, 3, 3), (viewermath::TwipsPoint{48, 48})); // 48.5 -> 48
}

TEST_F(SmallWindows, ZoomMenuItemsAndTheViewMenu)
{
    const char* const captions[] = {" 100% (&0)", " 200% (&1)", " 400% (&2)", " 600% (&3)",
                                    " 800% (&4)", "1200% (&5)", "1600% (&6)"};
    // Must stop the test on a wrong count, since the loop below indexes all seven items.
    ASSERT_EQ(term->ui().mnuZoomItem.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(term->ui().mnuZoomItem[i]->text(), captions[i]);

    // The View menu follows the File menu and holds the zoom menu out of sight.
    ASSERT_NE(term->ui().mnuView, nullptr);
    const QList<QAction*> bar = term->menuBar()->actions();
    const qsizetype file = bar.indexOf(term->ui().mnuFile->menuAction());
    // indexOf gives -1 for a missing menu, and file + 1 would then quietly point at the first menu
    // of the bar.
    ASSERT_GE(file, 0);
    // value() returns a null pointer past the end, so a missing View menu fails the comparison
    // instead of reading outside the list.
    EXPECT_EQ(bar.value(file + 1), term->ui().mnuView->menuAction());
    const QList<QAction*> items = term->ui().mnuView->actions();
    EXPECT_TRUE(items.contains(term->ui().mnuClearLog));
    EXPECT_TRUE(items.contains(term->ui().mnuViewItem[1]));
    EXPECT_TRUE(items.contains(term->ui().mnuViewItem[3]));
    EXPECT_TRUE(items.contains(term->ui().mnuZoom->menuAction()));
    // The zoom menu stays a member of the View menu although hidden; its items are still triggered
    // directly in the zoom test.
    EXPECT_FALSE(term->ui().mnuZoom->menuAction()->isVisible());

    // A right-button release on the image pane pops the View menu up.
    term->picImage_MouseUp(Qt::RightButton);
    EXPECT_TRUE(term->ui().mnuView->isVisible());
    // Closed by hand so that the next visibility check can only see a menu opened by the second
    // release.
    term->ui().mnuView->hide();
    term->linkOf(linkkind::USB).setTransferring(true); // not while an image transfer runs
    term->picImage_MouseUp(Qt::RightButton);
    EXPECT_FALSE(term->ui().mnuView->isVisible());
    term->linkOf(linkkind::USB).setTransferring(false);
}

TEST_F(SmallWindows, ZoomWindowShowsTheSelectionEnlarged)
{
    frmImage* z = frmImage::instance();
    ASSERT_NE(z, nullptr);
    // Starts from a hidden window, so the first zoom item has to open it and choose its position.
    z->hide();
    const QImage source = pattern(160, 120);
    term->ui().imgBitmap[0]->setPixmap(QPixmap::fromImage(source));
    platform::SetTag(z, "0");
    // The selection is in picture pixels and lies inside the 160 x 120 source: columns 10 to 49,
    // rows 20 to 49.
    termState().gSelLeft = 10;
    termState().gSelTop = 20;
    termState().gSelWidth = 40;
    termState().gSelHeight = 30;

    term->ui().mnuZoomItem[2]->trigger(); // 400 %
    ASSERT_TRUE(z->isVisible());
    // 40 pixels x 4 = 160 screen pixels, at 15 twips each 2400; the height is 30 x 4 x 15 = 1800.
    EXPECT_EQ(platform::twipsWidth(z->imgBitmap), 2400);
    EXPECT_EQ(platform::twipsHeight(z->imgBitmap), 1800);
    // The inside is the picture; the window system's frame goes around it.
    EXPECT_EQ(z->size(), z->imgBitmap->size());
    EXPECT_EQ(z->outerTwips(), platform::pixelsToTwips(1) * (z->frameGeometry().size()));
    EXPECT_EQ(z->pos(), term->pos()); // opened at the terminal's top-left corner
    // The pixmap holds the 40 x 30 selection unscaled; the enlargement comes from the label's
    // size. Both sides are converted to one format so that only the pixels are compared.
    EXPECT_EQ(z->imgBitmap->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              source.copy(10, 20, 40, 30).convertToFormat(QImage::Format_RGB32));
    z->Form_Activate();
    EXPECT_EQ(z->windowTitle(), "Zoom - " + QGuiApplication::applicationDisplayName());
    savePicture(z, "zoom_400");

    // A right-button release in it: Tag -1 and the terminal's zoom menu; the
    // next factor keeps the window's centre and the region it shows (placed
    // where the screen has room for it).
    z->move(240, 180);
    int popups = 0;
    // Counts the requests for the zoom menu, so the test can tell that the release asked for it
    // exactly once.
    term->setZoomPopup([&] { ++popups; });
    z->imgBitmap_MouseUp(Qt::RightButton);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(platform::Tag(z), "-1");
    const QRect before = z->frameGeometry();
    // The cache key identifies the pixmap's contents. An unchanged key after the next zoom step
    // shows that the same region was kept and not cut out anew.
    const qint64 shownPicture = z->imgBitmap->pixmap().cacheKey();
    term->ui().mnuZoomItem[4]->trigger(); // 800 %
    EXPECT_EQ(platform::twipsWidth(z->imgBitmap), 4800);
    EXPECT_EQ(platform::twipsHeight(z->imgBitmap), 3600);
    // Halving sizes and converting between twips and whole pixels may shift the centre by one
    // pixel.
    EXPECT_LE((z->frameGeometry().center() - before.center()).manhattanLength(), 1);
    EXPECT_EQ(z->imgBitmap->pixmap().cacheKey(), shownPicture);

    // Zero width: every item only hides the selection lines.
    termState().gSelWidth = 0;
    // The lines are shown first so that hiding them is a visible change.
    for (QFrame* l : term->ui().linSelect)
        l->show();
    const QSize size = z->size();
    term->ui().mnuZoomItem[6]->trigger();
    for (QFrame* l : term->ui().linSelect)
        EXPECT_TRUE(l->isHidden());
    EXPECT_EQ(z->size(), size);
    termState().gSelWidth = 40;

    // Function keys go to the terminal; other keys do nothing.
    term->ui().txtTxData->clear();
    z->Form_KeyDown(Qt::Key_A, 0);
    EXPECT_TRUE(term->ui().txtTxData->text().isEmpty());
    // Ctrl+F3 pressed in the zoom window must leave its command text in the terminal's transmit
    // box.
    z->Form_KeyDown(Qt::Key_F3, keytable::kCtrl);
    EXPECT_EQ(term->ui().txtTxData->text(), "FWRITE=Image1.BMP");
    term->ui().txtTxData->clear();

    // Dragging the picture moves the window with the mouse.
    const QPoint at = z->pos();
    z->imgBitmap_MouseDown(Qt::LeftButton, QPoint(200, 200));
    EXPECT_EQ(z->imgBitmap->cursor().shape(), Qt::SizeAllCursor);
    z->imgBitmap_MouseMove(Qt::LeftButton, QPoint(230, 210));
    // The window moves by the difference of the two mouse points: (230, 210) - (200, 200) = (30,
    // 10).
    EXPECT_EQ(z->pos(), at + QPoint(30, 10));
    EXPECT_EQ(z->imgBitmap->cursor().shape(), Qt::ArrowCursor);

    // A picture larger than the screen's area: the window fits the area, the
    // picture scrolls, by the keys too.
    const QRect area = z->screen()->availableGeometry();
    termState().gSelWidth = 100;
    termState().gSelHeight = 80;
    term->ui().mnuZoomItem[6]->trigger(); // 1600 %: 1600 x 1280 pixels
    EXPECT_EQ(z->imgBitmap->size(), QSize(1600, 1280));
    EXPECT_TRUE(area.contains(z->frameGeometry())) << z->frameGeometry().width() << "x" << z->frameGeometry().height();
    QScrollBar* down = z->picScroll->verticalScrollBar();
    // The key checks below need a bar with some range, which takes a screen area lower than the
    // 1280 pixel picture.
    ASSERT_GT(down->maximum(), 0);
    QTest::keyClick(z, Qt::Key_PageDown);
    EXPECT_GT(down->value(), 0);
    QTest::keyClick(z, Qt::Key_End);
    EXPECT_EQ(down->value(), down->maximum());
    // End goes to the bottom right corner, so both bars must reach their maximum.
    EXPECT_EQ(z->picScroll->horizontalScrollBar()->value(), z->picScroll->horizontalScrollBar()->maximum());
    QTest::keyClick(z, Qt::Key_Home);
    EXPECT_EQ(down->value(), 0);
    termState().gSelWidth = 40;
    termState().gSelHeight = 30;

    // A double click hides it; so does a new press on a viewer.
    z->imgBitmap_DblClick();
    EXPECT_FALSE(z->isVisible());
    // Shown again because the double click has already hidden it; otherwise the press on the
    // viewer would prove nothing.
    z->show();
    term->imgBitmap_MouseDown(1, Qt::RightButton, {}, 0, 0);
    EXPECT_FALSE(z->isVisible());
    term->ui().imgBitmap[0]->clear();
}

// ---------------------------------------------------------------- About and splash

TEST_F(SmallWindows, AboutWindowContentsInBothLanguages)
{
    struct Case {
        int lang;
        int develop;
        const char* picture;
    };
    // Each language is run with develop level 0 and 2, because level 2 adds the licence line.
    for (const Case& c : {Case{500, 0, "about_en"}, Case{100, 0, "about_ja"}, Case{500, 2, "about_en_develop"},
                          Case{100, 2, "about_ja_develop"}}) {
        SCOPED_TRACE(c.picture);
        gLangBase = c.lang;
        gDevelop = c.develop;
        int shown = 0;
        // The hook runs inside ClickCommandMenu, so the captured locals are still alive and the
        // count can be checked straight after the call. It shows the window itself, as the layout
        // check and the picture need.
        frmAbout::setShowHook([&](frmAbout* w) {
            ++shown;
            EXPECT_EQ(w->windowTitle(), "About " + gProductName);
            EXPECT_EQ(w->labels.lblProductName2->text(), gProductName);
            EXPECT_EQ(w->labels.lblProductName->text(), "for PRAX-4937, 4938");
            EXPECT_TRUE(QRegularExpression("^Version \\d+\\.\\d+\\.0\\.\\d+$")
                            .match(w->labels.lblVersion->text())
                            .hasMatch())
                << w->labels.lblVersion->text().toStdString();
            EXPECT_EQ(w->labels.lblCompanyProduct->text(), programCompanyName());
            EXPECT_EQ(w->labels.lblCopyright->text(), programLegalCopyright());
            // The warning is string 691 in English (500 + 191) and 291 in Japanese (100 + 191).
            EXPECT_EQ(w->labels.lblWarning->text(), stringtable::LoadResString(c.lang + 191));
            // The comparison above would also pass with two empty strings, so the text is checked
            // for content too.
            EXPECT_FALSE(w->labels.lblWarning->text().isEmpty());
            if (c.develop == 2) {
                EXPECT_FALSE(w->labels.lblLicenseTo->isHidden());
                EXPECT_EQ(w->labels.lblLicenseTo->text(),
                          c.lang == 100 ? QString::fromUtf8("PRAX-4937シリーズ用") : QString("PRAX-4937 Series"));
            } else {
                EXPECT_TRUE(w->labels.lblLicenseTo->isHidden());
                EXPECT_TRUE(w->labels.lblLicenseTo->text().isEmpty());
            }
            EXPECT_FALSE(w->labels.imgLogo[0]->pixmap().isNull());
            EXPECT_EQ(w->labels.imgLogo[0]->toolTip(), "PRAX-4937");
            for (int i = 1; i < 4; ++i)
                EXPECT_TRUE(w->labels.imgLogo[size_t(i)]->isHidden());
            EXPECT_TRUE(w->labels.imgCompany->isHidden());
            EXPECT_EQ(w->cmdOK->text(), "OK");
            EXPECT_TRUE(w->cmdOK->isDefault());
            EXPECT_EQ(w->parentWidget(), term);
            w->show();
            w->adjustSize();
            expectLaidOut(w);
            savePicture(w, c.picture);
        });
        EXPECT_TRUE(term->ClickCommandMenu("$$Version$$"));
        EXPECT_EQ(shown, 1);
    }
}

TEST_F(SmallWindows, AboutWindowOpensFromEveryEntryAndClosesByAnyKey)
{
    QWidget* owner = nullptr;
    int shown = 0;
    // Only counts and notes the parent, which must be the window the request came from: the
    // terminal for F1 and the Help menu, the editor for its own command.
    frmAbout::setShowHook([&](frmAbout* w) {
        ++shown;
        owner = w->parentWidget();
    });
    term->Form_KeyDown(Qt::Key_F1, 0);
    EXPECT_EQ(shown, 1);
    term->ui().mnuHelpItem[1]->trigger();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(owner, term);
    frmSetting* editor = frmSetting::instance();
    EXPECT_TRUE(editor->ClickCommandMenu("###Version###"));
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(owner, editor);

    // A key that makes a character closes it; a lone modifier does not; OK does.
    const struct {
        Qt::Key key;
        QString text;
        bool closes;
    } keys[] = {{Qt::Key_Shift, QString(), false}, {Qt::Key_A, "a", true}, {Qt::Key_Escape, "\x1b", true}};
    for (const auto& k : keys) {
        frmAbout::setShowHook([&](frmAbout* w) {
            w->show();
            QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, k.text);
            // The key goes to the OK button, not to the window, so the window must react even when
            // a child receives it. sendEvent returns after handling, so visibility can be read at
            // once.
            QCoreApplication::sendEvent(w->cmdOK, &press);
            EXPECT_EQ(w->isVisible(), !k.closes) << k.text.toStdString();
        });
        term->ClickCommandMenu("$$Version$$");
    }
    frmAbout::setShowHook([&](frmAbout* w) {
        w->show();
        w->cmdOK->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->result(), QDialog::Accepted);
    });
    term->ClickCommandMenu("$$Version$$");
}

TEST_F(SmallWindows, LogoClickSetsTheModelOnlyBeforeAnyRead)
{
    // Sends only a left-button release straight to the first logo; no press is needed for the
    // click to count.
    auto clickLogo = [](frmAbout* w) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->labels.imgLogo[0], &release);
    };
    const QStringList restore = gRestoreText;
    // One empty restore point stands for the state before any read.
    gRestoreText = QStringList{QString()};
    gModelName.clear();
    frmAbout::setShowHook(clickLogo);
    term->ClickCommandMenu("$$Version$$");
    EXPECT_EQ(gModelName, "PRAX-4937");

    // After the first read (restore point 0 holds its text) nothing happens.
    gRestoreText = QStringList{"SET=1\r\n"};
    // A model other than the logo's, so that a click that still took effect would show as a change
    // to PRAX-4937.
    gModelName = "PRAX-4938";
    term->ClickCommandMenu("$$Version$$");
    EXPECT_EQ(gModelName, "PRAX-4938");
    gRestoreText = restore;
    gModelName.clear();
}

TEST_F(SmallWindows, SplashWindowAndTheLogoItLeaves)
{
    // The terminal's logo took the splash window's company picture at load.
    EXPECT_FALSE(term->ui().imgCopylight->pixmap().isNull());
    savePicture(term->ui().picCmd, "terminal_command_strip");

    for (const auto& [lang, picture] : {std::pair{500, "splash_en"}, std::pair{100, "splash_ja"}}) {
        SCOPED_TRACE(picture);
        gLangBase = lang;
        // A different name is set first, so the check below proves that loading the splash window
        // puts the program's name back.
        QGuiApplication::setApplicationDisplayName("TCP [127.0.0.1:1]");
        frmSplash* s = frmSplash::Load();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), programName());
        EXPECT_TRUE(s->windowTitle().isEmpty());
        EXPECT_EQ(s->labels.lblProductName2->text(), gProductName);
        EXPECT_EQ(s->labels.lblProductName->text(), "for PRAX-4937, 4938");
        EXPECT_EQ(s->labels.lblWarning->text(), stringtable::LoadResString(lang + 191));
        EXPECT_TRUE(s->labels.lblLicenseTo->isHidden());
        EXPECT_TRUE(s->labels.lblLicenseTo->text().isEmpty());
        EXPECT_FALSE(s->labels.imgLogo[0]->pixmap().isNull());
        EXPECT_TRUE(s->imgCompany->isHidden());
        // The company picture is loaded although its label stays hidden; the terminal takes its
        // own logo from it.
        EXPECT_FALSE(s->imgCompany->pixmap().isNull());
        expectLaidOut(s);
        savePicture(s, picture);
        // Unloading clears the instance, so the next pass builds the window afresh in the other
        // language.
        frmSplash::Unload();
        EXPECT_EQ(frmSplash::instance(), nullptr);
    }
}

TEST_F(SmallWindows, EditorSizeOptionsAndCaptureBarInTheCaptureFrame)
{
    frmSetting* editor = frmSetting::instance();
    QWidget* frame = editor->ui().optSize[0]->parentWidget();
    // The capture bar is shown so that it takes part in the overlap check.
    editor->ui().prgImgTime->show();
    for (const auto& [lang, picture] : {std::pair{500, "editor_capture_frame_en"}, std::pair{100, "editor_capture_frame_ja"}}) {
        SCOPED_TRACE(picture);
        gLangBase = lang;
        // Must follow the change of gLangBase, since the captions are set again from it.
        editor->subSetLanguage();
        editor->show();
        QList<QWidget*> shown;
        // Only direct children are taken, because their geometries share the frame's coordinates
        // and can be compared with each other.
        for (QWidget* w : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(frame))
                shown << w;
        for (QAbstractButton* b : editor->ui().optSize) {
            EXPECT_TRUE(frame->rect().contains(b->geometry()));
            // The caption's full width has to fit, so a longer text in one language is not cut
            // off.
            EXPECT_GE(b->contentsRect().width(), b->fontMetrics().horizontalAdvance(b->text()));
            EXPECT_EQ(b->toolTip(), "Output Image Size");
        }
        for (QWidget* w : shown)
            for (QWidget* o : shown)
                if (w != o && (w == editor->ui().prgImgTime || qobject_cast<QAbstractButton*>(w))) {
                    // Only pairs that include a button or the capture bar are checked. Rectangles
                    // that merely touch pass, as intersects() needs a shared pixel.
                    EXPECT_FALSE(w->geometry().intersects(o->geometry()))
                        << w->objectName().toStdString() << " / " << o->objectName().toStdString();
                }
        savePicture(frame, picture);
    }
    editor->ui().prgImgTime->hide();
    editor->hide();
    gLangBase = 500;
    // TearDown resets the language base but does not relabel the editor, so its captions are put
    // back to English here.
    editor->subSetLanguage();
}

} // namespace

KOVA_QT_GTEST_MAIN()
