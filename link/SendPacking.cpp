/*
 * Cuts files and text blocks into packets and works out the pauses, progress and caption that go
 * with a send. splitFileLines() produces the lines FilePacker takes, while TextPacker walks its
 * own text with nextTextLine(). Both packers keep a read position that next() moves on, so the
 * caller repeats next() until atEnd(). FilePacker also relies on the caller to add up the line
 * characters sent and pass them in.
 */
#include "link/SendPacking.h"

#include "platform/VbConvert.h"
#include "link/CommandFrame.h"
#include "platform/CodePage.h"

#include <QDir>

namespace sendpacking {

int binaryBlockSize(linkkind::LinkKind iface)
{
    return (iface == linkkind::UDP || iface == linkkind::TCPClient) ? kSocketBlock : kSerialBlock;
}

int pauseEvery(linkkind::LinkKind iface, bool txDelay)
{
    if (txDelay)
        return 1;
    if (iface == linkkind::UDP)
        return 4;
    if (iface == linkkind::TCPClient)
        return 8;
    return 32;
}

bool pauseAfter(int packetNo, linkkind::LinkKind iface, bool txDelay)
{
    // Packet 0 is excluded because 0 % n is 0 and would count as a pause; on UDP without the
    // delay, packets 4, 8 and 12 qualify.
    return packetNo > 0 && packetNo % pauseEvery(iface, txDelay) == 0;
}

QList<FileLine> splitFileLines(const QByteArray& bytes)
{
    QList<FileLine> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    auto add = [&](qsizetype from, qsizetype to) {
        FileLine l;
        l.bytes = bytes.mid(from, to - from);
        // Counted after decoding, since a multi-byte character takes several bytes yet can count
        // once towards the packet size.
        l.chars = int(platform::CodePage::toUnicode(l.bytes).size());
        lines.append(l);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        add(start, i);
        if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        add(start, n);
    return lines;
}

FilePacker::FilePacker(QList<FileLine> lines, QString header, QString terminator, bool packed, linkkind::LinkKind iface,
                       qint64 fileSize)
    : m_lines(std::move(lines)),
      m_head(cmdframe::framingBytes(header)),
      m_term(cmdframe::framingBytes(terminator)),
      m_frameChars(int(header.size() + terminator.size())),
      m_packed(packed),
      m_iface(iface),
      m_fileSize(fileSize)
{
}

Packet FilePacker::next(qint64 sentBefore)
{
    Packet p;
    int packetChars = 0;
    while (m_next < m_lines.size()) {
        const FileLine& l = m_lines.at(m_next++);
        p.bytes += m_head;
        p.bytes += l.bytes;
        p.bytes += m_term;
        p.lineChars += l.chars;
        packetChars += m_frameChars + l.chars;
        ++p.lines;
        // Tested after adding, so a packet holds at least one line and may exceed kPackChars: with
        // 2 framing characters and lines of 100, it closes at the seventh line with 714.
        if (!m_packed || m_iface == linkkind::UDP || packetChars >= kPackChars)
            break;
        // 85 % of the file: the rest goes line by line.
        if (m_iface == linkkind::USB && (sentBefore + p.lineChars) * 100 >= m_fileSize * 85)
            break;
    }
    return p;
}

bool nextTextLine(const QString& text, qsizetype& pos, QString& line)
{
    if (pos >= text.size())
        return false;
    // Only CR ends a line here; a lone LF stays in the line.
    const qsizetype cr = text.indexOf(u'\r', pos);
    if (cr < 0) {
        line = text.mid(pos);
        pos = text.size();
        return true;
    }
    line = text.mid(pos, cr - pos);
    pos = cr + 1;
    if (pos < text.size() && text.at(pos) == u'\n')
        ++pos;
    return true;
}

TextPacker::TextPacker(QString text, QString header, QString terminator, bool packed)
    : m_text(std::move(text)), m_header(std::move(header)), m_term(std::move(terminator)), m_packed(packed)
{
}

Packet TextPacker::next()
{
    Packet p;
    qsizetype packetChars = 0;
    QString line;
    while (nextTextLine(m_text, m_pos, line)) {
        // Empty lines are consumed without output. With packing off, "A", CR, CR, "B" gives A, a
        // packet with no bytes, then B, so an empty packet does not mean the end.
        if (!line.isEmpty()) {
            p.bytes += cmdframe::framingBytes(m_header);
            p.bytes += cmdframe::textBytes(line);
            p.bytes += cmdframe::framingBytes(m_term);
            packetChars += m_header.size() + line.size() + m_term.size();
            p.lineChars += int(line.size());
            ++p.lines;
        }
        if (!m_packed || packetChars >= kPackChars)
            break;
    }
    return p;
}

int progressValue(qint64 sent, qint64 total, int maximum)
{
    if (total <= 0 || maximum <= 0)
        return 0;
    // Computed in double so a large product cannot overflow; 1 of 8 with maximum 100 is 12.5 and
    // shows 12.
    const double v = double(sent) * double(maximum) / double(total);
    const int32_t r = vb::roundToLong(v);
    return r > maximum ? maximum : (r < 0 ? 0 : r);
}

QString shortPlaceOf(const QString& fullName)
{
    const QString p = QDir::fromNativeSeparators(fullName);
    if (p.startsWith(QLatin1String("//"))) {
        // a share: //server/share/ then the first folder
        const QStringList parts = p.mid(2).split(u'/');
        if (parts.size() < 3)
            return QString();
        // The last part is taken as the file name, so //server/share/dir/a.s keeps dir, but
        // //server/share/a.s stops at the share.
        return QStringLiteral("//") + parts[0] + u'/' + parts[1] + u'/'
               + (parts.size() > 3 ? parts[2] + u'/' : QString());
    }
    if (!p.startsWith(u'/'))
        return QString();
    const qsizetype second = p.indexOf(u'/', 1);
    if (second < 0)
        return QStringLiteral("/");
    return p.left(second + 1);
}

QString sendFileCaption(const QString& fullName, const QString& shortPlace, const QString& fileName)
{
    static const QString kHead = QStringLiteral(" Send File - ");
    // The second test keeps the full name when the dots would stand for nothing.
    // /home/user/projects/file.txt has 28 characters and shows as /home/.../file.txt.
    if (fullName.size() > 23 && fullName != shortPlace + fileName)
        return kHead + shortPlace + QStringLiteral(".../") + fileName;
    return kHead + fullName;
}

} // namespace sendpacking
