// The model check: what the scanner's "?ver" reply (or a command file's head)
// says about the model and the firmware, and what the editor makes of it.
// Pure functions; the window code in frmSetting_read.cpp drives them.
#pragma once
#include "platform/Export.h"
#include "platform/LinkKind.h"

#include <QString>
#include <cstdint>

namespace modelcheck {

inline const char* kModel4937 = "PRAX-4937";
inline const char* kModel4938 = "PRAX-4938";
inline const char* kNotSupport = "not support";
inline const char* kNoModelLine = "FLOQ-@@@@";
// What a command file without model line is taken for.
inline const char* kDefaultSystemVersion = "K27C-V1.1h";
inline const char* kDefaultDecodeVersion = "K27A-V1.2a";
// Tag of the TABLE gain option while the model has camera setting tables.
inline const char* kTableModeTag = "TABLE MODE Enabled";

struct VersionInfo {
    QString model;          // the whole model line, "" when none
    QString systemVersion;  // "" when none
    QString decodeVersion;  // "" when none
};

// Reads the model line and the two version lines from a "?ver" reply or the
// head of a command file. NUL and LF are dropped, lines end at CR. A line
// naming the product ("KOVA") is never the model line; the last line with
// "PRAX" or "FLOQ" wins.
KOVA_EXPORT VersionInfo parseVersionText(const QString& source);

// Folds the six model names into the two models. Anything else non-empty is
// "not support"; no model at all is "FLOQ-@@@@" when the information came from
// a text (haveText), else "".
KOVA_EXPORT QString normalizeModel(const QString& model, bool haveText);

// Firmware rules applied after every version query.
// Whether the frame for the lower light's brightness (ILLUM=4) is shown.
KOVA_EXPORT bool illum4FrameVisible(const QString& systemVersion, const QString& decodeVersion);
// Whether the firmware supports the PLC link (1) or not (0).
KOVA_EXPORT int32_t plcSupported(const QString& systemVersion);

// The TABLE gain option's Tag for a model: the marker for "PRAX-4938", "" for
// "PRAX-4937"; other values leave the Tag as it was (returns current).
KOVA_EXPORT QString tableModeTagFor(const QString& model, const QString& current);

// ---- the wait for the "?ver" reply ----
// Called after each round of 40 ms; decides whether to go on waiting.
class KOVA_EXPORT VerReplyWait {
public:
    // interfaceKind and comSettings decide the extra rounds of a slow serial link.
    VerReplyWait(linkkind::LinkKind interfaceKind, const QString& comSettings);

    // elapsed: ms since the query was sent; buffer: the reply buffer now.
    // Returns true while the caller should run another round.
    bool keepWaiting(uint32_t elapsed, const QString& buffer);

    bool modelArrived() const { return m_modelArrived; }
    uint32_t limitMs() const { return m_limit; }
    // Rounds still run after the model line arrived (2, or 4 on a slow serial link).
    int trailingRounds() const { return m_trailing; }

private:
    uint32_t m_limit = 1500;
    int m_trailing = 2;
    int m_roundsLeft = -1;  // -1 until the model line arrived
    bool m_modelArrived = false;
};

// ---- decisions ----
enum class Icon { None, Information, Warning, Error, Question };

struct Decision {
    int select = 0;        // m_bSelect
    int message = 0;       // text number (language base + n), 0 = none
    Icon icon = Icon::None;
    bool yesNo = false;    // the message is a Yes/No question (No by default)
    bool keepNew = false;  // keep the values just read (else the previous ones)
    // Substitute for the previous values before they are put back:
    bool previousModelTo4937 = false;  // only the model
    bool previousAllDefaults = false;  // model and both versions
    bool reloadLibrary = false;
};

// fncGetModelName's table. m: normalised model; changed: model or a version
// differs from the previous check; restorePoint: point 0 exists.
KOVA_EXPORT Decision decideGetModelName(const QString& m, bool changed, bool restorePoint, bool silent);

// fncGetModelName2's table (before a write). When the decision asks the
// Yes/No question, it is asked even when silent; a No means select -1 and the
// previous values stay.
KOVA_EXPORT Decision decideGetModelName2(const QString& m, bool changed, bool silent);

} // namespace modelcheck
