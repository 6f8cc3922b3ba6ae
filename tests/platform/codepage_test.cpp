// The code page keeps every byte below 80h as its ASCII character, both ways,
// carries a double-byte character across reads, and loses no byte.
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <random>

using platform::CodePage;

namespace {

QString hex(const QByteArray& b)
{
    return QString::fromLatin1(b.toHex(' ').toUpper());
}

} // namespace

TEST(CodePage, AsciiRoundTripsUnchanged)
{
    QByteArray all;
    for (int i = 0; i < 128; ++i)
        all.append(char(i));
    const QString text = CodePage::toUnicode(all);
    ASSERT_EQ(text.size(), 128);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(text[i].unicode(), i) << "byte " << i;
    EXPECT_EQ(CodePage::fromUnicode(text), all);

    CodePage::Decoder d;
    EXPECT_EQ(d.decode(QByteArray("\x1a\x1c\x7f", 3)), QString::fromUtf16(u"\x1a\x1c\x7f"));
}

TEST(CodePage, JapaneseTextAndSplitCharacter)
{
    const QByteArray sjis("\x82\xa0\x83\x41", 4); // hiragana a, katakana a
    EXPECT_EQ(CodePage::toUnicode(sjis), QString::fromUtf8("あア"));
    EXPECT_EQ(CodePage::fromUnicode(QString::fromUtf8("あア")), sjis);
    EXPECT_EQ(CodePage::toUnicode("\xb1\xdf"), QString::fromUtf8("ｱﾟ")); // half-width katakana

    CodePage::Decoder d;
    QString got = d.decode(sjis.left(1));
    EXPECT_EQ(d.pending(), sjis.left(1));
    got += d.decode(sjis.mid(1, 2));
    got += d.decode(sjis.mid(3));
    EXPECT_EQ(got, QString::fromUtf8("あア"));
    EXPECT_TRUE(d.pending().isEmpty());
}

// Bytes the code page cannot decode stand for themselves and come back whole.
TEST(CodePage, UndecodableBytesComeBackWhole)
{
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"80h alone", QByteArray("\x80", 1)},
        {"A0h alone", QByteArray("\xa0", 1)},
        {"FDh, FEh, FFh", QByteArray("\xfd\xfe\xff", 3)},
        {"lead byte at the end", QByteArray("AB\x81", 3)},
        {"one lead byte", QByteArray("\xe0", 1)},
        {"lead byte before a byte that is no second byte", QByteArray("\x81\x0d\x9f\x20", 4)},
        {"preset of a read", QByteArray("\x41\x42\x43\xe9\x03", 5)},
        {"NEC row 13 duplicate of a JIS character", QByteArray("\x87\x90", 2)},
        {"NEC-selected IBM duplicate", QByteArray("\xed\x40\xee\xfc", 4)},
        {"unassigned pair", QByteArray("\x85\x40\xeb\x9f", 4)},
        {"user-defined area", QByteArray("\xf0\x40\xf9\xfc", 4)},
    };
    for (const auto& c : cases) {
        const QString text = CodePage::toUnicode(c.bytes);
        EXPECT_FALSE(text.isEmpty()) << c.what;
        EXPECT_EQ(hex(CodePage::fromUnicode(text)), hex(c.bytes)) << c.what;
    }
    // A lone byte becomes its private-use character; the byte after a lone lead
    // byte is read on its own.
    EXPECT_EQ(CodePage::toUnicode("\x80"), QString(CodePage::rawByteChar(0x80)));
    EXPECT_EQ(CodePage::toUnicode(QByteArray("\xe9\x03", 2)), QString(CodePage::rawByteChar(0xE9)) + QChar(3));
    EXPECT_EQ(CodePage::fromUnicode(QString(CodePage::rawByteChar(0xFE))), QByteArray("\xfe"));
}

// Any byte sequence decoded and encoded again gives the same bytes, whole or
// decoded piece by piece.
TEST(CodePage, EveryByteSequenceRoundTrips)
{
    // Every pair of bytes from 80h, with an ASCII letter on either side.
    QByteArray pairs;
    for (int a = 0x80; a < 0x100; ++a)
        for (int b = 0; b < 0x100; ++b)
            pairs.append('x').append(char(a)).append(char(b));
    ASSERT_EQ(hex(CodePage::fromUnicode(CodePage::toUnicode(pairs))), hex(pairs));

    std::mt19937 rng(4937);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        const int n = int(rng() % 64);
        for (int i = 0; i < n; ++i)
            bytes.append(char(rng() % 3 ? 0x80 + rng() % 0x80 : rng() % 0x80));
        const QString whole = CodePage::toUnicode(bytes);
        ASSERT_EQ(hex(CodePage::fromUnicode(whole)), hex(bytes));

        CodePage::Decoder d;
        QString pieces;
        for (int at = 0; at < n;) {
            const int len = 1 + int(rng() % 5);
            pieces += d.decode(bytes.mid(at, len));
            at += len;
        }
        // What is held back at the end is a lead byte that waits for its partner.
        pieces += CodePage::toUnicode(d.pending());
        ASSERT_EQ(pieces, whole) << hex(bytes).toStdString();
    }
}

TEST(CodePage, TextThatTheCodePageLacksGoesOutAsItsSubstitute)
{
    // Not a byte of the system code page: encoded by the code page's rules, not dropped.
    const QByteArray euro = CodePage::fromUnicode(QString::fromUtf8("a€b"));
    EXPECT_TRUE(euro.startsWith('a') && euro.endsWith('b'));
    EXPECT_GT(euro.size(), 2);
}

// A whole chunk in one call gives what the same bytes give one call per byte
// (every lead byte then held back and paired by the next call): ASCII runs of
// every length around the sixteen-byte steps with bytes from 80h after, inside
// and before them, the chunk cut at every place, and random data of thin and
// dense Japanese.
TEST(CodePage, WholeChunkDecodesAsByteByByte)
{
    auto byteByByte = [](const QByteArray& bytes) {
        CodePage::Decoder d;
        QString s;
        for (char b : bytes)
            s += d.decode(QByteArray(1, b));
        return s + CodePage::toUnicode(d.pending());
    };

    std::vector<QByteArray> inputs;
    const QByteArray highs[] = {
        QByteArray("\xb1"),     // half-width katakana
        QByteArray("\x82\xa0"), // a pair
        QByteArray("\x81\x0d"), // lead byte before a byte that is no second byte
        QByteArray("\x87\x90"), // pair without a character of its own
        QByteArray("\x80"),     // no character
        QByteArray("\xff"),
        QByteArray("\x81"),     // lead byte alone
    };
    for (int len = 0; len <= 48; ++len) {
        QByteArray ascii;
        for (int i = 0; i < len; ++i)
            ascii.append(char(i % 2 ? 0x7F - i : 0x20 + i)); // control codes and DEL among them
        for (const QByteArray& h : highs) {
            inputs.push_back(ascii + h);
            inputs.push_back(ascii + h + ascii);
            inputs.push_back(h + ascii + h + h);
        }
    }
    std::mt19937 rng(34);
    for (int round = 0; round < 200; ++round) {
        const unsigned highEvery = 1 + rng() % 40; // from nearly all Japanese to nearly all ASCII
        QByteArray bytes;
        const int n = int(rng() % 200);
        for (int i = 0; i < n; ++i)
            bytes.append(char(rng() % highEvery == 0 ? 0x80 + rng() % 0x80 : rng() % 0x80));
        inputs.push_back(bytes);
    }

    for (const QByteArray& bytes : inputs) {
        const QString expected = byteByByte(bytes);
        ASSERT_EQ(CodePage::toUnicode(bytes), expected) << hex(bytes).toStdString();
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
            CodePage::Decoder d;
            QString got = d.decode(bytes.left(cut));
            got += d.decode(bytes.mid(cut));
            ASSERT_LE(d.pending().size(), 1);
            got += CodePage::toUnicode(d.pending());
            ASSERT_EQ(got, expected) << hex(bytes).toStdString() << " cut at " << cut;
        }
    }

    // The characters themselves: an ASCII run longer than a step, then a pair.
    const QByteArray line = QByteArray(40, 'A') + "\x82\xa0\r";
    EXPECT_EQ(CodePage::toUnicode(line), QString(40, u'A') + QString::fromUtf8("あ\r"));
}
