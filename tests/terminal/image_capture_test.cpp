// Image capture over the USB virtual COM port against the simulated scanner
// on a pty, and the viewers around it: load, save, clear, overlay rows and
// the selection's zoom offer.
#include "program_start.h"
#include "platform/TwipsPlacer.h"
#include "test_com_folder.h"
#include "running_program.h"
#include "editor/frmSetting.h"
#include "app/basStartup.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "qt_gtest_main.h"
#include "sim/ScannerSim.h"
#include "sim/image_usb_sim.h"
#include "sim/server_client.h"
#include "small_disk.h"
#include "wait_until.h"
#include "terminal/BmpBytes.h"
#include "terminal/ViewerLine.h"
#include "terminal/frmTerm.h"
#include "terminal/TerminalState.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <iostream>
#include <functional>

using namespace basStartup;

namespace {

// Builds a grey BMP with a known pixel pattern, from w * h bytes without row padding. Sender and
// checks share the returned bytes, so a test can compare a received image byte for byte.
QByteArray greyBmp(int w, int h)
{
    QByteArray p(w * h, '\0');
    // The step of 13 makes neighbouring pixels differ, and the added row number shifts each row
    // against the one before. With w = 20, pixel 19 is 247 and pixel 20 is 260 + 1 = 261, cut to
    // 5. A lost, doubled or moved piece of data thus shows up in a comparison.
    for (int i = 0; i < p.size(); ++i)
        p[i] = char((i * 13 + i / w) & 0xFF);
    return bmpbytes::makeGreyBmp(w, h, p);
}

// 0x18 is ASCII CAN. The tests search for five in a row, because the drain after a failed capture
// sends single ones.
const QByteArray kFiveCan(5, '\x18');

// Fixture that moves the running program from its starting link to a USB COM port whose other end
// is the simulator. Tests put an image sender on sim, start a capture and then compare the
// program's state with the bytes the simulator received.
class ImageCapture : public RunningProgramWithComs<::testing::Test> {
protected:
    void SetUp() override
    {
        // A fatal failure in the base's SetUp returns from that function alone, so it has to be
        // asked for here. Without the check the lines below would use a program that did not
        // start.
        RunningProgram::SetUp();
        if (HasFatalFailure())
            return;
        // The link is closed before gInterface and gComPort change, so that the close still acts
        // on the kind of link that was opened.
        term->fncComm_Close();
        ScannerSim::pump(20);
        basJWMacro::state().running = 0;
        replies().stop();
        gOverlayText.clear();
        // The simulated port 8 has to exist before fncComm_Open below looks for it.
        ASSERT_TRUE(sim.startPty(8, sharedComDir().path())) << sim.lastError().toStdString();
        gInterface = linkkind::USB;
        gComPort = 8;
        term->fncComm_Open();
        ASSERT_TRUE(term->linkUp());
        platform::SetTag(term->ui().fraMode, "0");
        platform::SetTag(term->ui().fraDIB, "0");
        term->ui().optBitmap[0]->setChecked(true); // radio buttons: checking one unchecks Image3
        term->subOptSize_Click(0);
        // Drops whatever was received so far, so that a test sees its own capture's bytes.
        sim.clearReceived();
    }

    void TearDown() override
    {
        // The program lets go of the port before the simulator takes it away. gInterface is a
        // global that outlives the fixture, so it goes back to UDP for the next test.
        term->fncComm_Close();
        sim.stopAll();
        gInterface = linkkind::UDP;
    }

    // Runs a capture the way the macro does (no button round).
    int capture() { return term->fncReceiveImage(); }

    ScannerSim sim;
};

// Presses the capture button once for each size and checks the image in each place it ends up,
// then the exact bytes sent to the scanner. One sender serves the whole loop, so its list of
// output commands grows to three.
TEST_F(ImageCapture, WholeImageOverUsbForEachSize)
{
    sim::UsbImageSender sender(sim);
    struct Case {
        // Index of the size option, counted from 0, while the command counts from 1: option 2
        // sends "o3".
        int option;
        int w, h;
        const char* cmd;
    };
    // 127 x 9 + ... sizes: one ending on a full packet, others not.
    const Case cases[] = {{0, 64, 48, "o1"}, {2, 30, 20, "o3"}, {3, 127, 127, "o4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        sender.image = greyBmp(c.w, c.h);
        term->subOptSize_Click(c.option);
        // Has to follow the size option's click, since the comparison at the end of the loop
        // allows no byte beyond the capture's own.
        sim.clearReceived();
        term->cmdBitmapReceive_Click();
        // State 2 is a complete image. The other tests here meet 0 while waiting for the announce,
        // 1 while data comes in and 6 after a failure or a cancel.
        EXPECT_EQ(term->lastTransfer().state, 2);
        EXPECT_EQ(gAbort, -1);
        // The buffer may be longer than the image, so the transfer's size says how much of it
        // counts.
        EXPECT_EQ(termState().gImageBuffer.left(term->lastTransfer().size), sender.image);
        // Slots are numbered one higher than viewers: viewer 0 keeps its bytes in slot 1.
        EXPECT_EQ(termState().gSlotImage[1], sender.image);
        EXPECT_EQ(term->ui().lblBitmapSize[0]->text(), QString("%1 x %2").arg(c.w).arg(c.h));
        EXPECT_EQ(platform::Tag(term->ui().lblBitmapSize[0]), QString::number(c.option));
        EXPECT_EQ(term->ui().imgBitmap[0]->pixmap().size(), QSize(c.w, c.h));
        EXPECT_EQ(platform::Tag(term->ui().imgBitmap[0]), "8");
        EXPECT_EQ(termState().gViewerRect[0].Width, c.w);
        EXPECT_FALSE(term->linkOf(linkkind::USB).transferring());
        EXPECT_TRUE(term->ui().cmdBitmapReceive->isEnabled());
        // The last command may still be on its way through the pty when the click returns, so the
        // test waits for it before reading what came.
        ASSERT_TRUE(sim.waitForReceived("MODE=0\r", 2000));
        const QByteArray got = sim.receivedOn(ScannerSim::Channel::Pty);
        // Each command has a CR on both sides, which gives double CRs between them. For "o1" the
        // whole exchange is "\rMODE=1\r\ri\r\ro1\r\rMODE=0\r". Equality also rules out a stray CAN
        // or a repeated command.
        EXPECT_EQ(got, QByteArray("\rMODE=1\r\ri\r\r") + c.cmd + "\r\rMODE=0\r");
    }
    EXPECT_EQ(sender.outputCommands(), QStringList({"o1", "o3", "o4"}));
}

// Sends a line that is no announce ahead of the real one and expects the capture to pass over it.
// With the third destination chosen, the picture goes to the editor's preview and its globals
// instead of a terminal viewer.
TEST_F(ImageCapture, WrongAnnounceIsSkippedAndImage3GoesToThePreview)
{
    sim::UsbImageSender sender(sim);
    sender.image = greyBmp(20, 10);
    sender.beforeAnnounce = "ABC\r";
    term->ui().optBitmap[2]->setEnabled(true);
    term->ui().optBitmap[2]->setChecked(true);
    platform::SetTag(term->ui().fraDIB, "0");
    // Empties the viewers first, so that the empty size label checked at the end proves the
    // capture did not write there.
    term->mnuClearBmp_Click();
    ASSERT_TRUE(frmSetting::isLoaded());
    frmSetting* editor = frmSetting::instance();
    // Without this, a picture left from earlier could satisfy the size check below.
    editor->ui().imgThumbnail[0]->clear();
    EXPECT_EQ(capture(), 0);
    // The editor's preview took it: its source pane shows the picture.
    EXPECT_EQ(editor->ui().imgThumbnail[0]->pixmap().size(), QSize(20, 10));
    EXPECT_EQ(gPreprocImage[0], sender.image);
    EXPECT_EQ(gPreprocRect.Width, 20);
    EXPECT_EQ(gPreprocRect.Height, 10);
    // The terminal's viewer is left as it was.
    EXPECT_TRUE(term->ui().lblBitmapSize[0]->text().isEmpty());
}

// Two ways for a capture to fail, a stall and an impossible size, that must end alike: state 6, an
// empty size label, five CAN, a drain, then "MODE=0".
TEST_F(ImageCapture, FailuresSendFiveCanDrainAndModeZero)
{
    struct Case {
        const char* name;
        int stallAfter;
        bool silent;
        int sizeByte; // -1: leave the header as it is
    };
    const Case cases[] = {
        {"scanner stalls mid-image", 5, false, -1},
        {"size byte of 127 or more", -1, false, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sender for each case, so that neither the stall nor the altered header carries
        // over to the next one.
        sim::UsbImageSender sender(sim);
        sender.image = greyBmp(64, 48);
        // Bytes 2 to 5 of a BMP hold the file size, lowest byte first, so byte 5 is the highest.
        // 0x80 there claims at least 2147483648 bytes, more than a signed 32-bit number can hold.
        if (c.sizeByte >= 0)
            sender.image[5] = char(c.sizeByte);
        sender.stallAfterPackets = c.stallAfter;
        sender.silent = c.silent;
        // A text that must be gone afterwards: a failed capture may not leave the former image's
        // size on show.
        term->ui().lblBitmapSize[0]->setText("old");
        sim.clearReceived();
        EXPECT_NE(capture(), 0);
        EXPECT_EQ(term->lastTransfer().state, 6);
        EXPECT_EQ(gAbort, -1);
        EXPECT_FALSE(term->linkOf(linkkind::USB).transferring());
        EXPECT_TRUE(term->ui().lblBitmapSize[0]->text().isEmpty());
        if (c.sizeByte >= 0) {
            EXPECT_EQ(term->lastTransfer().count, 0); // nothing stored
        }
        ASSERT_TRUE(sim.waitForReceived("MODE=0\r", 2000));
        const QByteArray got = sim.receivedOn(ScannerSim::Channel::Pty);
        const qsizetype can = got.indexOf(kFiveCan);
        ASSERT_GE(can, 0);
        // The refusal has to come after the output command, as the failure lies in the image and
        // not in the commands before it.
        EXPECT_GT(can, got.indexOf("\ro1\r"));
        // The drain wrote one CAN a round (at least three) after the five.
        EXPECT_GE(got.count('\x18'), 8);
        // "MODE=0" goes out last, after the drain, directly behind its final CAN.
        EXPECT_TRUE(got.endsWith("\x18\rMODE=0\r"));
        if (c.stallAfter >= 0) {
            // The watchdog gives up 3 s after the last receive event (the
            // stall comes a few milliseconds after the output command).
            const auto asked = sim.arrivalOf("\ro1\r");
            const auto refused = sim.arrivalOf(kFiveCan);
            ASSERT_TRUE(asked && refused);
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*refused - *asked).count();
            // The lower bound is 100 ms under the watchdog's 3 s, because the clock here starts at
            // the output command's arrival and not at the last receive event. The upper one leaves
            // room for a slow machine and still catches a watchdog that does not fire.
            EXPECT_GE(ms, 2900);
            EXPECT_LE(ms, 6000);
        }
    }
}

TEST_F(ImageCapture, ALineThatNeverGoesQuietBeforeTheAnnounceIsDrainedInFourRounds)
{
    // Until "IMG" the receive threshold is 4, so the drain after a failed
    // capture runs at most four rounds, one CAN each, however busy the line.
    sim::UsbImageSender sender(sim);
    sender.image = greyBmp(64, 48);
    // No announce comes, so the receive threshold stays at 4 for the whole capture.
    sender.silent = true;
    QTimer noise;
    noise.setInterval(20);
    // Seven bytes every 20 ms are more than the threshold of 4, so each round of the drain finds
    // the line busy.
    QObject::connect(&noise, &QTimer::timeout, [&] { sim.sendRaw(ScannerSim::Channel::Pty, "NOISE.."); });
    noise.start();
    // Cancel once the capture waits; the noise ends by itself should the drain run on.
    QTimer::singleShot(300, term, [this] { term->cmdCancelSend_Click(); });
    QTimer::singleShot(4000, &noise, [&] { noise.stop(); });
    sim.clearReceived();
    // The call does not return until the capture is over, but events are handled meanwhile. That
    // is how the noise and the cancel above get their turn.
    EXPECT_NE(capture(), 0);
    noise.stop();
    ASSERT_TRUE(sim.waitForReceived("MODE=0\r", 2000));
    const QByteArray got = sim.receivedOn(ScannerSim::Channel::Pty);
    // Cancel's five, the end's five, four drain rounds.
    EXPECT_EQ(got.count('\x18'), 14) << got.toStdString();
    EXPECT_TRUE(got.endsWith("\x18\rMODE=0\r"));
}

// Looks at both windows once in the middle of a transfer, by a timer that fires while the button's
// handler runs, and again afterwards. It covers what is locked, what must keep its look, the
// refused drop and the progress bars.
TEST_F(ImageCapture, CaptureButtonLocksTheWindowsAndDrivesTheEditorsBar)
{
    sim::UsbImageSender sender(sim);
    sender.image = greyBmp(200, 100);
    // Small pieces stretch the transfer, so that the 1 ms watcher finds a moment between the first
    // 1000 bytes and the end of the 21078.
    sender.chunk = 64;
    QTemporaryDir dir;
    const QString dropped = dir.filePath("drop.txt");
    {
        QFile f(dropped);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("DROPPEDLINE\r\n");
    }
    frmSetting* editor = frmSetting::instance();
    // Disabled here so that the check after the capture proves the capture's end enables it.
    editor->ui().cmdMacro->setEnabled(false);
    editor->ui().cmdMacro->show(); // as an acquisition button shows it
    // Another viewer holds a picture meanwhile.
    const QString shown = dir.filePath("shown.bmp");
    {
        QFile f(shown);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(greyBmp(60, 40));
    }
    ASSERT_TRUE(term->fncBitmapLoadFile(1, shown));
    // Makes viewer 0 the target again after the load into viewer 1. It is also the value that the
    // refused press must leave in place.
    platform::SetTag(term->ui().fraDIB, "0");
    term->show();
    term->resize(1280, 720);

    // Most start values are the opposite of what is expected, so a field that was not filled in
    // fails its check.
    struct Seen {
        bool sampled = false, toolMenu = true, toolbar = true, editorFile = true, barShown = false;
        int barMax = 0;
        bool viewerEnabled = false;
        QImage viewerLook;
        QString viewerAfterPress;
        QRect bar, info, window;
    } seen;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const TransferProgress* p = term->runningTransfer();
        // One sample is enough, taken once the image has been announced and at least 1000 bytes
        // have arrived.
        if (seen.sampled || !p || p->state != 1 || p->count < 1000)
            return;
        // Set before anything else, because doEvents below can let this same timer fire again
        // inside the handler.
        seen.sampled = true;
        seen.toolMenu = term->ui().mnuTool->menuAction()->isEnabled();
        seen.toolbar = term->ui().tlbCmd0->isEnabled();
        seen.editorFile = editor->ui().mnuFile->menuAction()->isEnabled();
        // isHidden reads the bar's own flag, so the answer does not depend on whether the editor's
        // window is on screen.
        seen.barShown = !editor->ui().prgImgTime->isHidden();
        seen.barMax = editor->ui().prgImgTime->maximum();
        term->subDropFiles({dropped}); // refused while the capture runs
        // The locked viewer keeps its true look and takes no press.
        QLabel* other = term->ui().imgBitmap[1];
        seen.viewerEnabled = other->isEnabled();
        seen.viewerLook = other->grab().toImage();
        // The press is handed straight to the label, at a point inside it, so its own handling has
        // to refuse it and not a window in front.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), other->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(other, &press);
        platform::doEvents();
        seen.viewerAfterPress = platform::Tag(term->ui().fraDIB);
        // The transfer's bar, in window coordinates, beside the progress area.
        QProgressBar* bar = term->ui().prgRxImage;
        QWidget* info = term->ui().picTransInfo;
        // The bar and the progress area may have different parents. Mapped to the window's
        // coordinates, the rectangles can be compared with each other and with the window.
        seen.bar = QRect(bar->mapTo(term, QPoint(0, 0)), bar->size());
        seen.info = QRect(info->mapTo(term, QPoint(0, 0)), info->size());
        seen.window = term->rect();
        term->grab().save(QCoreApplication::applicationDirPath() + "/terminal_capture_progress.png");
    });
    watcher.start(1);
    term->cmdBitmapReceive_Click();
    watcher.stop();
    // The same viewer after the unlock. Being equal to the picture taken during the capture shows
    // that the lock did not grey it out.
    const QImage lookAfter = term->ui().imgBitmap[1]->grab().toImage();
    term->hide();

    EXPECT_EQ(term->lastTransfer().state, 2);
    ASSERT_TRUE(seen.sampled);
    EXPECT_FALSE(seen.toolMenu);
    EXPECT_FALSE(seen.toolbar);
    EXPECT_FALSE(seen.editorFile);
    EXPECT_TRUE(seen.barShown);
    EXPECT_EQ(seen.barMax, 50);
    EXPECT_TRUE(seen.viewerEnabled);
    EXPECT_EQ(seen.viewerLook, lookAfter);
    EXPECT_EQ(seen.viewerAfterPress, "0");
    EXPECT_TRUE(term->ui().picPosition->isHidden());
    EXPECT_FALSE(seen.bar.isEmpty());
    EXPECT_TRUE(seen.window.contains(seen.bar)) << seen.bar.x() << "," << seen.bar.width();
    EXPECT_FALSE(seen.bar.intersects(seen.info));
    EXPECT_TRUE(editor->ui().cmdMacro->isEnabled());
    // Afterwards: unlocked, the bar full and hidden, nothing of the drop sent.
    EXPECT_TRUE(term->ui().mnuTool->menuAction()->isEnabled());
    EXPECT_TRUE(term->ui().tlbCmd0->isEnabled());
    EXPECT_TRUE(editor->ui().mnuFile->menuAction()->isEnabled());
    EXPECT_TRUE(editor->ui().prgImgTime->isHidden());
    // 50 is the maximum sampled during the transfer, so the bar ended full.
    EXPECT_EQ(editor->ui().prgImgTime->value(), 50);
    // Gives text from the refused drop time to arrive, since its absence proves nothing right
    // after the capture.
    ScannerSim::pump(100);
    EXPECT_FALSE(sim.received().contains("DROPPEDLINE"));
    // Undoes the show above, as the editor comes from instance() and is not owned by this test.
    editor->ui().cmdMacro->hide();
}

TEST_F(ImageCapture, SilentScannerIsWaitedForUntilCancel)
{
    // The watchdog starts with the first receive event: a scanner that never
    // announces the image keeps the capture waiting past the watchdog's time,
    // and Cancel ends it.
    sim::UsbImageSender sender(sim);
    sender.image = greyBmp(64, 48);
    sender.silent = true;
    bool waitingAtCancel = false;
    // 4.5 s is well past the watchdog's 3 s, so a capture still waiting then shows that the
    // watchdog was not started.
    QTimer::singleShot(4500, [&] {
        const TransferProgress* p = term->runningTransfer();
        // State 0 with gAbort at 0 is a capture still waiting. After a capture gAbort is back at
        // -1.
        waitingAtCancel = p && p->state == 0 && gAbort == 0 && term->linkOf(linkkind::USB).transferring();
        term->cmdCancelSend_Click();
    });
    sim.clearReceived();
    EXPECT_NE(capture(), 0);
    EXPECT_TRUE(waitingAtCancel);
    EXPECT_EQ(term->lastTransfer().state, 6);
    EXPECT_FALSE(term->linkOf(linkkind::USB).transferring());
    ASSERT_TRUE(sim.waitForReceived("MODE=0\r", 2000));
    const QByteArray got = sim.receivedOn(ScannerSim::Channel::Pty);
    EXPECT_GT(got.indexOf(kFiveCan), got.indexOf("\ro1\r"));
    EXPECT_TRUE(got.endsWith("\x18\rMODE=0\r"));
}

// Cancel stops an image with much left to come, but lets one that is nearly complete run to its
// end and be kept. The result is 1 in the first case and 0 in the second.
TEST_F(ImageCapture, CancelDependsOnWhatIsLeft)
{
    struct Case {
        const char* name;
        bool nearEnd;
        int result;
    };
    const Case cases[] = {{"more than 2560 bytes left", false, 1}, {"2560 or fewer left", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::UsbImageSender sender(sim);
        sender.image = greyBmp(200, 100); // 21078 bytes
        // In pieces of 64 bytes the last 2560 take 40 pieces, which gives the watcher time to
        // press Cancel within them.
        sender.chunk = 64;
        bool cancelled = false;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            const TransferProgress* p = term->runningTransfer();
            // The size is 0 until the header has been read, and what is left cannot be worked out
            // before that.
            if (cancelled || !p || p->size == 0)
                return;
            const int left = p->size - p->count;
            // Of 21078 bytes, a count of 1001 leaves 20077 and Cancel stops the image. From a
            // count of 18518 on, 2560 or fewer are left and it does not.
            if ((c.nearEnd && left <= 2560) || (!c.nearEnd && p->count > 1000 && left > 2560)) {
                cancelled = true;
                term->cmdCancelSend_Click();
            }
        });
        watcher.start(1);
        sim.clearReceived();
        const int result = capture();
        watcher.stop();
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(result, c.result);
        ASSERT_TRUE(sim.waitForReceived("MODE=0\r", 2000));
        const QByteArray got = sim.receivedOn(ScannerSim::Channel::Pty);
        if (c.result == 0) {
            // Not one CAN may go out in this case, since it could break off the image that is
            // about to be kept.
            EXPECT_FALSE(got.contains('\x18'));
            EXPECT_EQ(termState().gSlotImage[1], sender.image);
        } else {
            EXPECT_TRUE(got.contains(kFiveCan));
            EXPECT_TRUE(sender.stoppedByCancel());
        }
        EXPECT_FALSE(term->linkOf(linkkind::USB).transferring());
    }
}

TEST_F(ImageCapture, CancelAfterTheImageCameSendsNothing)
{
    // The capture's display stays a moment after the transfer's end: Cancel
    // then finds the image whole and leaves the scanner alone.
    sim::UsbImageSender sender(sim);
    sender.image = greyBmp(64, 48);
    bool pressed = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Waits for the moment when the scanner already has "MODE=0" but the window still offers
        // Cancel.
        if (pressed || !term->cancelShown() || !sim.receivedOn(ScannerSim::Channel::Pty).contains("MODE=0\r"))
            return;
        pressed = true;
        term->cmdCancelSend_Click();
    });
    watcher.start(1);
    sim.clearReceived();
    // The button is pressed here instead of calling capture(), because the display that lingers
    // belongs to the button's round.
    term->cmdBitmapReceive_Click();
    watcher.stop();
    EXPECT_TRUE(pressed);
    ScannerSim::pump(50);
    EXPECT_FALSE(sim.receivedOn(ScannerSim::Channel::Pty).contains('\x18'));
    EXPECT_EQ(termState().gSlotImage[1], sender.image);
}

// The simulator still holds its end of the port, so the empty receive buffer shows that the
// program wrote nothing.
TEST_F(ImageCapture, LinkDownCapturesNothing)
{
    term->fncComm_Close();
    EXPECT_NE(capture(), 0);
    EXPECT_TRUE(sim.receivedOn(ScannerSim::Channel::Pty).isEmpty());
}

// ---------------------------------------------------------------- continuous capture over USB

class UsbMultiCapture : public ImageCapture {
protected:
    void SetUp() override
    {
        ImageCapture::SetUp();
        if (HasFatalFailure())
            return;
        // These settings follow the base's SetUp because it sets the mode's tag to "0". The size
        // tag "2" is what later appears in the command "GOUTSIZE=2".
        platform::SetTag(term->ui().fraMode, "1");
        platform::SetTag(term->ui().fraOKNG, "0");
        platform::SetTag(term->ui().fraSize, "2");
        term->ui().chkFIN->setChecked(true);
        folder(dir.path());
    }
    void TearDown() override
    {
        platform::SetTag(term->ui().fraMode, "0");
        // The temporary folder goes away with the fixture, so the label must not keep pointing at
        // it.
        platform::SetTag(term->ui().lblDir, QString());
        term->ui().chkFIN->setChecked(true);
        ImageCapture::TearDown();
    }
    // The tag of lblDir holds the folder that numbered images are saved to. file() reads from the
    // same place.
    void folder(const QString& path) { platform::SetTag(term->ui().lblDir, path); }
    // Fills in the next number and its limits as a user would. The values are taken over when the
    // field loses focus, so the handler is called once all three are set.
    void setCounter(const char* count, const char* min, const char* max)
    {
        term->ui().txtMultiCount[0]->setText(count);
        term->ui().txtMultiCount[1]->setText(min);
        term->ui().txtMultiCount[2]->setText(max);
        term->txtMultiCount_LostFocus(0);
    }
    // The image state of the capture that runs (-1 when none does).
    int runningState() const
    {
        const TransferProgress* p = term->runningTransfer();
        return p ? p->state : -1;
    }
    // The capture button; Cancel when stopWhen holds, and again should the
    // capture still run 2 s later. Returns the presses made.
    int captureUntil(std::function<bool()> stopWhen)
    {
        int presses = 0;
        QElapsedTimer sincePress;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // The timer for the last press is not started before the first one, so the test for no
            // presses has to come first. An empty stopWhen means that Cancel is not pressed.
            if (stopWhen && stopWhen() && (presses == 0 || sincePress.elapsed() > 2000)) {
                ++presses;
                sincePress.start();
                term->cmdCancelSend_Click();
            }
        });
        watch.start();
        term->cmdBitmapReceive_Click();
        watch.stop();
        return presses;
    }
    QByteArray file(const QString& name) const
    {
        QFile f(QDir(platform::Tag(term->ui().lblDir)).filePath(name));
        // A missing file gives a text that equals no image, so a comparison fails plainly and
        // differs from an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList commandsAfter(const sim::MultiImageScanner& scanner)
    {
        // This may be met by the first of two "MODE=0" commands. The short pump after it lets the
        // second arrive before the list is read.
        EXPECT_TRUE(sim.waitForReceived("\rMODE=0\r", 3000));
        ScannerSim::pump(50);
        return scanner.commands();
    }

    QTemporaryDir dir;
};

// Takes three images in a row and compares the files, the scanner's command list and the next
// number. A FIN goes out for each kept image if the box is checked. A failed image gets five CAN,
// no file and no number.
TEST_F(UsbMultiCapture, NumberedFilesAnsweredWithFinOnlyWhenAskedAndAFailedImageRefused)
{
    const QByteArray a = greyBmp(40, 30), b = greyBmp(31, 20), c = greyBmp(50, 10);
    const QString fiveCan = QString::fromLatin1(kFiveCan);
    struct Case {
        const char* name;
        bool fin;
        // Number of bytes after which the last image stops, or -1 for no stall.
        qint64 stallAfter; // of the last image
        QStringList files;
        QStringList commands;
        // The number the next image would get: 4 after three kept images, 3 when the third one
        // failed.
        const char* count;
    };
    const Case cases[] = {
        // Cancel while the next image is awaited: "MODE=0", and again at the end.
        {"FIN on", true, -1, {"000001.BMP", "000002.BMP", "000003.BMP"},
         {"MODE=3", "GOUTSIZE=2", "FIN", "FIN", "FIN", "MODE=0", "MODE=0"}, "4"},
        {"FIN off", false, -1, {"000001.BMP", "000002.BMP", "000003.BMP"},
         {"MODE=3", "GOUTSIZE=2", "MODE=0", "MODE=0"}, "4"},
        // The last image stops half way: the watchdog ends it, five CAN, no file.
        {"a stalled image", true, 4 + 128 * 3, {"000001.BMP", "000002.BMP"},
         {"MODE=3", "GOUTSIZE=2", "FIN", "FIN", fiveCan, "MODE=0"}, "3"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A folder for each case, since the numbers start at 1 again and files from the case
        // before would spoil the listing.
        QTemporaryDir folderOfCase;
        folder(folderOfCase.path());
        setCounter("1", "1", "");
        term->ui().chkFIN->setChecked(k.fin);
        sim.clearReceived();
        sim::MultiImageScanner scanner(sim);
        scanner.channel = ScannerSim::Channel::Pty;
        // With FIN off the scanner must not wait for an answer, or the second image would never
        // come.
        scanner.paceByFin = k.fin;
        scanner.images << a << b << c;
        scanner.stallAfterBytes = k.stallAfter;
        // The stalled image ends the capture by itself.
        EXPECT_EQ(captureUntil([&] { return term->ui().txtMultiCount[0]->text() == "4" && runningState() == 0; }),
                  k.stallAfter >= 0 ? 0 : 1);
        EXPECT_EQ(QDir(folderOfCase.path()).entryList(QDir::Files, QDir::Name), k.files);
        EXPECT_EQ(file("000001.BMP"), a);
        EXPECT_EQ(file("000002.BMP"), b);
        if (k.files.size() == 3) {
            EXPECT_EQ(file("000003.BMP"), c);
        }
        EXPECT_EQ(commandsAfter(scanner), k.commands);
        EXPECT_EQ(term->ui().txtMultiCount[0]->text(), k.count);
        EXPECT_FALSE(term->linkOf(linkkind::USB).transferring());
        EXPECT_EQ(gAbort, -1);
    }
}

// Starts at the last six-digit number. The first image still gets its file, and the second goes to
// the temporary folder and is answered with FIN as well.
TEST_F(UsbMultiCapture, NumbersPastTheLastGoToTemporaryFilesThatStay)
{
    QTemporaryDir tmp;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // Points temporary files at an empty folder of this test, so that the one the capture makes
    // can be found and counted. The old value is put back right after the capture.
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    setCounter("999999", "1", "");
    sim::MultiImageScanner scanner(sim);
    scanner.channel = ScannerSim::Channel::Pty;
    scanner.images << greyBmp(20, 20) << greyBmp(21, 20);
    EXPECT_EQ(captureUntil([&] { return scanner.finsSeen() == 2 && runningState() == 0; }), 1);
    qputenv("TMPDIR", oldTmp);
    EXPECT_EQ(file("999999.BMP"), scanner.images[0]);
    // Over USB the temporary file is kept (over TCP it goes once shown).
    const QStringList temps = QDir(tmp.path()).entryList(QDir::Files);
    ASSERT_EQ(temps.size(), 1);
    QFile t(QDir(tmp.path()).filePath(temps[0]));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), scanner.images[1]);
    // Two images were taken, 999999 + 2. The counter moves on for the temporary file too.
    EXPECT_EQ(term->ui().txtMultiCount[0]->text(), "1000001");
}

// The second image meets both a full disk and a file of the user's under its number. Neither may
// cost the user that file, and the scanner must not be told that the image was kept.
TEST_F(UsbMultiCapture, AFullDiskKeepsTheUsersFileAndRefusesTheImage)
{
    SmallDisk disk;
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    platform::ScriptedPrompts prompts;
    folder(disk.path());
    // The user's own 000002.BMP, and room for one image.
    ASSERT_TRUE(disk.put("000002.BMP", "THE USER'S OWN"));
    // 80 x 60 gives 1078 + 4800 = 5878 bytes. Rows of 81 are padded to 84, so the other has 1078 +
    // 5040 = 6118. Each needs two blocks of 4096, and the 8192 bytes left free hold just one
    // image.
    const QByteArray a = greyBmp(80, 60), b = greyBmp(81, 60); // two blocks each
    ASSERT_TRUE(disk.fill(8192));
    setCounter("1", "1", "");
    sim::MultiImageScanner scanner(sim);
    scanner.channel = ScannerSim::Channel::Pty;
    scanner.images << a << b;
    // It ends by itself at the image it could not keep (a FIN for it would be a fault).
    EXPECT_EQ(captureUntil([&] { return scanner.finsSeen() >= 2; }), 0);
    EXPECT_EQ(disk.read("000001.BMP"), a);
    EXPECT_EQ(disk.read("000002.BMP"), QByteArray("THE USER'S OWN"));
    // No third name may appear, so a partly written file has to be removed again.
    EXPECT_EQ(disk.files(), QStringList({"000001.BMP", "000002.BMP"}));
    EXPECT_EQ(prompts.lastText(), "fncSaveDIB - No space left on device");
    // Not answered as kept: five CAN instead of "FIN", and the number is not used up.
    EXPECT_EQ(commandsAfter(scanner),
              QStringList({"MODE=3", "GOUTSIZE=2", "FIN", QString::fromLatin1(kFiveCan), "MODE=0"}));
    // One image was kept, so the counter stands at 2, the number that the refused image would have
    // had.
    EXPECT_EQ(term->ui().txtMultiCount[0]->text(), "2");
    EXPECT_TRUE(term->ui().lblBitmapSize[3]->text().isEmpty());
}

// Adds nothing to the fixture. It gives the tests of loading, saving and overlays their own name.
class ImageViewers : public ImageCapture {};

// Loads an image into viewer 1 and saves it again, then goes through the refusals. After each
// failure the former picture or the file on disk must be as it was before.
TEST_F(ImageViewers, LoadSaveRoundTripAndRefusals)
{
    platform::ScriptedPrompts prompts;
    QTemporaryDir dir;
    const QByteArray bmp = greyBmp(33, 17);
    const QString src = dir.filePath("in.bmp");
    {
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bmp);
    }
    ASSERT_TRUE(term->fncBitmapLoadFile(1, src));
    EXPECT_EQ(term->ui().lblBitmapSize[1]->text(), "33 x 17");
    EXPECT_EQ(termState().gSlotImage[2], bmp);
    EXPECT_EQ(termState().gViewerRect[1].Height, 17);

    const QString out = dir.filePath("out.bmp");
    // The file dialog's answer is queued first, because fncBitmapSave asks for the name while it
    // runs.
    prompts.files.push_back(out);
    term->fncBitmapSave(1);
    QFile o(out);
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    EXPECT_EQ(o.readAll(), bmp);
    o.close();

    // A file shorter than its header claims is refused and changes nothing.
    const QString cut = dir.filePath("cut.bmp");
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The full file has 1078 + 40 x 40 = 2678 bytes. Cut at 1500, its header is whole but most
        // of the pixels are missing.
        f.write(greyBmp(40, 40).left(1500));
    }
    EXPECT_FALSE(term->fncBitmapLoadFile(1, cut));
    EXPECT_TRUE(prompts.lastText().startsWith("Cannot load the image"));
    EXPECT_EQ(term->ui().lblBitmapSize[1]->text(), "33 x 17");
    EXPECT_EQ(termState().gSlotImage[2], bmp);

    // Saving where it cannot be written keeps the old file and says why.
    EXPECT_FALSE(term->fncSaveDIB(dir.filePath("no/such/folder.bmp"), 1));
    EXPECT_TRUE(prompts.lastText().startsWith("fncSaveDIB - "));
    const QString ro = dir.filePath("ro");
    QDir().mkdir(ro);
    const QString kept = ro + "/kept.bmp";
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Without write permission on the folder no new file can be made in it, even though the old
    // one can be read.
    QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner);
    // For root the folder stays writable whatever its permissions say, so the check is left out
    // there.
    if (!QFileInfo(ro).isWritable()) {
        EXPECT_FALSE(term->fncSaveDIB(kept, 1));
        QFile k(kept);
        ASSERT_TRUE(k.open(QIODevice::ReadOnly));
        EXPECT_EQ(k.readAll(), QByteArray("old"));
    }
    // The temporary folder cannot be removed at the end while this one refuses changes to its
    // contents.
    QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // "Save Image" over the user's file on a full disk: the file stays whole,
    // the message names the system's reason.
    {
        SmallDisk disk;
        if (disk.available()) {
            ASSERT_TRUE(disk.put("saved.bmp", greyBmp(20, 20)));
            ASSERT_TRUE(disk.fill(0));
            prompts.files.push_back(disk.filePath("saved.bmp"));
            // The name already exists, so a second question follows the file dialog and needs its
            // own answer.
            prompts.answers.push_back(platform::vbYes); // " is overwrite?"
            term->fncBitmapSave(1);
            EXPECT_EQ(prompts.lastText(), "fncSaveDIB - No space left on device");
            EXPECT_EQ(disk.read("saved.bmp"), greyBmp(20, 20));
            EXPECT_EQ(disk.files(), QStringList({"saved.bmp"}));
        } else {
            // GTEST_SKIP would leave the whole test at this point, and the checks below do not
            // need the small disk.
            std::cerr << "[ SKIPPED  ] the full disk: " << disk.why().toStdString() << "\n";
        }
    }

    // After "&Clear Image" the bytes are still held but saving is refused.
    term->mnuClearBmp_Click();
    EXPECT_EQ(termState().gSlotImage[2], bmp);
    const size_t before = prompts.shown.size();
    term->fncBitmapSave(1);
    // Exactly one more prompt, the refusal itself. It is fatal because the text read next would
    // otherwise belong to some other message.
    ASSERT_EQ(prompts.shown.size(), before + 1);
    EXPECT_EQ(prompts.lastText(), "Cannot save because of no image");
}

// Follows coordinates between image pixels and the viewer's twips, in both directions. Overlay
// rows go from pixels to twips, and a mouse selection goes from twips to pixels.
TEST_F(ImageViewers, OverlayRowsAndSelection)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("in.bmp");
    {
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(greyBmp(640, 480));
    }
    // At 15 twips a screen pixel the viewer is 4800 x 3600. The 640 x 480 image has the same shape
    // and fills it at half size, so one image pixel is 7.5 twips.
    term->ui().picImage->setGeometry(0, 0, 320, 240); // 4800 x 3600 twips
    term->ui().picImage->setContentsMargins(0, 0, 0, 0);
    ASSERT_TRUE(term->fncBitmapLoadFile(0, src));
    term->setStretch(0, true);
    term->subBitmapPlace(0);
    // With the picture at the corner, the expected values below need no offset.
    term->ui().imgBitmap[0]->move(0, 0);
    EXPECT_EQ(platform::twipsWidth(term->ui().imgBitmap[0]), 4800);
    EXPECT_EQ(platform::twipsHeight(term->ui().imgBitmap[0]), 3600);

    // Rows end with a CR. The second row has three numbers instead of four, and no line may come
    // from it.
    term->ui().txtBitmap[0]->setPlainText("(0010,0020,0300,0400)\r(1,2,3)\r");
    term->txtBitmap_GotFocus(0);
    // The rows are read when the text box loses focus, so the two handlers are called in the order
    // a user's edit would cause.
    term->txtBitmap_LostFocus(0);
    ASSERT_EQ(term->ui().linEndPoints.size(), 2);
    // The first row's line is at index 1, not 0.
    auto* l = static_cast<ViewerLine*>(term->ui().linEndPoints[1]);
    EXPECT_EQ(l->X1, 75);   // 10 x 4800 / 640
    EXPECT_EQ(l->Y1, 150);  // 20 x 3600 / 480
    // 300 x 4800 / 640 = 2250, and in the same way 400 x 3600 / 480 = 3000 for Y2.
    EXPECT_EQ(l->X2, 2250);
    EXPECT_EQ(l->Y2, 3000);
    EXPECT_FALSE(l->isHidden());
    term->fncArea_Redraw(-1);
    EXPECT_TRUE(l->isHidden());

    // Selections: 10 x 50 pixels offers no zoom, 11 x 11 does (7.5 twips a pixel).
    struct Sel {
        int wPx, hPx;
        bool zoom;
    };
    const Sel sels[] = {{10, 50, false}, {11, 11, true}};
    for (const Sel& s : sels) {
        int popups = 0;
        // Counts the offers in place of the real popup. The counter belongs to this pass of the
        // loop, which is why the hook is taken out again after it.
        term->setZoomPopup([&] { ++popups; });
        // 75 / 7.5 = 10 and 150 / 7.5 = 20, the pixel where the selection starts.
        term->imgBitmap_MouseDown(0, Qt::LeftButton, {}, 75, 150);
        // For 10 x 50 the mouse goes to 150, 525. For 11 x 11 it goes to 157.5, 232.5.
        term->imgBitmap_MouseMove(0, Qt::LeftButton, {}, 75 + s.wPx * 7.5, 150 + s.hPx * 7.5);
        EXPECT_EQ(termState().gSelLeft, 10);
        EXPECT_EQ(termState().gSelTop, 20);
        EXPECT_EQ(termState().gSelWidth, s.wPx);
        EXPECT_EQ(termState().gSelHeight, s.hPx);
        term->imgBitmap_MouseUp(0, Qt::LeftButton, {}, 75 + s.wPx * 7.5, 150 + s.hPx * 7.5);
        EXPECT_EQ(popups, s.zoom ? 1 : 0) << s.wPx << "x" << s.hPx;
        EXPECT_TRUE(term->ui().picPosition->isHidden());
    }
    term->setZoomPopup(nullptr);

    // Bank 2 never shows overlay lines; double click swaps fitted and one-to-one.
    EXPECT_EQ(term->fncArea_Redraw(2), 2);
    term->imgBitmap_DblClick(0);
    EXPECT_FALSE(term->isStretch(0));
    // One-to-one, each of the 640 image pixels takes a screen pixel of 15 twips, so the width is
    // 9600, wider than the viewer.
    EXPECT_EQ(platform::twipsWidth(term->ui().imgBitmap[0]), 640 * 15);
    term->imgBitmap_DblClick(0);
    EXPECT_TRUE(term->isStretch(0));
}

} // namespace

KOVA_QT_GTEST_MAIN()
