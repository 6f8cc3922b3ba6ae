// The model layout: what each model and firmware make of the pages, as pure
// decisions and on the editor (offscreen), with pictures of the lighting and
// prefix frames in the build folder.
#include "app/basStartup.h"
#include "editor/CameraPage.h"
#include "editor/FormColors.h"
#include "editor/ModelLayout.h"
#include "editor/PrefixSuffixPage.h"
#include "editor/ReadingOptionsPage.h"
#include "editor/VbScrollBar.h"
#include "editor/frmSetting.h"
#include "layout_check.h"
#include "platform/TwipsPlacer.h"
#include "qt_gtest_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QSlider>
#include <QTimer>
#include <QWidget>

using namespace basStartup;
using modellayout::Family;
using prefix::AffixMode;

namespace {

// One row pairs a model and firmware with all that both the pure layout decisions and the editor
// must show for it. The two flags stand for several expectations each: tables also decides the
// size box length (4 or 3), the last shutter entry and the TABLE marker.
struct Case {
    const char* model;
    const char* version;
    Family family;
    int width, height;
    AffixMode mode;
    bool tables, threeFifths;
};

// Order matters here. PagesFollowTheModel expects what the last row leaves behind, so that row
// must have tables set, and PrefixFramesInEveryModeAndPictures picks rows 0, 3 and 5 by index to
// get one row of each affix mode.
const Case kCases[] = {
    {"PRAX-4937", "K27C-V1.1h", Family::Prax4937, 752, 480, AffixMode::Single, false, false},
    {"PRAX-4937", "K27C-V1.2a", Family::Prax4937, 752, 480, AffixMode::Hex, false, false},
    {"PRAX-4937", "", Family::Prax4937, 752, 480, AffixMode::Hex, false, false},
    {"PRAX-4938", "K27C-V1.2a", Family::Prax4938, 1280, 960, AffixMode::Four, true, false},
    {"PRAX-4938", "K27C-V1.3a", Family::Prax4938, 1280, 960, AffixMode::Four, true, true},
    {"PRAX-4938", "K12C-V2.1a", Family::Prax4938, 1280, 960, AffixMode::Hex, true, true},
    {"PRAX-4938", "K27C-V1.1h", Family::Prax4938, 1280, 960, AffixMode::Hex, true, true},
};

} // namespace

// The one twips placer of the windows: a control reads back the twips it was
// placed at while it stands at their pixels, its pixels once moved another
// way; what mouse positions are measured against is the control as shown.
TEST(TwipsPlacer, ReadsBackThePlacedTwipsUntilTheControlIsMovedAnotherWay)
{
    QWidget parent;
    QWidget child(&parent);
    platform::setTwipsGeometry(&child, 1000, 24, 4700, 11180);
    // A pixel is 15 twips and the result is rounded to the nearest: 1000 / 15 = 66.7 gives 67, 24
    // / 15 = 1.6 gives 2, and 4700 / 15 = 313.3 gives 313.
    EXPECT_EQ(child.geometry(), QRect(67, 2, 313, 745));
    EXPECT_EQ(platform::twipsLeft(&child), 1000);
    EXPECT_EQ(platform::twipsTop(&child), 24);
    EXPECT_EQ(platform::twipsWidth(&child), 4700);
    EXPECT_EQ(platform::twipsHeight(&child), 11180);
    // This goes back from the pixels, so the rounding shows: 67 * 15 = 1005 where 1000 was asked
    // for, and 745 * 15 = 11175 instead of 11180.
    EXPECT_EQ(platform::shownTwips(&child), QRect(1005, 30, 4695, 11175));
    // Moved by a move: the place is its pixels, the size still the twips.
    child.move(70, 2);
    // Each coordinate is judged by itself. The left edge changed, so it reads 70 * 15 = 1050,
    // while the top still stands at pixel 2 and keeps its 24 rather than becoming 30.
    EXPECT_EQ(platform::twipsLeft(&child), 1050);
    EXPECT_EQ(platform::twipsTop(&child), 24);
    EXPECT_EQ(platform::twipsWidth(&child), 4700);
    child.resize(300, 745);
    EXPECT_EQ(platform::twipsWidth(&child), 4500);
    EXPECT_EQ(platform::twipsHeight(&child), 11180);
    // Never placed in twips: its pixels.
    QWidget other(&parent);
    other.setGeometry(3, 4, 5, 6);
    EXPECT_EQ(platform::twipsLeft(&other), 45);
    EXPECT_EQ(platform::twipsHeight(&other), 90);
    platform::setTwipsGeometry(nullptr, 0, 0, 10, 10); // nothing happens
}

TEST(ModelLayout, DecisionsByModelAndFirmware)
{
    for (const Case& c : kCases) {
        const modellayout::Layout l = modellayout::layoutFor(QString::fromLatin1(c.model), QString::fromLatin1(c.version));
        SCOPED_TRACE(std::string(c.model) + " " + c.version);
        EXPECT_EQ(l.family, c.family);
        EXPECT_EQ(l.sensorWidth, c.width);
        EXPECT_EQ(l.sensorHeight, c.height);
        // An assertion that ends the test, because the next line dereferences the optional, which
        // is undefined when it is empty.
        ASSERT_TRUE(l.affixMode.has_value());
        EXPECT_EQ(static_cast<int>(*l.affixMode), static_cast<int>(c.mode));
        EXPECT_EQ(l.tableOptionEnabled, c.tables);
        EXPECT_EQ(l.threeFifths, c.threeFifths);
        EXPECT_EQ(*l.tableMarker, c.tables ? QStringLiteral("TABLE MODE Enabled") : QString());
        EXPECT_EQ(*l.tableInfoVisible, c.tables);
        EXPECT_EQ(*l.sizeMaxLength, c.tables ? 4 : 3);
        EXPECT_EQ(l.shutterItems->last(), c.tables ? QStringLiteral("8:1/10000") : QStringLiteral("8:1/8000"));
        EXPECT_TRUE(l.illuminationPicture);
    }
    // Any other model: side lights, nothing re-listed, TABLE and 3/5 off.
    for (const char* other : {"not support", "", "FLOQ-@@@@"}) {
        // The firmware is one that turns 3/5 on for PRAX-4938, so the result shows that a version
        // alone decides nothing when the model is another one.
        const modellayout::Layout l = modellayout::layoutFor(QString::fromLatin1(other), QStringLiteral("K27C-V1.3a"));
        EXPECT_EQ(l.family, Family::Other);
        EXPECT_EQ(l.sensorWidth, 752);
        // An empty optional means "leave the control as it is", which differs from an empty text:
        // PRAX-4937 has a tableMarker that is present but empty, and that one clears the marker.
        EXPECT_FALSE(l.shutterItems.has_value());
        EXPECT_FALSE(l.tableMarker.has_value());
        EXPECT_FALSE(l.affixMode.has_value());
        EXPECT_FALSE(l.tableOptionEnabled);
        EXPECT_FALSE(l.threeFifths);
        EXPECT_FALSE(l.illuminationPicture);
    }
    // Places of the count field by mode.
    EXPECT_EQ(modellayout::affixPlaces(AffixMode::Hex).countLeft, 1140);
    EXPECT_EQ(modellayout::affixPlaces(AffixMode::Hex).countTop, 300);
    EXPECT_EQ(modellayout::affixPlaces(AffixMode::Four).barLeft, 795);
    EXPECT_EQ(modellayout::affixPlaces(AffixMode::Single).element0Top, 300);
    EXPECT_EQ(modellayout::affixPlaces(AffixMode::Four).element0Top, 180);
}

namespace {

// Lays out the one shared editor and returns it. Nothing is reset between calls, so lists, tags
// and characters carry over from the model before, and several tests depend on just that.
frmSetting* layOut(const char* model, const char* version)
{
    frmSetting* f = frmSetting::instance();
    // Stopped first, so that the start-up timer cannot fire into the test once events are
    // processed.
    f->ui().tmrStartup->stop();
    gModelName = QString::fromLatin1(model);
    f->m_szSystemVersion = QString::fromLatin1(version);
    // Takes no arguments: the model name and the firmware version have to be in place before this
    // call.
    f->subSetLightGUI();
    // The prefix and suffix boxes, made as their frame shows them.
    f->m_prefixPage->ensureAffixes();
    return f;
}

} // namespace

TEST(ModelLayoutEditor, PagesFollowTheModel)
{
    gRestoreText = QStringList{"AGC=E\r\n"}; // after a read: the illumination stays as loaded
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.version);
        frmSetting* f = layOut(c.model, c.version);
        CameraPage* cam = f->m_cameraPage;
        EXPECT_EQ(f->m_lSensorWidth, c.width);
        // The upper bound of the bar is held in Min. For a 752 x 480 sensor bar 0 ends at 751, the
        // last column, while bar 3 takes the full height of 480.
        EXPECT_EQ(cam->vsSIZE[0]->Min(), c.width - 1);
        EXPECT_EQ(cam->vsSIZE[3]->Min(), c.height);
        EXPECT_EQ(cam->txtSIZE[2]->maxLength(), c.tables ? 4 : 3);
        // The same combo box is filled again for each row, so a count that stays at 9 also shows
        // that the list is replaced and not appended to.
        EXPECT_EQ(f->ui().cboDDMshutt->count(), 9);
        EXPECT_EQ(f->ui().cboDDMshutt->itemText(8), c.tables ? QStringLiteral("8:1/10000") : QStringLiteral("8:1/8000"));
        EXPECT_EQ(cam->optAGC[3]->isEnabled(), c.tables);
        EXPECT_EQ(cam->optAGC[3]->property("Tag").toString(), c.tables ? QStringLiteral("TABLE MODE Enabled") : QString());
        // Asked relative to the editor, because the window need not be on screen here and
        // isVisible() is false for a child of a hidden window.
        EXPECT_EQ(cam->optCAPs[4]->isVisibleTo(f), c.threeFifths);
        EXPECT_EQ(cam->sldCAPX->maximum(), c.threeFifths ? 4 : 3);
        EXPECT_EQ(platform::twipsWidth(cam->sldCAPX), c.threeFifths ? 1140 : 915);
        EXPECT_EQ(platform::twipsHeight(cam->sldCAPY), c.threeFifths ? 1125 : 900);
        // isHidden() looks at the check box's own state, so it does not matter whether the page
        // around it is showing at the moment.
        EXPECT_EQ(!f->m_readingPage->chkTBLTX->isHidden(), c.tables);
        // The model's picture instead of the side lights.
        EXPECT_FALSE(cam->picLIGHT[1]->isVisibleTo(f));
        EXPECT_FALSE(cam->chkDDMLedSide[0]->isVisibleTo(f));
        EXPECT_TRUE(cam->imgLIGHT->isVisibleTo(f));
        EXPECT_EQ(platform::twipsLeft(cam->cmdDDMLed), 1140);
        EXPECT_EQ(platform::twipsTop(cam->cmdDDMLed), 810);
        // Prefix and suffix: mode, bound, shown controls and places.
        for (int i = 0; i < 2; ++i) {
            const prefix::Affix& a = f->m_prefixPage->affix(i);
            const prefix::AffixControls& ctl = f->m_prefixPage->ctl[i];
            EXPECT_EQ(static_cast<int>(a.state().mode), static_cast<int>(c.mode));
            // The count bar follows the same convention as the size bars, with its largest value
            // in Min; the bound comes from the mode, for instance 4 in four-character mode.
            EXPECT_EQ(ctl.vs->Min(), prefix::countBound(c.mode));
            EXPECT_EQ(ctl.txt3->property("Tag").toString(), c.mode == AffixMode::Hex ? QStringLiteral("True") : QString());
            EXPECT_EQ(!ctl.txt3->isHidden(), c.mode == AffixMode::Hex);
            EXPECT_EQ(!ctl.lbl4->isHidden(), c.mode == AffixMode::Hex);
            EXPECT_EQ(!ctl.txt2->isHidden(), c.mode != AffixMode::Single);
            const modellayout::AffixPlaces at = modellayout::affixPlaces(c.mode);
            EXPECT_EQ(platform::twipsLeft(ctl.txt2), at.countLeft);
            EXPECT_EQ(platform::twipsTop(ctl.vs), at.countTop);
            EXPECT_EQ(platform::twipsTop(ctl.txt[0]), at.element0Top);
            // This tag follows the TABLE flag and not the affix mode, and it is written out as
            // "False" when off, whereas the tag of txt3 above is then empty.
            EXPECT_EQ(ctl.txt[1]->property("Tag").toString(), c.tables ? QStringLiteral("True") : QStringLiteral("False"));
        }
    }
    // Any other model: the side lights and their panel, TABLE off; the lists
    // and the marker stay as the last model left them.
    frmSetting* f = layOut("not support", "");
    CameraPage* cam = f->m_cameraPage;
    EXPECT_TRUE(cam->picLIGHT[1]->isVisibleTo(f));
    EXPECT_TRUE(cam->chkDDMLedSide[0]->isVisibleTo(f));
    EXPECT_FALSE(cam->imgLIGHT->isVisibleTo(f));
    EXPECT_FALSE(cam->optAGC[3]->isEnabled());
    // The row laid out last was a TABLE model, so its list still ends at 8:1/10000. The sensor
    // width below is no optional value and does go back to 752.
    EXPECT_EQ(f->ui().cboDDMshutt->itemText(8), QStringLiteral("8:1/10000"));
    EXPECT_EQ(f->m_lSensorWidth, 752);
}

TEST(ModelLayoutEditor, BeforeTheFirstReadTheIlluminationStartsOnPatternOne)
{
    frmSetting* f = frmSetting::instance();
    // A read has loaded its lighting: a re-layout keeps it.
    gRestoreText = QStringList{"AGC=E\r\n"};
    // Loaded before the layout runs, so that a layout which reset the lighting would overwrite
    // these values and fail the two checks below.
    f->subSettingLoad("AGC=E\r\nLIGHT=2\r\nILLUM=3\r\n");
    layOut("PRAX-4938", "K27C-V1.2a");
    QString camera = f->fncSetCamera();
    EXPECT_TRUE(camera.contains("LIGHT=2\r\n"));
    EXPECT_TRUE(camera.contains("ILLUM=3\r\n"));
    // No read yet: side lights on, main LEDs off, pattern 1 (the automatic
    // control box keeps its state: LIGHT 1 or 3).
    gRestoreText = QStringList{""};
    // Starting from LIGHT=0 makes sure that the LIGHT=1 found below was set by the layout and was
    // not left over from an earlier load.
    f->subSettingLoad("LIGHT=0\r\n");
    layOut("PRAX-4937", "K27C-V1.1h");
    camera = f->fncSetCamera();
    EXPECT_TRUE(camera.contains("LIGHT=1\r\n"));
    EXPECT_TRUE(camera.contains("ILLUM=1\r\n"));
    EXPECT_TRUE(f->m_cameraPage->chkDDMLedSide[0]->isChecked());
    EXPECT_FALSE(f->m_cameraPage->chkDDMLed->isChecked());
    // The pattern is kept visible in two places, the label's text and its tool tip, and both have
    // to follow the reset along with the written ILLUM line.
    EXPECT_EQ(f->m_cameraPage->lblDDMLed->text(), QStringLiteral("1"));
    EXPECT_EQ(f->m_cameraPage->lblDDMLed->toolTip(), QStringLiteral("ILLUM=1"));
}

TEST(ModelLayoutEditor, PrefixKeepsItsCharactersAcrossModes)
{
    frmSetting* f = layOut("PRAX-4937", "K27C-V1.1h");
    f->subSettingLoad("PREFIX=1,[STX]\r\nSUFFIX=1,[CR]\r\n");
    EXPECT_EQ(f->fncSetPrefixLine(), QStringLiteral("PREFIX=1,[STX]\r\n"));
    layOut("PRAX-4938", "K27C-V1.2a");
    // The character loaded by name in single mode is now written as a list: count 1, then four
    // bytes in hexadecimal, 02 followed by three zero bytes.
    EXPECT_EQ(f->fncSetPrefixLine(), QStringLiteral("PREFIX=1-02000000\r\n"));
    f->subSettingLoad("PREFIX=2-0241\r\nSUFFIX=2-0D0A\r\n");
    EXPECT_EQ(f->fncSetSuffixLine(), QStringLiteral("SUFFIX=2-0D0A0000\r\n"));
    layOut("PRAX-4938", "K12C-V2.1a");
    f->subSettingLoad("SUFFIX=1,[ETX]\r\n");
    // Hex mode writes twelve bytes, that is 24 digits, even for a count of 1: 03 and eleven zero
    // bytes.
    EXPECT_EQ(f->fncSetSuffixLine(), QStringLiteral("SUFFIX=1-030000000000000000000000\r\n"));
    // Index 1 is the suffix. Its hexadecimal box shows the bytes without the zero padding that the
    // written line carries.
    EXPECT_EQ(f->m_prefixPage->ctl[1].txt4->text(), QStringLiteral("03"));
}

TEST(ModelLayoutEditor, PrefixFramesInEveryModeAndPictures)
{
    frmSetting* f = frmSetting::instance();
    f->show();
    // One row for each mode: single, four characters and hex.
    for (const Case& c : {kCases[0], kCases[3], kCases[5]}) {
        SCOPED_TRACE(std::string(c.model) + " " + c.version);
        layOut(c.model, c.version);
        // One affix is loaded as on and the other as off, so the two frames are checked in both
        // states.
        f->subSettingLoad("PREFIX=1,[STX]\r\nSUFFIX=0,[CR]\r\n");
        f->ui().mstSettings->setCurrentIndex(0);
        // The name holds the model alone, so the two PRAX-4938 rows share it. The prefix picture
        // below adds the version and so has its own name for each mode.
        layoutcheck::savePicture(f->ui().fraSettingsItem[0], QStringLiteral("lighting_%1").arg(QLatin1String(c.model)));
        f->ui().fraSettingsItem[18]->show();
        for (int frame : {23, 24}) {
            const QStringList faults = layoutcheck::problems(f->ui().fraSettingsItem[frame]);
            EXPECT_TRUE(faults.isEmpty()) << frame << ": " << faults.join(u'\n').toStdString();
        }
        layoutcheck::savePicture(f->ui().fraSettingsItem[23],
                                 QStringLiteral("prefix_%1_%2").arg(QLatin1String(c.model), QLatin1String(c.version)));
        // Hidden again before the next row, so that each round lays out and pictures the lighting
        // from the same starting state.
        f->ui().fraSettingsItem[18]->hide();
    }
    layOut("not support", "");
    layoutcheck::savePicture(f->ui().fraSettingsItem[0], QStringLiteral("lighting_other"));
    // The editor outlives the test, so it is hidden again here.
    f->hide();
}

KOVA_QT_GTEST_MAIN()
