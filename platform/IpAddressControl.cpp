/*
 * A line edit for dotted addresses whose validator judges each edit, while addressText() and
 * setAddressText() pass the text through without checking its numbers. Both cut it at the first
 * NUL.
 */
#include "platform/IpAddressControl.h"

#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

namespace platform {

namespace {

// Four dotted numbers 0 to 255; anything on the way to that is intermediate.
class Ipv4Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // An empty box is a finished entry, as addressText() has a value for it.
        if (input.isEmpty())
            return Acceptable;
        const QStringList parts = input.split(QLatin1Char('.'));
        if (parts.size() > 4)
            return Invalid;
        bool complete = parts.size() == 4;
        for (const QString& p : parts) {
            // The length is checked before toInt(), which therefore sees at most three digits.
            if (p.size() > 3)
                return Invalid;
            for (QChar c : p)
                if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                    return Invalid;
            if (p.isEmpty())
                complete = false;
            else if (p.toInt() > 255)
                return Invalid;
        }
        return complete ? Acceptable : Intermediate;
    }
};

} // namespace

IpAddressControl::IpAddressControl(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(15);
    setValidator(new Ipv4Validator(this));
}

QString IpAddressControl::addressText() const
{
    QString t = text();
    const qsizetype nul = t.indexOf(QChar(0));
    if (nul >= 0)
        t.truncate(nul);
    return t.isEmpty() ? QStringLiteral("0.0.0.0") : t;
}

void IpAddressControl::setAddressText(const QString& address)
{
    QString t = address.left(15);
    const qsizetype nul = t.indexOf(QChar(0));
    if (nul >= 0)
        t.truncate(nul);
    setText(t);
}

int IpAddressControl::fullWidth() const
{
    // The style adds its frame and margins to the text size, so the width follows both the font
    // and the style in use.
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QSize text(fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255")) + 8,
                     fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_LineEdit, &opt, text, this).width();
}

} // namespace platform
