// The reading options and the prefix page inside the editor, offscreen: the
// loader and builders reach them, colours and shown controls follow the
// state, and the hexadecimal box refuses an odd number of digits.
#include "app/basStartup.h"
#include "editor/FormColors.h"
#include "editor/PrefixSuffixPage.h"
#include "editor/ReadingOptionsPage.h"
#include "editor/SettingsText.h"
#include "editor/VbScrollBar.h"
#include "editor/frmSetting.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "qt_gtest_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

frmSetting* editor()
{
    frmSetting* form = frmSetting::instance();
    form->subReadingPageInit(form->loadRules(), form->textBuilders());
    // The prefix page's controls, made as their frames show them.
    form->m_prefixPage->ensureAffixes();
    form->m_prefixPage->ensureLabels();
    return form;
}

QStringList omniLines(frmSetting* f)
{
    return settingstext::splitLines(f->fncSetOmni());
}

// The line of a key the editor writes ("PREFIX=..."), or "" when none.
QString omniLine(frmSetting* f, const QString& key)
{
    for (const QString& l : omniLines(f))
        if (l.startsWith(key + u'='))
            return l;
    return QString();
}

// The colour a text box's field shows: a pixel of the field beside its
// text, from a picture of the box as the style paints it.
QColor paintedField(QWidget* w)
{
    const QImage img = w->grab().toImage();
    return img.pixelColor(img.width() - 5, img.height() / 2);
}

QColor windowColour()
{
    return QApplication::palette().color(QPalette::Base);
}

QColor buttonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

TEST(ReadingEditor, LoaderAndBuildersReachThePage)
{
    frmSetting* f = editor();
    ASSERT_NE(f->m_readingPage, nullptr);
    ASSERT_NE(f->m_prefixPage, nullptr);
    ASSERT_NE(f->m_symPages, nullptr);
    basStartup::gPlcSupported = 0;
    f->subSettingLoad("BR=2\r\nLFMOVELIM=3\r\nSENDCHAR=\\0d\\0a\r\nXYTX=2\r\nLABELS=9\r\nSET=$S3-c\r\n");
    EXPECT_EQ(f->ui().cboBR->currentText(), QStringLiteral("2:ERROR"));
    EXPECT_EQ(f->ui().cboLFMOVELIM->currentText(), QStringLiteral(" 4.0s"));
    EXPECT_EQ(f->ui().cboSENDCHAR[0]->currentText(), QStringLiteral("\\0D"));
    EXPECT_EQ(f->ui().cboSENDCHAR[1]->currentText(), QStringLiteral("\\0A"));
    EXPECT_EQ(formcolors::backColor(f->ui().cboSENDCHAR[1]), 0xFFFFFFu);
    EXPECT_FALSE(f->m_readingPage->chkXYTX[0]->isChecked());
    EXPECT_TRUE(f->m_readingPage->chkXYTX[1]->isChecked());
    EXPECT_EQ(f->m_readingPage->chkXYTX[1]->text(), QStringLiteral("YES"));
    EXPECT_EQ(f->ui().cboSortSymbol[2]->currentText(), QStringLiteral("c:Composite"));
    const QStringList l = omniLines(f);
    EXPECT_TRUE(l.first().startsWith(QStringLiteral("SET=AM"))); // no PLC: the Code39 block first
    for (const char* want : {"BR=2", "LFMOVELIM=3", "SENDCHAR=\\0D\\0A", "XYTX=2", "LABELS=4", "SET=$S3-c"})
        EXPECT_TRUE(l.contains(QString::fromLatin1(want))) << want;

    basStartup::gPlcSupported = 1;
    const auto plcLines = f->m_fncSetPLC;
    f->m_fncSetPLC = [] { return QStringLiteral("PLCMODE=2\r\n"); };
    const QStringList p = omniLines(f);
    EXPECT_EQ(p.mid(0, 3), (QStringList{"stop", "PLCMODE=0", "PLCTRIG=1"}));
    EXPECT_EQ(p.last(), QStringLiteral("PLCMODE=2"));
    basStartup::gPlcSupported = 0;
    f->m_fncSetPLC = plcLines;

    // Round trip through the whole editor.
    const QString once = f->fncSetOmni();
    f->subSettingLoad(once);
    EXPECT_EQ(f->fncSetOmni(), once);
}

TEST(ReadingEditor, ReadingModeColoursAndFrames)
{
    frmSetting* f = editor();
    reading::ReadingOptionsPage* r = f->m_readingPage;
    int plcRecolours = 0;
    const auto plcPage = f->m_subPlcReadingModeColours;
    f->m_subPlcReadingModeColours = [&] { ++plcRecolours; };
    f->subSettingLoad("continue\r\nLFMODE=1\r\n");
    EXPECT_TRUE(r->chkLFMODE->isChecked());
    EXPECT_FALSE(r->chkContinue->isChecked());
    EXPECT_EQ(formcolors::backColor(f->ui().fraSettingsItem[22]), 0xFFFFC0u);
    EXPECT_EQ(formcolors::backColor(f->ui().fraSettingsItem[15]), formcolors::kButtonFace);
    EXPECT_EQ(formcolors::backColor(r->chkLFMODE), 0x80FFFFu);
    EXPECT_EQ(plcRecolours, 2);
    r->chkContinue->click();
    EXPECT_TRUE(r->chkContinue->isChecked());
    EXPECT_FALSE(r->chkLFMODE->isChecked());
    EXPECT_EQ(formcolors::backColor(f->ui().fraSettingsItem[15]), 0xFFFFC0u);
    EXPECT_EQ(formcolors::backColor(f->ui().fraSettingsItem[22]), formcolors::kButtonFace);
    f->m_subPlcReadingModeColours = plcPage;

    // Advanced frames: at most one shown, over the decoder page only; the
    // write button follows the target.
    f->ui().mstSettings->setCurrentIndex(1);
    r->chkAdvOption[0]->click();
    EXPECT_FALSE(f->ui().fraSettingsItem[18]->isHidden());
    EXPECT_EQ(r->chkAdvOption[0]->text(), QStringLiteral("Show"));
    r->chkAdvOption[1]->click();
    EXPECT_TRUE(f->ui().fraSettingsItem[18]->isHidden());
    EXPECT_FALSE(f->ui().fraSettingsItem[29]->isHidden());
    r->optWSETS[1]->click();
    EXPECT_EQ(platform::Tag(f->ui().cmdMenu[6]), QStringLiteral("###WSETS1###"));
    EXPECT_EQ(formcolors::backColor(r->optWSETS[1]), 0x80FFFFu);
    EXPECT_EQ(formcolors::backColor(r->optWSETS[0]), formcolors::kButtonFace);
    r->optWSETS[0]->click();
}

TEST(ReadingEditor, PrefixControlsByModeAndHexBox)
{
    frmSetting* f = editor();
    prefix::PrefixSuffixPage* p = f->m_prefixPage;
    f->subSetAffixMode(prefix::AffixMode::Hex);
    f->subSettingLoad("PREFIX=2-024100000000000000000000\r\n");
    EXPECT_FALSE(p->ctl[0].txt4->isHidden());
    EXPECT_TRUE(p->ctl[0].cbo[0]->isHidden());
    EXPECT_EQ(p->ctl[0].txt3->text(), QStringLiteral(".A"));
    EXPECT_TRUE(p->ctl[0].txt3->isReadOnly());
    EXPECT_EQ(p->ctl[0].txt3->property("Tag").toString(), QStringLiteral("True"));

    platform::ScriptedPrompts prompts;
    prompts.answers.push_back(platform::vbOK);
    p->ctl[0].txt4->setText(QStringLiteral("414"));
    EXPECT_FALSE(p->commitHex(0));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Format Error"));
    p->ctl[0].txt4->setText(QStringLiteral("4142"));
    EXPECT_TRUE(p->commitHex(0));
    EXPECT_EQ(p->ctl[0].txt3->text(), QStringLiteral("AB"));
    EXPECT_FALSE(p->ctl[0].txt3->isReadOnly());

    f->subSetAffixMode(prefix::AffixMode::Single);
    f->subSettingLoad("SUFFIX=1,[CR]\r\n");
    EXPECT_TRUE(p->ctl[1].chk->isChecked());
    EXPECT_FALSE(p->ctl[1].cbo[0]->isHidden());
    EXPECT_TRUE(p->ctl[1].cbo[1]->isHidden());
    EXPECT_TRUE(p->ctl[1].txt2->isHidden());
    EXPECT_EQ(f->ui().cboSUFFIX[0]->currentIndex(), 0x0D);
    EXPECT_TRUE(omniLines(f).contains(QStringLiteral("SUFFIX=1,[CR]")));
    p->ctl[1].chk->click(); // off: the character box shows instead
    EXPECT_TRUE(p->ctl[1].cbo[0]->isHidden());
    EXPECT_FALSE(p->ctl[1].txt[0]->isHidden());
    EXPECT_TRUE(omniLines(f).contains(QStringLiteral("SUFFIX=0,[CR]")));
    f->subSetAffixMode(prefix::AffixMode::Four);
}

TEST(ReadingEditor, LabelsAndPresetDisplay)
{
    frmSetting* f = editor();
    prefix::PrefixSuffixPage* p = f->m_prefixPage;
    f->subSettingLoad("LABELS=2\r\nOUTFORM=1\r\nSET=$C2-0D0A\r\nPREM=1\r\n");
    EXPECT_EQ(formcolors::backColor(p->fraSortLabels[1]), 0xC0FFFFu);
    EXPECT_EQ(formcolors::backColor(p->fraSortLabels[2]), formcolors::kButtonFace);
    EXPECT_EQ(formcolors::backColor(p->optOutputOrder[1]), 0xFFFFC0u);
    EXPECT_EQ(formcolors::backColor(p->optOutputOrder[0]), 0xC0C0FFu);
    EXPECT_EQ(formcolors::backColor(f->ui().txtSortDigit[0]), 0xFFFFC0u);
    EXPECT_EQ(formcolors::backColor(p->txtSortChar1[0]), 0xC0C0C0u);
    EXPECT_EQ(p->txtSortChar[1]->text(), QStringLiteral("\r\n"));
    EXPECT_EQ(formcolors::backColor(p->optPreset[1]), 0x80FFFFu);
    basStartup::gLangBase = 500;
    p->txtPRED->setText(QStringLiteral("AB\r\nCD"));
    EXPECT_EQ(p->txtPRED->text(), QStringLiteral("ABCD"));
    EXPECT_EQ(p->lblPRED->text(), QStringLiteral("4 byte"));
}

// The read-error message a user chooses is what the editor writes.
TEST(ReadingEditor, ChosenReadErrorMessageIsWritten)
{
    frmSetting* f = editor();
    f->subSettingLoad("BR=1\r\n");
    QComboBox* br = f->ui().cboBR;
    br->setCurrentIndex(2);
    emit br->activated(2); // the user's choice
    EXPECT_EQ(omniLine(f, "BR"), QStringLiteral("BR=2"));
    f->subSettingLoad("BR=3\r\n");
    EXPECT_EQ(br->currentText(), QStringLiteral("3:'?'"));
    EXPECT_EQ(omniLine(f, "BR"), QStringLiteral("BR=3"));
}

// The colours the pages give text boxes reach the screen: each field is
// painted (not only stored) in the window colour while its mode is in use,
// the button face while not; the sort fields of the chosen order in their
// colours; the prefix count with the prefix on; the ASCII view grey while
// locked. Lists that cannot be typed into paint their field as a button: the
// Button role carries the colour.
TEST(ReadingEditor, TextBoxColoursArePainted)
{
    frmSetting* f = editor();
    reading::ReadingOptionsPage* r = f->m_readingPage;
    prefix::PrefixSuffixPage* p = f->m_prefixPage;
    f->subSettingLoad("LFMODE=0\r\ncontinue\r\n");
    EXPECT_EQ(paintedField(r->txtCONTINTVL), windowColour());
    EXPECT_EQ(f->ui().cboVWAIT->palette().color(QPalette::Button), windowColour());
    for (QLineEdit* e : {r->txtVSENS, r->txtLFINTVL})
        EXPECT_EQ(paintedField(e), buttonFace()) << e->objectName().toStdString();
    EXPECT_EQ(f->ui().cboLFDECLIM->palette().color(QPalette::Button), buttonFace());
    f->subSettingLoad("LFMODE=1\r\n");
    EXPECT_EQ(paintedField(r->txtCONTINTVL), buttonFace());
    EXPECT_EQ(f->ui().cboVWAIT->palette().color(QPalette::Button), buttonFace());
    for (QLineEdit* e : {r->txtVSENS, r->txtLFINTVL})
        EXPECT_EQ(paintedField(e), windowColour()) << e->objectName().toStdString();
    EXPECT_EQ(f->ui().cboLFMOVELIM->palette().color(QPalette::Button), windowColour());

    const QColor on = platform::vbColor(0xFFFFC0), unused = platform::vbColor(0xC0C0C0);
    f->subSettingLoad("OUTFORM=1\r\n");
    EXPECT_EQ(paintedField(f->ui().txtSortDigit[2]), on);
    EXPECT_EQ(paintedField(p->txtSortChar1[2]), unused);
    EXPECT_EQ(paintedField(p->txtSortChar2[2]), unused);
    EXPECT_EQ(f->ui().cboSortSymbol[2]->palette().color(QPalette::Button), unused);
    f->subSettingLoad("OUTFORM=2\r\n");
    EXPECT_EQ(paintedField(f->ui().txtSortDigit[2]), unused);
    EXPECT_EQ(paintedField(p->txtSortChar1[2]), on);
    EXPECT_EQ(paintedField(p->txtSortChar2[2]), on);

    f->subSetAffixMode(prefix::AffixMode::Hex);
    f->subSettingLoad("PREFIX=2-024100000000000000000000\r\n");
    EXPECT_EQ(paintedField(p->ctl[0].txt2), windowColour());
    EXPECT_EQ(paintedField(p->ctl[0].txt3), buttonFace()); // ".A": locked
    f->subSettingLoad("PREFIX=0-414243000000000000000000\r\n");
    EXPECT_EQ(paintedField(p->ctl[0].txt2), buttonFace()); // the prefix off
    EXPECT_EQ(paintedField(p->ctl[0].txt3), windowColour()); // "ABC": open
    f->subSetAffixMode(prefix::AffixMode::Four);
}

// Odd hexadecimal digits typed into the HEX box: the write sends the whole
// bytes typed before, never a byte padded up from the lone digit.
TEST(ReadingEditor, HexBoxWritesWholeBytesOnly)
{
    frmSetting* f = editor();
    prefix::PrefixSuffixPage* p = f->m_prefixPage;
    f->subSetAffixMode(prefix::AffixMode::Hex);
    f->subSettingLoad("SUFFIX=2-0D0A00000000000000000000\r\n");
    QLineEdit* hex = p->ctl[1].txt4;
    hex->selectAll();
    QTest::keyClicks(hex, "41");
    EXPECT_EQ(omniLine(f, "SUFFIX"), QStringLiteral("SUFFIX=2-410000000000000000000000"));
    QTest::keyClicks(hex, "4");
    EXPECT_EQ(hex->text(), QStringLiteral("414"));
    EXPECT_EQ(omniLine(f, "SUFFIX"), QStringLiteral("SUFFIX=2-410000000000000000000000"));
    QTest::keyClicks(hex, "f");
    EXPECT_EQ(omniLine(f, "SUFFIX"), QStringLiteral("SUFFIX=2-414F00000000000000000000"));
    f->subSetAffixMode(prefix::AffixMode::Four);
}

// A prefix name that is no character: the prefix keeps its character and
// the controls say that the name was not understood.
TEST(ReadingEditor, UnknownPrefixNameIsShown)
{
    frmSetting* f = editor();
    prefix::PrefixSuffixPage* p = f->m_prefixPage;
    f->subSetAffixMode(prefix::AffixMode::Single);
    f->subSettingLoad("PREFIX=1,[STX]\r\nPREFIX=1,[ctx]\r\n");
    EXPECT_EQ(omniLine(f, "PREFIX"), QStringLiteral("PREFIX=1,[STX]"));
    QComboBox* cbo = p->ctl[0].cbo[0];
    EXPECT_EQ(cbo->currentIndex(), 2);
    EXPECT_TRUE(cbo->toolTip().contains(QStringLiteral("[ctx]"))) << cbo->toolTip().toStdString();
    EXPECT_EQ(formcolors::backColor(cbo), 0xC0C0FFu);
    EXPECT_EQ(paintedField(p->ctl[0].txt[0]), platform::vbColor(0xC0C0FF));
    // In Japanese the words follow the language.
    basStartup::gLangBase = 100;
    f->subSetLanguage();
    EXPECT_TRUE(cbo->toolTip().contains(QString::fromUtf8("文字名"))) << cbo->toolTip().toStdString();
    basStartup::gLangBase = 500;
    f->subSetLanguage();
    f->subSettingLoad("PREFIX=1,[ETX]\r\n");
    EXPECT_TRUE(cbo->toolTip().isEmpty());
    EXPECT_EQ(paintedField(p->ctl[0].txt[0]), windowColour());
    f->subSetAffixMode(prefix::AffixMode::Four);
}

// The sort labels: a mouse-down on label i makes i + 1 symbols per reading;
// a digit count typed above 2047 shows 2047 at once and is written so.
TEST(ReadingEditor, SortLabelsAndTypedDigits)
{
    frmSetting* f = editor();
    prefix::PrefixSuffixPage* p = f->m_prefixPage;
    for (int i : {3, 0, 2, 1}) {
        QTest::mousePress(p->fraSortLabels[i], Qt::LeftButton);
        EXPECT_EQ(p->labels()->state().labels, i + 1) << i;
        EXPECT_EQ(omniLine(f, "LABELS"), QStringLiteral("LABELS=%1").arg(i + 1));
        QTest::mouseRelease(p->fraSortLabels[i], Qt::LeftButton);
    }
    QLineEdit* digits = f->ui().txtSortDigit[1];
    digits->selectAll();
    QTest::keyClicks(digits, "3000");
    EXPECT_EQ(digits->text(), QStringLiteral("2047"));
    EXPECT_TRUE(omniLines(f).contains(QStringLiteral("SET=$N2-2047")));
    EXPECT_EQ(f->ui().vsSortDigit[1]->Value(), 2047);
}

} // namespace

KOVA_QT_GTEST_MAIN()
