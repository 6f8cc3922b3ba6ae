// The link settings as the communication wizard and the port property dialog
// show them: the serial settings text taken apart into the speed, parity,
// data-bit and stop-bit lists and put together again, the port list, the
// scanner's baud and frame buttons, the key filters and the field limits of
// the network boxes.
#pragma once
#include "platform/Export.h"
#include "platform/LinkKind.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace commsettings {

// ---- serial settings text ----

// What the four lists show. parity is a list text ("Even", "Odd", "None").
struct CommFields {
    QString speed;
    QString parity;
    QString dataBits;
    QString stopBits;
};

// The settings text shown: trimmed speed, the first letter of the parity
// text, trimmed data bits and trimmed stop bits, joined by commas
// ("9600,N,8,1").
KOVA_EXPORT QString fncGetCommSettings(const CommFields& f);

// Shows a settings text in the lists, read by position from its end: the
// stop bits are the last character ("1.5" when the text holds a "."; shown as
// "2"), the data bits two characters before them, the parity letter two
// before that (E, O, N in either case), the speed all before the comma ahead
// of the parity. A parity letter or data-bit count the lists do not offer
// leaves that list as it was. A text too short for the positions gives no
// value: the lists keep what they show.
KOVA_EXPORT std::optional<CommFields> fncSetCommSettings(const QString& text, const CommFields& shown);

// ---- lists ----

// The port list: "AUTO (USB only)", then "Com1" .. "Com16", or up to "Com127"
// when the larger port range is offered.
KOVA_EXPORT QStringList portItems(bool manyPorts);
// The number of a port item: the text after its first three characters.
KOVA_EXPORT int portItemNumber(const QString& item);
// Name of the file whose presence in the program folder offers ports up to 127.
inline const char* kManyPortsMarker = "MSCOMM32.OCX";

KOVA_EXPORT QStringList speedItems();    // "1200" .. "115200"
QStringList dataBitItems();  // "7", "8"
KOVA_EXPORT QStringList parityItems();   // "Even", "Odd", "None"
QStringList stopBitItems();  // "1", "2"

// ---- the scanner's baud and frame buttons ----

struct BaudButton {
    const char* caption;  // "19.2K"
    const char* speed;    // "19200"
};
KOVA_EXPORT const std::array<BaudButton, 8>& baudButtons();

struct FrameButton {
    const char* caption;  // "8N1"
    const char* dataBits; // "8"
    const char* parity;   // "None"
    const char* stopBits; // "1"
};
KOVA_EXPORT const std::array<FrameButton, 10>& frameButtons();

// Hook macro files the buttons run: "@Baud<speed>bps.prm", "@Frame<caption>.prm".
KOVA_EXPORT QString baudHookFile(int index);
KOVA_EXPORT QString frameHookFile(int index);

// The buttons to highlight for a settings text: the baud button of its speed
// and the frame button of its data bits, parity letter and stop bits ("8N1");
// -1 when the speed or frame is not one of the table's.
struct ButtonMarks {
    int baud = -1;
    int frame = -1;
};
KOVA_EXPORT ButtonMarks markedButtons(const QString& settings);

// ---- keys and fields ----

// Key filter of the wizard's speed and port boxes: Enter, Backspace and digits
// pass; any other key becomes 0.
KOVA_EXPORT int fncNumKeyOnlyWizard(int key);
// The dialog's: Backspace and digits pass; Enter too becomes 0.
KOVA_EXPORT int fncNumKeyOnlyDialog(int key);

// Texts of the dialog's number boxes after they lose the focus.
KOVA_EXPORT QString clampRemotePort(const QString& text); // above 65535 gives "65535"
KOVA_EXPORT QString clampLocalPort(const QString& text);  // above 65535 gives "65535"; 0 or empty gives "0"
KOVA_EXPORT QString clampLocalMax(const QString& text);   // whole number limited to 1 .. 64

// A number for a component's property from a box's text (its numeric value,
// rounded); no value when it lies outside lo .. hi, which the component
// refuses with kInvalidPropertyValue.
KOVA_EXPORT std::optional<int> propertyValue(const QString& text, int lo, int hi);
inline std::optional<int> portPropertyValue(const QString& text) { return propertyValue(text, 0, 65535); }
inline const char* kInvalidPropertyValue = "Invalid property value";

// Addresses and ports a client link can reach a scanner at: an address other
// than empty (the address control reads "0.0.0.0" then), and a port other
// than 0 (an empty box is 0; a port above 65535 is left to the component,
// which refuses it).
bool usableAddress(const QString& address);
bool usablePort(const QString& text);

// The lines of the settings file that start the program on a network link
// again: "Interface = 3", "TCPADDR = <host>", "TCPPORT = <port>" for the TCP
// client; "Interface = 4", "UDPADDR = <host>" for UDP (the file has no key
// for the UDP port); "Interface = 5", "BARPORT = <port>", "BMPPORT = <port>"
// for the TCP server; none for a serial link.
struct NetworkLink {
    linkkind::LinkKind kind = linkkind::RS232C;
    QString tcpHost;
    int tcpPort = 0;
    QString udpHost;
    int barPort = 0;
    int bmpPort = 0;
};
QStringList settingsFileLines(const NetworkLink& link);

// The barcode server's row prefix: bit 0 date and time, bit 1 remote address.
struct PrefixBoxes {
    bool dateTime = false;
    bool remoteIp = false;
};
KOVA_EXPORT PrefixBoxes prefixBoxes(int serverPrefix);  // ticked for 1 or 3, and for 2 or 3
KOVA_EXPORT int serverPrefix(const PrefixBoxes& boxes); // 0 .. 3

// Caption of the property dialog from the chosen interface option's caption:
// "&USB" gives "USB Property".
KOVA_EXPORT QString propertyCaption(const QString& optionCaption);

} // namespace commsettings
