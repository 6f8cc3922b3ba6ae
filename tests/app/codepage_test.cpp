// The code page keeps every byte below 80h as its ASCII character, both ways,
// and carries a double-byte character across reads.
#include "platform/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePage, AsciiRoundTripsUnchanged)
{
    QByteArray all;
    for (int i = 0; i < 128; ++i)
        all.append(char(i));
    const QString text = platform::CodePage::toUnicode(all);
    ASSERT_EQ(text.size(), 128);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(text[i].unicode(), i) << "byte " << i;
    EXPECT_EQ(platform::CodePage::fromUnicode(text), all);

    platform::CodePage::Decoder d;
    EXPECT_EQ(d.decode(QByteArray("\x1a\x1c\x7f", 3)), QString::fromUtf16(u"\x1a\x1c\x7f"));
}

TEST(CodePage, JapaneseTextAndSplitCharacter)
{
    const QByteArray sjis("\x82\xa0\x83\x41", 4); // hiragana a, katakana a
    EXPECT_EQ(platform::CodePage::toUnicode(sjis), QString::fromUtf8("あア"));
    EXPECT_EQ(platform::CodePage::fromUnicode(QString::fromUtf8("あア")), sjis);

    platform::CodePage::Decoder d;
    QString got = d.decode(sjis.left(1));
    got += d.decode(sjis.mid(1, 2));
    got += d.decode(sjis.mid(3));
    EXPECT_EQ(got, QString::fromUtf8("あア"));
}
