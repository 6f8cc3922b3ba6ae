// The terminal's TCP client link opened to a simulator on 127.0.0.1:
// commands framed by CR alone, image packets of 1280 bytes, no macro running.
#pragma once
#include "app/basStartup.h"
#include "macro/basJWMacro.h"
#include "platform/Winsock.h"
#include "sim/ScannerSim.h"
#include "terminal/frmTerm.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

// The simulator's port, or 0 when it could not listen or the link did not open.
inline quint16 openTcpLinkToSim(frmTerm* term, ScannerSim& scanner)
{
    basStartup::gTxHeader = "\r";
    basStartup::gTxTerminator = "\r";
    basJWMacro::state().running = 0;
    basStartup::gPacketSize = 1280;
    const quint16 port = scanner.startTcp(0);
    if (port == 0)
        return 0;
    basStartup::gInterface = linkkind::TCPClient;
    term->ui().wsTCP->RemoteHost = "127.0.0.1";
    term->ui().wsTCP->RemotePort = port;
    return term->fncComm_Open() ? port : 0;
}

// After an image capture given up while the scanner went on sending the
// image and then the text textAfter: waits until that text is shown, closes
// the receive log at logPath, and checks that the view and the log hold that
// text and nothing of the image.
inline void expectOnlyTheTextAfterTheImage(frmTerm* term, const QString& logPath, const QString& textAfter)
{
    QElapsedTimer t;
    t.start();
    while (!term->ui().txtRxData->toPlainText().contains(textAfter) && t.elapsed() < 3000)
        ScannerSim::pump(10);
    ScannerSim::pump(150);
    term->fncLogClose();
    const QString shown = term->ui().txtRxData->toPlainText();
    EXPECT_TRUE(shown == textAfter + "\n") << shown.size() << " characters shown, ending "
                                             << shown.right(20).toStdString();
    QFile log(logPath);
    const QByteArray logged = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray("<no log>");
    EXPECT_TRUE(logged == textAfter.toLatin1() + "\r\n") << logged.size() << " bytes logged";
}
