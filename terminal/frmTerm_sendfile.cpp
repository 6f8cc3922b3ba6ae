// Sending text files, binary files and texts held in memory over the active
// link, with the transfer display, Cancel and the pause rule of each link kind.
// The cutting into packets and blocks lives in link/SendPacking.
#include "terminal/frmTerm.h"

#include "app/basStartup.h"
#include "link/CommandFrame.h"
#include "link/SendPacking.h"
#include "macro/basJWMacro.h"
#include "platform/Prompts.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>

using namespace basStartup;

namespace {

// The longest a serial pause waits for the port's output to drain; a port
// held back by its handshake lines must not keep the sender for ever.
constexpr uint32_t kDrainLimitMs = 10000;

// The order of the entries matters: filter index 3 is the S-file entry here and the Bin-file entry
// below, and subSendAskFile picks its titles by that number.
const QString kTextFilter = QStringLiteral("wild (*.*)|*.*|") + QStringLiteral("Hex-file  (*.hex;*.run)|*.hex;*.run|")
                            + QStringLiteral("S-file (*.s)|*.s");
const QString kBinaryFilter = QStringLiteral("wild (*.*)|*.*|") + QStringLiteral("Exe-file  (*.exe;*.dll)|*.exe;*.dll|")
                              + QStringLiteral("Bin-file (*.bin)|*.bin");

// "desc|pattern;pattern|desc|pattern" as the file dialog takes it, with the
// entry at filterIndex (1 = first) put first so that it is the one selected.
QString dialogFilter(const QString& pairs, int filterIndex)
{
    // With kTextFilter and index 3 the six parts become three entries, and the result is "S-file
    // (*.s);;wild (*.*);;Hex-file (*.hex *.run)".
    const QStringList parts = pairs.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        // Qt separates the patterns inside the brackets with spaces, not semicolons.
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        // The description's own bracket is cut off, as the patterns are appended in a new one and
        // would otherwise appear twice.
        const qsizetype open = desc.indexOf(u'(');
        if (open >= 0)
            desc = desc.left(open).trimmed();
        entries << desc + QStringLiteral(" (") + patterns + u')';
    }
    // An index outside the list, such as 0, leaves the entries in their given order.
    if (filterIndex >= 1 && filterIndex <= entries.size())
        entries.move(filterIndex - 1, 0);
    return entries.join(QStringLiteral(";;"));
}

// A box that does not exist counts as empty.
bool framingBoxesEmpty(const frmTerm* w)
{
    for (const QLineEdit* b : {w->ui().txtHead[0], w->ui().txtHead[1], w->ui().txtTerm[0], w->ui().txtTerm[1]})
        if (b && !b->text().isEmpty())
            return false;
    return true;
}

// Why a file that could not be opened did not go out.
basJWMacro::FileSendEnd unopenedEnd(const QString& path)
{
    return QFileInfo::exists(path) ? basJWMacro::FileSendEnd::Unreadable : basJWMacro::FileSendEnd::NotFound;
}

// How a send loop ended: whole, cut by the link (a link that ends on an error
// also stops the send through gAbort), or stopped by Cancel.
basJWMacro::FileSendEnd sendEnd(bool complete, bool linkDown)
{
    // Completeness is tested first, so a link that goes down after the last packet was accepted
    // still counts as Sent.
    if (complete)
        return basJWMacro::FileSendEnd::Sent;
    return linkDown ? basJWMacro::FileSendEnd::LinkDown : basJWMacro::FileSendEnd::Cancelled;
}

// Commas go in from the right, so the positions still to come stay valid: 1234567 becomes 1234,567
// at i = 4 and 1,234,567 at i = 1. The test i > 0 keeps 123456 from getting a leading comma.
// Expects a value that is not negative.
QString thousands(qint64 v)
{
    QString digits = QString::number(v);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}

} // namespace

// ---------------------------------------------------------------- link

bool frmTerm::subSendLinkOpen() const
{
    return activeLink().isOpen();
}

// A null result means the active link is no serial port; the pause and the handshaking code choose
// their path by it.
platform::SerialComm* frmTerm::subSendSerialPort() const
{
    return activeLink().serialPort();
}

// Guards the start of each send here. m_eSendRunning is cleared as the last step of
// subSendBusyEnd, so a new send is refused until the display is restored.
bool frmTerm::transferRunning() const
{
    return m_eSendRunning != SendRunning::None || m_bCaptureRunning || channelTransferRunning();
}

// After a send: one that stopped because the link went says so, and why.
void frmTerm::subSendCutNotice(bool cut)
{
    // A cancelled send passes cut as false and gets no notice. The link is tested again because a
    // file that stops being readable also sets cut while the link may still be open.
    if (cut && gInterface != linkkind::TCPServer && !subSendLinkOpen())
        subLinkLostNotice(343);
}

// An empty packet writes nothing: true while the link is open.
bool frmTerm::subSendPacket(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return subSendLinkOpen();
    return activeLink().send(bytes);
}

// The pause after packet packetNo. Sockets: one pass of the message loop and
// 10 ms. Serial ports: until the output buffer is down to pendingBytes (or
// Cancel, or the port closed, or the drain limit).
void frmTerm::subSendPause(int packetNo, int pendingBytes)
{
    const bool delay = chkDelay && chkDelay->isChecked();
    if (!sendpacking::pauseAfter(packetNo, gInterface, delay))
        return;
    platform::SerialComm* port = subSendSerialPort();
    if (!port) {
        // Events must run here: a click on Cancel is delivered in this call and sets gAbort, which
        // the send loop tests before its next packet.
        platform::doEvents();
        platform::sleepMs(10);
        return;
    }
    const uint32_t t0 = platform::timeGetTime();
    // The callers pass the size of the packet just written, so the wait ends while up to that much
    // is still queued. With 80 pending bytes, a buffer holding 200 waits until 80 or fewer remain.
    while (port && port->PortOpen() && gAbort == 0 && port->OutBufferCount() > pendingBytes
           && platform::elapsedSince(t0) < kDrainLimitMs) {
        platform::doEvents();
        platform::sleepMs(1);
    }
}

// ---------------------------------------------------------------- display

void frmTerm::subSendWire()
{
    connect(cmdCancelSend, &QPushButton::clicked, this, [this] { subCancelRunningSend(); });
}

// Only raises the flag. The send loops test gAbort between packets, so a packet already handed to
// the link is not recalled. With no send running the flag stays as it is.
void frmTerm::subCancelRunningSend()
{
    if (m_eSendRunning != SendRunning::None)
        gAbort = -1;
}

// Must be paired with one subSendBusyEnd given the same fileSend value. A file send makes the
// input read-only and shows Cancel; a text block disables the input instead and shows Cancel
// itself.
void frmTerm::subSendBusyStart(bool fileSend)
{
    // Qt stacks override cursors, so each call here needs exactly one restoreOverrideCursor, which
    // subSendBusyEnd makes.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (picBitmap)
        picBitmap->hide();
    for (QToolBar* t : findChildren<QToolBar*>())
        if (t->objectName().startsWith(QLatin1String("tlbCmd")))
            t->setEnabled(false);
    if (fileSend) {
        cmdCancelSend->show();
        cmdCancelSend->setEnabled(true);
        // The old state is taken before the box is locked, so an input that was already read-only
        // stays so after the send.
        m_bSendInputWasLocked = txtTxData->isReadOnly();
        txtTxData->setReadOnly(true);
    } else {
        txtTxData->setEnabled(false);
    }
    if (cboTxData)
        cboTxData->setEnabled(false);
    subLockViewers(true);
    for (QLineEdit* b : {txtHead[0], txtHead[1], txtTerm[0], txtTerm[1]})
        if (b)
            b->setEnabled(false);
}

void frmTerm::subSendBusyEnd(bool fileSend)
{
    // Leaves gAbort non-zero between sends. A caller must therefore work out whether its send was
    // complete before it calls this, or every send would look aborted.
    gAbort = -1;
    QApplication::restoreOverrideCursor();
    prgRxImage->hide();
    lblStatus->hide();
    lblProgress->clear();
    lblProgress->hide();
    if (picTransInfo)
        picTransInfo->hide();
    cmdCancelSend->hide();
    cmdCancelSend->setEnabled(false);
    if (picBitmap)
        picBitmap->show();
    for (QToolBar* t : findChildren<QToolBar*>())
        if (t->objectName().startsWith(QLatin1String("tlbCmd")))
            t->setEnabled(true);
    subLockViewers(false);
    for (QLineEdit* b : {txtHead[0], txtHead[1], txtTerm[0], txtTerm[1]})
        if (b)
            b->setEnabled(true);
    repaint();
    if (fileSend)
        txtTxData->setReadOnly(m_bSendInputWasLocked);
    else
        txtTxData->setEnabled(true);
    if (cboTxData)
        cboTxData->setEnabled(true);
    // Focus that sits in a receive view or its viewport at the end goes back to the input, but
    // only while this window is active, so no other window loses it.
    QWidget* focus = QApplication::focusWidget();
    const bool inView = focus && (focus == txtRxData || focus == rtfRxData
                                  || (txtRxData && focus == txtRxData->viewport())
                                  || (rtfRxData && focus == rtfRxData->viewport()));
    if (inView && isActiveWindow() && txtTxData->isVisible())
        txtTxData->setFocus();
    // Comes last, because transferRunning refuses new sends until this is cleared.
    m_eSendRunning = SendRunning::None;
}

void frmTerm::subSendFileDisplay(const QString& path, qint64 size)
{
    // The bar takes an int, so larger sizes are capped. The lower bound of 1 matters as well: Qt
    // shows a busy indicator when minimum and maximum are both 0.
    prgRxImage->setMaximum(int(std::clamp<qint64>(size, 1, INT32_MAX)));
    prgRxImage->setValue(0);
    prgRxImage->show();
    lblSize[1]->setText(QStringLiteral(" Bytes / ") + thousands(size) + QStringLiteral(" Bytes"));
    m_vStartTx = QDateTime::currentDateTime();
    lblTime[0]->setText(m_vStartTx.toString(QStringLiteral("HH:mm:ss")));
    if (lblTime.size() > 2 && lblTime[2])
        lblTime[2]->show();
    lblProgress->clear();
    lblProgress->show();
    if (picTransInfo)
        picTransInfo->show();
    (void)path;
    // Lets the display appear before the send loop occupies the thread.
    platform::doEvents();
}

// Returns an empty string both when the dialog is cancelled and when the choice is not an existing
// file; a folder fails the isFile test too.
QString frmTerm::subSendAskFile(bool binary, int intFilterIndex)
{
    QString title;
    if (binary)
        title = intFilterIndex == 3 ? QStringLiteral("Send Binary File") : QStringLiteral("Send Execute File");
    else
        title = intFilterIndex == 3 ? QStringLiteral("Send Imager Config") : QStringLiteral("Send Text File");
    const QString path = platform::prompts().openFile(this, title, QString(),
                                                      dialogFilter(binary ? kBinaryFilter : kTextFilter, intFilterIndex));
    // The file must exist.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    return path;
}

// ---------------------------------------------------------------- file sends

// Chooses the file (asking when no name is given) and shows the send on the
// status line. An empty result means the user cancelled.
QString frmTerm::subSendFileStart(const QString& szFilename, bool binary, int intFilterIndex, QString* chosen)
{
    // Another send or a capture runs: this one is refused before it touches
    // anything the running one reads (gAbort, the display).
    if (transferRunning()) {
        m_eLastSendEnd = basJWMacro::FileSendEnd::Busy;
        return QString();
    }
    // Assumed from here on, so that leaving the file dialog needs no assignment of its own. The
    // caller's finish step overwrites it with the real outcome.
    m_eLastSendEnd = basJWMacro::FileSendEnd::Cancelled;
    // A link that is down says so before a file is asked for.
    if (subLinkClosedNotice()) {
        m_eLastSendEnd = basJWMacro::FileSendEnd::LinkDown;
        return QString();
    }
    gAbort = 0;
    QString path = szFilename;
    if (path.isEmpty()) {
        path = subSendAskFile(binary, intFilterIndex);
        if (path.isEmpty()) {
            gAbort = -1;
            return QString();
        }
    }
    // Handed out before the file is opened, so the caller knows the path even when the send then
    // fails.
    if (chosen)
        *chosen = path;
    // Set before subSendBusyStart shows Cancel, because subCancelRunningSend ignores a click while
    // this is None.
    m_eSendRunning = binary ? SendRunning::Binary : SendRunning::TextFile;

    const QFileInfo info(path);
    const QString place = info.exists() ? sendpacking::shortPlaceOf(info.absoluteFilePath())
                                        : programFolder() + u'/';
    // Once this has run, the caller has to end through subSendBusyEnd on every path; both file
    // sends do so in their finish lambda.
    subSendBusyStart(true);
    lblStatus->setToolTip(path);
    lblStatus->setText(sendpacking::sendFileCaption(path, place, info.fileName()));
    lblStatus->show();
    lblSize[0]->clear();
    lblSize[1]->clear();
    lblTime[0]->clear();
    lblTime[1]->clear();
    return path;
}

// Returns -1 when the whole file went out and 0 otherwise; m_eLastSendEnd holds the reason.
int frmTerm::fncSendTextFile(const QString& szFilename, int intFilterIndex, QString* chosen)
{
    const QString path = subSendFileStart(szFilename, false, intFilterIndex, chosen);
    if (path.isEmpty())
        return 0;

    // Kept in a variable because finish needs the same answer after the send to know whether the
    // framing was replaced.
    const bool boxesEmpty = framingBoxesEmpty(this);
    if (boxesEmpty) {
        gTxHeader.clear();
        gTxTerminator = QStringLiteral("\r");
    }
    // However the send ends: framing back, display back.
    auto finish = [&](int result, basJWMacro::FileSendEnd end) {
        // The framing is not put back from saved values but set anew: the header becomes a
        // carriage return, or empty when chkErrStop is checked.
        if (boxesEmpty) {
            gTxHeader = (chkErrStop && chkErrStop->isChecked()) ? QString() : QStringLiteral("\r");
            gTxTerminator = QStringLiteral("\r");
        }
        subSendBusyEnd(true);
        m_eLastSendEnd = end;
        return result;
    };

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return finish(0, unopenedEnd(path));
    const qint64 size = file.size();
    if (size == 0) {
        file.close();
        subSendNotice(path + QStringLiteral("は存在しないか、0バイトです"));
        return finish(0, basJWMacro::FileSendEnd::Empty);
    }
    // The text file is held in memory whole, since the packer works on its split lines;
    // fncSendBinary reads block by block.
    const QByteArray bytes = file.readAll();
    file.close();
    subSendFileDisplay(path, size);

    // The serial ports use RTS handshaking while a macro's strip is shown.
    platform::SerialComm* serial = subSendSerialPort();
    // Saved for every serial link and restored after the loop, whether or not a macro's strip made
    // the change below.
    const int savedHandshaking = serial ? serial->Handshaking : 0;
    if (serial && macroStripShown())
        serial->setHandshaking(platform::SerialComm::comRTS);

    // Built only after the framing globals were adjusted above, as it takes the header and
    // terminator from them.
    sendpacking::FilePacker packer(sendpacking::splitFileLines(bytes), gTxHeader, gTxTerminator,
                                   chkPacked && chkPacked->isChecked(), gInterface, size);
    qint64 sent = 0;
    int packetNo = 0;
    bool cut = false;
    while (!packer.atEnd() && gAbort == 0) {
        const sendpacking::Packet p = packer.next(sent);
        if (!subSendPacket(p.bytes)) {
            cut = true;
            break;
        }
        // Progress counts lineChars, not the length of the packet's bytes, and the same count goes
        // back into packer.next.
        sent += p.lineChars;
        ++packetNo;
        subShowSendBytes2(int32_t(std::min<qint64>(sent, INT32_MAX)), int32_t(std::min<qint64>(size, INT32_MAX)));
        subSendPause(packetNo, p.lineChars);
    }
    if (serial)
        serial->setHandshaking(savedHandshaking);
    // gAbort has to be read before finish, which sets it to -1.
    const bool complete = !cut && gAbort == 0;
    // The link is tested again because one that ends on an error can stop the loop through gAbort
    // without a refused packet; that is LinkDown, not Cancelled.
    const int result = finish(complete ? -1 : 0, sendEnd(complete, cut || !subSendLinkOpen()));
    // Comes after finish, so the wait cursor and the locked controls are gone when the notice
    // appears.
    subSendCutNotice(cut);
    return result;
}

// Sends the file's bytes in blocks without header or terminator. The result is the same as for
// fncSendTextFile: -1 for a whole send, otherwise 0 with the reason in m_eLastSendEnd.
int frmTerm::fncSendBinary(const QString& szFilename, int intFilterIndex, QString* chosen)
{
    const QString path = subSendFileStart(szFilename, true, intFilterIndex, chosen);
    if (path.isEmpty())
        return 0;

    QFile file(path);
    auto finish = [&](int result, basJWMacro::FileSendEnd end) {
        if (file.isOpen())
            file.close();
        subSendBusyEnd(true);
        m_eLastSendEnd = end;
        return result;
    };
    if (!file.open(QIODevice::ReadOnly))
        return finish(0, unopenedEnd(path));
    // The size is fixed here. Bytes added to the file later are not sent, and a file that shrinks
    // ends in the empty read below.
    const qint64 size = file.size();
    if (size == 0) {
        file.close();
        subSendNotice(path + QStringLiteral("は存在しないか、0バイトです"));
        return finish(0, basJWMacro::FileSendEnd::Empty);
    }
    subSendFileDisplay(path, size);

    platform::SerialComm* serial = subSendSerialPort();
    const int savedHandshaking = serial ? serial->Handshaking : 0;
    if (serial && macroStripShown())
        serial->setHandshaking(platform::SerialComm::comRTS);

    const int blockSize = sendpacking::binaryBlockSize(gInterface);
    qint64 sent = 0;
    int packetNo = 0;
    bool cut = false;
    bool unreadable = false;
    while (sent < size && gAbort == 0) {
        // The last block is cut to what remains: with a block size of 1000, a file of 2500 bytes
        // is read as 1000, 1000 and 500.
        const QByteArray block = file.read(std::min<qint64>(blockSize, size - sent));
        if (block.isEmpty()) {
            // cut is set too, so the send cannot count as complete.
            cut = unreadable = true;
            break;
        }
        if (!subSendPacket(block)) {
            cut = true; // the link went
            break;
        }
        sent += block.size();
        ++packetNo;
        subShowSendBytes2(int32_t(std::min<qint64>(sent, INT32_MAX)), int32_t(std::min<qint64>(size, INT32_MAX)));
        subSendPause(packetNo, int(block.size()));
    }
    if (serial)
        serial->setHandshaking(savedHandshaking);
    const bool complete = !cut && gAbort == 0 && sent == size;
    // unreadable is tested first, because sendEnd would take the cut that comes with it for a lost
    // link.
    const int result = finish(complete ? -1 : 0, unreadable ? basJWMacro::FileSendEnd::Unreadable
                                                            : sendEnd(complete, cut || !subSendLinkOpen()));
    subSendCutNotice(cut);
    return result;
}

// ---------------------------------------------------------------- text block

std::optional<bool> frmTerm::fncSendTextData(const QString& szTextData, ProgressMeter* Progress)
{
    // No value means there was nothing to send. False covers a refused, cancelled or cut send, and
    // true a whole one. m_eLastSendEnd is not written here.
    if (szTextData.isEmpty())
        return std::nullopt;
    if (transferRunning())
        return false; // refused: another send or a capture runs
    if (subLinkClosedNotice())
        return false;
    m_eSendRunning = SendRunning::TextBlock;
    m_vStartTx = QDateTime::currentDateTime();
    gAbort = 0;

    // Uses the framing as it stands; unlike fncSendTextFile, empty boxes bring no replacement
    // here.
    sendpacking::TextPacker packer(szTextData, gTxHeader, gTxTerminator, chkPacked && chkPacked->isChecked());
    const qint64 total = packer.total();

    subSendBusyStart(false);
    lblSize[0]->clear();
    lblSize[1]->clear();
    lblTime[0]->clear();
    lblTime[1]->clear();
    lblStatus->setToolTip(QString());
    prgRxImage->setMaximum(int(std::clamp<qint64>(total, 1, INT32_MAX)));
    prgRxImage->setValue(0);
    prgRxImage->show();
    int progressShown = 0;
    constexpr int kProgressMax = 10;
    if (Progress)
        Progress->start(kProgressMax);
    lblSize[1]->setText(QStringLiteral(" Bytes / ") + thousands(total) + QStringLiteral(" Bytes"));
    lblTime[0]->setText(m_vStartTx.toString(QStringLiteral("HH:mm:ss")));
    if (lblTime.size() > 2 && lblTime[2])
        lblTime[2]->show();
    if (picTransInfo)
        picTransInfo->show();
    platform::doEvents();
    // subSendBusyStart(false) does not show Cancel, so it is done here. The button stays disabled
    // while a macro is running.
    cmdCancelSend->show();
    cmdCancelSend->setEnabled(basJWMacro::state().running == 0);

    qint64 sent = 0;
    int packetNo = 0;
    bool cut = false;
    while (gAbort == 0 && !packer.atEnd()) {
        const sendpacking::Packet p = packer.next();
        if (!subSendPacket(p.bytes)) {
            cut = true;
            break;
        }
        sent += p.lineChars;
        ++packetNo;
        const int32_t s32 = int32_t(std::min<qint64>(sent, INT32_MAX));
        subShowSendBytes2(s32, int32_t(std::min<qint64>(total, INT32_MAX)));
        prgRxImage->setValue(std::min(s32, prgRxImage->maximum()));
        if (Progress) {
            // The caller's meter has ten steps and is moved only when the step changes, not for
            // each packet.
            const int v = sendpacking::progressValue(sent, total, kProgressMax);
            if (v != progressShown) {
                progressShown = v;
                Progress->step(v);
            }
        }
        subSendPause(packetNo, p.lineChars);
    }
    // Worked out before subSendBusyEnd, which sets gAbort to -1.
    const bool complete = !cut && gAbort == 0;
    subSendBusyEnd(false);
    // Also reached after a cancelled or cut send, so a meter that was started is finished in each
    // case.
    if (Progress)
        Progress->finish();
    subSendCutNotice(cut);
    return complete;
}
