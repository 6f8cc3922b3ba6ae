// State of the fifteen symbology pages without any widget: the Enable/Disable
// choice, the digit ranges, header and footer characters and each page's own
// options; the load rules of their setting lines, the builders of their part
// of the settings text, and the rules that run when the user clicks.
#pragma once
#include "platform/Export.h"
#include "editor/SymbologyTypes.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace symbology {

constexpr int kDigitLow = 1;
constexpr int kDigitHigh = 2047;

// Colours (00BBGGRR).
constexpr uint32_t kColourOn = 0xFFFFC0;     // a page or group that is on
constexpr uint32_t kColourOff = 0xC0C0FF;    // a page or group that is off
constexpr uint32_t kColourChosen = 0x80FFFF; // a chosen option or checked box

// The four digit fields of a page.
enum DigitField : int { kReadSt = 0, kReadSp = 1, kEditSt = 2, kEditSp = 3 };

// A byte list (item = byte) with the text box that mirrors it.
struct ByteName {
    int item = 0;  // selected item of the byte list, 0..255
    QString text;  // the text box
    // A name the last load gave that is none of the 256 (the character was
    // kept); empty once a load or the user names a character.
    QString unknown;
};

// Header or footer character of a page.
struct HeadFoot {
    int flag = 0; // check box value: 0 clear, 1 set, 2 grey
    ByteName name;
};

struct PageState {
    bool on = true; // optCodeEnable(n) selected
    std::array<int, 4> digits{kDigitLow, kDigitHigh, kDigitLow, kDigitHigh}; // numbers in the digit text boxes
    HeadFoot head, foot;
    // The page's own check boxes by index (chkCode39, chkDataMatrix, chkJAN,
    // chkNW7, chkITF, chkMaxi, chkPostal2, chkEAN128, chkRSS, chkComposite).
    std::array<int, 7> chk{};
    // The page's option group: dark/light (DataMatrix, QR-Code, Aztec Code),
    // UPC output digits (JAN/EAN/UPC), output form (Composite).
    int choice = 0;
    int size = 0;        // symbol size (DataMatrix, QR-Code)
    ByteName gs;         // GS replacement (DataMatrix, EAN-128)
    QString postalTag;   // Tag of chkPostal: the postal kind "1".."5"
};

// How many own check boxes, choices and sizes a page has.
KOVA_EXPORT int ownCheckCount(int page);
int choiceCount(int page);
int sizeCount(int page);
// Lower and upper bound of a digit field (the Code128 edit maximum goes down to 0).
int digitLow(int page, int field);
inline int digitHigh(int, int) { return kDigitHigh; }
// A loaded digit number as the page keeps it: above the fields' range as it
// is, below it limited to the field's lower bound.
int keptDigit(int32_t number, int low);
// Index of the GS check box of a page, -1 when it has none.
int gsCheckIndex(int page);

// Captions that follow the state.
KOVA_EXPORT QString checkCaption(int page, int index, int value); // own check boxes; "" keeps the design caption
KOVA_EXPORT QString postalCaption(const QString& tag);            // the kind's name ("&&" for one "&")
int postalKind(const QString& tag);                   // integer part of the Tag

class KOVA_EXPORT SymbologyModel {
public:
    SymbologyModel(); // design state, before any load

    const PageState& page(int n) const { return m_pages[clampPage(n)]; }

    // ---- load rules ----
    // "DIGIT" (edit false) and "EDIT" (edit true) with the line's value.
    void loadDigits(const QString& value, bool edit);
    // "SYMHEAD" (foot false) and "SYMFOOT" (foot true).
    void loadHeadFoot(const QString& value, bool foot);
    // "SET" with a symbology head; the blank-trimmed value. False when the
    // head names no symbology.
    bool loadSet(const QString& trimmedValue);
    // The pages' own keys (C39SS, DMSIZE, E128GS, ...) and DIGIT, EDIT,
    // SYMHEAD, SYMFOOT. False for any other key.
    bool loadKey(const QString& key, const QString& value, int32_t n);
    // Every key above including "SET".
    bool loadLine(const QString& key, const QString& value, int32_t n);
    // Keys handled by loadKey (for registering them with the loader).
    static const QStringList& ownKeys();
    // Two-letter "SET" heads of the symbologies.
    static const QStringList& setHeads();

    // ---- builders ----
    int optionCode(int n) const;          // 0 when the page is off
    QString optionCodeText(int n) const;  // decimal, or two upper-case hex digits
    QString buildPage(int n) const;       // the page's lines, each ended by CR LF
    QString build() const;                // all fifteen pages in order

    // ---- user actions and the rules they run ----
    // Panel state: 0 switches the page on, anything else off.
    void setPanelState(int n, int a);
    // Click on own check box i: toggles it, then the page's rule (at least one
    // kind for RSS, Composite and MaxiCode modes).
    void clickCheck(int n, int i);
    // Sets own check box i without the at-least-one rule (the loader's way).
    void setCheck(int n, int i, int value);
    // Click on the header/footer check box.
    void clickHeadFoot(int n, bool foot);
    // Click on an item of the header/footer byte list: the text box follows.
    void chooseHeadFootItem(int n, bool foot, int item);
    // Click on an item of the GS byte list of DataMatrix or EAN-128.
    void chooseGsItem(int n, int item);
    void choose(int n, int option);     // option group (out of range: ignored)
    void chooseSize(int n, int option); // symbol size (out of range: ignored)
    // Click on the Postal button: next kind, after 5 back to 1.
    void clickPostal();
    // The number in a digit text box changed (what the builder writes).
    void setDigit(int n, int field, int value);

    // Called after any change of a page's state.
    std::function<void(int page)> onPageChanged;
    // Called when a page's panel-state procedure ran (it selects the page).
    std::function<void(int page)> onPanelState;

private:
    static int clampPage(int n) { return (n >= 0 && n < kPageCount) ? n : 0; }
    void changed(int n);
    void setFlag(int n, int i, int32_t number); // flag rule: non-zero becomes 1
    void lookUp(ByteName& b, const QString& name);

    std::array<PageState, kPageCount> m_pages;
};

} // namespace symbology
