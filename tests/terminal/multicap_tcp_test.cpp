// Continuous capture over the TCP client end to end: the simulated scanner
// answers the image output mode with one image after another; the terminal
// window saves them as numbered files, answers "FIN" and ends on Cancel or
// when an image stops half way.
#include "program_start.h"
#include "sim_tcp_link.h"
#include "app/basStartup.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "qt_gtest_main.h"
#include "sim/ScannerSim.h"
#include "sim/server_client.h"
#include "terminal/frmTerm.h"
#include "xmodem_testdata.h"
#include "terminal/TerminalState.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace basStartup;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MultiCaptureTcp : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(startProgramForTest());
        term()->fncComm_Close();
    }

    void SetUp() override
    {
        port = openTcpLinkToSim(term(), sim);
        ASSERT_NE(port, 0);
        platform::SetTag(term()->ui().fraMode, "1");
        platform::SetTag(term()->ui().fraOKNG, "0");
        platform::SetTag(term()->ui().fraSize, "2");
        platform::SetTag(term()->ui().lblDir, dir.path());
        term()->ui().chkFIN->setChecked(true);
        term()->ui().txtRxData->clear();
        sim.clearReceived();
    }
    void TearDown() override
    {
        platform::SetTag(term()->ui().fraMode, "0");
        platform::SetTag(term()->ui().lblDir, QString());
        term()->ui().chkFIN->setChecked(true);
        term()->fncComm_Close();
    }

    void setCounter(const char* count, const char* min, const char* max)
    {
        term()->ui().txtMultiCount[0]->setText(count);
        term()->ui().txtMultiCount[1]->setText(min);
        term()->ui().txtMultiCount[2]->setText(max);
        term()->txtMultiCount_LostFocus(0);
    }

    // Runs the capture button; when stopWhen holds, presses Cancel.
    void captureUntil(std::function<bool()> stopWhen)
    {
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (stopWhen && stopWhen()) {
                watch.stop();
                term()->cmdCancelSend_Click();
            }
        });
        watch.start();
        term()->cmdBitmapReceive_Click();
        watch.stop();
    }

    QString file(const char* name) const { return dir.filePath(name); }
    static frmTerm* term() { return frmTerm::instance(); }

    ScannerSim sim;
    quint16 port = 0;
    QTemporaryDir dir;
};

} // namespace

TEST_F(MultiCaptureTcp, NumbersWrapFromMaxToMinAndEachImageIsAnsweredWithFin)
{
    setCounter("1", "1", "3");
    sim::MultiImageScanner scanner(sim);
    for (int i = 0; i < 4; ++i)
        scanner.images << testdata::greyBmp(40 + i, 30, i + 1);
    captureUntil([&] { return scanner.finsSeen() == 4; });

    EXPECT_EQ(readFile(file("000001.BMP")), scanner.images[3]); // written again after the wrap
    EXPECT_EQ(readFile(file("000002.BMP")), scanner.images[1]);
    EXPECT_EQ(readFile(file("000003.BMP")), scanner.images[2]);
    EXPECT_FALSE(QFile::exists(file("000004.BMP")));
    EXPECT_EQ(term()->ui().txtMultiCount[0]->text(), "2");
    EXPECT_EQ(term()->ui().lblBitmapSize[3]->text(), "43 x 30");
    EXPECT_EQ(termState().gViewerRect[3].Width, 43);
    ASSERT_TRUE(sim.waitForReceived("\rMODE=0\r", 3000));
    EXPECT_EQ(scanner.commands(),
              QStringList({"MODE=3", "GOUTSIZE=2", "FIN", "FIN", "FIN", "FIN", "\x18", "MODE=0"}));
    // Cancel while waiting for the next image: one CAN before "MODE=0".
    EXPECT_TRUE(sim.receivedOn(ScannerSim::Channel::Tcp).endsWith(QByteArray("\x18") + "\rMODE=0\r"));
    EXPECT_EQ(term()->ui().wsTCP->Tag, "0");
    EXPECT_EQ(gAbort, -1);
}

TEST_F(MultiCaptureTcp, WithoutFinTheScannersOwnPacingAndReadDataShown)
{
    setCounter("5", "1", "");
    term()->ui().chkFIN->setChecked(false);
    platform::SetTag(term()->ui().fraOKNG, "2");
    platform::SetTag(term()->ui().fraSize, "9");
    sim::MultiImageScanner scanner(sim);
    scanner.paceByFin = false;
    scanner.images << testdata::greyBmp(20, 20, 1) << testdata::greyBmp(21, 20, 2);
    scanner.rds << QByteArray() << QByteArray("QR:ABC\r");
    captureUntil([&] { return term()->ui().txtMultiCount[0]->text() == "6" && !term()->ui().txtRxData->toPlainText().isEmpty(); });

    EXPECT_EQ(readFile(file("000005.BMP")), scanner.images[0]);
    // The transfer that ended with read data keeps no image; its text is shown.
    EXPECT_FALSE(QFile::exists(file("000006.BMP")));
    EXPECT_TRUE(term()->ui().txtRxData->toPlainText().contains("QR:ABC"));
    ASSERT_TRUE(sim.waitForReceived("\rMODE=0\r", 3000));
    EXPECT_EQ(scanner.commands().value(0), "MODE=5");
    EXPECT_EQ(scanner.commands().value(1), "GOUTSIZE=0");
    EXPECT_EQ(scanner.finsSeen(), 0);
}

TEST_F(MultiCaptureTcp, AnImageThatStopsHalfWaySavesNothing)
{
    setCounter("1", "1", "");
    sim::MultiImageScanner scanner(sim);
    scanner.images << testdata::greyBmp(30, 30, 1) << testdata::greyBmp(60, 60, 2);
    scanner.stallAfterBytes = 1280 * 3;
    // The watchdog ends it 3 s after the last packet.
    captureUntil(nullptr);
    EXPECT_EQ(readFile(file("000001.BMP")), scanner.images[0]);
    EXPECT_FALSE(QFile::exists(file("000002.BMP")));
    EXPECT_EQ(term()->ui().txtMultiCount[0]->text(), "2");
    ASSERT_TRUE(sim.waitForReceived("\rMODE=0\r", 3000));
    EXPECT_FALSE(sim.receivedOn(ScannerSim::Channel::Tcp).contains('\x18'));
    EXPECT_EQ(term()->ui().wsTCP->Tag, "0");
}

KOVA_QT_GTEST_MAIN()
