// State of the camera and illumination page without any widget: gain mode,
// mirror, illumination pattern and lighting, intensities, shutter, gain,
// field of view, image transfer and trimming, and the table controls; the
// load rules of the camera keys, the camera part of the settings text and the
// rules the page's clicks run. Colours are 00BBGGRR.
#pragma once
#include "platform/Export.h"
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace camera {

enum Agc : int { kFixed = 0, kAuto = 1, kSwing = 2, kTable = 3 };

constexpr uint32_t kButtonFace = 0x8000000F;
constexpr uint32_t kChosen = 0x80FFFF;
constexpr uint32_t kOn = 0xFFFFC0;
constexpr uint32_t kOff = 0xC0C0FF;
constexpr uint32_t kTableColour = 0xC0FFFF;
constexpr uint32_t kIllum4On = 0xC0FFC0;
constexpr uint32_t kMainLedOff = 0x0101FA;  // RGB 250, 1, 1
constexpr uint32_t kSideLedOff = 0x01FA01;  // RGB 1, 250, 1

// The nine shutter items; the 1280 x 960 model ends on 1/10000.
KOVA_EXPORT QStringList shutterItems(bool fastLast);
// The number at the head of a list item ("2:1/250" is 2, " 5 :x" is 5).
int32_t headNumber(const QString& itemText);

struct Range {
    int lower = 0;
    int upper = 0;
};

struct CameraState {
    int agc = kFixed;          // selected optAGC option
    bool tableOptionEnabled = false; // optAGC(3): the model with camera tables
    int mirror = 0;            // selected optMirror option
    QString ledTag = QStringLiteral("0"); // Tag of cmdDDMLed: the illumination pattern
    bool side = true;          // chkDDMLedSide(0..3)
    bool ddmLed = true;        // chkDDMLed
    bool light = false;        // chkLIGHT
    bool lightVisible = true;  // chkLIGHT shown
    bool cboLightVisible = false;
    int cboLight = 0;          // cboLIGHT list index
    bool illum4FrameVisible = true; // fraSettingsItem(19), by firmware
    int ready = 50;            // updILLUMReady (its slider and box follow)
    int capture = 75;          // updILLUMCapture
    QStringList shutter = shutterItems(false);
    int shutt = 2;             // cboDDMshutt index; sldDDMshutt follows
    int gain = 10;             // updDDMexgain / sldDDMexgain
    QString gainText = QStringLiteral("10"); // txtDDMexgain
    int capX = 0, capY = 0;    // sldCAPX, sldCAPY
    int capMax = 3;            // their maximum (4 with the 3/5 step)
    int capsOption = -1;       // selected optCAPs option, -1 none
    int capsPicture = 1;       // picture of imgCAPs
    bool imode = false;        // chkIMODE
    bool imgsel = false;       // chkIMGSEL
    std::array<int, 4> size{0, 0, 752, 480};        // vsSIZE(0..3)
    std::array<Range, 4> sizeRange{{{0, 751}, {0, 479}, {1, 752}, {1, 480}}};
    // Table controls.
    int enableTables = 8;      // vsENABLEDDMTBL 0..8
    int editTable = 0;         // vsEDITDMTBL 0..8
    int tableLoop = 0;         // vsDDMTBLLP 0..3
    bool tableBoxesLocked = false; // txtENABLEDDMTBL and txtEDITDMTBL locked
    QString enableText = QStringLiteral("8");
    QString editText = QStringLiteral("0");
    // The five preprocessing step codes (heads of cboIpStep(0..4)).
    std::array<QString, 5> steps{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                 QStringLiteral("0")};
};

class KOVA_EXPORT CameraModel {
public:
    CameraState s;

    // ---- values the builders and the tables take ----
    int pattern() const;          // Tag of cmdDDMLed as a number
    int lightValue() const;       // LIGHT as the builder writes it
    int shutterNumber() const;    // head of the selected shutter item
    QString stepCodes() const;    // the five codes joined by ","
    bool tableMode() const { return s.agc == kTable; }
    // True while the table controls (lblENABLEDDMTBL and the others) are shown.
    bool tableControlsShown() const { return s.agc == kTable; }

    // ---- the camera part of the settings text ----
    // modelName: gModelName (the table loop line is left out for PRAX-4937).
    QString buildCamera(const QString& modelName) const;
    // subSetKOVA's text: the camera text, plus "DDMdecoder=0" during a live view.
    QString buildKova(const QString& modelName, bool liveView) const;

    // ---- load rules (N is the line's number) ----
    // Camera keys; false for a key that is not one of them.
    bool loadKey(const QString& key, const QString& value, int32_t n);
    static const QStringList& cameraKeys();
    // Table-control keys EDITDDMTBL, ENABLEDDMTBL, DDMTBLLP.
    void loadEditTable(int32_t n);
    void loadEnableTables(int32_t n);
    void loadTableLoop(int32_t n);
    // Shutter index from a number (above the list: last item; below: first).
    void setShutter(int32_t n);
    // The five step codes from a value "a,b,c,d,e" (missing ones stay).
    void setSteps(const QString& value);

    // ---- clicks and changes ----
    void clickAgc(int i);
    void clickMirror(int i);
    void clickLed();    // cmdDDMLed click: next pattern
    void ledMouseUp();  // illumination display follows the pattern
    void setDdmLed(bool checked);  // chkDDMLed click rule
    void setSide(bool checked);    // chkDDMLedSide(i) click rule
    void setLight(bool checked);   // chkLIGHT click rule
    void clickCaps(int i);         // optCAPs(i)
    void scrollCaps(int x, int y); // sldCAPX / sldCAPY moved
    void updateFieldOfView();      // picture and options follow CAPX, CAPY
    // Typed-number commits: the number above the up-down's maximum becomes
    // the maximum; then it is limited to the range.
    void commitReady(const QString& text);
    void commitCapture(const QString& text);
    void commitGain(const QString& text);
    void commitSize(int i, const QString& text);
    // The centred trimming preset of clip menu item k (0..3 width, 5..8 height).
    QString clipPresetText(int k) const;
    // Sensor size: the trimming ranges follow.
    void setSensor(int width, int height);

    // ---- colours and visibility the widgets show ----
    uint32_t agcColour() const;          // selected optAGC and fraSettingsItem(3)
    uint32_t illum4FrameColour() const;  // fraSettingsItem(19)
    bool illumSlidersVisible() const { return pattern() == 4; }
    uint32_t ddmLedColour() const { return s.ddmLed ? kButtonFace : kMainLedOff; }
    uint32_t sideColour() const { return s.side ? kButtonFace : kSideLedOff; }
    uint32_t lightColour() const { return s.light ? kChosen : kButtonFace; }
    int lightCaptionText() const { return s.light ? 69 : 68; } // gLangBase + this
    // Picture of chkDDMLed: pattern + 1 (1 for a Tag outside 0..4).
    int ledPicture() const;

private:
    void loadLight(int32_t n, bool lightKey);
};

} // namespace camera
