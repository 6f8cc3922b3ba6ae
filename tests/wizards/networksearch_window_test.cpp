// The network search window on this machine, where nothing may be broadcast:
// a caller address that no local adapter holds sends nothing; a slot typed by
// hand is probed over loopback TCP and works as a terminal; keys, closing,
// the splitter and the layout. The search over a real subnet runs in network
// namespaces (networksearch_netns_test).
#include "app/basStartup.h"
#include "editor/FormColors.h"
#include "layout_check.h"
#include "netsearch_testing.h"
#include "platform/IpAddressControl.h"
#include "platform/Prompts.h"
#include "qt_gtest_main.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace netsearchtest;

namespace {

// An address that no adapter holds: loopback is no adapter of the search
// (checked: the test is skipped if one does).
const QString kNoSubnet = "127.0.0.99";

class NetSearchWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (networksearch::findSubnet(kNoSubnet, networksearch::localAdapterAddresses()).isValid())
            GTEST_SKIP() << "an adapter of this machine holds " << kNoSubnet.toStdString();
        basStartup::gTxHeader = "[";
        basStartup::gTxTerminator = "]";
        w = std::make_unique<frmAutoIP>(nullptr, &caller);
        w->szNetID = kNoSubnet;
        w->show();
        ASSERT_TRUE(waitSearchDone(*w, 10000));
    }

    // Puts an address and port into a slot by hand and probes it (a click on its icon).
    void probe(int i, const QString& address, int port)
    {
        w->picRemoteIP[i]->setAddressText(address);
        w->txtRemotePort[i]->setText(QString::number(port));
        w->picWS_Click(i);
    }

    platform::ScriptedPrompts prompts;
    FakeCaller caller;
    std::unique_ptr<frmAutoIP> w;
};

} // namespace

TEST_F(NetSearchWindow, NoAdapterHoldsTheAddressNothingIsSent)
{
    // Loading the window set the framing of the slot terminal to CR.
    EXPECT_EQ(basStartup::gTxHeader, "\r");
    EXPECT_EQ(basStartup::gTxTerminator, "\r");
    EXPECT_TRUE(w->sentDatagrams().isEmpty());
    EXPECT_FALSE(w->searchedSubnet().isValid());
    EXPECT_TRUE(w->txtRxData->toPlainText().contains("nothing was sent")) << w->txtRxData->toPlainText().toStdString();
    EXPECT_TRUE(w->results().rows().isEmpty());
    for (int i = 1; i <= networksearch::kSearchSlotCount; ++i) {
        EXPECT_EQ(w->slotStatus(i), "NG");
        EXPECT_EQ(w->slotAddress(i), "0.0.0.0");
        EXPECT_EQ(w->slotPort(i), "");
    }
    EXPECT_TRUE(caller.written.isEmpty());
    EXPECT_EQ(w->selectedSlot(), 1);
    EXPECT_TRUE(w->optWS[1]->isChecked());
    EXPECT_TRUE(w->cmdPing->isEnabled());
    EXPECT_TRUE(w->cmdPingCancel->isHidden());
    EXPECT_EQ(w->windowTitle(), basStartup::gProductName + " for PRAX-4937/4938 - Search IP address");
}

TEST_F(NetSearchWindow, ClosingIsRefusedWhileASearchRuns)
{
    bool searchingAtClose = false;
    QTimer::singleShot(0, w.get(), [this] { w->cmdPing_Click(); });
    QTimer::singleShot(0, w.get(), [this, &searchingAtClose] {
        searchingAtClose = w->searching();
        w->cmdClose_Click();
    });
    ASSERT_TRUE(waitFor([&] { return !w->searching() && searchingAtClose; }, 10000));
    EXPECT_TRUE(w->isVisible());
    // Once the search has ended, OK closes it.
    w->cmdClose_Click();
    EXPECT_TRUE(waitFor([&] { return !w->isVisible(); }, 2000));
}

TEST_F(NetSearchWindow, SlotProbedOverLoopbackIsATerminal)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    probe(2, "127.0.0.1", server.serverPort());
    ASSERT_EQ(w->slotStatus(2), "OK");
    ASSERT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(1000));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(w->slotConnected(2));
    EXPECT_FALSE(w->picRemoteIP[2]->isEnabled());
    EXPECT_TRUE(w->txtRemotePort[2]->isReadOnly());
    // Connected but not selected: yellow.
    EXPECT_EQ(formcolors::backColor(w->optWS[2]), 0x00FFFFu);
    EXPECT_EQ(formcolors::backColor(w->optWS[1]), 0xC0C0FFu);

    // Selecting the slot writes it back to the caller and shows its ends.
    w->optWS[2]->click();
    EXPECT_EQ(w->selectedSlot(), 2);
    ASSERT_FALSE(caller.written.isEmpty());
    EXPECT_EQ(caller.written.last(), qMakePair(QString("127.0.0.1"), QString::number(server.serverPort())));
    EXPECT_EQ(formcolors::backColor(w->optWS[2]), 0xFFFFC0u);
    EXPECT_EQ(w->picIPInfo[0]->addressText(), "127.0.0.1");
    EXPECT_EQ(w->lblPortInfo[0]->text(), QString::number(server.serverPort()));
    EXPECT_EQ(w->picIPInfo[1]->addressText(), "127.0.0.1");
    EXPECT_EQ(w->lblPortInfo[1]->text(), QString::number(peer->peerPort()));

    // A command typed on the input line goes to every connected slot, framed with CR.
    QTest::keyClicks(w->txtTxData, "?ver");
    QTest::keyClick(w->txtTxData, Qt::Key_Return);
    EXPECT_EQ(w->txtTxData->text(), "");
    ASSERT_TRUE(waitFor([&] { return peer->bytesAvailable() >= 6; }, 2000));
    EXPECT_EQ(peer->readAll(), QByteArray("\r?ver\r"));

    // What the slot receives is logged with backspaces and line ends prepared.
    peer->write("AB\bC\r\nX\r");
    peer->flush();
    ASSERT_TRUE(waitFor([&] { return w->slotLog(2).endsWith("X\r\n"); }, 2000));
    EXPECT_EQ(w->slotLog(2), "?ver\r\nAC\r\nX\r\n");
    EXPECT_EQ(w->txtRxData->toPlainText(), "?ver\nAC\nX\n");
    // Every slot's log got the command.
    EXPECT_EQ(w->slotLog(40), "?ver\r\n");

    // Slot 1 shows its own log; slot 2's comes back when selected again.
    w->optWS[1]->click();
    EXPECT_EQ(w->txtRxData->toPlainText(), QString(w->slotLog(1)).replace("\r\n", "\n"));
    w->optWS[2]->click();
    EXPECT_EQ(w->txtRxData->toPlainText(), "?ver\nAC\nX\n");

    // A picture of the window with a connected slot.
    for (int base : {500, 100}) {
        basStartup::gLangBase = base;
        const QString name = QString("frmAutoIP_connected_") + (base == 100 ? "ja" : "en");
        layoutcheck::savePicture(w.get(), name);
        EXPECT_EQ(layoutcheck::problems(w.get(), {"picImage"}).join("; ").toStdString(), "");
    }
    basStartup::gLangBase = 500;

    // The peer closes: the slot closes.
    peer->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return w->slotStatus(2) == "NG"; }, 2000));
    EXPECT_FALSE(w->slotConnected(2));
    EXPECT_TRUE(w->picRemoteIP[2]->isEnabled());
    EXPECT_FALSE(w->txtRemotePort[2]->isReadOnly());
    EXPECT_EQ(formcolors::backColor(w->optWS[2]), 0xC0C0FFu);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(NetSearchWindow, RefusedProbeShowsTheErrorAndStaysClosed)
{
    int port = 0;
    {
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
        port = gone.serverPort();
    }
    probe(3, "127.0.0.1", port);
    EXPECT_EQ(w->slotStatus(3), "NG");
    ASSERT_EQ(prompts.count("msgbox"), 1);
    EXPECT_TRUE(prompts.lastText().endsWith(",10061")) << prompts.lastText().toStdString();
    EXPECT_EQ(prompts.shown.back().style, int(platform::vbExclamation));

    // A port box that names no port is not probed.
    probe(4, "127.0.0.1", 0);
    EXPECT_EQ(w->slotStatus(4), "NG");
    EXPECT_EQ(prompts.count("msgbox"), 1);
}

TEST_F(NetSearchWindow, KeysTypedAnywhereGoToTheInputLine)
{
    // Typing on a button or in the receive view lands in the input line.
    QTest::keyClicks(w->cmdClose, "ab");
    EXPECT_EQ(w->txtTxData->text(), "ab");
    QTest::keyClicks(w->txtRxData, "c");
    EXPECT_EQ(w->txtTxData->text(), "abc");
    // Enter with no connected slot sends nothing but logs the line.
    QTest::keyClick(w->txtRxData, Qt::Key_Return);
    EXPECT_EQ(w->txtTxData->text(), "");
    EXPECT_TRUE(w->txtRxData->toPlainText().endsWith("abc\n"));
    // Esc outside a text box closes the window.
    QTest::keyClick(w->cmdPing, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !w->isVisible(); }, 2000));
}

TEST_F(NetSearchWindow, SplitterAndScrollBar)
{
    w->resize(700, 360);
    waitFor([] { return false; }, 50);
    const int panelRight = w->picImage->width();
    const int startLeft = w->picSplitbar->x();
    auto drag = [&](int dx) {
        const QPointF at(2, 10);
        const QPointF global = w->picSplitbar->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->picSplitbar, &press);
        EXPECT_EQ(formcolors::backColor(w->picSplitbar), 0x000000u);
        QMouseEvent move(QEvent::MouseMove, at + QPointF(dx, 0), global + QPointF(dx, 0), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(w->picSplitbar, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, at + QPointF(dx, 0), global + QPointF(dx, 0), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->picSplitbar, &release);
        EXPECT_EQ(formcolors::backColor(w->picSplitbar), formcolors::kButtonFace);
    };
    drag(-200);
    EXPECT_EQ(w->picSplitbar->x(), startLeft - 200);
    EXPECT_EQ(w->picAsciiText->x(), w->picSplitbar->x() + w->picSplitbar->width());
    drag(-5000);
    EXPECT_EQ(w->picSplitbar->x(), 0);
    drag(5000);
    EXPECT_EQ(w->picSplitbar->x(), panelRight - w->picSplitbar->width());

    // The scroll bar moves the slot panel up; its range is what does not show.
    ASSERT_GT(w->hslImage->maximum(), 0);
    EXPECT_EQ(w->hslImage->maximum(), w->picImage->height() - w->picTerm->height());
    EXPECT_EQ(w->hslImage->singleStep(), w->hslImage->maximum() / 16 + 1);
    w->hslImage->setValue(w->hslImage->maximum());
    EXPECT_EQ(w->picImage->y(), -w->hslImage->maximum());
    // The command bar keeps its height along the bottom.
    EXPECT_EQ(w->picCmd->geometry().bottom(), w->height() - 1);
    EXPECT_EQ(w->picCmd->width(), w->width());
}

KOVA_QT_GTEST_MAIN()
