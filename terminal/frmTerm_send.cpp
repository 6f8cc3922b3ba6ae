// Command framing and the send path: framed commands, raw text, single control
// bytes, the framing boxes with their presets, and the wait for a quiet link.
#include "terminal/frmTerm.h"

#include "app/basStartup.h"
#include "link/CommandFrame.h"
#include "platform/Controls.h"
#include "platform/SerialComm.h"
#include "platform/Timing.h"
#include "platform/Winsock.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

using namespace basStartup;

namespace {

// Writes bytes on the active link. txCharTable: single bytes, which the
// kinds that do not take them send nowhere.
void sendOnLink(frmTerm* w, const QByteArray& bytes, bool txCharTable)
{
    activelink::ActiveLink& link = w->activeLink();
    if (!txCharTable || link.takesSingleBytes())
        link.send(bytes);
}

} // namespace

// A missing optTerminal[0] counts as echo on; only that button, present and checked, turns the
// echo off.
bool frmTerm::echoOn() const
{
    return !(optTerminal[0] && optTerminal[0]->isChecked());
}

// Frames the command with gTxHeader and gTxTerminator as they stand at the call. It neither tests
// the link nor echoes; fncTxCmd adds both.
void frmTerm::fncTxCmd2(const QString& szCmd)
{
    sendOnLink(this, cmdframe::frameBytes(gTxHeader, szCmd, gTxTerminator), false);
}

void frmTerm::fncTxCmd(const QString& szCmd)
{
    // A command for a link that is down is not shown as sent.
    if (subLinkClosedNotice())
        return;
    if (echoOn()) {
        // The views get the command and a carriage return, not the header and terminator that go
        // out on the link.
        ShowBothViews(szCmd + QLatin1Char('\r'));
    }
    fncTxCmd2(szCmd);
}

void frmTerm::fncTx(const QString& szCmd)
{
    // Text for a link that is down is not shown as sent.
    if (subLinkClosedNotice())
        return;
    if (echoOn()) {
        ShowBothViews(szCmd);
    }
    subTxRaw(szCmd);
}

// Adds no header or terminator and echoes nothing. It tests the link itself, so a caller that does
// not come through fncTx is covered too.
void frmTerm::subTxRaw(const QString& szData)
{
    if (subLinkClosedNotice())
        return;
    sendOnLink(this, cmdframe::textBytes(szData), false);
}

void frmTerm::fncTxChar(const QString& TxChr)
{
    sendOnLink(this, cmdframe::textBytes(TxChr), true);
}

// The bytes go out as they are, without the textBytes conversion that the QString overload
// applies.
void frmTerm::fncTxChar(const QByteArray& TxChr)
{
    sendOnLink(this, TxChr, true);
}

void frmTerm::fncSetup()
{
    fncTxCmd2(QStringLiteral("TEST=SETUP"));
}

void frmTerm::fncSetup_FLOQ8810()
{
    fncTxCmd2(QStringLiteral("TEST=SETUP"));
}

void frmTerm::fncSetup_FLOQ86()
{
    fncTxCmd2(QStringLiteral("TEST=SETUP_FLOQ86"));
}

void frmTerm::fncSetup2()
{
    fncTxCmd2(QStringLiteral("TEST=SETUP2"));
}

void frmTerm::fncSetupCancel()
{
    fncTxCmd2(QStringLiteral("TEST=STOP"));
}

// fncTxCmd2 and the packers of the file sends work from the two globals set here, so code that
// fills the boxes must call this once all of them are filled.
void frmTerm::subSetFraming()
{
    const cmdframe::Framing f =
        cmdframe::buildFraming(txtHead[0]->text(), txtHead[1]->text(), txtTerm[0]->text(), txtTerm[1]->text(),
                               chkErrStop && chkErrStop->isChecked());
    gTxHeader = f.header;
    gTxTerminator = f.terminator;
}

void frmTerm::framingBox_LostFocus(QLineEdit* box)
{
    const bool framing = box != txtChar;
    // The normalised text goes back into the box first, because subSetFraming reads the boxes.
    // txtChar is no framing box, so a change there leaves the framing alone.
    box->setText(cmdframe::normaliseHexBox(box->text(), framing));
    if (framing)
        subSetFraming();
}

// When both inputs are visible the focus ends in txtTxDummy, as its test runs last.
static void focusInputAfterPreset(frmTerm* w)
{
    if (w->ui().txtTxData->isEnabled() && w->ui().txtTxData->isVisible())
        w->ui().txtTxData->setFocus();
    if (w->ui().txtTxDummy && w->ui().txtTxDummy->isVisible())
        w->ui().txtTxDummy->setFocus();
}

void frmTerm::mnuEditHeadItem_Click(int index)
{
    const auto& p = cmdframe::headerPresets();
    if (index < 0 || index >= int(p.size()))
        return;
    txtHead[0]->setText(QString::fromLatin1(p[index].box0));
    txtHead[1]->setText(QString::fromLatin1(p[index].box1));
    // setText causes no loss of focus, so framingBox_LostFocus does not run for a preset and the
    // framing has to be rebuilt here.
    subSetFraming();
    focusInputAfterPreset(this);
}

void frmTerm::mnuEditTermItem_Click(int index)
{
    const auto& p = cmdframe::terminatorPresets();
    if (index < 0 || index >= int(p.size()))
        return;
    txtTerm[0]->setText(QString::fromLatin1(p[index].box0));
    txtTerm[1]->setText(QString::fromLatin1(p[index].box1));
    subSetFraming();
    focusInputAfterPreset(this);
}

void frmTerm::cmdChar_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    setFocus();
    if (subLinkClosedNotice())
        return;
    // Index 1, 2 and 3 send the codes 21, 6 and 24. Entry 0 only fills its place, since index 0
    // takes its code from txtChar.
    static const int kFixed[4] = {0, 21, 6, 24};
    const int code = index == 0 ? cmdframe::hexBoxValue(txtChar->text()) : kFixed[index];
    platform::SetTag(cmdChar[index], QString::number(code));
    const QByteArray byte(1, char(code));
    fncTxChar(byte);
    if (echoOn()) {
        // A code below 0x80 is its own character, so 65 shows as A; a higher one is decoded
        // through the code page.
        const QString ch = code < 0x80 ? QString(QChar(code)) : platform::CodePage::toUnicode(byte);
        ShowBothViews(ch);
    }
}
