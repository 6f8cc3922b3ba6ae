// State of the editor's reading, communication, output-information and
// function-button settings without any widget: their load rules, the lines
// they write into the reading-and-output part of the settings text, and the
// rules that keep continuous reading and auto-sense apart.
#pragma once
#include "platform/Export.h"
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace reading {

// Colours (00BBGGRR).
constexpr uint32_t kColourOn = 0xFFFFC0;     // a frame that matters
constexpr uint32_t kColourChosen = 0x80FFFF; // a chosen option or a checked box
constexpr uint32_t kButtonFace = 0x8000000F;
constexpr uint32_t kWindow = 0x80000005;     // the system's window colour
constexpr uint32_t kWhite = 0xFFFFFF;

// Ranges of the number fields.
constexpr int kTxWaitLow = 1000, kTxWaitHigh = 2500;
constexpr int kDecodeLimLow = 100, kDecodeLimHigh = 10000;
constexpr int kContIntvlLow = 0, kContIntvlHigh = 9;
constexpr int kVSensLow = 0, kVSensHigh = 4;
constexpr int kLfIntvlLow = 0, kLfIntvlHigh = 5000;

// Item lists of the fixed lists this page reads.
constexpr int kHeadItems = 3, kTermItems = 8, kBrItems = 4, kHalfSecondItems = 20, kMoveLimItems = 8;

struct ReadingState {
    // communication
    int head = 0;         // cboHEAD item
    int term = 3;         // cboTERM item
    int rscs = 0;         // chkRSCS(0)
    int txWait = 1000;    // vsTXWAIT
    int labelTx = 0;      // chkLABELTX
    // reading
    int decodeLim = 1000;                      // vsDECODELIM
    QString decodeLimText = QStringLiteral("1000"); // txtDECODELIM (what the builder writes)
    int br = 1;           // cboBR item (read-error message), written as chosen
    int grvArea = 0;      // chkGRVAREA
    // continuous reading
    int cont = 0;         // chkContinue
    int contIntvl = 1;    // vsCONTINTVL
    int verify = 0;       // chkVERIFY
    int vWait = 2;        // cboVWAIT item, -1 none
    // auto-sense
    int lfMode = 0;       // chkLFMODE
    int lfDecLim = -1;    // cboLFDECLIM item, -1 none
    int lfMoveLim = 2;    // cboLFMOVELIM item
    int lfVerify = 0;     // chkLFVERIFY
    int lfVWait = 5;      // cboLFVWAIT item
    int lfPointer = 0;    // chkLFLIGHT
    int vSens = 2;        // updVSENS
    int lfIntvl = 100;    // updLFINTVL
    // function button
    int fncBtn = 0;       // chosen optFNCBTN
    std::array<QString, 2> sendChar; // texts of cboSENDCHAR(0), cboSENDCHAR(1)
    // output information
    int dtTx = 0, tblTx = 0, symbolTx = 0, buz = 0, vibrate = 0, gs1ai = 0;
    std::array<int, 2> xyTx{}; // chkXYTX(0) centre, chkXYTX(1) corners
    // write target: 0 Boot, 1 Set 1, 2 Set 2
    int wsets = 0;
    // advanced frames: chkAdvOption(0) reading, chkAdvOption(1) communication
    std::array<int, 2> advOption{};
};

// What the reading-and-output part needs from the other pages.
struct OmniParts {
    bool plcSupported = false;
    QString modelName;       // "PRAX-4937" leaves out the TBLTX line
    QString symbology;       // the fifteen symbology pages' lines
    QString labelsAndPreset; // labels and preset lines
    QString prefixLine;      // "PREFIX=..." with CR LF
    QString suffixLine;      // "SUFFIX=..." with CR LF
    QString plcLines;        // the PLC page's lines (only while PLC is supported)
};

// The number at the head of a list item's text ("3:[CR][LF]" is 3); 0 for none.
int itemNumber(const QString& itemText);

// Texts of the 20 half-second items " 0.5s" .. "10.0s" and the 8 move limits.
KOVA_EXPORT const QStringList& halfSecondItems();
KOVA_EXPORT const QStringList& moveLimitItems();

// Command key of the write button for a write target.
KOVA_EXPORT QString writeKey(int wsets);
// Picture index in ilsStatus(2) of the write button for a write target.
KOVA_EXPORT int writePicture(int wsets);

// "SENDCHAR" value → the two texts; false when the line is ignored.
bool parseSendChar(const QString& value, QString& first, QString& second);

class KOVA_EXPORT ReadingOptionsModel {
public:
    const ReadingState& state() const { return m_s; }

    // ---- load rules (key, its value and N) ----
    // True when the key is one of this page's.
    bool loadKey(const QString& key, const QString& value, int32_t n);
    static const QStringList& ownKeys();

    // ---- builders ----
    // Output information lines.
    QString fncSetInfomation(const QString& modelName) const;
    // The whole reading, symbology and output part.
    QString fncSetOmni(const OmniParts& parts) const;
    // Lines that come before the symbology pages, and everything after them.
    QString buildLead(bool plcSupported) const;
    QString buildTrail(const OmniParts& parts) const;

    // ---- rules that run on clicks and when the loader sets a control ----
    void setContinue(int value); // chkContinue Click: checked clears auto-sense
    void setLfMode(int value);   // chkLFMODE Click: checked clears continuous reading
    void setFlag(int& box, int32_t n) { box = (n != 0) ? 1 : 0; changed(); }
    void setHead(int item);
    void setTerm(int item);
    void setBr(int item);
    void setVWait(int item);
    void setLfDecLim(int item);
    void setLfMoveLim(int item);
    void setLfVWait(int item);
    void setFncBtn(int option);
    void setWsets(int option);
    void setSendChar(int index, const QString& text);
    void setXyTx(int index, int value);
    void setTxWait(int32_t v);
    void setDecodeLim(int32_t v);               // the bar's value; the text follows
    void setDecodeLimText(const QString& text); // typed, not committed yet
    void commitDecodeLim();                     // rounds down to a multiple of 10 and clamps
    void setContIntvl(int32_t v);
    void setVSens(int32_t v);
    void setLfIntvl(int32_t v);
    // Click on chkAdvOption(i); the mouse release clears the other one.
    void setAdvOption(int i, int value);
    void releaseAdvOption(int i);

    // Flag box by name (chkRSCS, chkVERIFY ...); nullptr for an unknown name.
    int* flagBox(const QString& name);

    // ---- what the widgets show ----
    uint32_t continueColour() const { return m_s.cont ? kColourChosen : kButtonFace; }
    uint32_t continueFrameColour() const { return m_s.cont ? kColourOn : kButtonFace; }
    uint32_t continueFieldColour() const { return m_s.cont ? kWindow : kButtonFace; }
    uint32_t lfModeColour() const { return m_s.lfMode ? kColourChosen : kButtonFace; }
    uint32_t lfModeFrameColour() const { return m_s.lfMode ? kColourOn : kButtonFace; }
    uint32_t lfModeFieldColour() const { return m_s.lfMode ? kWindow : kButtonFace; }
    int continuePicture() const { return m_s.cont ? 1 : 2; }
    int lfModePicture() const { return m_s.lfMode ? 3 : 4; }
    static uint32_t sendCharColour(const QString& text) { return text.isEmpty() ? kButtonFace : kWhite; }

    // Called after every change of the state.
    std::function<void()> onChanged;
    // Called after either reading mode's Click rule (the PLC page re-colours).
    std::function<void()> onReadingModeChanged;

private:
    void changed()
    {
        if (onChanged)
            onChanged();
    }
    ReadingState m_s;
};

} // namespace reading
