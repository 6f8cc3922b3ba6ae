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

namespace {

// ICU's CP932 tables follow IBM's habit of swapping the control bytes 1Ah, 1Ch
// and 7Fh. On the wire a byte below 80h is the ASCII character, so the swap is
// undone on the way in and out. Built by probing the codec, so a table without
// the swap gets identity maps.
struct AsciiFix {
    char16_t in[128];  // decoded code unit -> ASCII code unit
    char16_t out[128]; // ASCII code unit -> code unit to hand the encoder
    bool needed = false;
};

const AsciiFix& asciiFix()
{
    static const AsciiFix fix = [] {
        AsciiFix f;
        for (int i = 0; i < 128; ++i)
            f.in[i] = f.out[i] = char16_t(i);
        QStringDecoder d(CodePage::name().constData());
        for (int i = 0; i < 128; ++i) {
            QString s = d.decode(QByteArray(1, char(i)));
            if (s.size() == 1 && s[0].unicode() < 128 && s[0].unicode() != i) {
                f.in[s[0].unicode()] = char16_t(i);
                f.out[i] = s[0].unicode();
                f.needed = true;
            }
        }
        return f;
    }();
    return fix;
}

QString fixIn(QString s)
{
    const AsciiFix& f = asciiFix();
    if (!f.needed)
        return s;
    for (QChar& c : s)
        if (c.unicode() < 128)
            c = QChar(f.in[c.unicode()]);
    return s;
}

QString fixOut(QString s)
{
    const AsciiFix& f = asciiFix();
    if (!f.needed)
        return s;
    for (QChar& c : s)
        if (c.unicode() < 128)
            c = QChar(f.out[c.unicode()]);
    return s;
}

} // namespace

QString CodePage::toUnicode(const QByteArray& bytes)
{
    QStringDecoder d(name().constData());
    return fixIn(d.decode(bytes));
}

QByteArray CodePage::fromUnicode(const QString& text)
{
    QStringEncoder e(name().constData());
    return e.encode(fixOut(text));
}

CodePage::Decoder::Decoder() : m_dec(CodePage::name().constData())
{
}

QString CodePage::Decoder::decode(const QByteArray& bytes)
{
    return fixIn(m_dec.decode(bytes));
}

void CodePage::Decoder::reset()
{
    m_dec.resetState();
}

} // namespace platform
