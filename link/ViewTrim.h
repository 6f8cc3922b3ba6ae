// How a received text stays within its bound: the step rule of the receive
// views, also kept by a server client's history. No widgets, no terminal.
#pragma once
#include "platform/Export.h"
#include <QString>
#include <QtGlobal>

namespace rxview {

// 0.75 x 65,535 and 0.25 x 65,535: a view of kTrimAt characters or more first
// keeps its text from character kKeepFrom (1-based) on.
constexpr int kTrimAt = 49152;
constexpr int kKeepFrom = 16384;
constexpr int kTrimStep = kKeepFrom - 1;

// How a text that an append makes longer stays within its bound, keeping
// the newest characters. The step rule drops kTrimStep characters from the
// front: for the views when the text has reached the bound before the
// append, for a server client's history when the append took it beyond the
// bound. One append can be longer than a step, so whatever still lies
// beyond the bound after the step goes too, oldest first: the rest of the
// old text, then the head of the appended text.
enum class TrimStep { BeforeAppend, AfterAppend };
struct Trim {
    qsizetype fromOld = 0; // characters dropped from the front of the text
    qsizetype fromNew = 0; // characters of the head of the appended text left out
};
KOVA_EXPORT Trim boundedAppend(qsizetype oldLength, qsizetype addLength, qsizetype bound, TrimStep step);

// Appends to a text held in a string under the rule above.
KOVA_EXPORT void appendBounded(QString& text, const QString& add, qsizetype bound, TrimStep step);

} // namespace rxview
