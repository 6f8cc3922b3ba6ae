// The system code page: how bytes from the link and files become text and back.
// The program's code page is Japanese (Shift-JIS / CP932); set KOVA_CODEPAGE to
// use another ICU name.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

class CodePage {
public:
    // Whole-buffer conversions (no state kept between calls).
    static QString toUnicode(const QByteArray& bytes);
    static QByteArray fromUnicode(const QString& text);

    // The ICU name in use (e.g. "Shift_JIS"), or "ISO-8859-1" when ICU lacks it.
    static QByteArray name();

    // A stateful decoder: a double-byte character split across two calls is
    // held back and completed by the next call. One per channel.
    class Decoder {
    public:
        Decoder();
        QString decode(const QByteArray& bytes);
        void reset();
    private:
        QStringDecoder m_dec;
    };
};

} // namespace platform
