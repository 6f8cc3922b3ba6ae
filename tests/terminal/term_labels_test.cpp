// The terminal's labels and names as a user and a screen reader meet them:
// one image size label at a time, whole for the largest pictures in the
// monospace fonts desktops bring, read by the size it shows, and the input
// row's boxes named in both languages. The program runs with a TCP client
// link, whose window keeps the viewer it opened with.
#include "app/StringTable.h"
#include "app/basStartup.h"
#include "startup/Startup.h"
#include "editor/frmSetting.h"
#include "layout_check.h"
#include "platform/Prompts.h"
#include "qt_gtest_main.h"
#include "terminal/BmpBytes.h"
#include "terminal/frmTerm.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <string>

using namespace basStartup;

namespace {

void pump()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

class TermLabels : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A loopback port nobody listens on: the link fails at once.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        ASSERT_TRUE(s_dir.isValid());
        const QString ini = s_dir.filePath(QStringLiteral("KOVA4937.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("LANG=en\r\nInterface=3\r\nTCPADDR=127.0.0.1\r\nTCPPORT=" + QByteArray::number(port) + "\r\n");
        f.close();
        ASSERT_TRUE(Main(ini));
        frmSetting::instance()->ui().tmrStartup->stop();
    }
    static QTemporaryDir s_dir;
    platform::ScriptedPrompts prompts;
};

QTemporaryDir TermLabels::s_dir;

QString shownSizeLabels(frmTerm* term)
{
    QStringList out;
    for (QLabel* l : term->ui().lblBitmapSize)
        if (!l->isHidden())
            out << l->objectName();
    return out.join(u',');
}

QStringList sizeLabelFaults(frmTerm* term)
{
    QStringList out;
    for (const QString& fault : layoutcheck::checkShown(term))
        if (fault.contains(QLatin1String("lblBitmapSize")) || fault.contains(QLatin1String("fraServer")))
            out << fault;
    return out;
}

TEST_F(TermLabels, OneSizeLabelAtATimeAndWholeForTheLargestPictures)
{
    frmTerm* term = frmTerm::instance();
    ASSERT_NE(term, nullptr);
    ASSERT_EQ(linkkind::toNumber(gInterface), 3);
    // At load only the label of the current viewer is shown: the four share one place.
    EXPECT_EQ(shownSizeLabels(term), QStringLiteral("lblBitmapSize0"));

    term->show();
    pump();
    struct Case {
        int width, height;
        const char* label;
    };
    const Case cases[] = {
        {1280, 960, "1280 x 960"},
        {65535, 1, "65535 x 1"},
        {1, 32767, "1 x 32767"},
    };
    for (const Case& c : cases) {
        const QString path = s_dir.filePath(QStringLiteral("%1x%2.bmp").arg(c.width).arg(c.height));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bmpbytes::makeGreyBmp(c.width, c.height, QByteArray(c.width * c.height, '\x80')));
        f.close();
        ASSERT_TRUE(term->fncBitmapLoadFile(0, path)) << c.label;
        pump();
        EXPECT_EQ(term->ui().lblBitmapSize[0]->text(), QLatin1String(c.label));
        EXPECT_EQ(shownSizeLabels(term), QStringLiteral("lblBitmapSize0"));
        const QStringList labelFaults = sizeLabelFaults(term);
        EXPECT_TRUE(labelFaults.isEmpty()) << c.label << ": " << labelFaults.join(u'\n').toStdString();
    }
    // Another viewer chosen: its label alone.
    term->optBitmap_Click(1);
    EXPECT_EQ(shownSizeLabels(term), QStringLiteral("lblBitmapSize1"));
    term->optBitmap_Click(0);
    term->hide();
    pump();
}

// The labels take the view's font: the monospace family of the desktop,
// whose metrics differ from one family to the next.
TEST_F(TermLabels, SizeLabelHoldsTheLargestSizeInTheMonospaceFontsOfDesktops)
{
    frmTerm* term = frmTerm::instance();
    ASSERT_NE(term, nullptr);
    term->show();
    pump();
    const QFont viewFont = term->ui().lblBitmapSize[0]->font();
    QStringList tried;
    for (const char* family : {"DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono", "IPAGothic"}) {
        // A run under a font configuration of its own may leave a family
        // out; the fonts_of_the_window_tests check sees that each is installed.
        if (!QFontDatabase::hasFamily(QString::fromLatin1(family)))
            continue;
        tried << QString::fromLatin1(family);
        QFont f = viewFont;
        f.setFamilies({QString::fromLatin1(family)});
        for (QLabel* l : term->ui().lblBitmapSize)
            l->setFont(f);
        term->subSizeLabelsPlace(0);
        term->ui().lblBitmapSize[0]->setText(QStringLiteral("65535 x 65535"));
        pump();
        const QStringList faults = sizeLabelFaults(term);
        EXPECT_TRUE(faults.isEmpty()) << family << ": " << faults.join(u'\n').toStdString();
    }
    std::printf("families measured: %s\n", qPrintable(tried.join(QStringLiteral(", "))));
    EXPECT_FALSE(tried.isEmpty());
    for (QLabel* l : term->ui().lblBitmapSize)
        l->setFont(viewFont);
    term->ui().lblBitmapSize[0]->clear();
    term->subSizeLabelsPlace(0);
    term->hide();
    pump();
}

// A screen reader reads the size the label shows; while no picture shows,
// the label's caption in the window's language.
TEST_F(TermLabels, SizeLabelIsReadByTheSizeItShows)
{
    frmTerm* term = frmTerm::instance();
    ASSERT_NE(term, nullptr);
    QLabel* label = term->ui().lblBitmapSize[0];
    auto readAs = [](QLabel* l) {
        return QAccessible::queryAccessibleInterface(l)->text(QAccessible::Name).toStdString();
    };
    const QString path = s_dir.filePath(QStringLiteral("640x480.bmp"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bmpbytes::makeGreyBmp(640, 480, QByteArray(640 * 480, '\x40')));
    f.close();
    const std::map<int, std::string> caption{{500, "Image size"}, {100, "画像サイズ"}};
    for (int base : {500, 100}) {
        const int other = base == 100 ? 500 : 100;
        SCOPED_TRACE(base);
        gLangBase = base;
        term->Form_Activate();
        label->clear();
        for (QLabel* l : term->ui().lblBitmapSize)
            EXPECT_EQ(readAs(l), caption.at(base)) << l->objectName().toStdString();
        ASSERT_TRUE(term->fncBitmapLoadFile(0, path));
        pump();
        EXPECT_EQ(label->text(), QStringLiteral("640 x 480"));
        EXPECT_EQ(readAs(label), "640 x 480");
        // The window's language switched while it shows a size: the size
        // stays; emptied, the label goes by the new language's caption.
        gLangBase = other;
        term->Form_Activate();
        EXPECT_EQ(readAs(label), "640 x 480");
        label->clear();
        EXPECT_EQ(readAs(label), caption.at(other));
    }
    gLangBase = 500;
    term->Form_Activate();
}

TEST_F(TermLabels, InputRowBoxesAreNamedInBothLanguages)
{
    frmTerm* term = frmTerm::instance();
    ASSERT_NE(term, nullptr);
    QList<QWidget*> boxes{term->ui().txtHead[0], term->ui().txtHead[1], term->ui().txtTerm[0],
                          term->ui().txtTerm[1], term->ui().txtTxData, term->ui().cboTxData};
    QMap<int, QStringList> names;
    for (int base : {100, 500}) {
        gLangBase = base;
        term->Form_Activate();
        QStringList n;
        for (QWidget* w : boxes) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << base << ' ' << w->objectName().toStdString();
            n << w->accessibleName();
        }
        // Each box its own name.
        EXPECT_EQ(QSet<QString>(n.begin(), n.end()).size(), n.size()) << n.join(u'|').toStdString();
        names[base] = n;
    }
    for (int i = 0; i < boxes.size(); ++i)
        EXPECT_NE(names[100].value(i), names[500].value(i)) << boxes[i]->objectName().toStdString();
    EXPECT_EQ(names[500].value(0), QStringLiteral("Header character 1"));
    EXPECT_EQ(names[500].value(3), QStringLiteral("Terminator character 2"));
    gLangBase = 500;
}

} // namespace

KOVA_QT_GTEST_MAIN()
