/*
 * A line edit that restricts typing to dotted digit groups and converts on both sides: normalise()
 * turns whatever was typed into four numbers, while shownFor() refuses text it cannot show.
 */
#include "platform/IPAddressControl.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStringList>

namespace platform {

namespace {
constexpr int kMaxChars = 15;
} // namespace

IPAddressControl::IPAddressControl(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(kMaxChars);
    // Groups may be empty or above 255 while typing; normalise() settles them on reading.
    static const QRegularExpression form(QStringLiteral("^[0-9]{0,3}(\\.[0-9]{0,3}){0,3}$"));
    setValidator(new QRegularExpressionValidator(form, this));
}

QString IPAddressControl::normalise(const QString& typed)
{
    QStringList parts = typed.left(kMaxChars).split(u'.');
    while (parts.size() < 4)
        parts << QString();
    QStringList out;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int v = parts[i].trimmed().toInt(&ok);
        out << QString::number(ok ? std::min(std::max(v, 0), 255) : 0);
    }
    return out.join(u'.');
}

QString IPAddressControl::shownFor(const QString& text)
{
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() > 4)
        return QString();
    QStringList out;
    for (const QString& p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok || v < 0 || v > 255 || p.size() > 3)
            return QString();
        // Printing the number drops leading zeros, so "010.1" shows as "10.1".
        out << QString::number(v);
    }
    return out.join(u'.');
}

QString IPAddressControl::addressText() const
{
    return normalise(text());
}

void IPAddressControl::setAddressText(const QString& text)
{
    setText(shownFor(text));
}

} // namespace platform
