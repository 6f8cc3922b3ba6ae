#include "platform/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QList>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Pair table entries besides a character.
constexpr char16_t kNoPair = 0;      // the second byte does not belong to the first
constexpr char16_t kRawPair = 0xFFFF; // a pair, but without a character that encodes back to it

// The code page as tables, built once by probing ICU. Bytes below 80h are ASCII
// both ways (ICU's CP932 swaps 1Ah, 1Ch and 7Fh; on the wire they are ASCII).
struct Tables {
    std::array<char16_t, 256> single{};        // byte -> character, 0 when none
    std::array<bool, 256> lead{};              // the byte opens a pair for some second byte
    std::vector<char16_t> pair;                // [first * 256 + second]
    std::array<uint16_t, 65536> encode{};      // character -> byte (< 100h) or pair (first << 8 | second), 0 none

    char16_t pairAt(uint8_t first, uint8_t second) const { return pair[size_t(first) * 256 + second]; }
};

bool isSubstitute(QChar c)
{
    return c.unicode() == 0x001A || c.unicode() == 0xFFFD;
}

// Splits ICU's output of groups joined by LF; empty when the count does not fit.
QList<QStringView> splitGroups(const QString& s, qsizetype groups)
{
    QList<QStringView> parts = QStringView(s).split(u'\n');
    if (parts.size() != groups + 1)
        return {};
    parts.removeLast();
    return parts;
}

// A character ICU decoded from one byte or a pair, kept only if it encodes
// back to the same bytes.
struct Candidate {
    uint16_t bytes; // byte, or first << 8 | second
    char16_t c;
};

QByteArray bytesOf(uint16_t bytes)
{
    QByteArray out;
    if (bytes >= 0x100)
        out.append(char(bytes >> 8));
    return out.append(char(bytes & 0xFF));
}

// Which candidates encode back to their own bytes: all of them encoded in one
// call, each closed by LF (no byte of a character), the output cut at the LFs.
std::vector<bool> roundTrips(QStringEncoder& enc, const std::vector<Candidate>& cands)
{
    std::vector<bool> good(cands.size(), false);
    QString all;
    all.reserve(qsizetype(cands.size()) * 2);
    for (const Candidate& k : cands)
        all.append(QChar(k.c)).append(u'\n');
    enc.resetState();
    const QByteArray out = enc.encode(all);
    const auto* p = reinterpret_cast<const uint8_t*>(out.constData());
    const qsizetype n = out.size();
    qsizetype at = 0;
    size_t i = 0;
    for (; i < cands.size() && at < n; ++i) {
        const void* lf = std::memchr(p + at, '\n', size_t(n - at));
        if (!lf)
            break;
        const qsizetype len = static_cast<const uint8_t*>(lf) - (p + at);
        const uint16_t b = cands[i].bytes;
        good[i] = b < 0x100 ? len == 1 && p[at] == b : len == 2 && p[at] == (b >> 8) && p[at + 1] == (b & 0xFF);
        at += len + 1;
    }
    if (i == cands.size() && at == n)
        return good;
    good.assign(cands.size(), false);
    // The output did not cut cleanly: one character at a time.
    for (size_t i = 0; i < cands.size(); ++i) {
        enc.resetState();
        good[i] = enc.encode(QString(QChar(cands[i].c))) == bytesOf(cands[i].bytes);
    }
    return good;
}

std::unique_ptr<Tables> buildTables()
{
    auto t = std::make_unique<Tables>();
    t->pair.assign(size_t(256) * 256, kNoPair);
    for (int b = 0; b < 0x80; ++b)
        t->single[size_t(b)] = char16_t(b);

    const QByteArray cp = CodePage::name();
    QStringDecoder dec(cp.constData());
    QStringEncoder enc(cp.constData());
    if (!dec.isValid() || !enc.isValid())
        return t;

    std::vector<Candidate> cands;
    cands.reserve(16384);
    for (int b = 0x80; b < 0x100; ++b) {
        const QByteArray one(1, char(b));
        dec.resetState();
        const QString s = dec.decode(one + '\n');
        if (s.size() == 2 && s[1] == u'\n' && !isSubstitute(s[0]) && s[0].unicode() >= 0x80)
            cands.push_back({uint16_t(b), s[0].unicode()});

        // Every second byte after b in one call, each group closed by LF (never
        // a second byte), so ICU's output splits back into groups.
        QByteArray probe(3 * 255, Qt::Uninitialized);
        std::vector<int> seconds;
        seconds.reserve(255);
        char* w = probe.data();
        for (int s2 = 0; s2 < 0x100; ++s2) {
            if (s2 == '\n')
                continue;
            *w++ = char(b);
            *w++ = char(s2);
            *w++ = '\n';
            seconds.push_back(s2);
        }
        dec.resetState();
        const QString all = dec.decode(probe);
        const QList<QStringView> groups = splitGroups(all, qsizetype(seconds.size()));
        for (size_t i = 0; i < seconds.size(); ++i) {
            QString single;
            QStringView g;
            if (groups.isEmpty()) {
                dec.resetState();
                single = dec.decode(QByteArray(1, char(b)).append(char(seconds[i])).append('\n'));
                single.chop(1);
                g = single;
            } else {
                g = groups[qsizetype(i)];
            }
            // ICU took both bytes as one unit (a character, a surrogate pair or one substitute).
            const bool unit = g.size() == 1 || (g.size() == 2 && g[0].isHighSurrogate() && g[1].isLowSurrogate());
            if (!unit)
                continue;
            t->lead[size_t(b)] = true;
            t->pair[size_t(b) * 256 + size_t(seconds[i])] = kRawPair;
            if (g.size() == 1 && !isSubstitute(g[0]) && g[0].unicode() >= 0x80 && g[0].unicode() != kRawPair)
                cands.push_back({uint16_t(b << 8 | seconds[i]), g[0].unicode()});
        }
    }

    // A character stands for its bytes only where it encodes back to them
    // (of the NEC and IBM duplicates, the pair the encoder writes).
    const std::vector<bool> good = roundTrips(enc, cands);
    for (size_t i = 0; i < cands.size(); ++i) {
        if (!good[i])
            continue;
        const Candidate& k = cands[i];
        if (k.bytes < 0x100)
            t->single[k.bytes] = k.c;
        else
            t->pair[k.bytes] = k.c;
    }

    for (int b = 0x80; b < 0x100; ++b) {
        if (t->single[size_t(b)])
            t->encode[t->single[size_t(b)]] = uint16_t(b);
        if (!t->lead[size_t(b)])
            continue;
        for (int s2 = 0; s2 < 0x100; ++s2) {
            const char16_t c = t->pairAt(uint8_t(b), uint8_t(s2));
            if (c != kNoPair && c != kRawPair)
                t->encode[c] = uint16_t(b << 8 | s2);
        }
    }
    return t;
}

const Tables& tables()
{
    static const std::unique_ptr<Tables> t = buildTables();
    return *t;
}

// Copies the run of bytes below 80h that starts at p (at most n bytes) as
// characters to o; returns its length. Sixteen bytes at a time while no byte
// in them has its high bit set.
qsizetype copyAscii(const uint8_t* p, qsizetype n, char16_t* o)
{
    qsizetype k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; k + 16 <= n; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        if (_mm_movemask_epi8(v) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    for (; k < n && p[k] < 0x80; ++k)
        o[k] = char16_t(p[k]);
    return k;
}

// Decodes the character that starts with the byte p[0] (80h or above), n
// bytes being there (n >= 1): a pair when p[0] is a lead byte and p[1] its
// second byte, else the byte alone. Writes one or two characters at o (moved
// on) and returns the bytes taken.
inline qsizetype decodeHigh(const Tables& t, const uint8_t* p, qsizetype n, char16_t*& o)
{
    const uint8_t b = p[0];
    if (t.lead[b] && n >= 2) {
        const uint8_t s = p[1];
        const char16_t c = t.pairAt(b, s);
        if (c == kRawPair) {
            *o++ = char16_t(CodePage::kRawByteBase + b);
            *o++ = s < 0x80 ? char16_t(s) : char16_t(CodePage::kRawByteBase + s);
            return 2;
        }
        if (c != kNoPair) {
            *o++ = c;
            return 2;
        }
    }
    *o++ = t.single[b] ? t.single[b] : char16_t(CodePage::kRawByteBase + b);
    return 1;
}

// Decodes the n bytes at p to o, which has room for n characters (no byte
// gives more than one). Runs of ASCII go across at once; only a byte from 80h
// on is looked up. With holdLast, a lead byte at the very end is not decoded.
// Returns the bytes decoded; o is moved past the characters written.
// ASCII alone needs no table: the tables are built at the first byte from 80h.
qsizetype decodeBytes(const uint8_t* p, qsizetype n, char16_t*& o, bool holdLast)
{
    const Tables* t = nullptr;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype run = copyAscii(p + i, n - i, o);
        o += run;
        i += run;
        if (i == n)
            break;
        if (!t)
            t = &tables();
        if (holdLast && i + 1 == n && t->lead[p[i]])
            break;
        i += decodeHigh(*t, p + i, n - i, o);
    }
    return i;
}

// Whether the table (or the ASCII and raw-byte rules) can encode c.
bool tableEncodes(const Tables& t, char16_t c)
{
    return c < 0x80 || (c >= CodePage::kRawByteBase + 0x80 && c <= CodePage::kRawByteBase + 0xFF) || t.encode[c] != 0;
}

} // namespace

QString CodePage::toUnicode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QString();
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* o = begin;
    decodeBytes(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), o, false);
    out.truncate(o - begin);
    return out;
}

QByteArray CodePage::fromUnicode(const QString& text)
{
    // ASCII alone needs no table (the raw-byte characters neither).
    const qsizetype n = text.size();
    const char16_t* const u = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype ascii = 0;
    while (ascii < n && u[ascii] < 0x80)
        ++ascii;
    if (ascii == n)
        return text.toLatin1();
    const Tables& t = tables();
    QByteArray out = QStringView(text).first(ascii).toLatin1();
    out.reserve(n * 2);
    qsizetype i = ascii;
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out += char(c);
            ++i;
        } else if (c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF) {
            out += char(c - kRawByteBase);
            ++i;
        } else if (const uint16_t e = t.encode[c]) {
            if (e >= 0x100)
                out += char(e >> 8);
            out += char(e & 0xFF);
            ++i;
        } else {
            // Characters the code page does not hold go to ICU as one run (its
            // fallbacks and substitute apply).
            qsizetype j = i + 1;
            while (j < n && !tableEncodes(t, text[j].unicode()))
                ++j;
            QStringEncoder enc(name().constData());
            out += enc.encode(QStringView(text).mid(i, j - i));
            i = j;
        }
    }
    return out;
}

QString CodePage::Decoder::decode(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n == 0)
        return QString();
    QString out(n + m_lead.size(), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* o = begin;
    qsizetype from = 0;
    if (!m_lead.isEmpty()) {
        // The lead byte held back with the first byte of this call: a pair
        // takes both, else the lead byte stands alone.
        const uint8_t two[2] = {uint8_t(m_lead[0]), p[0]};
        m_lead.clear();
        from = decodeHigh(tables(), two, 2, o) - 1;
    }
    const qsizetype used = from + decodeBytes(p + from, n - from, o, true);
    if (used < n)
        m_lead = bytes.mid(used);
    out.truncate(o - begin);
    return out;
}

} // namespace platform
