// The PLC link page inside the editor, offscreen: the loader and the builder
// reach it, the clicks and the reading modes colour it, and in both languages
// every control is labelled, inside its frame and clear of its neighbours.
#include "app/basStartup.h"
#include "editor/FormColors.h"
#include "editor/PairedNumberField.h"
#include "editor/PlcPage.h"
#include "editor/ReadingOptionsPage.h"
#include "editor/SettingsText.h"
#include "editor/frmSetting.h"
#include "layout_check.h"
#include "qt_gtest_main.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace basStartup;

namespace {

frmSetting* plcEditor()
{
    frmSetting* f = frmSetting::instance();
    f->ui().tmrStartup->stop();
    gRestoreText = QStringList{""};
    // A command file's head names the firmware: the PLC rule shows the page.
    f->fncGetModelName(-1, QStringLiteral("PRAX-4938\r\nSystem version = K12C-V2.1a\r\nDecode version = K12A-V2.1a\r\n"));
    return f;
}

QStringList omniLines(frmSetting* f)
{
    return settingstext::splitLines(f->fncSetOmni());
}

} // namespace

TEST(PlcEditor, LoaderAndBuilderReachThePage)
{
    frmSetting* f = plcEditor();
    ASSERT_NE(f->m_plcPage, nullptr);
    ASSERT_EQ(gPlcSupported, 1);
    PlcPage* p = f->m_plcPage;
    f->subSettingLoad("stop\r\nLFMODE=0\r\nPLCMODE=3\r\nPLCDTA=1234\r\nPLCTRIG=1\r\nPLCTIM=12\r\nPLCINTVL=200\r\n"
                      "PLCPAD=1\r\nPLCMCEND=1\r\n");
    EXPECT_TRUE(p->opt4PLC[1]->isChecked());
    EXPECT_TRUE(p->opt5PLC[1]->isChecked());
    EXPECT_EQ(p->opt5PLC[1]->text(), QStringLiteral("FINS command\r\n\r\n(Omron SYSMAC)"));
    EXPECT_TRUE(p->opt3PLC[1]->isChecked());
    EXPECT_TRUE(p->opt6PLC[1]->isChecked());
    EXPECT_TRUE(p->opt7PLC[1]->isChecked());
    EXPECT_EQ(p->fldPLC[2]->text(), QStringLiteral("1234"));
    EXPECT_EQ(p->fldPLC[4]->text(), QStringLiteral("12"));
    EXPECT_EQ(p->fldPLC[5]->text(), QStringLiteral("200"));
    EXPECT_EQ(formcolors::backColor(f->ui().fraSettingsItem[31]), 0xFFFFC0u);
    EXPECT_EQ(formcolors::backColor(p->picPLC[4]), 0xC0C0FFu); // not watching: the times do not apply

    // The write switches the link off first and sets the page's values last.
    const QStringList l = omniLines(f);
    EXPECT_EQ(l.mid(0, 3), (QStringList{"stop", "PLCMODE=0", "PLCTRIG=1"}));
    EXPECT_EQ(l.mid(l.size() - 7), (QStringList{"PLCMODE=3", "PLCMCEND=1", "PLCTRIG=1", "PLCDTA=1234", "PLCTIM=12",
                                                 "PLCINTVL=200", "PLCPAD=1"}));

    // A typed number reaches the text when the field commits.
    p->fldPLC[2]->txt()->setText(QStringLiteral("77"));
    p->fldPLC[2]->commit();
    EXPECT_TRUE(omniLines(f).contains(QStringLiteral("PLCDTA=77")));

    // Choosing KEYENCE KV while the link is not used switches it on over RS-232C.
    p->opt4PLC[0]->click();
    EXPECT_TRUE(omniLines(f).contains(QStringLiteral("PLCMODE=0")));
    p->opt5PLC[3]->click();
    EXPECT_TRUE(p->opt4PLC[2]->isChecked());
    EXPECT_EQ(omniLines(f).last(), QStringLiteral("PLCPAD=1"));
    EXPECT_TRUE(omniLines(f).contains(QStringLiteral("PLCMODE=8")));
}

TEST(PlcEditor, ReadingModeAndWatchingConflict)
{
    frmSetting* f = plcEditor();
    PlcPage* p = f->m_plcPage;
    reading::ReadingOptionsPage* r = f->m_readingPage;
    f->subSettingLoad("stop\r\nLFMODE=0\r\nPLCMODE=1\r\nPLCTRIG=0\r\n");
    EXPECT_EQ(formcolors::backColor(f->ui().fraSettingsItem[31]), 0xFFFFC0u);
    r->chkContinue->click();
    EXPECT_EQ(formcolors::backColor(f->ui().fraSettingsItem[31]), 0xC0C0FFu);
    for (int n = 2; n <= 9; ++n)
        EXPECT_EQ(formcolors::backColor(p->picPLC[n]), 0xC0C0FFu) << n;
    p->opt3PLC[1]->click();
    EXPECT_EQ(formcolors::backColor(f->ui().fraSettingsItem[31]), 0xFFFFC0u);
    EXPECT_EQ(formcolors::backColor(p->picPLC[4]), 0xC0C0FFu);
    EXPECT_EQ(formcolors::backColor(p->picPLC[2]), 0xFFFFC0u);
    r->chkContinue->click();
    p->opt3PLC[0]->click();
    EXPECT_EQ(formcolors::backColor(p->picPLC[4]), 0xFFFFC0u);
}

TEST(PlcEditor, PageFitsItsFrameInBothLanguages)
{
    frmSetting* f = plcEditor();
    f->subSettingLoad("PLCMODE=1\r\n");
    f->show();
    f->ui().mstSettings->setCurrentIndex(1);
    f->mstSettings_Click();
    f->m_readingPage->chkAdvOption[1]->click();
    ASSERT_TRUE(f->ui().fraSettingsItem[29]->isVisible());
    ASSERT_TRUE(f->ui().fraSettingsItem[31]->isVisible());
    for (const char* lang : {"###Language###1", "###Language###0"}) {
        f->ClickCommandMenu(QString::fromLatin1(lang));
        f->ui().mstSettings->setCurrentIndex(1);
        f->mstSettings_Click();
        QTest::qWait(20);
        const QStringList faults = layoutcheck::problems(f->ui().fraSettingsItem[29]);
        EXPECT_TRUE(faults.isEmpty()) << lang << "\n" << faults.join(u'\n').toStdString();
        layoutcheck::savePicture(f->ui().fraSettingsItem[29], QStringLiteral("plc_page_%1").arg(gLangBase));
    }
    // The frame stands over the decoder page only.
    f->ui().mstSettings->setCurrentIndex(0);
    f->mstSettings_Click();
    EXPECT_FALSE(f->ui().fraSettingsItem[29]->isVisible());
    f->ui().mstSettings->setCurrentIndex(1);
    f->mstSettings_Click();
    EXPECT_TRUE(f->ui().fraSettingsItem[29]->isVisible());
    // Firmware without the PLC link: the page, its frame and its box go, and
    // the decoder page does not bring them back.
    f->fncGetModelName(-1, QStringLiteral("PRAX-4938\r\nSystem version = K27C-V1.2a\r\n"));
    EXPECT_EQ(gPlcSupported, 0);
    EXPECT_FALSE(f->ui().fraSettingsItem[29]->isVisible());
    EXPECT_FALSE(f->m_readingPage->chkAdvOption[1]->isVisible());
    EXPECT_FALSE(f->m_readingPage->chkAdvOption[1]->isChecked());
    f->mstSettings_Click();
    EXPECT_FALSE(f->ui().fraSettingsItem[29]->isVisible());
    // The control-code conversion box moved into the communication frame.
    EXPECT_EQ(f->ui().fraSettingsItem[30]->parentWidget(), f->ui().fraSettingsItem[5]);
    layoutcheck::savePicture(f->ui().fraSettingsItem[5], QStringLiteral("communication_without_plc"));
    EXPECT_TRUE(omniLines(f).first().startsWith(QStringLiteral("SET=AM")));
    f->hide();
}

KOVA_QT_GTEST_MAIN()
