// Receive paths: bytes a channel received in terminal mode become text (one
// stateful code-page decoder per channel) and go to the macro capture, the
// reply collection or the receive views; received terminators are answered
// with ACK when the ACK protocol is on.
#include "terminal/frmTerm.h"

#include "app/basStartup.h"
#include "link/WireBytes.h"
#include "macro/basJWMacro.h"
#include "platform/Prompts.h"
#include "platform/SerialComm.h"
#include "platform/Winsock.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTime>
#include <QTimer>

using namespace basStartup;

void frmTerm::RxCarry::clear()
{
    for (auto& d : decoder)
        d.reset();
    for (auto& a : ack)
        a.reset();
}

void frmTerm::onChannelData(linkkind::LinkKind channel, const QByteArray& bytes)
{
    if (lblDebug)
        lblDebug->setText(QString::fromUtf8("最終受信時間") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    if (channel != linkkind::UDP && tmrRx)
        tmrRx->start();
    if (bytes.isEmpty())
        return;

    const int idx = int(channel);
    if (idx < 0 || idx >= RxCarry::kSlots)
        return; // only the client kinds' channels come here
    const QString text = m_sRxCarry.decoder[idx].decode(bytes);

    if (channel != linkkind::UDP && gAckProtocol != 0) {
        const int acks = m_sRxCarry.ack[idx].feed(text, AckCounter::terminatorAsText(gTxTerminator));
        if (acks > 0) {
            const QByteArray ack(acks, wire::kACK);
            switch (channel) {
            case linkkind::RS232C:
                comRS232C->Output(ack);
                break;
            case linkkind::USB:
                comUSB->Output(ack);
                break;
            case linkkind::TCPClient:
                wsTCP->SendData(ack);
                break;
            default: // UDP sends no ACK
                break;
            }
        }
    }

    // A lead byte alone waits in the decoder for its second byte.
    if (text.isEmpty())
        return;

    const RxRoute r = routeReceivedText(basJWMacro::state().capture, gCollectReply());
    if (r.macro)
        basJWMacro::state().rxBuf += text;
    if (r.reply)
        replies().append(text);
    if (r.views) {
        ShowBothViews(text);
    }
}

void frmTerm::SubSelectFont()
{
    QFont font = txtRxData->font();
    if (!platform::prompts().chooseFont(this, font))
        return;
    txtRxData->setFont(font);
    rtfRxData->setFont(font);
    if (txtSubData)
        txtSubData->setFont(font);
    // The image viewers' coordinate boxes take the same font.
    for (QPlainTextEdit* box : txtBitmap)
        if (box)
            box->setFont(font);
}
