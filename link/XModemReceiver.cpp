#include "link/XModemReceiver.h"

#include <QStringList>
#include <algorithm>

namespace xmodem {

namespace {

// Largest image accepted from a block header; a larger size is not allocated.
constexpr int32_t kMaxImage = 16 * 1024 * 1024;

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

} // namespace

const char* outputCommand(int sizeOption)
{
    static const char* const kCmd[4] = {"o1", "o2", "o3", "o4"};
    return kCmd[sizeOption >= 0 && sizeOption <= 3 ? sizeOption : 0];
}

int progressInterval(int sizeOption)
{
    static const int kInterval[4] = {12, 6, 3, 0};
    return kInterval[sizeOption >= 0 && sizeOption <= 3 ? sizeOption : 0];
}

SettingsParts splitSettings(const QString& comSettings)
{
    const int frameLen = comSettings.contains(QLatin1Char('.')) ? 7 : 5;
    SettingsParts p;
    p.frame = comSettings.right(frameLen);
    p.baud = comSettings.left(std::max<qsizetype>(0, comSettings.size() - frameLen - 1));
    return p;
}

int frameCode(const QString& framePart)
{
    // Data bits, parity letter, stop bits in the order of the scanner's codes.
    static const char* const kFrames[10] = {"7O1", "7O2", "7E1", "7E2", "8N1", "8N2", "8O1", "8O2", "8E1", "8E2"};
    const QStringList f = framePart.split(QLatin1Char(','));
    if (f.size() != 3)
        return -1;
    const QString key = f[1] + f[0].toUpper() + f[2];
    for (int i = 0; i < 10; ++i)
        if (key == QLatin1String(kFrames[i]))
            return i;
    return -1;
}

QString restoreFrameCommand(const QString& comSettings)
{
    const int code = frameCode(splitSettings(comSettings).frame);
    if (code < 0 || code == 4)
        return QString();
    return QStringLiteral("FRAME=") + QString::number(code);
}

void XModemReceiver::reset(int progressInterval)
{
    *this = XModemReceiver();
    m_interval = progressInterval;
}

void XModemReceiver::expectAnnounce()
{
    m_state = kWaitAnnounce;
}

Actions XModemReceiver::feed(const QByteArray& bytes)
{
    Actions a;
    m_in += bytes;
    receive(a);
    return a;
}

// The receive rules for the bytes waiting; they run on every arrival and
// again whenever the loop goes back to waiting for a block.
void XModemReceiver::receive(Actions& a)
{
    if (m_state == kIdle) {
        m_in.clear();
        return;
    }
    while (m_state == kWaitAnnounce && m_in.size() >= kAnnounceSize) {
        const QByteArray four = m_in.left(kAnnounceSize);
        m_in.remove(0, kAnnounceSize);
        if (four != QByteArrayLiteral("IMG\r"))
            continue; // not the announce: dropped, keep waiting
        m_announced = true;
        m_state = kWaitBlock;
        a.announced = true;
        a.write += kNAK;
        a.restartTimer = true;
    }
    if (m_state == kWaitBlock && m_in.size() >= kBlockSize) {
        const QByteArray b = m_in.left(kBlockSize);
        m_in.remove(0, kBlockSize);
        a.restartTimer = true;
        if (b[0] == kSOH) {
            takeBlock(b);
            m_state = kBlockReady;
        } else if (b[0] == kEOT) {
            m_state = kEnd;
        }
        // Anything else is dropped; the block timer decides.
    }
}

void XModemReceiver::takeBlock(const QByteArray& b)
{
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData());
    m_number = p[1];
    m_complement = p[2];
    unsigned sum = 0;
    for (int i = 0; i < kDataSize; ++i) {
        m_data[size_t(i)] = p[3 + i];
        sum += p[3 + i];
    }
    m_checksum = p[131];
    m_sum = uint8_t(sum & 0xFF);
}

Actions XModemReceiver::timerTick()
{
    Actions a;
    // Only a wait for a block has a time limit; a block that arrived meanwhile
    // restarted the timer already.
    if (m_state != kWaitBlock)
        return a;
    a.stopTimer = true;
    if (m_in.isEmpty()) {
        m_state = kRetry;
        return a;
    }
    const QByteArray got = m_in.left(readLength());
    m_in.remove(0, got.size());
    // A lone EOT or CAN never fills a block, so the timer is what sees them.
    if (got[0] == kEOT)
        m_state = kEnd;
    else if (got[0] == kSOH && got.size() >= 2 && got[got.size() - 2] == kCAN)
        m_state = kCancelled;
    else if (got[0] == kCAN)
        m_state = kCancelled;
    else
        m_state = kRetry;
    return a;
}

Actions XModemReceiver::overrun()
{
    Actions a;
    a.stopTimer = true;
    m_state = kRetry;
    return a;
}

void XModemReceiver::fail(Actions& a, const char* why)
{
    m_failReason = QString::fromLatin1(why);
    a.failed = true;
    a.done = true;
    a.stopTimer = true;
}

Actions XModemReceiver::step()
{
    Actions a;
    switch (m_state) {
    case kBlockReady: {
        const bool good = m_number + m_complement == 255 && m_checksum == m_sum;
        m_canMark = false;
        m_retries = 0;
        if (!good) {
            m_state = kWaitBlock;
            a.write += kNAK;
            break;
        }
        if (m_blocks > 0 && m_number == m_lastNumber) {
            // The sender repeated the block whose ACK it missed: acknowledged, not stored again.
            ++m_duplicates;
            m_state = kWaitBlock;
            a.write += kACK;
            break;
        }
        if (m_number != uint8_t(m_lastNumber + 1)) {
            fail(a, "block out of sequence");
            return a;
        }
        if (m_blocks == 0) {
            const uint8_t* d = m_data.data();
            m_width = le16(d + 18);
            m_height = le16(d + 22);
            m_bpp = d[28];
            const uint32_t size = d[5] < 127 ? le32(d + 2) : 0;
            if (size == 0 || size > uint32_t(kMaxImage)) {
                // No buffer can be sized for the image: give the transfer up.
                fail(a, size == 0 ? "image size unknown" : "image size too large");
                return a;
            }
            m_size = int32_t(size);
            m_image = QByteArray(m_size, '\0');
            m_count = 0;
            a.sizeKnown = true;
        }
        const int32_t missing = m_size - m_count;
        const int32_t n = missing < kDataSize ? missing : kDataSize;
        std::copy(m_data.begin(), m_data.begin() + n, m_image.begin() + m_count);
        m_count += n;
        ++m_blocks;
        m_lastNumber = m_number;
        m_state = missing < kDataSize ? kEnd : kWaitBlock;
        a.write += kACK;
        a.stored = true;
        if (m_countdown > 0) {
            --m_countdown;
        } else {
            a.refreshBar = true;
            m_countdown = m_interval;
        }
        break;
    }
    case kEnd:
        a.write += kACK;
        a.done = true;
        a.stopTimer = true;
        return a;
    case kCancelled:
        if (m_canMark) {
            fail(a, "cancelled by the sender");
            return a;
        }
        m_state = kWaitBlock;
        a.write += kACK;
        a.restartTimer = true;
        m_canMark = true;
        break;
    case kRetry:
        if (m_retries < kMaxRetries) {
            a.retry = true;
            return a;
        }
        fail(a, "no answer");
        a.stopMacro = true;
        return a;
    default:
        return a;
    }
    // Back to waiting: blocks already waiting are taken as a receive event would.
    if (m_state == kWaitBlock)
        receive(a);
    return a;
}

Actions XModemReceiver::retryNow()
{
    Actions a;
    m_state = kWaitBlock;
    a.write += kNAK;
    a.restartTimer = true;
    ++m_retries;
    receive(a);
    return a;
}

} // namespace xmodem
