// Editor pages whose controls are made when they are first shown: a loaded
// settings text reaches a page that has not been shown yet, the page shows it
// once it is made, and the settings text the editor writes is the same
// whether or not its pages were ever shown.
#include "app/basStartup.h"
#include "editor/PairedNumberField.h"
#include "editor/PrefixSuffixPage.h"
#include "editor/ReadingOptionsPage.h"
#include "link/ReadSettings.h"
#include "editor/SymbologyPages.h"
#include "editor/frmSetting.h"
#include "platform/CodePage.h"
#include "platform/TwipsPlacer.h"
#include "qt_gtest_main.h"
#include "sim/status_replies.h"
#include "shared_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>

using namespace basStartup;
using namespace symbology;

namespace {

void pump()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Shows the window and every page of it, as a user clicking through the tabs.
void showEveryPage(frmSetting* f)
{
    f->show();
    f->ui().mstSettings->setCurrentIndex(0);
    for (int k = 0; k < f->ui().mstSettingsItem[0]->count(); ++k)
        f->ui().mstSettingsItem[0]->setCurrentIndex(k);
    f->ui().mstSettings->setCurrentIndex(1);
    f->ui().mstSettingsItem[1]->setCurrentIndex(1);
    f->ui().mstSettingsItem[1]->setCurrentIndex(0);
    for (int n = 0; n < f->ui().mstCodeType->count(); ++n)
        f->ui().mstCodeType->setCurrentIndex(n);
    // The advanced reading and communication frames over the decoder page,
    // opened and closed with their boxes.
    for (QCheckBox* box : f->m_readingPage->chkAdvOption) {
        if (!box->isVisible())
            continue;
        box->click();
        pump();
        box->click();
        pump();
    }
    f->ui().mstSettings->setCurrentIndex(2);
    f->ui().mstSettings->setCurrentIndex(0);
    pump();
}

// The converter's output for a full status dump: every page holds values
// other than its design state.
QString fullSettingsText()
{
    QFile file(sim::fullDumpExpectedPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readsettings::settingsTextFromOutput(platform::CodePage::toUnicode(file.readAll()));
}

// Where two settings texts differ: the first differing line of each, or "".
std::string difference(const QString& a, const QString& b)
{
    const QStringList la = a.split(QStringLiteral("\r\n"));
    const QStringList lb = b.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i)
        if (la.value(i) != lb.value(i))
            return QStringLiteral("line %1: \"%2\" / \"%3\"").arg(i + 1).arg(la.value(i), lb.value(i)).toStdString();
    return {};
}

class LazyPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        gLangBase = 500;
    }
    void TearDown() override
    {
        frmSetting::Unload();
        pump();
        gPlcSupported = 0;
    }
    platform::ScriptedPrompts prompts;
};

TEST_F(LazyPages, SymbologyPageIsMadeWhenFirstShownAndShowsWhatWasLoaded)
{
    frmSetting* f = frmSetting::instance();
    SymbologyPages* pages = f->m_symPages;
    ASSERT_NE(pages, nullptr);
    f->subSettingLoad("SET=dM2\r\nDIGIT=d5,300\r\nSYMHEAD=d1,[STX]\r\nDMGS=1,[HT]\r\nSET=zM0\r\n");
    for (int n = 0; n < kPageCount; ++n) {
        EXPECT_FALSE(pages->isBuilt(n)) << n;
        EXPECT_EQ(f->ui().cboSYMHEAD[n], nullptr) << n;
    }
    EXPECT_FALSE(pages->isListBuilt());

    // The decoder page: the list and the symbology page it shows are made.
    f->show();
    f->ui().mstSettings->setCurrentIndex(1);
    f->ui().mstSettingsItem[1]->setCurrentIndex(0);
    EXPECT_TRUE(pages->isListBuilt());
    ASSERT_NE(f->ui().lblCodeType[kAztec], nullptr);
    EXPECT_EQ(f->ui().lblCodeType[kAztec]->objectName(), "lblCodeType14");
    EXPECT_TRUE(pages->isBuilt(f->ui().mstCodeType->currentIndex()));
    EXPECT_FALSE(pages->isBuilt(kDataMatrix));
    EXPECT_FALSE(pages->isBuilt(kAztec));
    // The list tells the state of a page that is not made yet.
    EXPECT_EQ(pages->imgCodeType[kAztec]->property("statusImage").toInt(), 1);
    EXPECT_EQ(pages->imgCodeType[kDataMatrix]->property("statusImage").toInt(), 2);

    // Choosing DataMatrix makes its page, showing what the loader gave it.
    f->ui().mstCodeType->setCurrentIndex(kDataMatrix);
    ASSERT_TRUE(pages->isBuilt(kDataMatrix));
    EXPECT_TRUE(pages->optCodeEnable[kDataMatrix]->isVisible());
    EXPECT_TRUE(pages->optCodeEnable[kDataMatrix]->isChecked());
    EXPECT_TRUE(pages->optDataMatrix()[1]->isChecked());
    EXPECT_EQ(backColour(pages->optDataMatrix()[1]), kColourChosen);
    EXPECT_EQ(pages->digitField[kDataMatrix][kReadSt]->number(), 5);
    EXPECT_EQ(pages->digitField[kDataMatrix][kReadSp]->number(), 300);
    EXPECT_TRUE(pages->digitField[kDataMatrix][kReadSp]->isVisible());
    ASSERT_EQ(f->ui().cboSYMHEAD[kDataMatrix], pages->cboSYMHEAD[kDataMatrix]);
    EXPECT_EQ(f->ui().cboSYMHEAD[kDataMatrix]->objectName(), "cboSYMHEAD2");
    EXPECT_TRUE(f->ui().cboSYMHEAD[kDataMatrix]->isVisible());
    EXPECT_FALSE(pages->txtSYMHEAD[kDataMatrix]->isVisible());
    EXPECT_EQ(f->ui().cboSYMHEAD[kDataMatrix]->currentIndex(), 2);
    EXPECT_EQ(pages->chkSYMHEAD[kDataMatrix]->text(), "YES");
    ASSERT_NE(f->ui().cboDMGS, nullptr);
    EXPECT_EQ(f->ui().cboDMGS->objectName(), "cboDMGS");
    EXPECT_EQ(f->ui().cboDMGS->currentIndex(), 9);
    EXPECT_TRUE(f->ui().cboDMGS->isVisible());
    // The form's design reached the new page: its rows' place, the digit
    // boxes' width, the options' captions from their tool tips.
    auto* rows = f->ui().fraCodeType[kDataMatrix]->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(platform::twipsTop(rows), 300);
    EXPECT_EQ(platform::twipsWidth(rows), 3270);
    EXPECT_GT(pages->digitField[kDataMatrix][kReadSt]->txt()->minimumWidth(), 0);
    EXPECT_EQ(pages->optDataMatrix()[0]->text(), "Dark on Light");

    // A click on the list's picture makes a page that was not shown.
    f->ui().mstSettings->setCurrentIndex(0);
    pages->imgCodeType[kAztec]->click();
    EXPECT_TRUE(pages->isBuilt(kAztec));
    EXPECT_TRUE(pages->model()->page(kAztec).on);
}

TEST_F(LazyPages, PrefixPageIsMadeWhenItsFramesFirstShowAndShowsWhatWasLoaded)
{
    frmSetting* f = frmSetting::instance();
    prefix::PrefixSuffixPage* page = f->m_prefixPage;
    ASSERT_NE(page, nullptr);
    f->subSetAffixMode(prefix::AffixMode::Four);
    f->subSettingLoad("PREFIX=2-02410000\r\nSUFFIX=1-0D000000\r\nLABELS=3\r\nSEPA=4\r\nOUTFORM=2\r\n"
                      "SET=$S2-c\r\nSET=$N2-7\r\nPREM=2\r\nSET=PREN4\r\nSET=PREDAB12\r\n");
    EXPECT_FALSE(page->affixesBuilt());
    EXPECT_FALSE(page->labelsBuilt());
    EXPECT_EQ(f->ui().cboPREFIX[0], nullptr);
    EXPECT_EQ(f->ui().cboSEPA, nullptr);

    // The advanced reading frame: the prefix and suffix boxes.
    f->show();
    f->ui().mstSettings->setCurrentIndex(1);
    f->m_readingPage->chkAdvOption[0]->click();
    ASSERT_TRUE(f->ui().fraSettingsItem[18]->isVisible());
    ASSERT_TRUE(page->affixesBuilt());
    EXPECT_FALSE(page->labelsBuilt());
    ASSERT_NE(f->ui().cboPREFIX[1], nullptr);
    EXPECT_EQ(f->ui().cboPREFIX[1]->objectName(), "cboPREFIX1");
    EXPECT_EQ(f->ui().cboPREFIX[0]->currentText(), "[STX]");
    EXPECT_EQ(f->ui().cboPREFIX[1]->currentText(), "A");
    EXPECT_EQ(f->ui().cboSUFFIX[0]->currentIndex(), 0x0D);
    EXPECT_EQ(page->ctl[0].txt2->text(), "2");
    EXPECT_TRUE(page->ctl[0].chk->isVisible());
    EXPECT_TRUE(page->ctl[0].chk->isChecked());
    // Shown and hidden as the model says, after being made on a shown frame.
    for (int i = 0; i < 2; ++i) {
        const prefix::Affix& a = page->affix(i);
        const prefix::AffixControls& c = page->ctl[i];
        EXPECT_TRUE(a.comboVisible(0)) << i;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(c.cbo[k]->isVisible(), a.comboVisible(k)) << i << " " << k;
            EXPECT_EQ(c.txt[k]->isVisible(), a.charBoxVisible(k)) << i << " " << k;
        }
        EXPECT_EQ(c.txt2->isVisible(), a.countVisible()) << i;
        EXPECT_EQ(c.txt4->isVisible(), a.hexVisible()) << i;
        EXPECT_EQ(c.lbl3->isVisible(), a.hexVisible()) << i;
    }

    // The multiple-labels page: labels and preset, with their texts.
    f->m_readingPage->chkAdvOption[0]->click();
    f->ui().mstSettings->setCurrentIndex(2);
    ASSERT_TRUE(page->labelsBuilt());
    ASSERT_NE(f->ui().cboSEPA, nullptr);
    EXPECT_TRUE(f->ui().cboSEPA->isVisible());
    EXPECT_EQ(f->ui().cboSEPA->currentIndex(), 4);
    EXPECT_EQ(page->txtLABELS->text(), "3");
    EXPECT_TRUE(page->optOutputOrder[2]->isChecked());
    EXPECT_EQ(f->ui().cboSortSymbol[1]->currentText(), "c:Composite");
    EXPECT_EQ(f->ui().txtSortDigit[1]->text(), "7");
    EXPECT_TRUE(page->optPreset[2]->isChecked());
    EXPECT_EQ(page->txtPRED->text(), "AB12");
    EXPECT_EQ(page->txtPREN->text(), "4");
    EXPECT_EQ(page->lblPRED->text(), "4 byte");
    // The design's labels and the language's captions reached the new controls.
    auto* sepaLabel = f->ui().fraSettingsItem[7]->findChild<QLabel*>("lblSEPA");
    ASSERT_NE(sepaLabel, nullptr);
    EXPECT_TRUE(sepaLabel->isVisible());
    EXPECT_EQ(sepaLabel->buddy(), f->ui().cboSEPA);
    EXPECT_FALSE(sepaLabel->text().isEmpty());
    EXPECT_EQ(platform::twipsLeft(f->ui().cboSEPA), 2580);
    EXPECT_EQ(page->optPreset[0]->text(), QStringLiteral("Disable \npreset function"));
    ASSERT_TRUE(f->ClickCommandMenu("###Language###1"));
    EXPECT_EQ(page->optPreset[0]->text(), QStringLiteral("プリセット機能を\n使用しない"));
}

// Loaded and written without ever showing a page, the text is the one the
// editor writes with every page shown, before or after the load.
TEST_F(LazyPages, SettingsTextIsTheSameWhetherOrNotThePagesWereShown)
{
    const QString text = fullSettingsText();
    ASSERT_TRUE(text.contains("SYMHEAD=z1,\\80"));
    for (int plc : {0, 1}) {
        SCOPED_TRACE(plc);
        auto loadAndWrite = [&](bool showBefore, QString* afterShowing) {
            frmSetting* f = frmSetting::instance();
            gPlcSupported = plc;
            if (showBefore)
                showEveryPage(f);
            QString data = text;
            f->subSetRestore(data);
            const QString written = f->fncSettingsText();
            if (afterShowing) {
                showEveryPage(f);
                for (int n = 0; n < kPageCount; ++n)
                    EXPECT_TRUE(f->m_symPages->isBuilt(n)) << n;
                EXPECT_TRUE(f->m_prefixPage->affixesBuilt());
                EXPECT_TRUE(f->m_prefixPage->labelsBuilt());
                *afterShowing = f->fncSettingsText();
            }
            frmSetting::Unload();
            pump();
            return written;
        };
        QString shownAfter;
        const QString lazy = loadAndWrite(false, &shownAfter);
        const QString shownBefore = loadAndWrite(true, nullptr);
        for (const char* line : {"SET=dM6", "DIGIT=d1,3116", "SYMHEAD=d1,[STX]", "SYMFOOT=z1,[CR]", "DMGS=1,[HT]",
                                 "E128GS=1,[GS]", "SET=eM1F-RSS", "SET=QM2", "SET=$C1-4142", "LABELS=2", "SEPA=2",
                                 "OUTFORM=1", "SET=$N3-20", "PREM=1", "SET=PREN5", "SET=PREDABC12"})
            EXPECT_TRUE(lazy.contains(QString::fromLatin1(line) + "\r\n")) << line;
        EXPECT_EQ(difference(lazy, shownAfter), "");
        EXPECT_EQ(difference(lazy, shownBefore), "");
    }
}

} // namespace

KOVA_QT_GTEST_MAIN()
