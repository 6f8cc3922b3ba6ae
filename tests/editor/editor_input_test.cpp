// Key filters, range limits and the check-box helpers of the editor's pages.
#include "app/basStartup.h"
#include "editor/FormColors.h"
#include "editor/InputFilters.h"
#include "editor/VbScrollBar.h"
#include "editor/frmSetting.h"
#include "platform/Twips.h"
#include "qt_gtest_main.h"
#include "shared_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>

#include <functional>

using namespace editorinput;

namespace {

// Checks the small helpers that the editor's pages share: key filters that map a key code to the
// code to accept, or to 0 to drop it, range limits that correct a number and its control together,
// the byte name list, and the check-box captions and colours. The filters and range limits need no
// editor form, and the helpers of frmSetting used with them are called as static functions. Only
// the check-box test takes the form itself. The last test sets the same colour twice with a change
// in between.
TEST(EditorInput, KeyFilters)
{
    // Return (13) and Backspace (8) pass every filter, or a field could be neither committed nor
    // corrected. The hex filter also turns a to f into capitals, so 'a' comes back as 'A', and
    // both signs pass only the signed filter.
    const struct {
        int16_t key;
        int16_t digit, sign, hex;
    } cases[] = {
        {13, 13, 13, 13},    {8, 8, 8, 8},        {'0', '0', '0', '0'}, {'9', '9', '9', '9'},
        {'-', 0, '-', 0},    {'+', 0, '+', 0},    {'a', 0, 0, 'A'},     {'f', 0, 0, 'F'},
        {'A', 0, 0, 'A'},    {'F', 0, 0, 'F'},    {'g', 0, 0, 0},       {'G', 0, 0, 0},
        {' ', 0, 0, 0},      {'.', 0, 0, 0},      {27, 0, 0, 0},        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Names the key in a failure, since the three checks below do not show it.
        SCOPED_TRACE(c.key);
        EXPECT_EQ(fncKeyDigit(c.key), c.digit);
        EXPECT_EQ(fncKeySigned(c.key), c.sign);
        EXPECT_EQ(fncKeyHex(c.key), c.hex);
    }
}

TEST(EditorInput, ClampValueEitherWayRound)
{
    // A number field's bar holds the upper bound in Min.
    VbScrollBar bar(Qt::Vertical);
    // The bounds are given the wrong way round on purpose: 9999 must still end at 8 and -5 at 0.
    bar.setMinMax(8, 0);
    const struct {
        int32_t in, out;
    } cases[] = {{9999, 8}, {-5, 0}, {3, 3}, {8, 8}, {0, 0}, {INT32_MIN, 0}, {INT32_MAX, 8}};
    for (const auto& c : cases) {
        // subClampValue() changes the variable it is given, so a copy is used and the table keeps
        // its input.
        int32_t v = c.in;
        frmSetting::subClampValue(v, &bar);
        EXPECT_EQ(v, c.out) << c.in;
        // The bar must take the limited number too, so that field and bar cannot differ.
        EXPECT_EQ(bar.Value(), c.out);
    }

    QSlider slider(Qt::Horizontal);
    slider.setRange(0, 8);
    int32_t v = 12;
    frmSetting::subClampValue(v, &slider);
    EXPECT_EQ(v, 8);
    EXPECT_EQ(slider.value(), 8);

    QSpinBox spin;
    // A lower bound below zero shows that the limit comes from the control's range and is not
    // fixed at 0.
    spin.setRange(-3, 3);
    v = -10;
    frmSetting::subClampValue(v, &spin);
    EXPECT_EQ(v, -3);
    EXPECT_EQ(spin.value(), -3);

    // The plain function accepts swapped bounds as well: 5 lies between 10 and 1 and stays, 11
    // drops to 10.
    EXPECT_EQ(clampToRange(5, 10, 1), 5);
    EXPECT_EQ(clampToRange(11, 10, 1), 10);
}

TEST(EditorInput, ByteListLookUp)
{
    QComboBox combo;
    frmSetting::subSetByteList(&combo);
    // One item for each byte value, so the index of an item is the byte itself. Printable
    // characters stand as they are, and 0x7F is written as a backslash with two hex digits.
    ASSERT_EQ(combo.count(), 256);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.itemText(0x20), " ");
    EXPECT_EQ(combo.itemText(0x5C), "\\");
    EXPECT_EQ(combo.itemText(0x7F), "\\7F");
    // The look-up both returns the index and selects the item.
    EXPECT_EQ(frmSetting::fncSelectByteName(&combo, "[GS]"), 0x1D);
    EXPECT_EQ(combo.currentIndex(), 0x1D);
    // No such name: the list ends on its last item.
    EXPECT_EQ(frmSetting::fncSelectByteName(&combo, "[gs]"), 255);
    EXPECT_EQ(combo.currentText(), "\\FF");

    // Lists filled alike keep their own selections.
    QComboBox other;
    frmSetting::subSetByteList(&other);
    EXPECT_EQ(frmSetting::fncSelectByteName(&other, "[STX]"), 2);
    EXPECT_EQ(combo.currentText(), "\\FF");
    // Filling a list again sets it back to item 0 without adding a second set of items, and must
    // leave the other list's selection and count untouched.
    frmSetting::subSetByteList(&combo);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(other.currentText(), "[STX]");
    ASSERT_EQ(other.count(), 256);
}

TEST(EditorInput, CheckBoxHelpers)
{
    resetSharedState();
    frmSetting* f = frmSetting::instance();
    QCheckBox captioned(QStringLiteral("NO"), f);
    QCheckBox bare(f);
    QCheckBox focusTarget(f);

    // The editor is not the active window here: caption and colour change, the focus stays.
    ASSERT_FALSE(f->isActiveWindow());
    captioned.setChecked(true);
    f->subCheckBox(&captioned, &focusTarget);
    EXPECT_EQ(captioned.text(), "YES");
    EXPECT_EQ(formcolors::backColor(&captioned), formcolors::kChosen);
    EXPECT_FALSE(focusTarget.hasFocus());
    captioned.setChecked(false);
    f->subCheckBox(&captioned, &focusTarget);
    EXPECT_EQ(captioned.text(), "NO");
    EXPECT_EQ(formcolors::backColor(&captioned), formcolors::kButtonFace);

    // An empty caption stays empty; only the colour follows.
    bare.setChecked(true);
    // A null focus target is allowed.
    f->subCheckBox(&bare, nullptr);
    EXPECT_EQ(bare.text(), "");
    EXPECT_EQ(formcolors::backColor(&bare), formcolors::kChosen);

    // subCheckBox2 leaves the caption alone.
    QCheckBox strip(QStringLiteral("Strip"), f);
    strip.setChecked(true);
    f->subCheckBox2(&strip, nullptr);
    EXPECT_EQ(strip.text(), "Strip");
    EXPECT_EQ(formcolors::backColor(&strip), formcolors::kChosen);
    frmSetting::Unload();
}

// A colour set again shows again, whatever changed the control's palette or
// filling in between (the pages set their colours on every change).
TEST(EditorInput, BackColourSetAgainAfterOtherChanges)
{
    using formcolors::kButtonFace;
    const QColor other(10, 20, 30);
    const struct {
        const char* what;
        uint32_t colour;
        std::function<void(QWidget&)> between;
    } cases[] = {
        {"nothing", 0x80FFFF, [](QWidget&) {}},
        {"another palette", 0x80FFFF,
         [&](QWidget& w) {
             QPalette p = w.palette();
             p.setColor(QPalette::Window, other);
             w.setPalette(p);
         }},
        {"disabled colour only", 0x80FFFF,
         [&](QWidget& w) {
             QPalette p = w.palette();
             // Only one colour group and role changes, so the active colours still look right;
             // setting the colour again must repair this as well.
             p.setColor(QPalette::Disabled, QPalette::Button, other);
             w.setPalette(p);
         }},
        {"no filling", 0x80FFFF, [](QWidget& w) { w.setAutoFillBackground(false); }},
        {"button face, nothing", kButtonFace, [](QWidget&) {}},
        {"button face, another palette", kButtonFace,
         [&](QWidget& w) {
             QPalette p = w.palette();
             p.setColor(QPalette::Window, other);
             w.setPalette(p);
         }},
        {"button face, filling", kButtonFace, [](QWidget& w) { w.setAutoFillBackground(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QCheckBox box;
        formcolors::setBackColor(&box, c.colour);
        c.between(box);
        // The same colour is set a second time. It must be applied again even though it equals the
        // one set before, because the palette or filling may have changed since.
        formcolors::setBackColor(&box, c.colour);
        EXPECT_EQ(formcolors::backColor(&box), c.colour);
        if (c.colour == kButtonFace) {
            // Button face means no colour of its own: the widget gives up its palette and its
            // filling and follows the style again.
            EXPECT_FALSE(box.testAttribute(Qt::WA_SetPalette));
            EXPECT_FALSE(box.autoFillBackground());
        } else {
            EXPECT_TRUE(box.autoFillBackground());
            // All three groups are checked for both roles, so the colour also holds when the box
            // is disabled or its window is inactive.
            for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                for (auto r : {QPalette::Button, QPalette::Window})
                    EXPECT_EQ(box.palette().color(g, r), platform::vbColor(c.colour)) << g << " " << r;
        }
    }
}

} // namespace

KOVA_QT_GTEST_MAIN()
