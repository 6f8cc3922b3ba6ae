// XModem image capture over RS-232C: the window starts an XModemSession
// (terminal/XModemSession.cpp) and takes the image it hands back.
#include "terminal/frmTerm.h"
#include "terminal/private/TxFraming.h"

#include "app/basStartup.h"
#include "platform/SerialComm.h"
#include "terminal/TerminalState.h"
#include "terminal/XModemSession.h"

#include <QTimer>

using namespace basStartup;

// Runs one image reception to its end within the call, returning 0 only for a complete image and 1
// when the port is closed or the transfer ends incomplete.
int frmTerm::fncReceiveImageRS232(int viewer, int sizeOption)
{
    if (!comRS232C->PortOpen())
        return 1;
    tmrTimeout->stop();
    XModemSession::Setup setup;
    setup.port = comRS232C;
    setup.link = &linkOf(linkkind::RS232C);
    setup.userSettings = gComSettings;
    setup.framing = txFraming();
    setup.abort = &gAbort;
    setup.viewer = viewer;
    setup.sizeOption = sizeOption;
    XModemSession session(setup, *this);
    // The session is a local object, so this call and subCaptureEnded() must bracket run() before
    // it goes out of scope.
    subCaptureStarted(session);
    const CaptureOutcome outcome = session.run();
    subCaptureEnded();
    // An incomplete transfer leaves the previous gImageBuffer untouched.
    if (outcome.complete)
        termState().gImageBuffer = outcome.image;
    return outcome.complete ? 0 : 1;
}
