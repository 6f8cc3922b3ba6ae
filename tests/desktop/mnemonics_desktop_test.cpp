// Alt+letters as a user presses them on a real X server: in the terminal, the
// port property dialog and the communication wizard each letter reaches the
// one control that shows it underlined, and the menu bar keeps its own.
#include "desktop/desktop_session.h"

#include "app/basStartup.h"
#include "support/program_start.h"
#include "editor/SettingsText.h"
#include "editor/frmSetting.h"
#include "platform/Controls.h"
#include "platform/IpAddressControl.h"
#include "terminal/frmTerm.h"
#include "wizards/CommControls.h"
#include "wizards/WizardFlow.h"
#include "wizards/PortProperties.h"
#include "wizards/CommWizard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <utility>

namespace {

using basStartup::gInterface;
using basStartup::gLangBase;

bool focusIn(const QWidget* w)
{
    const QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

class Mnemonics : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startProgramForTest()); }
    void SetUp() override
    {
        term = frmTerm::instance();
        ASSERT_NE(term, nullptr);
        ASSERT_TRUE(input.isOpen());
    }
    void alt(const char* letter) { input.key(letter, {"Alt_L"}); }

    frmTerm* term = nullptr;
    desktop::Input input;
};

TEST_F(Mnemonics, TerminalOptionsAndMenusAnswerTheirOwnLetters)
{
    frmSetting* editor = frmSetting::instance();
    ASSERT_TRUE(desktop::bringUp(editor));
    ASSERT_TRUE(editor->ClickCommandMenu(QStringLiteral("###Terminal###")));
    ASSERT_TRUE(desktop::bringUp(term));

    // The viewers: Alt+G is Image2, Alt+A Image1.
    alt("g");
    EXPECT_TRUE(desktop::waitFor([&] { return term->ui().optBitmap[1]->isChecked(); }, 3000));
    alt("a");
    EXPECT_TRUE(desktop::waitFor([&] { return term->ui().optBitmap[0]->isChecked(); }, 3000));

    // Alt+S and Alt+I open their menus.
    for (const auto& entry : {std::pair{"s", term->ui().mnuSetup}, {"i", term->ui().mnuBitmap}}) {
        const char* letter = entry.first;
        auto* menu = entry.second;
        alt(letter);
        EXPECT_TRUE(desktop::waitFor([&] { return menu->isVisible(); }, 3000)) << "Alt+" << letter;
        desktop::screenshot(QStringLiteral("mnemonics-terminal-alt-%1").arg(QLatin1String(letter)));
        input.key("Escape");
        input.key("Escape");
        desktop::waitFor([&] { return !menu->isVisible(); }, 3000);
        ASSERT_FALSE(menu->isVisible());
    }
    EXPECT_TRUE(term->ui().optMode[0]->isChecked());

    // The echo mode options of the control-character panel: Alt+N Normal, Alt+E Silent.
    if (term->ui().picChar->isHidden())
        term->picComInfo_MouseUp();
    ASSERT_TRUE(desktop::waitFor([&] { return term->ui().picChar->isVisible(); }, 3000));
    alt("n");
    EXPECT_TRUE(desktop::waitFor([&] { return term->ui().optTerminal[1]->isChecked(); }, 3000));
    alt("e");
    EXPECT_TRUE(desktop::waitFor([&] { return term->ui().optTerminal[0]->isChecked(); }, 3000));
    term->ui().picChar->hide();
    term->hide();
}

// The editor's keys whose captions show their letter in brackets ("読込(Q)",
// "Calibration(J)") answer that letter, in both languages, on the page that
// shows them.
TEST_F(Mnemonics, EditorKeysAnswerTheLettersTheirCaptionsShow)
{
    frmSetting* editor = frmSetting::instance();
    // The pages hold what a read would bring, so their keys are enabled.
    editor->subSettingLoad(settingstext::defaultSettingsText());
    editor->ui().picINFO[0]->hide();
    const struct {
        int tab;  // page of mstSettings
        int item; // page of its inner tab control
        const char* letter;
        const char* key;
    } cases[] = {
        {0, 0, "j", "cmdMenu22"},   // Calibration / 自動調整
        {0, 1, "x", "cmdIPCLEAR"},  // the preprocessing steps' Clear
        {1, 0, "u", "cmdCodeType"}, // All Disable, beside the symbology list
        // Last: the library's Load (its file dialog is answered Cancel) leaves
        // the camera tables' frame disabled, as any key does before a read.
        {0, 0, "q", "cmdMenu12"},
    };
    for (const auto& c : cases) {
        for (int lang : {100, 500}) {
            SCOPED_TRACE(testing::Message() << lang << " Alt+" << c.letter);
            ASSERT_TRUE(editor->ClickCommandMenu(lang == 100 ? QStringLiteral("###Language###1")
                                                             : QStringLiteral("###Language###0")));
            editor->ui().mstSettings->setCurrentIndex(c.tab);
            editor->ui().mstSettingsItem[c.tab == 0 ? 0 : 1]->setCurrentIndex(c.item);
            ASSERT_TRUE(desktop::bringUp(editor));
            auto* key = editor->findChild<QAbstractButton*>(QString::fromLatin1(c.key));
            ASSERT_NE(key, nullptr);
            ASSERT_TRUE(key->isVisible());
            ASSERT_TRUE(key->isEnabled());
            EXPECT_TRUE(key->text().contains(u'&' + QString::fromLatin1(c.letter).toUpper())) << key->text().toStdString();
            int pressed = 0;
            const QMetaObject::Connection counted =
                QObject::connect(key, &QAbstractButton::clicked, [&pressed] { ++pressed; });
            alt(c.letter);
            EXPECT_TRUE(desktop::waitFor([&] { return pressed == 1; }, 3000));
            QObject::disconnect(counted);
            desktop::settle(50);
            if (c.tab == 0 && c.item == 0 && lang == 100 && pressed == 1)
                desktop::screenshot(QStringLiteral("mnemonics-editor-%1-ja").arg(QLatin1String(c.letter)));
        }
    }
    editor->ui().mstSettings->setCurrentIndex(0);
    editor->ui().mstSettingsItem[0]->setCurrentIndex(0);
    editor->hide();
}

TEST_F(Mnemonics, PropertyDialogTellsTheUdpColumnFromTheTcpColumnAndUsb)
{
    // Opened on the UDP link the program starts with.
    gInterface = linkkind::UDP;
    frmProperties d(term);
    ASSERT_TRUE(desktop::bringUp(&d));
    ASSERT_TRUE(d.comm->optSock[1]->isChecked());
    alt("t");
    EXPECT_TRUE(desktop::waitFor([&] { return d.comm->optSock[0]->isChecked(); }, 3000));
    alt("i");
    EXPECT_TRUE(desktop::waitFor([&] { return focusIn(d.comm->ipRemote[0]); }, 3000));
    alt("p");
    EXPECT_TRUE(desktop::waitFor([&] { return focusIn(d.comm->txtRemotePort[0]); }, 3000));
    alt("d");
    EXPECT_TRUE(desktop::waitFor([&] { return d.comm->optSock[1]->isChecked(); }, 3000));
    alt("e");
    EXPECT_TRUE(desktop::waitFor([&] { return focusIn(d.comm->ipRemote[1]); }, 3000));
    alt("m");
    EXPECT_TRUE(desktop::waitFor([&] { return focusIn(d.comm->txtRemotePort[1]); }, 3000));
    desktop::screenshot(QStringLiteral("mnemonics-properties-udp"));
    // Alt+U is the USB option.
    alt("u");
    EXPECT_TRUE(desktop::waitFor([&] { return d.comm->optPort[0]->isChecked(); }, 3000));
    EXPECT_EQ(d.windowTitle(), "USB Property");
    d.cmdCancel_Click();
}

TEST_F(Mnemonics, WizardGoesBackWithAltBWhileItsFramesTakeOtherLetters)
{
    term->fncComm_Close();
    gInterface = linkkind::RS232C;
    for (int lang : {500, 100}) {
        SCOPED_TRACE(lang);
        gLangBase = lang;
        frmWizBaud w(frmSetting::instance());
        ASSERT_TRUE(desktop::bringUp(&w));
        alt("n");
        ASSERT_TRUE(desktop::waitFor([&] { return w.currentStep() == 1; }, 3000));
        ASSERT_TRUE(w.comm->fraBaud->isVisible());
        // The frames of the speed and the frame: Alt+A and Alt+R.
        alt("a");
        EXPECT_TRUE(desktop::waitFor([&] { return focusIn(w.comm->cboSpeed); }, 3000));
        alt("r");
        EXPECT_TRUE(desktop::waitFor([&] { return focusIn(w.comm->cboDataBits); }, 3000));
        desktop::screenshot(QStringLiteral("mnemonics-wizard-page1-%1").arg(lang == 100 ? "ja" : "en"));
        // Back.
        alt("b");
        EXPECT_TRUE(desktop::waitFor([&] { return w.currentStep() == 0; }, 3000));
        w.cmdNav_Click(wizflow::kNavCancel);
    }
    gLangBase = 500;
}

} // namespace

KOVA_DESKTOP_GTEST_MAIN()
