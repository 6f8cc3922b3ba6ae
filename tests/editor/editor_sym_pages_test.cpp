// The symbology pages' widgets offscreen: colours, enabled states, captions
// and the paired number field after clicks; the pages inside the editor.
#include "editor/FormColors.h"
#include "editor/PairedNumberField.h"
#include "editor/SettingsText.h"
#include "editor/SymbologyPages.h"
#include "editor/frmSetting.h"
#include "platform/Twips.h"
#include "qt_gtest_main.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace symbology;

namespace {

struct PagesFixture : ::testing::Test {
    QTabWidget tabs;
    QWidget list;
    SymbologyModel model;
    std::unique_ptr<SymbologyPages> pages;

    void SetUp() override
    {
        SymbologyPages::Host host;
        host.mstCodeType = &tabs;
        host.listHost = &list;
        pages = std::make_unique<SymbologyPages>(host, &model);
    }
    void load(const QString& text)
    {
        for (const QString& raw : settingstext::splitLines(text)) {
            const settingstext::SettingLine l = settingstext::parseLine(raw);
            if (l.kind == settingstext::LineKind::Setting)
                model.loadLine(l.key, l.value, l.n);
        }
    }
};

TEST_F(PagesFixture, PanelStateColoursAndEnabledStates)
{
    ASSERT_EQ(tabs.count(), kPageCount);
    load("SET=AM0\r\nSET=dM1");
    EXPECT_EQ(backColour(pages->fraCodeType[kCode39]), kColourOff);
    EXPECT_EQ(backColour(pages->optCodeDisable[kCode39]), kColourOff);
    EXPECT_TRUE(pages->optCodeDisable[kCode39]->isChecked());
    EXPECT_FALSE(pages->chkCode39()[0]->isEnabled());
    EXPECT_FALSE(pages->digitField[kCode39][kReadSt]->isEnabled());
    EXPECT_FALSE(pages->chkSYMHEAD[kCode39]->isEnabled());
    EXPECT_EQ(pages->imgCodeType[kCode39]->property("statusImage").toInt(), 1);
    EXPECT_EQ(tabs.currentIndex(), kDataMatrix); // the last panel state selects its page

    // Clicking Enable switches the page on.
    pages->optCodeEnable[kCode39]->click();
    EXPECT_EQ(backColour(pages->fraCodeType[kCode39]), kColourOn);
    EXPECT_TRUE(pages->chkCode39()[0]->isEnabled());
    EXPECT_EQ(pages->imgCodeType[kCode39]->property("statusImage").toInt(), 2);
    EXPECT_EQ(model.optionCode(kCode39), 1);

    // The status image toggles the page.
    pages->imgCodeType[kITF]->click();
    EXPECT_FALSE(model.page(kITF).on);
    EXPECT_EQ(tabs.currentIndex(), kITF);
    pages->imgCodeType[kITF]->click();
    EXPECT_TRUE(model.page(kITF).on);
}

TEST_F(PagesFixture, CheckBoxesCaptionsAndAtLeastOne)
{
    load("SET=eM04-RSS\r\nSET=FM1");
    QCheckBox* last = pages->chkRSS()[2];
    EXPECT_EQ(last->text(), "YES");
    EXPECT_EQ(backColour(last), kColourChosen);
    last->click(); // the last kind cannot be cleared
    EXPECT_TRUE(last->isChecked());
    EXPECT_EQ(model.optionCodeText(kRSS), "04");
    pages->chkRSS()[0]->click();
    EXPECT_TRUE(pages->chkRSS()[0]->isChecked());
    last->click();
    EXPECT_FALSE(last->isChecked());
    EXPECT_EQ(last->text(), "NO");
    EXPECT_NE(backColour(last), kColourChosen);

    QCheckBox* cs = pages->chk[kNW7][2];
    EXPECT_EQ(cs->text(), "Small");
    cs->click();
    EXPECT_EQ(cs->text(), "Capital");
    EXPECT_EQ(pages->chk[kJAN][6]->text(), "UPC-A");
}

TEST_F(PagesFixture, HeaderSwapsTextBoxAndList)
{
    pages->mstCodeType->setCurrentIndex(kCode128);
    load("SYMHEAD=C1,[STX]");
    EXPECT_FALSE(pages->txtSYMHEAD[kCode128]->isVisibleTo(pages->fraCodeType[kCode128]));
    EXPECT_TRUE(pages->cboSYMHEAD[kCode128]->isVisibleTo(pages->fraCodeType[kCode128]));
    EXPECT_EQ(pages->cboSYMHEAD[kCode128]->currentIndex(), 2);
    EXPECT_EQ(pages->txtSYMHEAD[kCode128]->text(), "[STX]");
    EXPECT_EQ(pages->chkSYMHEAD[kCode128]->text(), "YES");
    pages->chkSYMHEAD[kCode128]->click();
    EXPECT_TRUE(pages->txtSYMHEAD[kCode128]->isVisibleTo(pages->fraCodeType[kCode128]));
    EXPECT_EQ(pages->chkSYMHEAD[kCode128]->text(), "NO");
    // The character survives switching off.
    EXPECT_TRUE(model.buildPage(kCode128).contains("SYMHEAD=C0,[STX]\r\n"));

    // GS of EAN-128: checked shows the list.
    load("E128GS=1,[FS]");
    EXPECT_TRUE(pages->cboE128GS->isVisibleTo(pages->fraCodeType[kEAN128]));
    EXPECT_EQ(pages->cboE128GS->currentIndex(), 0x1C);
    EXPECT_EQ(pages->txtE128GS->text(), "[FS]");
}

// A loaded mask without a kind bit: the page shows Enable with the kind it
// writes ticked, never Enable with no box and code 00.
TEST_F(PagesFixture, MaskWithoutKindShowsWhatItWrites)
{
    const struct {
        const char* text;
        int page;
        int shown; // the one box ticked
    } cases[] = {
        {"SET=eM1F-RSS\r\nSET=eM20-RSS", kRSS, 4},
        {"SET=UM3F\r\nSET=UM40", kMaxiCode, 5},
        {"SET=eM07-CC\r\nSET=eM08-CC", kComposite, 2},
    };
    for (const auto& c : cases) {
        load(QString::fromLatin1(c.text));
        EXPECT_TRUE(pages->optCodeEnable[c.page]->isChecked()) << c.text;
        EXPECT_EQ(pages->imgCodeType[c.page]->property("statusImage").toInt(), 2) << c.text;
        int ticked = 0;
        for (int k = 0; k < (c.page == kMaxiCode ? 6 : pages->chk[c.page].size()); ++k)
            if (pages->chk[c.page][k]->isChecked())
                ticked |= 1 << k;
        EXPECT_EQ(ticked, 1 << c.shown) << c.text;
        // What it writes: the ticked kind, read back as a page that is on.
        const QString set = settingstext::splitLines(model.buildPage(c.page)).first();
        EXPECT_EQ(set.mid(6, 2).toInt(nullptr, 16) & 0x3F, ticked) << set.toStdString();
    }
}

// A character name that is none of the 256: the header keeps its character,
// and its controls show that the name was not understood until the user
// picks a character.
TEST_F(PagesFixture, UnknownCharacterNameIsShown)
{
    tabs.setCurrentIndex(kCode128);
    load("SYMHEAD=C1,[STX]\r\nSYMHEAD=C1,[stx]\r\nE128GS=1,[FS]\r\nE128GS=1,\\1C");
    QComboBox* cbo = pages->cboSYMHEAD[kCode128];
    QLineEdit* txt = pages->txtSYMHEAD[kCode128];
    EXPECT_EQ(cbo->currentIndex(), 2);
    EXPECT_EQ(txt->text(), "[STX]");
    for (QWidget* w : {static_cast<QWidget*>(cbo), static_cast<QWidget*>(txt)}) {
        EXPECT_EQ(formcolors::backColor(w), 0xC0C0FFu);
        EXPECT_TRUE(w->toolTip().contains("[stx]")) << w->toolTip().toStdString();
        EXPECT_TRUE(w->toolTip().contains("[STX]")) << w->toolTip().toStdString();
        EXPECT_EQ(w->accessibleDescription(), w->toolTip());
    }
    EXPECT_TRUE(model.buildPage(kCode128).contains("SYMHEAD=C1,[STX]\r\n"));
    EXPECT_EQ(pages->cboE128GS->currentIndex(), 0x1C);
    EXPECT_TRUE(pages->cboE128GS->toolTip().contains("\\1C"));

    // The user picks a character: the mark goes.
    cbo->activated(0x0D);
    EXPECT_TRUE(cbo->toolTip().isEmpty());
    EXPECT_TRUE(txt->accessibleDescription().isEmpty());
    EXPECT_NE(formcolors::backColor(txt), 0xC0C0FFu);
    EXPECT_TRUE(model.buildPage(kCode128).contains("SYMHEAD=C1,[CR]\r\n"));
}

// The digit fields of every page: the arrows step by 1, a click beside the
// bar's slider by 5; the Code128 edit maximum alone shows and keeps 0.
TEST_F(PagesFixture, DigitFieldsStepsAndBounds)
{
    for (int n = 0; n < kPageCount; ++n) {
        for (int f = 0; f < 4; ++f) {
            PairedNumberField* field = pages->digitField[n][f];
            field->showNumber(100);
            field->vs()->triggerAction(QAbstractSlider::SliderPageStepSub); // towards the up arrow: more
            EXPECT_EQ(field->number(), 105) << n << "/" << f;
            field->vs()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            EXPECT_EQ(field->number(), 104) << n << "/" << f;
            field->vs()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            EXPECT_EQ(field->number(), 99) << n << "/" << f;
            EXPECT_EQ(model.page(n).digits[f], 99) << n << "/" << f;
            // Typing 0 and leaving: 1, except where 0 is a setting of its own.
            field->setText("0");
            field->commit();
            const int want = (n == kCode128 && f == kEditSp) ? 0 : 1;
            EXPECT_EQ(field->text(), QString::number(want)) << n << "/" << f;
            EXPECT_EQ(model.page(n).digits[f], want) << n << "/" << f;
        }
    }
    EXPECT_TRUE(model.buildPage(kCode128).contains("EDIT=C1,0\r\n"));
    load("EDIT=C3,0");
    EXPECT_EQ(pages->digitField[kCode128][kEditSp]->text(), "0");
    EXPECT_EQ(pages->digitField[kCode128][kEditSt]->text(), "3");
}

TEST_F(PagesFixture, OptionsPostalAndCodeTypeButton)
{
    load("SET=dM2\r\nSET=pM1");
    EXPECT_EQ(backColour(pages->optDataMatrix()[1]), kColourChosen);
    EXPECT_TRUE(pages->cmdDataMatrix[1]->isEnabled());
    EXPECT_FALSE(pages->cmdDataMatrix[2]->isEnabled());
    pages->optDataMatrix()[2]->click();
    EXPECT_EQ(model.optionCode(kDataMatrix), 3);
    EXPECT_NE(backColour(pages->optDataMatrix()[1]), kColourChosen);
    EXPECT_FALSE(pages->optDataMatrix()[1]->isChecked());

    pages->chkPostal->click();
    EXPECT_EQ(pages->chkPostal->text(), "Japan Post");
    EXPECT_EQ(pages->chkPostal->property("Tag").toString(), "2");

    tabs.setCurrentIndex(kQRCode);
    pages->cmdCodeType->click();
    for (int n = 0; n < kPageCount; ++n)
        EXPECT_FALSE(model.page(n).on) << n;
    EXPECT_EQ(tabs.currentIndex(), kQRCode);
}

// The list's toggles show only a picture: assistive technology reads each
// one's symbology, and whether it is on, and its action switches it.
TEST_F(PagesFixture, ListTogglesAreNamedAfterTheirSymbologies)
{
    static const char* const kNames[kPageCount] = {"Code39", "Code128", "DataMatrix", "JAN/EAN/UPC", "Codabar",
                                                   "ITF",    "PDF417",  "MaxiCode",   "QR-Code",     "Postal",
                                                   "EAN-128", "RSS",    "Code93",     "Composite",   "Aztec Code"};
    load("SET=AM0\r\nSET=CM1");
    for (int n = 0; n < kPageCount; ++n) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(pages->imgCodeType[n]);
        ASSERT_NE(a, nullptr) << n;
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromLatin1(kNames[n])) << n;
    }
    QAccessibleInterface* code39 = QAccessible::queryAccessibleInterface(pages->imgCodeType[kCode39]);
    EXPECT_EQ(code39->text(QAccessible::Description), "Disable");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(pages->imgCodeType[kCode128])->text(QAccessible::Description),
              "Enable");
    ASSERT_NE(code39->actionInterface(), nullptr);
    code39->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.page(kCode39).on; }, 2000));
    EXPECT_EQ(code39->text(QAccessible::Description), "Enable");
}

TEST(SymPairedField, RulesTable)
{
    using paired::Kind;
    EXPECT_EQ(paired::commitValue(0, 2047, 1), 1);
    EXPECT_EQ(paired::commitValue(5000, 2047, 1), 2047);
    EXPECT_EQ(paired::limitTyped(3000, 2047), 2047);
    EXPECT_FALSE(paired::limitTyped(2047, 2047).has_value());
    // Digits: the bar follows only above the lower bound.
    EXPECT_FALSE(paired::applyTyped(Kind::Digits, 1, 5, 2047, 1).has_value());
    EXPECT_EQ(paired::applyTyped(Kind::Digits, 2, 5, 2047, 1), 2);
    // Values: any differing number inside the range.
    EXPECT_EQ(paired::applyTyped(Kind::Values, 0, 5, 100, 0), 0);
    EXPECT_FALSE(paired::applyTyped(Kind::Values, -1, 5, 100, 0).has_value());
    EXPECT_EQ(paired::showScrolled(Kind::Values, -3, 7, 0), 0);
    EXPECT_EQ(paired::showScrolled(Kind::Digits, -3, 7, 0), 7);
    EXPECT_FALSE(paired::showScrolled(Kind::Digits, 7, 7, 0).has_value());
    EXPECT_EQ(paired::keyDigit('7'), '7');
    EXPECT_EQ(paired::keyDigit(8), 8);
    EXPECT_EQ(paired::keyDigit(13), 13);
    EXPECT_EQ(paired::keyDigit('-'), 0);
    EXPECT_EQ(paired::keyDigit('a'), 0);
}

TEST(SymPairedField, TypingAndCommit)
{
    PairedNumberField f(paired::Kind::Digits);
    f.setBounds(2047, 1);
    f.showNumber(20);
    EXPECT_EQ(f.Value(), 20);
    f.setText("3000"); // above the upper bound: shown as the bound at once
    EXPECT_EQ(f.text(), "2047");
    EXPECT_EQ(f.Value(), 2047);
    f.setText("0"); // not applied until committed
    EXPECT_EQ(f.Value(), 2047);
    EXPECT_EQ(f.text(), "0");
    f.commit();
    EXPECT_EQ(f.text(), "1");
    EXPECT_EQ(f.Value(), 1);
    EXPECT_FALSE(f.setValue(5000));
    // The up arrow raises the number.
    f.showNumber(10);
    f.vs()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(f.Value(), 11);
    EXPECT_EQ(f.text(), "11");
    // Keys other than digits are dropped.
    QTest::keyClicks(f.txt(), "x-");
    EXPECT_EQ(f.text(), "11");
}

// The pages inside the editor: loader, builders and the code-type button.
TEST(SymEditor, LoaderAndBuildersReachThePages)
{
    frmSetting* form = frmSetting::instance();
    form->subSymbologyInit(form->loadRules(), form->textBuilders());
    ASSERT_NE(form->m_symPages, nullptr);
    form->subSettingLoad("SET=AM5\r\nDIGIT=A3,30\r\nSET=eM10-RSS\r\nSYMHEAD=e1,[ ]-CC\r\nE128GS=1,[FS]\r\n");
    EXPECT_TRUE(form->fncSetCode39().startsWith("SET=AM5\r\nDIGIT=A3,30\r\n"));
    EXPECT_TRUE(form->fncSetRSS().startsWith("SET=eM10-RSS\r\n"));
    EXPECT_TRUE(form->fncSetComposite().contains("SYMHEAD=e1, -CC\r\n"));
    EXPECT_TRUE(form->fncSetEAN128().contains("E128GS=1,[FS]\r\n"));
    EXPECT_TRUE(form->fncSetOmni().contains(form->fncSetCode39() + form->fncSetCode128()));
    // The list with its button, on the decoder page as a user sees it.
    form->show();
    form->ui().mstSettings->setCurrentIndex(1);
    form->ui().mstSettingsItem[1]->setCurrentIndex(0);
    ASSERT_NE(form->m_symPages->cmdCodeType, nullptr);
    const int shown = form->ui().mstCodeType->currentIndex();
    form->m_symPages->cmdCodeType->click();
    EXPECT_TRUE(form->fncSetCode39().startsWith("SET=AM0\r\n"));
    EXPECT_TRUE(form->fncSetAztecCode().startsWith("SET=zM0\r\n"));
    EXPECT_EQ(form->ui().mstCodeType->currentIndex(), shown);
}

// The header, footer and GS text boxes of every page only name the character
// their list holds. While their option is off they take no typing (nothing
// typed there would be written); switched on, the character typed into the
// list is what the settings text (Edit > File) writes, and the box shows it.
TEST(SymEditor, CharacterBoxesTakeNoTypingWhileTheirOptionIsOff)
{
    frmSetting* form = frmSetting::instance();
    form->subSymbologyInit(form->loadRules(), form->textBuilders());
    SymbologyPages* pages = form->m_symPages;
    ASSERT_NE(pages, nullptr);
    form->show();
    form->ui().mstSettings->setCurrentIndex(1);
    form->ui().mstSettingsItem[1]->setCurrentIndex(0);

    // Each page's letter and value suffix in the settings text.
    const struct {
        int page;
        const char* letter;
        const char* suffix;
    } kPages[] = {{kCode39, "A", ""},  {kCode128, "C", ""},    {kDataMatrix, "d", ""}, {kJAN, "E", ""},
                  {kNW7, "F", ""},     {kITF, "I", ""},        {kPDF417, "L", ""},     {kMaxiCode, "U", ""},
                  {kQRCode, "Q", ""},  {kPostal, "p", ""},     {kEAN128, "e", ""},     {kRSS, "e", "-RSS"},
                  {kCode93, "G", ""},  {kComposite, "e", "-CC"}, {kAztec, "z", ""}};
    struct Case {
        QString what;
        int page;
        QString offLine; // the line that switches the option off, as written back
        QString onLine;  // the line written once "[ETX]" is chosen with the option on
    };
    QVector<Case> cases;
    for (const auto& p : kPages) {
        for (const char* key : {"SYMHEAD", "SYMFOOT"}) {
            const QString head = QString::fromLatin1(key) + u'=' + QLatin1String(p.letter);
            cases.append({head + QLatin1String(p.suffix), p.page, head + "0,[NUL]" + QLatin1String(p.suffix),
                          head + "1,[ETX]" + QLatin1String(p.suffix)});
        }
    }
    cases.append({"DMGS", kDataMatrix, "DMGS=0,[GS]", "DMGS=1,[ETX]"});
    cases.append({"E128GS", kEAN128, "E128GS=0,[GS]", "E128GS=1,[ETX]"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        form->ui().mstCodeType->setCurrentIndex(c.page);
        QCoreApplication::processEvents();
        ASSERT_TRUE(pages->isBuilt(c.page));
        pages->optCodeEnable[c.page]->click();
        form->subSettingLoad(c.offLine + "\r\n");

        QLineEdit* txt;
        QComboBox* cbo;
        QAbstractButton* option;
        if (c.what.endsWith("GS")) {
            txt = c.page == kDataMatrix ? pages->txtDMGS : pages->txtE128GS;
            cbo = c.page == kDataMatrix ? pages->cboDMGS : pages->cboE128GS;
            option = pages->chk[c.page][c.page == kDataMatrix ? 1 : 0]; // "Transmit GS"
        } else {
            const bool foot = c.what.startsWith("SYMFOOT");
            txt = (foot ? pages->txtSYMFOOT : pages->txtSYMHEAD)[c.page];
            cbo = (foot ? pages->cboSYMFOOT : pages->cboSYMHEAD)[c.page];
            option = (foot ? pages->chkSYMFOOT : pages->chkSYMHEAD)[c.page];
        }
        QWidget* frame = pages->fraCodeType[c.page];
        ASSERT_TRUE(txt->isVisibleTo(frame));
        const QString shown = txt->text();

        // Off: what is typed into the box goes nowhere, so the box takes none of it.
        txt->setFocus();
        QTest::keyClicks(txt, "[ETX]");
        QTest::keyClick(txt, Qt::Key_Backspace);
        EXPECT_TRUE(txt->isReadOnly());
        EXPECT_EQ(txt->text(), shown);
        EXPECT_TRUE(form->fncSettingsText().contains(c.offLine + "\r\n"));

        // On: the list shows instead, and the character typed into it is written.
        option->click();
        ASSERT_TRUE(cbo->isVisibleTo(frame));
        EXPECT_FALSE(txt->isReadOnly());
        cbo->setFocus();
        QTest::keyClicks(cbo, "[ETX]");
        EXPECT_EQ(cbo->currentText(), "[ETX]");
        EXPECT_TRUE(form->fncSettingsText().contains(c.onLine + "\r\n"));

        // Off again: the box names the chosen character and stays closed to typing.
        option->click();
        ASSERT_TRUE(txt->isVisibleTo(frame));
        EXPECT_EQ(txt->text(), "[ETX]");
        QTest::keyClicks(txt, "x");
        EXPECT_EQ(txt->text(), "[ETX]");
    }
    frmSetting::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

KOVA_QT_GTEST_MAIN()
