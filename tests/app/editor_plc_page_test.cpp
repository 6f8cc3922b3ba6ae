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
#include "qt_gtest_main.h"

#include <QCheckBox>
#include <QDir>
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
    f->tmrStartup->stop();
    gRestoreText = QStringList{""};
    // A command file's head names the firmware: the PLC rule shows the page.
    f->fncGetModelName(-1, QStringLiteral("PRAX-4938\r\nSystem version = K12C-V2.1a\r\nDecode version = K12A-V2.1a\r\n"));
    return f;
}

QStringList omniLines(frmSetting* f)
{
    return settingstext::splitLines(f->fncSetOmni());
}

// Texts that must fit: a label's own text (wrapped where it wraps), a
// button's caption.
bool captionFits(const QWidget* w, QString* why)
{
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        const QFontMetrics fm(l->font());
        const QRect need = l->wordWrap()
                               ? fm.boundingRect(QRect(0, 0, l->contentsRect().width(), 10000), Qt::TextWordWrap, l->text())
                               : fm.boundingRect(QRect(0, 0, 10000, 10000), 0, l->text());
        if (need.width() > l->contentsRect().width() || need.height() > l->contentsRect().height()) {
            *why = QStringLiteral("label %1 \"%2\" needs %3x%4, has %5x%6")
                       .arg(l->objectName(), l->text())
                       .arg(need.width()).arg(need.height())
                       .arg(l->contentsRect().width()).arg(l->contentsRect().height());
            return false;
        }
        if (l->text().trimmed().isEmpty()) {
            *why = QStringLiteral("label %1 is empty").arg(l->objectName());
            return false;
        }
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->sizeHint().width() > b->width() || b->sizeHint().height() > b->height()) {
            *why = QStringLiteral("button %1 needs %2x%3, has %4x%5")
                       .arg(b->objectName())
                       .arg(b->sizeHint().width()).arg(b->sizeHint().height())
                       .arg(b->width()).arg(b->height());
            return false;
        }
    }
    return true;
}

// Every shown child inside its parent, no two shown siblings overlapping,
// every caption fitting; the faults found, one a line.
QStringList layoutFaults(const QWidget* root)
{
    QStringList faults;
    QList<const QWidget*> todo{root};
    while (!todo.isEmpty()) {
        const QWidget* parent = todo.takeFirst();
        QList<const QWidget*> kids;
        for (const QObject* o : parent->children()) {
            const auto* w = qobject_cast<const QWidget*>(o);
            if (w && w->isVisibleTo(root) && !w->isWindow())
                kids << w;
        }
        for (int i = 0; i < kids.size(); ++i) {
            const QWidget* w = kids[i];
            if (!parent->rect().contains(w->geometry()))
                faults << QStringLiteral("%1 outside %2").arg(w->objectName(), parent->objectName());
            for (int j = i + 1; j < kids.size(); ++j)
                if (w->geometry().intersects(kids[j]->geometry()))
                    faults << QStringLiteral("%1 overlaps %2").arg(w->objectName(), kids[j]->objectName());
            QString why;
            if (!captionFits(w, &why))
                faults << why;
            // Inside a paired number field or a spin box the parts are the control's own.
            if (!qobject_cast<const PairedNumberField*>(w))
                todo << w;
        }
    }
    return faults;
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
    EXPECT_EQ(formcolors::backColor(f->fraSettingsItem[31]), 0xFFFFC0u);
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
    EXPECT_EQ(formcolors::backColor(f->fraSettingsItem[31]), 0xFFFFC0u);
    r->chkContinue->click();
    EXPECT_EQ(formcolors::backColor(f->fraSettingsItem[31]), 0xC0C0FFu);
    for (int n = 2; n <= 9; ++n)
        EXPECT_EQ(formcolors::backColor(p->picPLC[n]), 0xC0C0FFu) << n;
    p->opt3PLC[1]->click();
    EXPECT_EQ(formcolors::backColor(f->fraSettingsItem[31]), 0xFFFFC0u);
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
    f->mstSettings->setCurrentIndex(1);
    f->mstSettings_Click();
    f->m_readingPage->chkAdvOption[1]->click();
    ASSERT_TRUE(f->fraSettingsItem[29]->isVisible());
    ASSERT_TRUE(f->fraSettingsItem[31]->isVisible());
    const QString pictures = qEnvironmentVariable("KOVA_BIN_DIR") + QStringLiteral("/../pictures");
    QDir().mkpath(pictures);
    for (const char* lang : {"###Language###1", "###Language###0"}) {
        f->ClickCommandMenu(QString::fromLatin1(lang));
        f->mstSettings->setCurrentIndex(1);
        f->mstSettings_Click();
        QTest::qWait(20);
        const QStringList faults = layoutFaults(f->fraSettingsItem[29]);
        EXPECT_TRUE(faults.isEmpty()) << lang << "\n" << faults.join(u'\n').toStdString();
        f->fraSettingsItem[29]->grab().save(pictures + QStringLiteral("/plc_page_%1.png").arg(gLangBase));
    }
    // The frame stands over the decoder page only.
    f->mstSettings->setCurrentIndex(0);
    f->mstSettings_Click();
    EXPECT_FALSE(f->fraSettingsItem[29]->isVisible());
    f->mstSettings->setCurrentIndex(1);
    f->mstSettings_Click();
    EXPECT_TRUE(f->fraSettingsItem[29]->isVisible());
    f->m_readingPage->chkAdvOption[1]->click();
    f->hide();
}

KOVA_QT_GTEST_MAIN()
