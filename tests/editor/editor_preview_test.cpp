// The preprocessing preview and the image view: the step codes and the step
// lists' load rules, the BMP check before any filter, one step through the
// real image library, the decode overlay's rows and places; then the editor
// itself: a loaded file through codes 3 then 0, a refused 24-bit file,
// saving the shown step, the option panel, and the overlay drawn on the
// shown image (pictures of the page in both languages in the build folder).
#include "file_bytes.h"
#include "app/basStartup.h"
#include "editor/OverlayView.h"
#include "editor/PixfoldLibrary.h"
#include "editor/PreviewChain.h"
#include "editor/VbScrollBar.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "layout_check.h"
#include "qt_gtest_main.h"
#include "terminal/BmpBytes.h"
#include "terminal/ViewerLine.h"
#include "terminal/frmTerm.h"
#include "shared_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace basStartup;

namespace {

QString binDir()
{
    return qEnvironmentVariable("KOVA_BIN_DIR");
}

QByteArray patternBmp(int w, int h)
{
    QByteArray p(w * h, '\0');
    for (int i = 0; i < p.size(); ++i)
        p[i] = char(((i % w) * 7 + (i / w) * 13 + ((i * 31) % 17) * 9) & 0xFF);
    return bmpbytes::makeGreyBmp(w, h, p);
}

void put16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

void put32(QByteArray& b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

using testfiles::writeFile;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the library's filter gives on a copy of the image.
QByteArray filtered(const PixfoldLibrary& lib, const QByteArray& bmp, int w, int h, PixfoldLibrary::Filter f)
{
    QByteArray out = bmp;
    lib.SetImgSize(h, w, w, w);
    f(reinterpret_cast<uint8_t*>(out.data()) + 1078, reinterpret_cast<const uint8_t*>(bmp.constData()) + 1078);
    return out;
}

// ---------------------------------------------------------------- codes and rules

TEST(PreviewCodes, ListIndexesOptionsAndCodesAgree)
{
    for (int idx = 0; idx < preview::kListItems; ++idx) {
        const int code = preview::codeOfListIndex(idx);
        ASSERT_GE(code, 0) << idx;
        EXPECT_EQ(preview::listIndexOfCode(code), idx);
        // The option of the code carries the list index in its Tag.
        EXPECT_EQ(preview::listIndexOfOption(preview::optionOfCode(code)), idx) << code;
    }
    EXPECT_EQ(preview::listIndexOfCode(72), -1);
    EXPECT_EQ(preview::optionOfCode(72), -1);
    EXPECT_EQ(preview::listIndexOfCode(80), 23);
    EXPECT_EQ(preview::optionOfCode(2), 6);
    EXPECT_EQ(preview::optionOfCode(27), 20);
    EXPECT_FALSE(preview::knownCode(11));
    EXPECT_TRUE(preview::knownCode(83));
}

TEST(PreviewCodes, StepListLoadRules)
{
    using A = std::array<int, 5>;
    struct Case {
        const char* value;
        bool table;
        int items;
        A want;
    };
    const Case cases[] = {
        {"1,2,3", false, 23, {0, 0, 0, 0, 0}},           // fewer than five pieces
        {"80,0,0,0,0", false, 23, {0, 0, 0, 0, 0}},      // edge straightening has no item here
        {"80,81,0,0,0", false, 27, {23, 24, 0, 0, 0}},
        {"3,20,27,40,71", false, 23, {3, 11, 18, 19, 22}},
        {"72,5,99,0,41", false, 23, {0, 5, 0, 0, 20}},
        {"1,2,3", true, 23, {0, 0, 0, 0, 0}},            // shorter than nine characters
        {"80,0,0,0,0", true, 27, {0, 0, 0, 0, 0}},
        {"1,2,3,4,5", true, 23, {1, 2, 3, 4, 5}},
        {"21,22,23,24", true, 23, {12, 13, 14, 15, 0}},  // a missing piece gives 0
        {"70,71,10,9,8,7", true, 23, {21, 22, 10, 9, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.table ? " IPFUNC" : " DDMpreproc"));
        const A got = c.table ? preview::listIndexesFromIPFUNC(c.value, c.items)
                              : preview::listIndexesFromDDMpreproc(c.value, c.items);
        EXPECT_EQ(got, c.want);
    }
}

TEST(PreviewCodes, ShownStepStopsAtTheFirstZero)
{
    EXPECT_EQ(preview::shownStep({3, 0, 40, 0, 0}, 3), 1);
    EXPECT_EQ(preview::shownStep({3, 0, 40, 0, 0}, 0), 0);
    EXPECT_EQ(preview::shownStep({3, 5, 40, 0, 0}, 4), 3);
    EXPECT_EQ(preview::shownStep({0, 5, 40, 1, 1}, 5), 0);
    EXPECT_EQ(preview::shownStep({1, 2, 3, 4, 5}, 9), 5);
}

// ---------------------------------------------------------------- BMP check

TEST(PreviewBmp, OnlySoundEightBitFilesPass)
{
    const QByteArray good = patternBmp(30, 20); // rows padded to 32 bytes
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ok;
    };
    QByteArray bpp24 = good;
    bpp24[28] = 24;
    QByteArray offset = good;
    put32(offset, 10, 54);
    QByteArray noWidth = good;
    put16(noWidth, 18, 0);
    QByteArray topDown = good;
    put16(topDown, 22, -20);
    QByteArray tall = good;
    put16(tall, 22, 21); // one row more than the file holds
    const Case cases[] = {
        {"sound", good, true},
        {"24-bit", bpp24, false},
        {"pixels elsewhere", offset, false},
        {"no width", noWidth, false},
        {"top-down", topDown, true},
        {"rows missing", good.left(good.size() - 1), false},
        {"more rows than bytes", tall, false},
        {"header only", good.left(1078), false},
        {"shorter than a header", good.left(100), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t w = 0, h = 0;
        EXPECT_EQ(preview::checkBmp(c.bytes, &w, &h).isEmpty(), c.ok) << preview::checkBmp(c.bytes).toStdString();
        if (c.ok) {
            EXPECT_EQ(w, 30);
            EXPECT_EQ(h, 20);
        }
        EXPECT_EQ(preview::filterable(c.bytes, 30, 20), c.ok);
    }
    // A filter call for a larger geometry than the bytes hold is refused.
    EXPECT_FALSE(preview::filterable(good, 30, 21));
}

TEST(PreviewBmp, SourceTakesTheHeadersSizeWhenItCoversTheRows)
{
    const QByteArray good = patternBmp(30, 20);
    preview::SourceImage s;
    ASSERT_TRUE(preview::readSourceBmp(good + "trailer", s));
    EXPECT_EQ(s.bytes, good);
    QByteArray zeroSize = good;
    put32(zeroSize, 2, 0);
    ASSERT_TRUE(preview::readSourceBmp(zeroSize, s));
    EXPECT_EQ(s.bytes.size(), good.size());
    QByteArray hugeSize = good;
    put32(hugeSize, 2, 1u << 30);
    ASSERT_TRUE(preview::readSourceBmp(hugeSize, s));
    EXPECT_EQ(s.bytes.size(), good.size());
    QByteArray bpp24 = good;
    bpp24[28] = 24;
    EXPECT_FALSE(preview::readSourceBmp(bpp24, s));
}

// ---------------------------------------------------------------- one step

class PreviewLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (binDir().isEmpty() || !lib.load(binDir()))
            GTEST_SKIP() << "no built image library";
    }
    PixfoldLibrary lib;
};

TEST_F(PreviewLibrary, StepRunsItsFilterOnACopyAndZeroPassesTheImageOn)
{
    const QByteArray src = patternBmp(30, 20);
    const QByteArray before = src;
    const preview::StepResult r3 = preview::runStep(lib, src, 3, 30, 20);
    EXPECT_TRUE(r3.shown);
    EXPECT_EQ(r3.image, filtered(lib, src, 30, 20, lib.ProcImageErosion9));
    EXPECT_NE(r3.image, src);
    EXPECT_EQ(src, before);

    const preview::StepResult r23 = preview::runStep(lib, src, 23, 30, 20);
    QByteArray lut = src;
    lib.SetImgSize(20, 30, 30, 30);
    lib.LutTrans(3, reinterpret_cast<uint8_t*>(lut.data()) + 1078, reinterpret_cast<const uint8_t*>(src.constData()) + 1078);
    EXPECT_EQ(r23.image, lut);

    const preview::StepResult r0 = preview::runStep(lib, r3.image, 0, 30, 20);
    EXPECT_FALSE(r0.shown);
    EXPECT_EQ(r0.image, r3.image);

    const preview::StepResult unknown = preview::runStep(lib, src, 11, 30, 20);
    EXPECT_TRUE(unknown.unknown);
    EXPECT_FALSE(unknown.shown);
    EXPECT_EQ(unknown.image, src);

    // Nothing to filter: no image, and no filter reads the bytes.
    EXPECT_TRUE(preview::runStep(lib, QByteArray(2, '\0'), 3, 30, 20).image.isEmpty());
    EXPECT_TRUE(preview::runStep(lib, src.left(1500), 3, 30, 20).image.isEmpty());

    // Without the library every step is a copy of its source.
    PixfoldLibrary none;
    const preview::StepResult copy = preview::runStep(none, src, 3, 30, 20);
    EXPECT_TRUE(copy.shown);
    EXPECT_EQ(copy.image, src);
}

// ---------------------------------------------------------------- overlay rows

TEST(OverlayRows, RowsOfFivePointsGiveADotAndFourSides)
{
    const QString row = "(+640,+480)(+600,+440)(+680,+440)(+680,+520)(+600,+520)";
    struct Case {
        const char* name;
        QString text;
        QStringList tags;
    };
    const QStringList full = {"+640,+480,+640,+480", "+600,+440,+680,+440", "+680,+440,+680,+520",
                              "+680,+520,+600,+520", "+600,+440,+600,+520"};
    const Case cases[] = {
        {"one row with its quality group", row + "(QT:87)\r", full},
        {"last row without CR", row + "(QT:87)\r" + row, full},
        {"no CR at all", row, {}},
        {"filler centre: sides only", "(+000,-000)(+600,+440)(+680,+440)(+680,+520)(+600,+520)\r", full.mid(1)},
        {"first corner +000: dot only", "(+640,+480)(+000,+440)(+680,+440)(+680,+520)(+600,+520)\r", full.mid(0, 1)},
        {"four points", "(+640,+480)(+600,+440)(+680,+440)(+680,+520)\r", {}},
        {"six points", row + "(+1,+1)\r", {}},
        {"not a row", "x" + row + "\r", {}},
        {"LF kept out, blanks trimmed", "  " + row + "\n\r", full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(overlayview::lineTags(c.text), c.tags);
    }
}

TEST(OverlayRows, PlacesFromSensorPixelsOntoTheShownImage)
{
    using overlayview::PlacedLine;
    struct Case {
        const char* name;
        QString tag;
        double l, t, w, h;
        int option, sensorW, sensorH, imageW, imageH;
        std::optional<PlacedLine> want;
    };
    const Case cases[] = {
        // 1/4 of 1280 x 960 shown one to one (320 x 240 pixels = 4800 x 3600 twips).
        {"sensor centre on the image centre", "640,480,640,480", 100, 200, 4800, 3600, 2, 1280, 960, 320, 240,
         PlacedLine{2500, 2000, 2500, 2000, 9}},
        {"a side", "0,0,1280,960", 0, 0, 4800, 3600, 2, 1280, 960, 320, 240, PlacedLine{0, 0, 4800, 3600, 3}},
        // A trimmed 1/1 image of 640 x 480 from the middle of the sensor, fitted to half size.
        {"trimmed image", "320,240,960,720", 0, 0, 4800, 3600, 0, 1280, 960, 640, 480,
         PlacedLine{0, 0, 4800, 3600, 3}},
        {"no image width", "1,1,2,2", 0, 0, 4800, 3600, 0, 1280, 960, 0, 240, std::nullopt},
        {"no image height", "1,1,2,2", 0, 0, 4800, 3600, 0, 1280, 960, 320, 0, std::nullopt},
        {"not four numbers", "1,2,3", 0, 0, 4800, 3600, 0, 1280, 960, 320, 240, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(overlayview::placeLine(c.tag, c.l, c.t, c.w, c.h, c.option, c.sensorW, c.sensorH, c.imageW,
                                         c.imageH),
                  c.want);
    }
}

// ---------------------------------------------------------------- the editor

void pump()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class EditorPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        gLangBase = 500;
        basJWMacro::state().running = 0;
        for (QByteArray& b : gPreprocImage)
            b.clear();
        gOverlayText.clear();
        editor = frmSetting::instance();
        if (binDir().isEmpty() || !editor->m_imageLib.load(binDir()))
            GTEST_SKIP() << "no built image library";
        ASSERT_TRUE(dir.isValid());
        source = patternBmp(64, 48);
        ASSERT_TRUE(writeFile(dir.filePath("source.bmp"), source));
    }
    void TearDown() override
    {
        frmSetting::Unload();
        pump();
    }
    void setCodes(std::array<int, 5> codes)
    {
        for (int i = 0; i < 5; ++i)
            editor->ui().cboIpStep[i]->setCurrentIndex(preview::listIndexOfCode(codes[i]));
    }
    bool loadSource()
    {
        prompts.files.push_back(dir.filePath("source.bmp"));
        return editor->ClickCommandMenu("###BitmapLoad###");
    }
    platform::ScriptedPrompts prompts;
    QTemporaryDir dir;
    QByteArray source;
    frmSetting* editor = nullptr;
};

TEST_F(EditorPreview, LoadedFileRunsCodesThreeThenZero)
{
    setCodes({3, 0, 0, 0, 0});
    editor->subIPFUNC_Select(2);
    ASSERT_TRUE(loadSource());
    EXPECT_TRUE(prompts.count("msgbox") == 0) << prompts.lastText().toStdString();
    EXPECT_EQ(gPreprocImage[0], source);
    EXPECT_EQ(gPreprocRect.Width, 64);
    EXPECT_EQ(gPreprocRect.Height, 48);
    const QByteArray eroded = filtered(editor->m_imageLib, source, 64, 48, editor->m_imageLib.ProcImageErosion9);
    EXPECT_EQ(gPreprocImage[1], eroded);
    // Code 0 passes the image on: every later step holds it.
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(gPreprocImage[i], eroded) << i;
    EXPECT_FALSE(editor->ui().imgThumbnail[0]->pixmap().isNull());
    EXPECT_FALSE(editor->ui().imgThumbnail[1]->pixmap().isNull());
    EXPECT_TRUE(editor->ui().imgThumbnail[2]->pixmap().isNull());
    // Step 2 is selected but has no code: the view shows step 1, the box greyed.
    EXPECT_FALSE(editor->ui().imgBitmap->isHidden());
    EXPECT_EQ(editor->ui().imgBitmap->pixmap().size(), QSize(64, 48));
    EXPECT_EQ(editor->ui().imgBitmap->pixmap().toImage(), editor->ui().imgThumbnail[1]->pixmap().toImage());

    // Step 3 gets code 40 from its list: it filters the image passed on.
    editor->ui().cboIpStep[2]->setCurrentIndex(preview::listIndexOfCode(40));
    editor->cboIpStep_Click(2);
    EXPECT_EQ(editor->ui().txtIPFUNC->text(), "3");
    EXPECT_EQ(gPreprocImage[3], filtered(editor->m_imageLib, eroded, 64, 48, editor->m_imageLib.ProcImageLowPass9));
    EXPECT_EQ(editor->ui().lblImage->text(), "40 :Smoothing 3x3");

    // Saving with step 4 selected and step 2's code 0 writes step 1's result.
    editor->subIPFUNC_Select(4);
    prompts.files.push_back(dir.filePath("saved.bmp"));
    ASSERT_TRUE(editor->ClickCommandMenu("###BitmapSave###"));
    EXPECT_EQ(readAll(dir.filePath("saved.bmp")), eroded);
    // An existing file is replaced only after Yes.
    prompts.files.push_back(dir.filePath("saved.bmp"));
    prompts.answers.push_back(platform::vbNo);
    prompts.files.push_back(QString()); // the dialog again: cancelled
    editor->subIPFUNC_Select(0);
    ASSERT_TRUE(editor->ClickCommandMenu("###BitmapSave###"));
    EXPECT_EQ(readAll(dir.filePath("saved.bmp")), eroded);
    ASSERT_EQ(prompts.count("msgbox"), 1);
    EXPECT_EQ(prompts.count("save"), 3);
    for (const auto& s : prompts.shown) {
        if (s.kind == "msgbox") {
            EXPECT_TRUE(s.text.endsWith("saved.bmp is overwrite?")) << s.text.toStdString();
        }
    }
}

TEST_F(EditorPreview, RefusedFilesKeepThePreviousSource)
{
    ASSERT_TRUE(loadSource());
    QByteArray bpp24 = source;
    bpp24[28] = 24;
    QByteArray cut = source.left(source.size() - 10);
    for (const QByteArray& bad : {bpp24, cut}) {
        ASSERT_TRUE(writeFile(dir.filePath("bad.bmp"), bad));
        prompts.files.push_back(dir.filePath("bad.bmp"));
        editor->ClickCommandMenu("###BitmapLoad###");
        EXPECT_EQ(prompts.lastText(), QString::fromUtf8("256階調画像ファイルを選択してください"));
        EXPECT_EQ(gPreprocImage[0], source);
    }
    EXPECT_EQ(prompts.count("msgbox"), 2);
    // Saving without a shown image says so.
    editor->ui().imgBitmap->hide();
    editor->ClickCommandMenu("###BitmapSave###");
    EXPECT_EQ(prompts.lastText(), "Cannot save because of no image");
    EXPECT_EQ(prompts.count("save"), 0);
}

TEST_F(EditorPreview, OptionsListsAndLoadRules)
{
    ASSERT_TRUE(loadSource());
    // Step 0 selected: the frames are off and option 0 is marked.
    editor->subIPFUNC_Select(0);
    EXPECT_FALSE(editor->ui().fraIPFUNC[0]->isEnabled());
    EXPECT_TRUE(editor->ui().optDDMpreproc[0]->isChecked());
    // Step 1: the option of code 5 puts code 5 into the first list.
    editor->subIPFUNC_Select(1);
    EXPECT_TRUE(editor->ui().fraIPFUNC[0]->isEnabled());
    editor->optDDMpreproc_MouseUp(3);
    EXPECT_EQ(editor->fncIPFUNC_Code(1), 5);
    EXPECT_TRUE(editor->ui().optDDMpreproc[3]->isChecked());
    EXPECT_EQ(gPreprocImage[1], filtered(editor->m_imageLib, source, 64, 48, editor->m_imageLib.ProcImageErosion25));
    // The step box takes a digit and selects that step.
    editor->ui().txtIPFUNC->setText("4");
    EXPECT_EQ(editor->ui().vsIPFUNC->value(), 4);
    EXPECT_EQ(platform::Tag(editor->ui().picSlideShow), "4");

    // Load rules of the settings text.
    editor->subSettingLoad("IPFUNC0=1,2,3,4,5\r\n");
    EXPECT_EQ(editor->fncIPFUNC_Code(5), 5);
    EXPECT_EQ(editor->ui().txtIPFUNC->text(), "0");
    editor->subSettingLoad("IPFUNC0=1,2,3\r\n");
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(editor->ui().cboIpStep[i - 1]->currentText(), " 0 :") << i;
    editor->subSettingLoad("DDMpreproc=20,27,40,41,71\r\n");
    EXPECT_EQ(editor->fncIPFUNC_Code(1), 20);
    EXPECT_EQ(editor->fncIPFUNC_Code(5), 71);
    editor->subSettingLoad("DDMpreproc=80,0,0,0,0\r\n");
    EXPECT_EQ(editor->fncIPFUNC_Code(1), 0);
    // The camera text writes what the lists hold.
    EXPECT_TRUE(editor->fncSetCamera().contains("IPFUNC0=0,0,0,0,0\r\n"));

    // Clear: every list back to 0, step 0.
    setCodes({3, 4, 5, 6, 7});
    editor->cmdIPCLEAR_Click();
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(editor->fncIPFUNC_Code(i), 0);
    EXPECT_EQ(editor->ui().txtIPFUNC->text(), "0");
}

TEST_F(EditorPreview, OverlayDrawnOnTheShownImageAndPictures)
{
    // A 1/4 capture of the larger sensor: 320 x 240.
    gModelName = "PRAX-4938";
    editor->subSetLightGUI();
    ASSERT_EQ(editor->m_lSensorWidth, 1280);
    source = patternBmp(320, 240);
    ASSERT_TRUE(writeFile(dir.filePath("source.bmp"), source));
    setCodes({3, 0, 0, 0, 0});
    ASSERT_TRUE(loadSource());
    gPreprocSizeOption = 2;
    editor->show();
    editor->ui().mstSettings->setCurrentIndex(0);
    editor->ui().mstSettingsItem[0]->setCurrentIndex(1);
    editor->subIPFUNC_Select(1);
    pump();

    // One to one: the sensor centre lands on the image centre.
    if (editor->ui().imgBitmap->hasScaledContents())
        editor->imgBitmap_DblClick();
    ASSERT_FALSE(editor->ui().imgBitmap->hasScaledContents());
    gOverlayText = "(+640,+480)(+600,+440)(+680,+440)(+680,+520)(+600,+520)(QT:90)\r";
    editor->imgBitmap_InfoSet();
    ASSERT_EQ(editor->ui().linEndPoints.size(), 6);
    const QRect img = editor->ui().imgBitmap->geometry();
    // Within a twip or two of the centre (the widths divided by the size are rounded).
    auto near = [](QPoint a, QPoint b) { return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2; };
    auto dotAt = [&] {
        const auto* l = static_cast<ViewerLine*>(editor->ui().linEndPoints[1]);
        EXPECT_EQ(l->X1, l->X2);
        return QPoint(l->X1, l->Y1);
    };
    auto centreOf = [](const QWidget* w) {
        return QPoint(w->x() * 15 + w->width() * 15 / 2, w->y() * 15 + w->height() * 15 / 2);
    };
    EXPECT_PRED2(near, dotAt(), centreOf(editor->ui().imgBitmap));
    EXPECT_TRUE(editor->ui().linEndPoints[1]->isVisibleTo(editor->ui().picImage));

    // Panning moves image and lines together.
    editor->imgBitmap_MouseDown(Qt::LeftButton, 300, 300);
    editor->imgBitmap_MouseMove(Qt::LeftButton, 450, 600);
    editor->imgBitmap_MouseUp(Qt::LeftButton);
    EXPECT_EQ(editor->ui().imgBitmap->geometry().topLeft(), img.topLeft() + QPoint(10, 20));
    EXPECT_PRED2(near, dotAt(), centreOf(editor->ui().imgBitmap));

    // Fitted again: a fitted image does not pan.
    editor->imgBitmap_DblClick();
    ASSERT_TRUE(editor->ui().imgBitmap->hasScaledContents());
    const QRect fitted = editor->ui().imgBitmap->geometry();
    editor->imgBitmap_MouseDown(Qt::LeftButton, 300, 300);
    editor->imgBitmap_MouseMove(Qt::LeftButton, 450, 600);
    EXPECT_EQ(editor->ui().imgBitmap->geometry(), fitted);
    EXPECT_PRED2(near, dotAt(), centreOf(editor->ui().imgBitmap));

    // Frame off hides the lines; a later build keeps them hidden. (The
    // acquisition frame stays disabled until settings were read.)
    editor->ui().chkFrame->setChecked(false);
    editor->chkFrame_Click();
    EXPECT_FALSE(editor->ui().linEndPoints[2]->isVisibleTo(editor->ui().picImage));
    editor->imgBitmap_InfoSet();
    ASSERT_EQ(editor->ui().linEndPoints.size(), 6);
    EXPECT_FALSE(editor->ui().linEndPoints[2]->isVisibleTo(editor->ui().picImage));
    editor->ui().chkFrame->setChecked(true);
    editor->chkFrame_Click();
    EXPECT_TRUE(editor->ui().linEndPoints[2]->isVisibleTo(editor->ui().picImage));

    // A size option click reaches the terminal's choice and keeps the lines on the image.
    editor->optSize_Click(3);
    EXPECT_TRUE(editor->ui().optSize[3]->isChecked());
    EXPECT_FALSE(editor->ui().optSize[2]->isChecked());

    // A picture of the overlay on the fitted image.
    editor->optSize_Click(2);
    pump();
    layoutcheck::savePicture(editor->ui().fraSettingsItem[13], QStringLiteral("editor_overlay"));
}

TEST_F(EditorPreview, ImageFramesLaidOutInBothLanguages)
{
    setCodes({3, 40, 0, 0, 0});
    ASSERT_TRUE(loadSource());
    editor->show();
    platform::SetTag(editor->ui().fraSettingsItem[9], "True");
    editor->ui().fraSettingsItem[9]->setEnabled(true);
    editor->ui().mstSettingsItem[0]->setCurrentIndex(1);
    const QSet<QString> mayOverflow = {"imgBitmap"};
    QSet<QString> mayBeEmpty = {"imgTableSet", "lblImage"};
    for (int i = 0; i < 6; ++i)
        mayBeEmpty << QStringLiteral("imgThumbnail%1").arg(i);
    for (int lang : {500, 100}) {
        gLangBase = lang;
        editor->subSetLanguage();
        for (int step : {0, 2}) {
            editor->subIPFUNC_Select(step);
            pump();
            for (QWidget* w : {static_cast<QWidget*>(editor->ui().fraSettingsItem[9]),
                               static_cast<QWidget*>(editor->ui().fraSettingsItem[13]),
                               static_cast<QWidget*>(editor->ui().fraSettingsItem[14]),
                               static_cast<QWidget*>(editor->ui().picIPFUNC)}) {
                SCOPED_TRACE(w->objectName().toStdString() + " language " + std::to_string(lang));
                const QStringList faults = layoutcheck::problems(w, mayOverflow, mayBeEmpty);
                EXPECT_TRUE(faults.isEmpty()) << faults.join("; ").toStdString();
            }
        }
        layoutcheck::savePicture(editor, QStringLiteral("editor_preview_%1").arg(lang == 100 ? "ja" : "en"));
    }
}

} // namespace

KOVA_QT_GTEST_MAIN()
