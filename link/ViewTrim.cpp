/*
 * Works out how many characters an append must drop, then applies that to a string.
 */
#include "link/ViewTrim.h"

#include <algorithm>

namespace rxview {

Trim boundedAppend(qsizetype oldLength, qsizetype addLength, qsizetype bound, TrimStep step)
{
    Trim t;
    oldLength = std::max<qsizetype>(oldLength, 0);
    addLength = std::max<qsizetype>(addLength, 0);
    const bool stepNow = step == TrimStep::BeforeAppend ? oldLength >= bound : oldLength + addLength > bound;
    if (stepNow)
        t.fromOld = std::min<qsizetype>(kTrimStep, oldLength);
    // With bound 100, old length 80 and 150 added, the step takes all 80, excess is 50, and
    // fromNew becomes 50.
    const qsizetype excess = oldLength - t.fromOld + addLength - bound;
    if (excess > 0) {
        const qsizetype more = std::min(excess, oldLength - t.fromOld);
        t.fromOld += more;
        t.fromNew = excess - more;
    }
    return t;
}

void appendBounded(QString& text, const QString& add, qsizetype bound, TrimStep step)
{
    const Trim t = boundedAppend(text.size(), add.size(), bound, step);
    // fromNew is above 0 only when the whole old text goes, so replacing it is enough.
    if (t.fromNew > 0) {
        text = add.mid(t.fromNew);
        return;
    }
    text.remove(0, t.fromOld);
    text += add;
}

} // namespace rxview
