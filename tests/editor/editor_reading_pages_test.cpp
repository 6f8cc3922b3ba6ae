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
#include "qt_gtest_main.h"

#include <QCheckBox>
#include <QComboBox>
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
    for (const char* want : {"BR=0", "LFMOVELIM=3", "SENDCHAR=\\0D\\0A", "XYTX=2", "LABELS=4", "SET=$S3-c"})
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

} // namespace

KOVA_QT_GTEST_MAIN()
