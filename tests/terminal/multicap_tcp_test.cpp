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
#include "platform/Prompts.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"
#include "qt_gtest_main.h"
#include "sim/ScannerSim.h"
#include "sim/server_client.h"
#include "small_disk.h"
#include "terminal/frmTerm.h"
#include "xmodem_testdata.h"
#include "terminal/TerminalState.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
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

    // Runs the capture button; when stopWhen holds, presses Cancel, and again
    // should the capture still run 2 s later (the press was lost). Returns the
    // presses made.
    int captureUntil(std::function<bool()> stopWhen)
    {
        int presses = 0;
        QElapsedTimer sincePress;
        QTimer watch;
        watch.setInterval(0); // looks at every pass of the message loop
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (stopWhen && stopWhen() && (presses == 0 || sincePress.elapsed() > 2000)) {
                ++presses;
                sincePress.start();
                term()->cmdCancelSend_Click();
            }
        });
        watch.start();
        term()->cmdBitmapReceive_Click();
        watch.stop();
        return presses;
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
    EXPECT_EQ(captureUntil([&] { return scanner.finsSeen() == 4; }), 1);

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
    EXPECT_FALSE(term()->linkOf(linkkind::TCPClient).transferring());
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
    // Cancel while the second image is being saved (a press then must not be
    // lost); should that image not be kept, once the next is awaited.
    const auto count = [] { return term()->ui().txtMultiCount[0]->text(); };
    const auto textShown = [] { return !term()->ui().txtRxData->toPlainText().isEmpty(); };
    EXPECT_EQ(captureUntil([&] {
                  const TransferProgress* p = term()->runningTransfer();
                  const int state = p ? p->state : -1;
                  return textShown() && ((count() == "7" && (state == 2 || state == 0)) || (count() == "6" && state == 0));
              }),
              1);

    EXPECT_EQ(readFile(file("000005.BMP")), scanner.images[0]);
    // The transfer that ended with read data keeps its image too, as a single
    // capture does, and its text is shown.
    EXPECT_EQ(readFile(file("000006.BMP")), scanner.images[1]);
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
    scanner.stallAfterBytes = 1280 * 3 + 700; // part of a packet left behind
    // The watchdog ends it 3 s after the last packet.
    captureUntil(nullptr);
    EXPECT_EQ(readFile(file("000001.BMP")), scanner.images[0]);
    EXPECT_FALSE(QFile::exists(file("000002.BMP")));
    EXPECT_EQ(term()->ui().txtMultiCount[0]->text(), "2");
    ASSERT_TRUE(sim.waitForReceived("\rMODE=0\r", 3000));
    EXPECT_FALSE(sim.receivedOn(ScannerSim::Channel::Tcp).contains('\x18'));
    EXPECT_FALSE(term()->linkOf(linkkind::TCPClient).transferring());
    // The rest of the image given up is not text.
    EXPECT_TRUE(term()->ui().txtRxData->toPlainText().isEmpty());
}

TEST_F(MultiCaptureTcp, CancelInsideAnImageDropsTheRestTheScannerSendsAndShowsTheTextAfterIt)
{
    struct Case {
        const char* name;
        int packetSize;
        QByteArray rd;
        qint64 cut;       // bytes of the last image sent before Cancel
        bool whileKept;   // Cancel while the image before it is kept, not once the cut bytes came
    };
    const Case cases[] = {
        {"inside the header", 1280, {}, 400, false},
        {"before the header's read-data byte, read data follow", 1280, "QR:ABC\r", 5, false},
        {"inside the small header", 128, {}, 2, false},
        {"1280-byte packets", 1280, {}, 1280 + 1280 * 3 + 700, false},
        {"read data follow", 1280, "QR:ABC\r", 1280 + 1280 * 2, false},
        {"128-byte packets", 128, {}, 4 + 128 * 20 + 50, false},
        {"the next image's header begun while one is kept", 1280, {}, 800, true},
    };
    QTemporaryDir logDir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setCounter("1", "1", "");
        term()->ui().txtRxData->clear();
        term()->ui().chkFIN->setChecked(!c.whileKept);
        const QString log = logDir.filePath(QString("%1-%2.txt").arg(c.packetSize).arg(c.cut));
        ASSERT_TRUE(term()->fncLogOpen(log));
        gPacketSize = c.packetSize;
        sim::MultiImageScanner scanner(sim);
        scanner.packetSize = c.packetSize;
        if (c.whileKept) {
            // Both images at once: the second one's start is in while the first is kept.
            scanner.paceByFin = false;
            scanner.images << testdata::greyBmp(60, 40, 2);
            scanner.rds << QByteArray();
        }
        scanner.images << testdata::greyBmp(100, 100, 1);
        scanner.rds << c.rd;
        scanner.stallAfterBytes = c.cut;
        scanner.finishAfterStop = true;
        scanner.afterStop = "OK:123\r";
        // The scanner sends the rest of its last image after "MODE=0", then its text.
        qint64 arrived = 0;
        const QMetaObject::Connection counting = QObject::connect(
            term()->ui().wsTCP, &platform::Winsock::DataArrival, [&arrived](int bytes) { arrived += bytes; });
        const auto count = [] { return term()->ui().txtMultiCount[0]->text(); };
        EXPECT_EQ(captureUntil([&] {
                      if (!c.whileKept)
                          return arrived >= c.cut;
                      const TransferProgress* p = term()->runningTransfer();
                      return p && count() == "2" && (p->state == 2 || p->state == 0);
                  }),
                  1);
        QObject::disconnect(counting);
        ASSERT_TRUE(sim.waitForReceived("\rMODE=0\r", 3000));
        // Nothing of the image given up is shown or logged; the text after it is.
        expectOnlyTheTextAfterTheImage(term(), log, "OK:123");
        if (c.whileKept) {
            EXPECT_EQ(readFile(file("000001.BMP")), scanner.images[0]);
        }
        EXPECT_FALSE(QFile::exists(file(c.whileKept ? "000002.BMP" : "000001.BMP")));
        EXPECT_EQ(count(), c.whileKept ? "2" : "1");
        // One CAN when the capture stopped before an image had begun, as the
        // header block still arriving is.
        const bool beforeAnImage = c.whileKept || c.cut < (c.packetSize == 128 ? 4 : 1280);
        EXPECT_EQ(scanner.commands(), beforeAnImage ? QStringList({"MODE=3", "GOUTSIZE=2", "\x18", "MODE=0"})
                                                    : QStringList({"MODE=3", "GOUTSIZE=2", "MODE=0"}));
        sim.clearReceived();
    }
    gPacketSize = 1280;
}

TEST_F(MultiCaptureTcp, CounterBoxesTakeHexKeysAndACountPastTheLastNumberOverwritesNothing)
{
    // Typed or pasted: what the hexadecimal key filter passes, six characters at most.
    QLineEdit* minBox = term()->ui().txtMultiCount[1];
    struct Typed {
        const char* keys;
        const char* shown;
    };
    for (const Typed t : {Typed{"abc-7", "ABC7"}, Typed{"-5", "5"}, Typed{"1234567", "123456"}}) {
        minBox->clear();
        QTest::keyClicks(minBox, t.keys);
        EXPECT_EQ(minBox->text().toStdString(), t.shown) << t.keys;
    }
    minBox->clear();
    minBox->insert("abc-7"); // as a paste
    EXPECT_TRUE(minBox->text().isEmpty());

    // Past 999999 images go to temporary files (deleted once shown over TCP);
    // the Count keeps its seven digits, and leaving Max after typing in it
    // must not bring the counter back onto a file the user has.
    QTemporaryDir tmp;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    {
        QFile users(file("100000.BMP"));
        ASSERT_TRUE(users.open(QIODevice::WriteOnly));
        users.write("THE USER'S OWN");
    }
    setCounter("999999", "1", "");
    sim::MultiImageScanner scanner(sim);
    scanner.images << testdata::greyBmp(20, 20, 1) << testdata::greyBmp(21, 20, 2) << testdata::greyBmp(22, 20, 3);
    EXPECT_EQ(captureUntil([&] { return scanner.finsSeen() == 3; }), 1);
    EXPECT_EQ(readFile(file("999999.BMP")), scanner.images[0]);
    EXPECT_EQ(term()->ui().txtMultiCount[0]->text(), "1000002");
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files).isEmpty());
    term()->txtMultiCount_LostFocus(2);
    EXPECT_EQ(term()->ui().txtMultiCount[0]->text(), "1000002");
    sim.clearReceived();
    scanner.images = {testdata::greyBmp(23, 20, 4)};
    EXPECT_EQ(captureUntil([&] { return scanner.finsSeen() == 4; }), 1);
    qputenv("TMPDIR", oldTmp);
    EXPECT_EQ(readFile(file("100000.BMP")), QByteArray("THE USER'S OWN"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList({"100000.BMP", "999999.BMP"}));
    EXPECT_EQ(term()->ui().txtMultiCount[0]->text(), "1000003");
}

TEST_F(MultiCaptureTcp, AFullDiskKeepsTheUsersFileAndEndsWithoutFin)
{
    SmallDisk disk;
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    platform::ScriptedPrompts prompts;
    platform::SetTag(term()->ui().lblDir, disk.path());
    ASSERT_TRUE(disk.put("000002.BMP", "THE USER'S OWN"));
    ASSERT_TRUE(disk.fill(8192)); // room for the first image (two blocks) only
    setCounter("1", "1", "");
    sim::MultiImageScanner scanner(sim);
    scanner.images << testdata::greyBmp(80, 60, 1) << testdata::greyBmp(81, 60, 2) << testdata::greyBmp(82, 60, 3);
    // It ends by itself at the image it could not keep (a FIN for it would be a fault).
    EXPECT_EQ(captureUntil([&] { return scanner.finsSeen() >= 2; }), 0);
    EXPECT_EQ(disk.read("000001.BMP"), scanner.images[0]);
    EXPECT_EQ(disk.read("000002.BMP"), QByteArray("THE USER'S OWN"));
    EXPECT_EQ(disk.files(), QStringList({"000001.BMP", "000002.BMP"}));
    EXPECT_EQ(prompts.lastText(), "fncSaveDIB - No space left on device");
    // No "FIN" for the image not kept, the number not used up.
    ASSERT_TRUE(sim.waitForReceived("\rMODE=0\r", 3000));
    EXPECT_EQ(scanner.commands(), QStringList({"MODE=3", "GOUTSIZE=2", "FIN", "MODE=0"}));
    EXPECT_EQ(term()->ui().txtMultiCount[0]->text(), "2");
    EXPECT_TRUE(term()->ui().lblBitmapSize[3]->text().isEmpty());
}

KOVA_QT_GTEST_MAIN()
