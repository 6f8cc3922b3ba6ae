// Decode overlay points: the scanner's decode result (centre and corner
// points of each symbol, optional quality group) as point rows for the viewers.
#include "macro/basJWMacro.h"

#include "platform/VbConvert.h"

namespace basJWMacro {

namespace {

constexpr int kMaxPoints = 21;
const QString kFiller = QStringLiteral("(+000,-000)");

// "(", text, ",", text, ")" with exactly one comma and only signs and digits.
bool isPointGroup(const QString& group)
{
    const QString inner = group.mid(1, group.size() - 2);
    if (inner.count(u',') != 1)
        return false;
    for (QChar c : inner)
        if (!(c == u'-' || c == u'+' || c == u',' || (c >= u'0' && c <= u'9')))
            return false;
    return true;
}

} // namespace

QString fncMacroOverlayText(const QString& received, bool* keepPrevious)
{
    // The rest of the text is received from `pos` on; the scan only moves
    // forward, so a long reply costs one pass.
    const qsizetype size = received.size();
    qsizetype pos = 0;
    qsizetype close = received.indexOf(u')');
    QStringList points;
    int found = 0;
    int32_t quality = 0;
    while (close >= 0) {
        if (received[pos] != u'(') {
            const qsizetype open = received.indexOf(u'(', pos);
            if (open < 0)
                break;
            pos = open;
            if (pos > close)
                close = received.indexOf(u')', pos);
            continue;
        }
        const qsizetype length = close + 1 - pos;
        const qsizetype start = pos;
        pos = close + 1;
        close = pos < size ? received.indexOf(u')', pos) : -1;
        if (length < 5 || length > 15)
            continue;
        const QString group = received.mid(start, length);
        if (isPointGroup(group)) {
            ++found;
            if (found <= kMaxPoints)
                points << group;
            quality = 100;
        } else if (group.startsWith(QLatin1String("(QT:"))) {
            quality = vb::roundToLong(vb::Val(group.mid(4, group.size() - 5)));
        }
    }

    if (keepPrevious)
        *keepPrevious = false;
    QStringList rows;
    const int n = found;
    if (n == 5 || n == 10 || n == 15 || n == 20) {
        for (int r = 0; r < n / 5; ++r)
            rows << points.mid(r * 5, 5).join(QString());
    } else if (n == 4 || n == 8 || n == 12 || n == 16) {
        for (int r = 0; r < n / 4; ++r)
            rows << kFiller + points.mid(r * 4, 4).join(QString());
    } else if (n == 1) {
        rows << points[0] + kFiller + kFiller + kFiller + kFiller;
    } else if (n == 2 || n == 3) {
        if (keepPrevious)
            *keepPrevious = true;
        return QString();
    } else {
        return QString();
    }

    QString text;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        text += rows[r];
        if (r == 0)
            text += QStringLiteral("(QT:") + QString::number(quality) + u')';
        text += u'\r';
    }
    return text;
}

} // namespace basJWMacro
