// The network search without widgets: the subnet and broadcast address of the
// local adapter that holds an address, the fixed-column answers of the
// scanners, the result list, the slot log rules and the terminal area's
// geometry. frmAutoIP wires these to its sockets and controls.
#pragma once
#include "platform/Export.h"
#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>
#include <QVector>
#include <cstdint>
#include <optional>

namespace networksearch {

constexpr int kSearchPort = 49460;  // the scanners' search port (UDP)
constexpr int kSearchSlotCount = 48;      // numbered slots, and the most rows a search keeps
constexpr int kQuietMs = 250;       // a phase ends this long after its last answer
constexpr int kPhaseLimitMs = 3000; // and at the latest this long after its query
constexpr int kLogMax = 32767;      // a log longer than this first drops...
constexpr int kLogDrop = 4096;      // ...this many characters from its front

// ---------------------------------------------------------------- addresses

// The dotted address as eight hexadecimal digits, two a number ("" when the
// text is not four numbers 0 to 255 separated by dots).
KOVA_EXPORT QString fncIPtoHex(const QString& address);
// Eight hexadecimal digits back to a dotted address ("" when malformed).
KOVA_EXPORT QString fncHexToIP(const QString& hex);
// Byte-wise NOT, AND and OR of eight-digit hexadecimal texts; each result
// byte keeps its last two digits.
KOVA_EXPORT QString fncHexNot(const QString& hex);
KOVA_EXPORT QString fncHexAnd(const QString& a, const QString& b);
KOVA_EXPORT QString fncHexOr(const QString& a, const QString& b);

// One IPv4 address of a local adapter, as dotted texts.
struct AdapterAddress {
    QString address;
    QString mask;
};

// The local adapters' IPv4 addresses and masks, in the system's order.
KOVA_EXPORT QList<AdapterAddress> localAdapterAddresses();

// The subnet of the adapter address that holds an address.
struct Subnet {
    QString network;   // dotted, address AND mask
    QString mask;      // dotted
    QString broadcast; // dotted, network OR NOT mask
    bool isValid() const { return !broadcast.isEmpty(); }
};

// The subnet of the last adapter address in the list whose subnet holds
// netId (NULs in either count as blanks; texts are trimmed). An adapter
// address without an address or without a mask (0.0.0.0) has no subnet and
// matches nothing. Invalid when nothing matches.
KOVA_EXPORT Subnet findSubnet(const QString& netId, const QList<AdapterAddress>& adapters);
// The subnet's broadcast address as dotted text, or "".
KOVA_EXPORT QString fncGetBroadcast(const QString& netId, const QList<AdapterAddress>& adapters);
// Whether a sender's dotted address lies inside the subnet.
KOVA_EXPORT bool senderInSubnet(const QString& sender, const Subnet& subnet);

// ---------------------------------------------------------------- answers

// Search phases: 0 idle, 2 waiting for answers to "?netstat", 3 to "?who".
constexpr int kPhaseIdle = 0;
constexpr int kPhaseNetstat = 2;
constexpr int kPhaseWho = 3;

// The query datagram of a phase: CR "?netstat" CR or CR "?who" CR.
KOVA_EXPORT QString queryText(int phase);

// The fields of one answer, by fixed columns (positions counted from 1):
// "?netstat" answers longer than 51 characters carry STATE from position 51
// up to, not including, the last character; "?who" answers longer than 22
// characters carry PORT (5 characters from 17), longer than 67 characters
// also MAC Addr. (8 characters from 59).
struct AnswerFields {
    std::optional<QString> state;
    std::optional<QString> port;
    std::optional<QString> mac;
};
KOVA_EXPORT AnswerFields parseAnswer(int phase, const QString& text);

// A PORT field names a port only as a whole number 1 to 65535 (blanks around it
// allowed).
KOVA_EXPORT bool portFieldValid(const QString& port);

// One answering device: the columns of the result list.
struct ResultRow {
    QString address;  // "IP Address"
    QString port;     // "PORT", as received (5 characters)
    QString mac;      // "MAC Addr."
    QString state;    // "STATE"
    QString dateTime; // "DATE, TIME", yyyy/mm/dd HH:MM:SS
};

// The devices that answered one search, one row per address in order of the
// first answer. Only senders inside the searched subnet count, an answer
// whose PORT is not a port is refused, and the list keeps at most 48 rows.
class KOVA_EXPORT ResultList {
public:
    void clear() { m_rows.clear(); }
    void setSubnet(const Subnet& subnet) { m_subnet = subnet; }
    const Subnet& subnet() const { return m_subnet; }
    // Takes the answer text of a sender during a phase; false when refused.
    bool takeAnswer(const QString& sender, int phase, const QString& text, const QDateTime& now);
    const QVector<ResultRow>& rows() const { return m_rows; }

private:
    Subnet m_subnet;
    QVector<ResultRow> m_rows;
};

// The slots a search fills: the rows' addresses (rows whose address has no
// "." are skipped) with their trimmed ports, slot 1 first, at most 48.
struct SlotFill {
    QString address;
    QString port;
};
KOVA_EXPORT QVector<SlotFill> slotFills(const QVector<ResultRow>& rows);

// ---------------------------------------------------------------- slots

// Back colour (00BBGGRR) of a slot button: pink when not connected, light cyan
// when connected and selected, yellow when connected and not selected.
KOVA_EXPORT uint32_t slotButtonColor(bool connected, bool selected);

// Connect wait of a probe: 1500 ms when the slot's socket was not closed,
// 80 ms when it was; each poll sleeps an eighth of it (rounded).
KOVA_EXPORT int probeWaitMs(bool socketWasClosed);
KOVA_EXPORT int probePollMs(int waitMs);

// ---------------------------------------------------------------- log rules

// Backspaces in received text: a BS at the start goes alone, any other BS
// takes the character before it along.
QString applyBackspaces(QString text);

// The preparation of received text for a slot log: a log longer than 32767
// characters first loses its first 4096; backspaces as above; every NUL and
// LF removed; an LF behind every CR; the text appended to the log. text
// becomes the prepared text.
KOVA_EXPORT void fncLogString(QString& log, QString& text);

// The same rules for a text box: replaceLast says that the box's last
// character is to be replaced by the text (a BS at the start of the text).
struct BoxAppend {
    bool replaceLast = false;
    QString text;
};
KOVA_EXPORT BoxAppend prepareBoxAppend(const QString& text);

// ---------------------------------------------------------------- layout

// The terminal area: the slot panel (left, moved up by the scroll bar), the
// splitter, the pane with the receive view above the input line, and the
// scroll bar along the bottom.
struct TermLayout {
    QRect slotView;  // where the slot panel shows (left of the splitter)
    QRect splitter;
    QRect scrollBar;
    QRect pane;
    QRect rxView;    // inside the pane
    QRect txLine;    // inside the pane
    bool paneVisible = true;
    int scrollMax = 0;
    int smallStep = 1;
    int largeStep = 1;
};
KOVA_EXPORT TermLayout termLayout(const QSize& area, int splitterLeft, int splitterWidth, int panelHeight,
                      int scrollBarHeight, int txLineHeight);

// The splitter's left edge during a drag: its left edge when the drag began
// plus the mouse movement, not left of 0 and not right of the slot panel's
// right edge less the splitter's width.
KOVA_EXPORT int splitterDragLeft(int startLeft, int mouseDx, int panelRight, int splitterWidth);

} // namespace networksearch
