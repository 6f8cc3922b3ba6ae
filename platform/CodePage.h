// The system code page: how bytes from the link and files become text and back.
// The program's code page is Japanese (Shift-JIS / CP932); set KOVA_CODEPAGE to
// use another ICU name (a single- or double-byte code page).
//
// The conversion loses no byte: any byte sequence that is decoded and encoded
// again gives the same bytes. A byte below 80h is always its ASCII character.
// A byte that is no character of the code page on its own or together with the
// byte after it (a lone lead byte, 80h, A0h, FDh to FFh in CP932, and both
// bytes of a pair whose character would encode to other bytes) becomes the
// private-use character U+F700 + byte, which encodes back to that byte.
#pragma once
#include "platform/Export.h"
#include <QByteArray>
#include <QString>

namespace platform {

class KOVA_EXPORT CodePage {
public:
    // Whole-buffer conversions (no state kept between calls). A lead byte at the
    // end of the buffer stands alone.
    static QString toUnicode(const QByteArray& bytes);
    static QByteArray fromUnicode(const QString& text);

    // The ICU name in use (e.g. "Shift_JIS"), or "ISO-8859-1" when ICU lacks it.
    static QByteArray name();

    // The character that stands for an undecodable byte (80h to FFh).
    static constexpr char16_t kRawByteBase = 0xF700;
    static QChar rawByteChar(uint8_t byte) { return QChar(char16_t(kRawByteBase + byte)); }

    // A stateful decoder: a lead byte at the end of one call is held back and
    // completed by the next call. One per channel.
    class Decoder {
    public:
        QString decode(const QByteArray& bytes);
        void reset() { m_lead.clear(); }
        // The lead byte held back, if any.
        const QByteArray& pending() const { return m_lead; }

    private:
        QByteArray m_lead;
    };
};

} // namespace platform
