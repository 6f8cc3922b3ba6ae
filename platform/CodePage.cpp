#include "platform/CodePage.h"

#include <QtGlobal>

namespace platform {

static QByteArray pickName()
{
    QByteArray env = qgetenv("KOVA_CODEPAGE");
    const QByteArray candidates[] = {env, "windows-31j", "Shift_JIS"};
    for (const QByteArray& c : candidates) {
        if (c.isEmpty())
            continue;
        QStringDecoder probe(c.constData());
        if (probe.isValid())
            return c;
    }
    return "ISO-8859-1";
}

QByteArray CodePage::name()
{
    static const QByteArray n = pickName();
    return n;
}

QString CodePage::toUnicode(const QByteArray& bytes)
{
    QStringDecoder d(name().constData());
    return d.decode(bytes);
}

QByteArray CodePage::fromUnicode(const QString& text)
{
    QStringEncoder e(name().constData());
    return e.encode(text);
}

CodePage::Decoder::Decoder() : m_dec(CodePage::name().constData())
{
}

QString CodePage::Decoder::decode(const QByteArray& bytes)
{
    return m_dec.decode(bytes);
}

void CodePage::Decoder::reset()
{
    m_dec.resetState();
}

} // namespace platform
