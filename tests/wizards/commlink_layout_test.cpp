// Every page of the communication wizard and every view of the port property
// dialog, in English and in Japanese: no named control overlaps a sibling, lies
// outside its parent or shows a cut or empty caption, every frame and picture
// button has a name, and no two controls share an Alt+letter. A picture of
// each goes to <build>/layout-pictures for people to look at.
#include "app/basStartup.h"
#include "layout_check.h"
#include "program_start.h"
#include "qt_gtest_main.h"
#include "platform/Controls.h"
#include "platform/Winsock.h"
#include "terminal/frmTerm.h"
#include "wizards/CommControls.h"
#include "wizards/PortProperties.h"
#include "wizards/CommWizard.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

using namespace basStartup;

namespace {

void settle(QWidget* w)
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    w->repaint();
}

void expectClean(QWidget* w, const QString& name)
{
    settle(w);
    layoutcheck::savePicture(w, name);
    const QStringList faults = layoutcheck::checkShown(w);
    EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n  " << faults.join("\n  ").toStdString();
}

class Layout : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite()
    {
        if (frmTerm::instance())
            return;
        platform::ScriptedPrompts quiet;
        ASSERT_TRUE(startProgramForTest());
    }
    void SetUp() override
    {
        // The start-up UDP link is closed, and no socket points at the device network.
        frmTerm* term = frmTerm::instance();
        term->fncComm_Close();
        ASSERT_FALSE(term->linkUp());
        term->ui().wsTCP->RemoteHost = "127.0.0.1";
        term->ui().wsUDP->RemoteHost = "127.0.0.1";
        gLangBase = GetParam();
        // Nothing here is applied: the windows only read the link settings.
        gComPort = 1;
        gComSettings = "9600,N,8,1";
    }
    void TearDown() override
    {
        gLangBase = 500;
        gInterface = linkkind::UDP;
    }
    QString lang() const { return GetParam() == 100 ? QStringLiteral("ja") : QStringLiteral("en"); }
    platform::ScriptedPrompts prompts;
};

TEST_P(Layout, WizardPages)
{
    const struct {
        int kind;
        const char* name;
    } links[] = {{0, "rs232c"}, {1, "usb"}, {3, "tcp"}, {5, "server"}};
    for (const auto& link : links) {
        gInterface = linkkind::fromNumber(link.kind);
        frmWizBaud w(frmSetting::instance());
        w.show();
        // The button frames without a caption are named by their page's
        // title, in the wizard's language.
        EXPECT_EQ(w.Frame1->accessibleName().toStdString(), w.lblTitle[2]->text().toStdString());
        EXPECT_EQ(w.Frame2->accessibleName().toStdString(), w.lblTitle[3]->text().toStdString());
        for (int page : {0, 1, 2, 3, 5, 6, 7, 8}) {
            if (link.kind != 0 && page != 1)
                continue;
            w.subShowPage(page);
            expectClean(&w, QStringLiteral("wizard-%1-page%2-%3").arg(lang()).arg(page).arg(QLatin1String(link.name)));
        }
        // The pages share one size: the window never grows from page to page.
        EXPECT_LE(w.height(), 640);
        w.cmdNav_Click(1);
    }
}

TEST_P(Layout, PropertyDialogViews)
{
    const struct {
        int kind;
        const char* name;
    } links[] = {{0, "rs232c"}, {1, "usb"}, {3, "tcp"}, {4, "udp"}, {5, "server"}};
    for (const auto& link : links) {
        gInterface = linkkind::fromNumber(link.kind);
        frmProperties d(frmTerm::instance());
        d.show();
        expectClean(&d, QStringLiteral("properties-%1-%2").arg(lang(), QLatin1String(link.name)));
        d.cmdCancel_Click();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Layout, ::testing::Values(500, 100),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param == 100 ? "Japanese" : "English"; });

} // namespace

KOVA_QT_GTEST_MAIN()
