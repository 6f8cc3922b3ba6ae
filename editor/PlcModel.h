// State of the PLC link page without any widget: link method, protocol,
// trigger monitoring, data memory address, monitoring times, padding and byte
// order; the load rules of the PLC keys, the PLC lines of the settings text
// (fncSetPLC), the Click rules with the colours they give the rows, and the
// protocol captions. Colours are 00BBGGRR.
#pragma once
#include "platform/Export.h"
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace plc {

constexpr uint32_t kOn = 0xFFFFC0;      // a row that matters
constexpr uint32_t kWatch = 0xC0FFC0;   // the monitoring row
constexpr uint32_t kOff = 0xC0C0FF;     // a row that does not apply; the page in conflict
constexpr uint32_t kChosen = 0x80FFFF;  // the chosen option of a row
constexpr uint32_t kButtonFace = 0x8000000F;

// Link methods (opt4PLC).
enum Link : int { kNotUse = 0, kLan = 1, kRs232c = 2 };
// Protocols (opt5PLC): MELSEC-Q/L (MC protocol), Omron SYSMAC, MELSEC-FX, KEYENCE KV.
constexpr int kProtocols = 4;

// The paired number fields: upper and lower bound, and the bar's design value.
struct Bounds {
    int lower, upper, design;
};
constexpr Bounds kDta{0, 32767, 0};   // picPLC(2), "PLCDTA"
constexpr Bounds kTim{5, 20, 5};      // picPLC(4), "PLCTIM", seconds
constexpr Bounds kIntvl{10, 500, 10}; // picPLC(5), "PLCINTVL", milliseconds

// The rows of the page are picPLC(2) to picPLC(9).
constexpr int kFirstRow = 2;
constexpr int kLastRow = 9;

struct PlcColours {
    uint32_t frame = kButtonFace;               // fraSettingsItem(31)
    std::array<uint32_t, kLastRow + 1> row{};   // picPLC(n), n = 2..9
    std::array<uint32_t, 3> link{};             // opt4PLC
    std::array<uint32_t, kProtocols> protocol{}; // opt5PLC
    std::array<uint32_t, 2> trig{};             // opt3PLC
    std::array<uint32_t, 2> pad{};              // opt6PLC
    std::array<uint32_t, 2> order{};            // opt7PLC
};

struct PlcState {
    int link = kNotUse;  // chosen opt4PLC
    int protocol = -1;   // chosen opt5PLC, -1 none
    int trig = 0;        // chosen opt3PLC: 0 watch, 1 do not watch
    int pad = 0;         // chosen opt6PLC: 0 NUL, 1 blank
    int order = 0;       // chosen opt7PLC: 0 little, 1 big endian
    int dta = kDta.design;     // vsPLC(2)
    int tim = kTim.design;     // vsPLC(4)
    int intvl = kIntvl.design; // vsPLC(5)
    // The "LAN" and "RS-232C" options are shown.
    bool linkOptionsVisible = true;
    PlcColours colours;
    // Captions of opt5PLC(0..3), three lines joined by CR LF.
    std::array<QString, kProtocols> captions;
};

// PLCMODE for a link method and protocol: 2j + 1 for LAN, 2j + 2 for RS-232C
// (j taken as 0 unless it is 1, 2 or 3), 0 otherwise.
int plcMode(int link, int protocol);
// The protocol captions for a link method (opt5PLC(3) keeps its own).
std::array<QString, kProtocols> protocolCaptions(int link);

class KOVA_EXPORT PlcModel {
public:
    PlcModel();

    const PlcState& state() const { return m_s; }

    // Whether continuous reading or auto-sense is on (the reading page).
    std::function<bool()> readingModeOn;
    // The page is in conflict: a reading mode on, trigger monitoring chosen
    // and a link method chosen.
    bool inConflict() const;

    // ---- load rules (N the line's number); false for another key ----
    bool loadKey(const QString& key, int32_t n);
    static const QStringList& ownKeys();

    // ---- fncSetPLC: the PLC lines, each ended by CR LF ----
    QString build() const;

    // ---- Click rules (the user's and the loader's choices) ----
    void chooseLink(int i);
    void chooseProtocol(int i);
    void chooseTrig(int i);
    void choosePad(int i);
    void chooseOrder(int i);
    // A reading mode was switched on or off: the page is coloured again.
    void readingModeChanged();
    // Number fields (the bar's value; limited to the bounds).
    void setDta(int32_t v);
    void setTim(int32_t v);
    void setIntvl(int32_t v);

    // Called after every change of the state.
    std::function<void()> onChanged;

private:
    void changed()
    {
        if (onChanged)
            onChanged();
    }
    void linkRule(int i);
    // The protocol's rule; recolour runs it for the colours only, so that it
    // never switches a link that is not used on.
    void protocolRule(int i, bool recolour);
    void paintConflict();
    void paintAll(uint32_t colour);
    PlcState m_s;
};

} // namespace plc
