/*
 * Keeps the camera page's settings in one state struct and turns them to and from lines of
 * key=value text. Gain mode, mirror and lighting keys are loaded through the same rules as the
 * page's clicks, so the visibility flags follow a load too. The builders only read the state, and
 * for pattern, gain and table numbers they take the text copies (ledTag, gainText, enableText,
 * editText), so a number and its text must change together. The gain mode picks the key names
 * written and limits the lighting choices, so it has to be loaded before the lighting keys.
 */
#include "editor/CameraModel.h"

#include "platform/VbConvert.h"
#include "editor/InputFilters.h"
#include "platform/Twips.h"

#include <algorithm>

namespace camera {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString line(const QString& key, const QString& value)
{
    // Every line carries its own CR LF, the last one too, so built texts can be joined directly.
    return key + u'=' + value + kCrLf;
}

QString num(int64_t v)
{
    return QString::number(v);
}

int32_t rounded(const QString& text)
{
    return vb::roundToLong(vb::Val(text));
}

} // namespace

QStringList shutterItems(bool fastLast)
{
    return {QStringLiteral("0:1/60"),   QStringLiteral("1:1/125"),  QStringLiteral("2:1/250"),
            QStringLiteral("3:1/500"),  QStringLiteral("4:1/1000"), QStringLiteral("5:1/2000"),
            QStringLiteral("6:1/4000"), QStringLiteral("7:1/6000"),
            fastLast ? QStringLiteral("8:1/10000") : QStringLiteral("8:1/8000")};
}

int32_t headNumber(const QString& itemText)
{
    return rounded(itemText);
}

// ---------------------------------------------------------------- values

int CameraModel::pattern() const
{
    return rounded(s.ledTag);
}

int CameraModel::lightValue() const
{
    // With side set the value is 0 to 3: light adds 2 and ddmLed being off adds 1, so both
    // together give 3. Without side the list index counts from 4, so index 1 gives 5. loadLight
    // undoes this coding and must change with it.
    if (s.side)
        return (s.light ? 2 : 0) + (s.ddmLed ? 0 : 1);
    return 4 + s.cboLight;
}

int CameraModel::shutterNumber() const
{
    // An index outside the list gives 0, which also covers an empty list, where setShutter leaves
    // index 0.
    if (s.shutt < 0 || s.shutt >= s.shutter.size())
        return 0;
    return headNumber(s.shutter[s.shutt]);
}

QString CameraModel::stepCodes() const
{
    QStringList codes;
    for (const QString& c : s.steps)
        codes << num(headNumber(c));
    return codes.join(u',');
}

int CameraModel::ledPicture() const
{
    const int p = pattern();
    // The tag must be spelt exactly as its number: "3" gives picture 4, while "03" and "7" both
    // fall back to picture 1.
    return (p >= 0 && p <= 4 && s.ledTag == num(p)) ? p + 1 : 1;
}

uint32_t CameraModel::agcColour() const
{
    switch (s.agc) {
    case kFixed:
        return kOff;
    case kAuto:
        return kOn;
    default:
        return kTableColour;
    }
}

uint32_t CameraModel::illum4FrameColour() const
{
    if (pattern() == 4)
        return tableMode() ? kTableColour : kIllum4On;
    return kOff;
}

// ---------------------------------------------------------------- builders

QString CameraModel::buildCamera(const QString& modelName) const
{
    QString t;
    if (modelName != QLatin1String("PRAX-4937"))
        t += line(QStringLiteral("DDMTBLLP"), num(s.tableLoop));
    // Locked boxes are written as 0 whatever their texts hold; the texts themselves stay, so
    // unlocking brings their values back.
    t += line(QStringLiteral("ENABLEDDMTBL"), s.tableBoxesLocked ? QStringLiteral("0") : s.enableText);
    t += line(QStringLiteral("EDITDDMTBL"), s.tableBoxesLocked ? QStringLiteral("0") : s.editText);
    t += line(QStringLiteral("AGC"), s.agc == kTable  ? QStringLiteral("T")
                                     : s.agc == kAuto ? QStringLiteral("E")
                                                      : QStringLiteral("D"));
    t += line(QStringLiteral("LIGHT"), num(lightValue()));
    t += line(QStringLiteral("ILLUMINT"), num(s.ready) + u',' + num(s.capture));
    // Both branches write the same values under different keys: table mode puts the field of view
    // in one line, DDMwindow=2,3, where the other modes write CAPX=2 and CAPY=3. loadKey takes
    // either set in any mode, except the step codes, which come in through setSteps.
    if (s.agc == kTable) {
        t += line(QStringLiteral("DDMwindow"), num(s.capX) + u',' + num(s.capY));
        t += line(QStringLiteral("DDMled"), s.ledTag);
        t += line(QStringLiteral("DDMshutt"), num(shutterNumber()));
        t += line(QStringLiteral("DDMgcv"), s.gainText);
        t += line(QStringLiteral("DDMpreproc"), stepCodes());
        t += line(QStringLiteral("DDMmirror"), num(s.mirror));
    } else {
        t += line(QStringLiteral("CAPX"), num(s.capX));
        t += line(QStringLiteral("CAPY"), num(s.capY));
        t += line(QStringLiteral("ILLUM"), s.ledTag);
        t += line(QStringLiteral("SHUTT"), num(shutterNumber()));
        t += line(QStringLiteral("GCV"), s.gainText);
        t += line(QStringLiteral("IPFUNC0"), stepCodes());
        t += line(QStringLiteral("MIRROR"), num(s.mirror));
    }
    t += line(QStringLiteral("IMODE"), s.imode ? QStringLiteral("1") : QStringLiteral("0"));
    // This order is the index order of s.size and s.sizeRange, and of the key list in loadKey; all
    // four must agree.
    static const char* const kSize[4] = {"PX", "PY", "WX", "WY"};
    for (int i = 0; i < 4; ++i)
        t += line(QString::fromLatin1(kSize[i]), num(s.size[i]));
    t += line(QStringLiteral("IMGSEL"), s.imgsel ? QStringLiteral("1") : QStringLiteral("0"));
    return t;
}

QString CameraModel::buildKova(const QString& modelName, bool liveView) const
{
    QString t = buildCamera(modelName);
    if (liveView)
        t += line(QStringLiteral("DDMdecoder"), QStringLiteral("0"));
    return t;
}

// ---------------------------------------------------------------- load rules

const QStringList& CameraModel::cameraKeys()
{
    // These are the keys loadKey answers with true, so a new key belongs in both places.
    // Table-control and step keys have load methods of their own.
    static const QStringList keys = {
        "DDMwindow", "CAMwindow", "DDMlight", "LIGHT",    "ILLUM",     "DDMled",    "ILLUMINT",
        "DDMbrightness", "CAMbrightness", "AGC", "SHUTT", "SHUTT2",    "DDMshutt",  "GCV",
        "DDMgcv",    "DDMexgain", "CAMexgain", "MIRROR",  "DDMmirror", "CAPX",      "CAPY",
        "IMODE",     "IMGSEL",    "PX",        "PY",      "WX",        "WY"};
    return keys;
}

bool CameraModel::loadKey(const QString& key, const QString& value, int32_t n)
{
    if (key == QLatin1String("AGC")) {
        // An unknown letter leaves the mode as it was, yet the key still counts as handled.
        const QString v = vb::trimBlanks(value);
        if (v == QLatin1String("D"))
            clickAgc(kFixed);
        else if (v == QLatin1String("E"))
            clickAgc(kAuto);
        else if (v == QLatin1String("S"))
            clickAgc(kSwing);
        else if (v == QLatin1String("T")) {
            clickAgc(kTable);
            s.lightVisible = false;
            // Table mode starts with the light on; a later LIGHT line of 0 to 3 can still change
            // that, and buildCamera writes LIGHT after AGC.
            setLight(true);
        }
        return true;
    }
    if (key == QLatin1String("DDMlight") || key == QLatin1String("LIGHT")) {
        loadLight(n, key == QLatin1String("LIGHT"));
        return true;
    }
    if (key == QLatin1String("ILLUM") || key == QLatin1String("DDMled")) {
        // The number is stored without a range check; ledPicture and clickLed cope with a pattern
        // outside their range.
        s.ledTag = num(n);
        ledMouseUp();
        return true;
    }
    if (key == QLatin1String("ILLUMINT") || key == QLatin1String("DDMbrightness") ||
        key == QLatin1String("CAMbrightness")) {
        // A single number sets both intensities, as it is first and last part at once: "90" gives
        // ready 80, its limit, and capture 90.
        const QStringList parts = value.split(u',');
        s.ready = editorinput::clampToRange(rounded(parts.first()), 0, 80);
        s.capture = editorinput::clampToRange(rounded(parts.last()), 0, 100);
        return true;
    }
    if (key == QLatin1String("SHUTT") || key == QLatin1String("SHUTT2") || key == QLatin1String("DDMshutt")) {
        setShutter(n);
        return true;
    }
    if (key == QLatin1String("GCV") || key == QLatin1String("DDMgcv") || key == QLatin1String("DDMexgain") ||
        key == QLatin1String("CAMexgain")) {
        s.gain = editorinput::clampToRange(n, 1, 11);
        s.gainText = num(s.gain);
        return true;
    }
    if (key == QLatin1String("MIRROR") || key == QLatin1String("DDMmirror")) {
        clickMirror((n < 0 || n > 3) ? 0 : n);
        return true;
    }
    if (key == QLatin1String("DDMwindow") || key == QLatin1String("CAMwindow")) {
        const QString v = vb::trimBlanks(value);
        // Reads one digit at position 0 and one at position 2, so "2,3" gives 2 and 3; this holds
        // only while capMax has one digit.
        s.capX = editorinput::clampToRange(rounded(v.mid(0, 1)), 0, s.capMax);
        s.capY = editorinput::clampToRange(rounded(v.mid(2, 1)), 0, s.capMax);
        updateFieldOfView();
        return true;
    }
    if (key == QLatin1String("CAPX") || key == QLatin1String("CAPY")) {
        // Out of range means 0 here, not the nearest limit: with capMax 3, CAPX=4 gives 0, while
        // DDMwindow=4,4 gives 3 and 3.
        const int v = (n > s.capMax || n < 0) ? 0 : n;
        (key == QLatin1String("CAPX") ? s.capX : s.capY) = v;
        updateFieldOfView();
        return true;
    }
    if (key == QLatin1String("IMODE")) {
        s.imode = n != 0;
        return true;
    }
    if (key == QLatin1String("IMGSEL")) {
        s.imgsel = n != 0;
        return true;
    }
    static const QStringList kSize = {"PX", "PY", "WX", "WY"};
    const int i = kSize.indexOf(key);
    if (i >= 0) {
        // The limits are those of the current sensor, so setSensor has to run before a load: with
        // the default ranges WX=1280 would be cut to 752.
        s.size[i] = editorinput::clampToRange(n, s.sizeRange[i].lower, s.sizeRange[i].upper);
        return true;
    }
    return false;
}

void CameraModel::loadLight(int32_t n, bool lightKey)
{
    if (n < 0 || n > 6)
        n = 0;
    if (n <= 3) {
        if (!s.side)
            setSide(true);
        // Even numbers mean ddmLed on, and 2 and 3 mean light on, the reverse of lightValue.
        const bool main = (n % 2) == 0;
        if (s.ddmLed != main)
            setDdmLed(main);
        setLight(n >= 2);
    } else {
        if (!s.ddmLed)
            setDdmLed(true);
        if (s.side)
            setSide(false);
        // LIGHT=5 selects list index 1; DDMlight=5 changes the two LED flags only and keeps the
        // index.
        if (lightKey)
            s.cboLight = n - 4;
    }
}

void CameraModel::loadEditTable(int32_t n)
{
    s.editTable = editorinput::clampToRange(n, 0, 8);
    s.editText = num(s.editTable);
}

void CameraModel::loadEnableTables(int32_t n)
{
    s.enableTables = editorinput::clampToRange(n, 0, 8);
    s.enableText = num(s.enableTables);
}

void CameraModel::loadTableLoop(int32_t n)
{
    s.tableLoop = editorinput::clampToRange(n, 0, 3);
}

void CameraModel::setShutter(int32_t n)
{
    // An empty list makes n at least -1 here, and the lower limit below turns that into index 0.
    const int count = s.shutter.size();
    if (n >= count)
        n = count - 1;
    s.shutt = std::max(0, n);
}

void CameraModel::setSteps(const QString& value)
{
    const QStringList parts = value.split(u',');
    // Parts after the fifth are ignored, and with "3,1" only the first two codes change.
    for (int i = 0; i < 5 && i < parts.size(); ++i)
        s.steps[i] = num(headNumber(parts[i]));
}

// ---------------------------------------------------------------- clicks

void CameraModel::clickAgc(int i)
{
    if (i < 0 || i > 3)
        return;
    s.agc = i;
    // kSwing changes neither visibility flag; they stay as the mode before left them.
    if (i == kFixed || i == kAuto) {
        s.cboLightVisible = !s.side;
        s.lightVisible = true;
    } else if (i == kTable) {
        s.lightVisible = false;
    }
}

void CameraModel::clickMirror(int i)
{
    if (i >= 0 && i <= 3)
        s.mirror = i;
}

void CameraModel::clickLed()
{
    // Steps through 0 to 3 in table mode and 1 to 4 otherwise, or 1 to 3 while the pattern 4 frame
    // is hidden. Past the end or below the start it goes to the first, so 4 is followed by 1.
    const bool table = tableMode();
    const int last = table ? 3 : (s.illum4FrameVisible ? 4 : 3);
    const int first = table ? 0 : 1;
    int p = pattern() + 1;
    if (p > last || p < first)
        p = first;
    s.ledTag = num(p);
}

void CameraModel::ledMouseUp()
{
    if (tableMode())
        s.cboLightVisible = false;
    else
        s.lightVisible = true;
}

void CameraModel::setDdmLed(bool checked)
{
    // Table mode turns a request for on into off. As side and ddmLed may not both be off,
    // switching this one off brings side back on.
    if (tableMode())
        checked = false;
    s.ddmLed = checked;
    if (!checked && !s.side)
        setSide(true);
    ledMouseUp();
}

void CameraModel::setSide(bool checked)
{
    s.side = checked;
    if (!checked) {
        // The counterpart of the rule in setDdmLed. In table mode that call refuses and sets side
        // on again, so the two calls end there instead of repeating.
        if (!s.ddmLed)
            setDdmLed(true);
        s.cboLightVisible = !tableMode();
        s.lightVisible = tableMode();
    } else {
        s.cboLightVisible = false;
        s.lightVisible = true;
    }
    ledMouseUp();
}

void CameraModel::setLight(bool checked)
{
    s.light = checked;
}

void CameraModel::clickCaps(int i)
{
    if (i < 0 || i > s.capMax)
        return;
    s.capX = s.capY = i;
    s.capsOption = i;
    // Pictures form a grid five wide, counted from 1, even when capMax is 3; equal steps lie on
    // its diagonal, so i = 2 gives 13.
    s.capsPicture = i + 5 * i + 1;
}

void CameraModel::scrollCaps(int x, int y)
{
    s.capX = editorinput::clampToRange(x, 0, s.capMax);
    s.capY = editorinput::clampToRange(y, 0, s.capMax);
    // Moving a slider selects no option, even when both values are equal; updateFieldOfView does
    // select one then.
    s.capsOption = -1;
    s.capsPicture = s.capX + 5 * s.capY + 1;
}

void CameraModel::updateFieldOfView()
{
    s.capsPicture = s.capX + 5 * s.capY + 1;
    s.capsOption = s.capX == s.capY ? s.capX : -1;
}

namespace {

int commitNumber(const QString& text, int lower, int upper)
{
    // The upper limit is applied before rounding, so a huge typed number never reaches the
    // conversion; a low one is raised afterwards. For the gain, "250" gives 11 and "0" gives 1.
    double v = vb::Val(text);
    if (v > upper)
        v = upper;
    return editorinput::clampToRange(vb::roundToLong(v), lower, upper);
}

} // namespace

void CameraModel::commitReady(const QString& text)
{
    s.ready = commitNumber(text, 0, 80);
}

void CameraModel::commitCapture(const QString& text)
{
    s.capture = commitNumber(text, 0, 100);
}

void CameraModel::commitGain(const QString& text)
{
    s.gain = commitNumber(text, 1, 11);
    s.gainText = num(s.gain);
}

void CameraModel::commitSize(int i, const QString& text)
{
    if (i < 0 || i > 3)
        return;
    s.size[i] = commitNumber(text, s.sizeRange[i].lower, s.sizeRange[i].upper);
}

QString CameraModel::clipPresetText(int k) const
{
    const int w = s.sizeRange[2].upper;
    const int h = s.sizeRange[3].upper;
    if (k >= 0 && k <= 3) {
        // Each step trims an eighth from both sides, so the window stays centred: for width 752
        // and k = 2, PX is 188 and WX is 376. Rounding the eighth first keeps both margins equal.
        const int64_t a = platform::roundHalfEven(w / 8.0);
        return line(QStringLiteral("PX"), num(a * k)) + line(QStringLiteral("WX"), num(w - 2 * a * k));
    }
    if (k >= 5 && k <= 8) {
        const int j = k - 5;
        const int64_t b = platform::roundHalfEven(h / 8.0);
        return line(QStringLiteral("PY"), num(b * j)) + line(QStringLiteral("WY"), num(h - 2 * b * j));
    }
    // Items 4 and those outside 0 to 8 have no preset and give an empty text.
    return QString();
}

void CameraModel::setSensor(int width, int height)
{
    // Offsets end one below the size and extents start at 1, so both dimensions must be at least
    // 1. Current values are only limited: a larger sensor does not widen the trimming window.
    s.sizeRange = {{{0, width - 1}, {0, height - 1}, {1, width}, {1, height}}};
    for (int i = 0; i < 4; ++i)
        s.size[i] = editorinput::clampToRange(s.size[i], s.sizeRange[i].lower, s.sizeRange[i].upper);
}

} // namespace camera
