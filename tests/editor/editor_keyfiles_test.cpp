// Every key a load rule of the editor reads must reach the editor after a read
// from the scanner. The converter delivers a key in one of two ways: its key
// files (shipped in the program folder) pass the scanner's KEY=value line on,
// or one of its own rules makes the key from the scanner's dump. The keys come
// from the editor's registry of load rules, the rule-made keys from the
// converter's settings pass over a full dump in the scanner's forms, run
// without key files. A table marker's EDITDDMTBL line names the table that
// follows, not the scanner's edited table, so the table passes count for no key.
#include "app/basStartup.h"
#include "dumpwise/converter.h"
#include "dumpwise/normalize.h"
#include "editor/frmSetting.h"
#include "qt_gtest_main.h"
#include "sim/status_replies.h"
#include "shared_state.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <vector>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The keys of a key file, one a line.
QSet<QString> keyFileKeys(const QString& suffix)
{
    const QString path = sim::converterKeyFile(suffix);
    const QByteArray bytes = readAll(path);
    EXPECT_FALSE(bytes.isEmpty()) << "no key file " << path.toStdString();
    QSet<QString> keys;
    for (const QString& line : QString::fromLatin1(bytes).split(QRegularExpression(QStringLiteral("\r?\n"))))
        if (!line.isEmpty())
            keys.insert(line);
    return keys;
}

// The keys the converter's settings pass makes from the dump with its own
// rules alone (no key lists).
QSet<QString> ruleMadeKeys(const QByteArray& dump)
{
    // The dump as read in text mode: CR LF becomes LF.
    std::vector<char> lf;
    for (qsizetype i = 0; i < dump.size(); ++i)
        if (!(dump[i] == '\r' && i + 1 < dump.size() && dump[i + 1] == '\n'))
            lf.push_back(dump[i]);
    lf.push_back('\0');
    const std::size_t length = dumpwise::normalize_dump_text(lf.data(), lf.size() - 1);
    dumpwise::repair_ht_names(lf.data(), length);
    std::vector<char> out(dumpwise::kOutputCapacity);
    dumpwise::OutputWriter writer(out.data(), out.size());
    const dumpwise::KeyList none(dumpwise::kMaxIniKeys);
    dumpwise::convert_settings(dumpwise::TextView{lf.data(), length}, none, writer);

    QSet<QString> keys;
    for (const QString& line : QString::fromLatin1(writer.view().data(), qsizetype(writer.view().size())).split(u'\n')) {
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf(u'=');
        keys.insert(eq < 0 ? line : line.left(eq));
    }
    return keys;
}

// A numbered key without its number ("IPFUNC3" -> "IPFUNC").
QString family(const QString& key)
{
    qsizetype n = key.size();
    while (n > 0 && key.at(n - 1).isDigit())
        --n;
    return key.left(n);
}

class KeyFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        editor = frmSetting::instance();
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override { frmSetting::Unload(); }
    frmSetting* editor = nullptr;
};

TEST_F(KeyFiles, EveryKeyALoadRuleReadsIsDeliveredByTheConverter)
{
    const QSet<QString> ini = keyFileKeys(QStringLiteral(".ini"));
    const QSet<QString> tbl = keyFileKeys(QStringLiteral(".tbl"));
    const QByteArray dump = readAll(sim::fullDumpPath());
    ASSERT_FALSE(dump.isEmpty());
    // The dump as it is, and as a scanner with continuous reading on prints
    // it: a dump holds either "stop" or "continue".
    QByteArray continuous = dump;
    ASSERT_TRUE(dump.contains("keep decoding:0"));
    continuous.replace("keep decoding:0", "keep decoding:1");
    const QSet<QString> made = ruleMadeKeys(dump) + ruleMadeKeys(continuous);
    // The rules of the converter are there (the fixture reaches them).
    ASSERT_TRUE(made.contains(QStringLiteral("AGC")));
    ASSERT_TRUE(made.contains(QStringLiteral("LABELTX")));
    ASSERT_TRUE(made.contains(QStringLiteral("continue")));
    ASSERT_FALSE(made.contains(QStringLiteral("EDITDDMTBL")));
    // A rule that makes a numbered key from its line makes every number of it
    // from the same line of another number (IPFUNC0 and IPFUNC3 from their
    // "IPFUNCn=" lines, SWS1 and SWS5 from their switch lines).
    QSet<QString> madeFamilies;
    for (const QString& key : made)
        if (key.back().isDigit())
            madeFamilies.insert(family(key));

    QStringList keys = editor->loadRules().keys();
    keys.sort();
    ASSERT_GT(keys.size(), 50);
    QStringList missing;
    for (const QString& key : keys)
        if (!ini.contains(key) && !tbl.contains(key) && !made.contains(key)
            && !(key.back().isDigit() && madeFamilies.contains(family(key))))
            missing << key;
    EXPECT_TRUE(missing.isEmpty()) << "load rules whose key no read delivers: " << missing.join(u' ').toStdString();

    // A listed key is looked up before the converter's own rules: a key whose
    // line a rule reads (LIGHT with its LABELTX, AGC with the gain mode) would
    // lose that rule's second command.
    QStringList shadowed;
    for (const QString& key : ini) {
        const std::string line = (key + u'=').toStdString();
        for (const dumpwise::DumpRule* r = dumpwise::settings_rules; r->compare_length != 0; ++r)
            if (line.size() >= std::size_t(r->compare_length) && line.compare(0, r->compare_length, r->key, r->compare_length) == 0)
                shadowed << key;
    }
    EXPECT_TRUE(shadowed.isEmpty()) << "keys in Dumpwise.ini that hide a rule: " << shadowed.join(u' ').toStdString();
}

} // namespace

KOVA_QT_GTEST_MAIN()
