// State of the editor's prefix and suffix, multi-symbol output and preset
// comparison without any widget: the value forms of the "PREFIX" and "SUFFIX"
// lines, the label and preset lines, their load rules and the rules that keep
// the count, the on/off box and the character views in line.
#pragma once
#include "platform/Export.h"
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace prefix {

constexpr uint32_t kColourOn = 0xFFFFC0;
constexpr uint32_t kColourLabel = 0xC0FFFF;   // a label frame in use
constexpr uint32_t kColourOff = 0xC0C0FF;
constexpr uint32_t kColourUnused = 0xC0C0C0;  // a sort field the order does not use
constexpr uint32_t kColourChosen = 0x80FFFF;
constexpr uint32_t kButtonFace = 0x8000000F;
constexpr uint32_t kWindow = 0x80000005;

constexpr int kSortDigitHigh = 2047;
constexpr int kPresetDesignLength = 100;

// How the prefix and suffix are edited (chosen per model and firmware).
enum class AffixMode { Single, Four, Hex };

// Count bound of a mode: 1, 4 or 12.
KOVA_EXPORT int countBound(AffixMode mode);

// One of the two: the prefix or the suffix.
struct AffixState {
    AffixMode mode = AffixMode::Four;
    int count = 1;   // vsPREFIX
    int flag = 1;    // chkPREFIX
    std::array<int, 4> items{};                 // cboPREFIX(0..3) byte
    std::array<QString, 4> names{"[NUL]", "[NUL]", "[NUL]", "[NUL]"}; // txtPREFIX(0..3)
    QString hex;     // txtPREFIX4
    // The digits the line carries: the box's text when it last held whole
    // bytes (an even number of digits), so that a write while the box holds
    // an odd number sends no byte the user did not enter.
    QString hexBytes;
    // A name the last short-form load gave that is none of the 256 (the
    // character was kept); empty once a load or the user names a character.
    QString unknown;
    QString ascii;   // txtPREFIX3
    bool asciiLocked = false;
    bool asciiGrey = false; // button face: a byte that is not printable
    // Tags of elements 1 to 3 of txtPREFIX and cboPREFIX: the model shows
    // them (True) or not (False).
    bool elementTags = true;
};

// The ASCII view of hexadecimal digit pairs; grey when a byte is not 21h-7Eh.
QString asciiView(const QString& hex, bool* grey);
// The hexadecimal digits of a typed ASCII text (two upper-case digits per byte).
QString hexOfText(const QString& text);
// Drops trailing "00" pairs.
QString dropTrailingZeros(QString hex);
// A "PREFIX"/"SUFFIX" value in the list form: the count followed by "-".
bool isListForm(const QString& value);

class KOVA_EXPORT Affix {
public:
    explicit Affix(const char* key) : m_key(QLatin1String(key)) {}
    const AffixState& state() const { return m_s; }
    const QString& key() const { return m_key; }

    // The editing mode (model check): bound, Tags and shown controls follow.
    void setMode(AffixMode mode);
    // Tags of elements 1 to 3 (model layout).
    void setElementTags(bool shown);
    // The load rule of the line (value and N).
    void load(const QString& value, int32_t n);
    // The line with CR LF, in the form of the mode in force.
    QString build() const;

    // chkPREFIX Click: count and box follow each other.
    void setFlag(int value);
    // vsPREFIX change: a value above 0 checks the box, 0 clears it.
    void setCount(int32_t value);
    // Key press in txtPREFIX2: the text the box takes, or "" when the key is dropped.
    QString countKey(QChar key) const;
    // Change or Click of cboPREFIX(i): txtPREFIX(i) follows.
    void chooseItem(int i, int byte);
    // Change of the ASCII view (unless it is locked).
    void typeAscii(const QString& text);
    // Typing into the hexadecimal box (not committed).
    void typeHex(const QString& text);
    // Focus leaves the hexadecimal box: false (and nothing changed) for an
    // odd number of digits.
    bool commitHex();

    // Which controls are shown.
    bool charBoxVisible(int i) const;  // txtPREFIX(i)
    bool comboVisible(int i) const;    // cboPREFIX(i)
    bool countVisible() const { return m_s.mode != AffixMode::Single; }
    bool hexVisible() const { return m_s.mode == AffixMode::Hex; }
    uint32_t countColour() const { return m_s.flag ? kWindow : kButtonFace; }
    // The character the line carries first (what an unknown name left).
    int firstByte() const;

    std::function<void()> onChanged;

private:
    void changed() { if (onChanged) onChanged(); }
    void rebuildAscii();
    void setHex(const QString& digits); // the box and the line's digits
    bool shownElement() const;
    QString m_key;
    AffixState m_s;
};

struct LabelsState {
    int labels = 1;    // vsLABELS
    int sepa = 2;      // cboSEPA item
    int order = 0;     // chosen optOutputOrder
    std::array<int, 4> sortDigit{};        // vsSortDigit
    std::array<QString, 4> sortDigitText{"0", "0", "0", "0"}; // txtSortDigit
    std::array<QString, 4> sortChar1{"3F", "3F", "3F", "3F"};
    std::array<QString, 4> sortChar2{"3F", "3F", "3F", "3F"};
    std::array<int, 4> sortSymbol{};       // cboSortSymbol item, -1 none
    int preset = 0;    // chosen optPreset
    QString pred = QString(kPresetDesignLength, u'?');
    QString pren = QStringLiteral("0");
};

class KOVA_EXPORT LabelsPresetModel {
public:
    const LabelsState& state() const { return m_s; }

    // "LABELS", "SEPA", "OUTFORM", "PREM"; false for any other key.
    bool loadKey(const QString& key, int32_t n);
    // "SET" with the heads "PR", "$N", "$C", "$S"; v the value, t the trimmed value.
    bool loadSet(const QString& v, const QString& t);

    QString fncSetLabels() const;
    QString fncSetPreset() const;

    void setLabels(int32_t n);       // limited to 1..4
    void setSepa(int item);
    void setOrder(int option);
    void setPreset(int option);
    void setSortDigit(int i, int32_t v);           // the bar; the text follows
    // Typed: a number above 2047 shows as 2047 at once; one above 0 moves the bar.
    void setSortDigitText(int i, const QString& t);
    void setSortChar(int i, int which, const QString& t);
    // Focus leaves a sort character box: last two characters, "0" on the left.
    void commitSortChar(int i, int which);
    void setSortSymbol(int i, int item);
    // Change of txtPRED: CR and LF removed.
    void setPred(const QString& t);
    void setPren(const QString& t) { m_s.pren = t; changed(); }

    // Display of txtSortChar(i): the two characters the boxes give.
    QString sortCharDisplay(int i) const;
    // lblPRED: the length in bytes of the system code page, a blank, unit.
    QString predLength(const QString& unit) const;

    // Colours.
    uint32_t labelFrameColour(int i) const { return i < m_s.labels ? kColourLabel : kButtonFace; }
    uint32_t orderColour(int i) const { return i == m_s.order ? kColourOn : kColourOff; }
    // Sort fields: 1 digits, 2 characters, 3 symbology lists.
    uint32_t sortFieldColour(int kind) const { return kind == m_s.order ? kColourOn : kColourUnused; }
    uint32_t presetColour(int i) const { return i == m_s.preset ? kColourChosen : kButtonFace; }

    std::function<void()> onChanged;

private:
    void changed() { if (onChanged) onChanged(); }
    LabelsState m_s;
};

// Key filter of txtLABELS: Backspace passes, "1"-"4" become the text.
bool labelsKeyAllowed(QChar key);

} // namespace prefix
