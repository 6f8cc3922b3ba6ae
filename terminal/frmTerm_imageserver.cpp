// The image server's clients (link kind 5), their images: the packets of a
// client read into its slot, each image kept as the next numbered file (with
// its read data beside it) or a temporary one, shown in the multi view and
// answered: "FIN" for an image kept, five CAN for one that is not (its size
// never came, or it could not be written), as a capture refuses a failed
// image. One image has a time of its own from its first byte, so that a
// client cannot hold its slot by trickling bytes.
#include "terminal/frmTerm.h"
#include "terminal/private/TxFraming.h"

#include "app/basStartup.h"
#include "link/NumberedFiles.h"
#include "link/ServerSlots.h"
#include "link/TransferWorker.h"
#include "platform/Controls.h"
#include "platform/FileWriter.h"
#include "platform/Prompts.h"
#include "platform/TwipsPlacer.h"
#include "platform/Winsock.h"
#include "terminal/BmpBytes.h"
#include "terminal/TerminalState.h"
#include "terminal/private/ServerState.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTimer>

using namespace basStartup;
using serverstate::idleOn;
using serverstate::validSlot;

void frmTerm::wsBMP_DataArrival(int Index)
{
    if (!validSlot(Index) || Index >= wsBMP.size() || !wsBMP[Index])
        return;
    ServerState& st = *m_server;
    platform::Winsock* sock = wsBMP[Index];
    serverslots::ImageSlotReceiver& rx = st.bmp[size_t(Index)];
    rx.append(sock->GetData());
    // A message box of this event may let a later one in: it only queues its bytes.
    if (st.bmpInEvent[size_t(Index)]) {
        st.bmpEventDue[size_t(Index)] = true;
        return;
    }
    st.bmpInEvent[size_t(Index)] = true;
    if (QTimer* t = tmrBMP.value(Index))
        t->stop();
    if (rx.phase() == 0)
        gPacketSize = serverslots::kPacket;

    const serverslots::ImageEvent e = rx.dataArrival(termState().gSlotImage[size_t(Index)], termState().gSlotRd[size_t(Index)]);
    if (e.imageEnded) {
        ++st.bmpImagesEnded[size_t(Index)];
        subServerImageLimitStop(Index);
        // An image whose size never came on this connection has nothing of its
        // own to save: the slot's buffers hold someone else's bytes, if any.
        const bool kept = e.sized && subKeepServerImage(Index);
        if (Index < wsBMP.size() && wsBMP[Index] == sock) {
            if (!kept)
                sock->SendData(transfer::fiveCan());
            else if (chkFIN->isChecked())
                sock->SendData(transfer::framed(txFraming(), QStringLiteral("FIN")));
        }
    }
    st.bmpInEvent[size_t(Index)] = false;
    if (Index < wsBMP.size() && wsBMP[Index] == sock) {
        if (Index < tmrBMP.size() && tmrBMP[Index] && idleOn(wsBMP[0]))
            tmrBMP[Index]->start();
        // The next image's first bytes may have come with the last one's end.
        if (e.imageEnded && rx.imageUnderway())
            subServerImageLimitStart(Index);
        // Bytes still waiting raise the next data-arrival event in its turn.
        if (e.more || st.bmpEventDue[size_t(Index)]) {
            st.bmpEventDue[size_t(Index)] = false;
            subServerQueue(true, Index);
        }
    }
}

bool frmTerm::subKeepServerImage(int Index)
{
    const serverslots::ImageSlotReceiver& rx = m_server->bmp[size_t(Index)];
    const bool folder = !platform::Tag(lblDir).isEmpty();
    const int32_t before = m_lImageNumber;
    bool temporary = true;
    QString error;
    const QString path = folder ? fncNextImageFile(&temporary, &error) : numberedfiles::newTempFileName(&error);
    imgBitmap[3]->clear();
    bool saved = false;
    if (path.isEmpty())
        platform::MsgBox(QStringLiteral("fncSaveDIB - ") + error, platform::vbOKOnly);
    else
        saved = subSaveChannelDIB(path, Index);
    if (saved) {
        subShowServerImage(Index, path);
    } else {
        lblBitmapSize[3]->clear();
        imgBitmap[3]->repaint();
    }
    // Without a folder the file only carries the picture to the view; a
    // temporary name made for an image not written goes too.
    if (!path.isEmpty() && temporary && (!folder || !saved))
        QFile::remove(path);
    if (!saved) {
        if (folder)
            subTakeBackImageNumber(before);
        return false;
    }
    if (folder && rx.rdSize() != 0) {
        const QString txt = serverslots::textFileName(path);
        if (!platform::writeWholeFile(txt, termState().gSlotRd[size_t(Index)], &error)) {
            platform::MsgBox(txt + QStringLiteral("\r\n") + error, platform::vbExclamation);
            return false;
        }
    }
    return true;
}

void frmTerm::subShowServerImage(int Index, const QString& path)
{
    const serverslots::ImageSlotReceiver& rx = m_server->bmp[size_t(Index)];
    // A file that holds no picture leaves the view empty; the server goes on.
    subShowPictureFile(path);
    lblBitmapSize[3]->setText(QStringLiteral("%1 x %2").arg(rx.width()).arg(rx.height()));
    platform::SetTag(imgBitmap[3], QString::number(rx.bpp()));
    imgBitmap[3]->show();
}

bool frmTerm::subSaveChannelDIB(const QString& Fname, int slot)
{
    const QByteArray& bytes = validSlot(slot) ? termState().gSlotImage[size_t(slot)] : termState().gImageBuffer;
    // A file already there under the name stays as it was unless the new one is written whole.
    QString error;
    if (platform::writeWholeFile(Fname, bytes, &error))
        return true;
    platform::MsgBox(QStringLiteral("fncSaveDIB - ") + error, platform::vbOKOnly);
    return false;
}

// ---------------------------------------------------------------- one image's time

void frmTerm::subServerImageLimitStart(int Index)
{
    if (!validSlot(Index) || !idleOn(wsBMP.value(0)))
        return;
    QTimer*& t = m_server->bmpImageLimit[size_t(Index)];
    if (!t) {
        t = new QTimer(this);
        t->setObjectName(QStringLiteral("bmpImageLimit%1").arg(Index));
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
        t->setInterval(serverslots::kImageLimitMs);
        connect(t, &QTimer::timeout, this, [this, Index] { subServerImageOverdue(Index); });
    }
    if (!t->isActive())
        t->start();
}

void frmTerm::subServerImageLimitStop(int Index)
{
    if (QTimer* t = validSlot(Index) ? m_server->bmpImageLimit[size_t(Index)] : nullptr)
        t->stop();
}

int frmTerm::bmpImageTimeLeft(int slot) const
{
    const QTimer* t = validSlot(slot) ? m_server->bmpImageLimit[size_t(slot)] : nullptr;
    return t && t->isActive() ? t->remainingTime() : -1;
}

void frmTerm::subServerImageOverdue(int Index)
{
    if (!bmpSlotUsed(Index))
        return;
    ServerState& st = *m_server;
    const unsigned ended = st.bmpImagesEnded[size_t(Index)];
    // What already came is read first: it may end the image.
    if (st.bmpQueued[size_t(Index)]) {
        st.bmpQueued[size_t(Index)] = false;
        std::erase(st.due, std::make_pair(true, Index));
        wsBMP_DataArrival(Index);
    }
    // Ended meanwhile (a next image runs on its own time), or gone.
    if (!bmpSlotUsed(Index) || st.bmpImagesEnded[size_t(Index)] != ended || !st.bmp[size_t(Index)].imageUnderway())
        return;
    // Refused as a failed image, and the slot freed for another scanner.
    wsBMP[Index]->SendData(transfer::fiveCan());
    wsBMP_Close(Index);
}
