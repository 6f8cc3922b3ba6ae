// How text and files are cut up for sending: lines joined into packets of up to
// 680 characters, binary blocks per link kind, and the pause rule that keeps
// the link busy without overfilling it. No window, no link: the terminal's
// senders (frmTerm_sendfile.cpp) feed these with lines and bytes.
#pragma once
#include "platform/Export.h"
#include "platform/LinkKind.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

namespace sendpacking {

// A packet ends once it holds this many characters or more.
constexpr int kPackChars = 680;
// Binary block sizes: sockets (UDP, TCP client) and serial ports.
constexpr int kSocketBlock = 1460;
constexpr int kSerialBlock = 2048;

// Block size of a binary send on the link kind (anything but UDP and TCP is a
// serial port).
KOVA_EXPORT int binaryBlockSize(linkkind::LinkKind iface);

// After which packets the sender pauses: every 4th on UDP, every 8th on TCP,
// every 32nd on the serial ports; every packet with "Tx Delay (1ms)".
int pauseEvery(linkkind::LinkKind iface, bool txDelay);
// Whether packet number `packetNo` (1 for the first) is followed by a pause.
KOVA_EXPORT bool pauseAfter(int packetNo, linkkind::LinkKind iface, bool txDelay);

// ---- text files ----

// One line of a text file: its bytes without the line end and its length in
// characters of the system code page.
struct FileLine {
    QByteArray bytes;
    int chars = 0;
};

// Splits file bytes into lines. A line ends at CR LF, CR or LF; the end of the
// file ends the last line (a file ending with a line end gives no empty last
// line). Empty lines in between are kept.
KOVA_EXPORT QList<FileLine> splitFileLines(const QByteArray& bytes);

struct Packet {
    QByteArray bytes; // framing and lines as they go out
    int lineChars = 0; // characters of the lines alone (what "sent" counts)
    int lines = 0;
};

// Packs the lines of a text file, each framed by header and terminator (empty
// lines too). packed: join lines until a packet holds kPackChars characters
// or more; otherwise one line per packet. iface UDP always gives one line per
// datagram. iface USB also ends a packet once the line characters sent so far,
// this packet included, reach 85 % of fileSize; from then on each line goes alone.
class KOVA_EXPORT FilePacker {
public:
    FilePacker(QList<FileLine> lines, QString header, QString terminator, bool packed, linkkind::LinkKind iface, qint64 fileSize);
    bool atEnd() const { return m_next >= m_lines.size(); }
    // The next packet; `sentBefore` is the line characters already sent.
    Packet next(qint64 sentBefore);

private:
    QList<FileLine> m_lines;
    QByteArray m_head, m_term;
    int m_frameChars = 0;
    bool m_packed;
    linkkind::LinkKind m_iface;
    qint64 m_fileSize;
    qsizetype m_next = 0;
};

// ---- text held in memory ----

// Takes the next line of a text block: up to the first CR, the CR and an LF
// right after it removed; the last line is the rest. pos advances; returns
// false once the text is used up.
bool nextTextLine(const QString& text, qsizetype& pos, QString& line);

// Packs a text block: a non-empty line adds header, line, terminator; an empty
// line adds nothing. A packet ends when packing is off, when it holds
// kPackChars characters or more, or when the text is used up.
class KOVA_EXPORT TextPacker {
public:
    TextPacker(QString text, QString header, QString terminator, bool packed);
    bool atEnd() const { return m_pos >= m_text.size(); }
    Packet next();
    // Characters of the whole text (the progress total).
    qsizetype total() const { return m_text.size(); }

private:
    QString m_text;
    QString m_header, m_term;
    bool m_packed;
    qsizetype m_pos = 0;
};

// Progress bar value of a text block send: sent x maximum / total rounded
// (halves to even), at most maximum; 0 for an empty total.
KOVA_EXPORT int progressValue(qint64 sent, qint64 total, int maximum);

// Caption of the status line of a file send: " Send File - " and the name, or
// the short place, "...\" and the file name when the name is long.
// shortPlace is the drive (or share) and first folder of the file's place.
KOVA_EXPORT QString sendFileCaption(const QString& fullName, const QString& shortPlace, const QString& fileName);

// The drive or share and first folder of a path: "/home/" for
// "/home/user/a.s", "//server/share/" for a share; "" when the path has no
// folder at all.
KOVA_EXPORT QString shortPlaceOf(const QString& fullName);

} // namespace sendpacking
