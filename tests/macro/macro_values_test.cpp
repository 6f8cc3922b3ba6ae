// Macro values: escapes, leading blanks, operands, variables and assignments.
#include "macro/MacroTexts.h"
#include "macro_fakehost.h"

#include <gtest/gtest.h>

using namespace basJWMacro;
using macrotest::FakeHost;

namespace {

class MacroValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        macrotest::resetMacroState();
        state().running = -1; // as inside a run
    }
    void TearDown() override { state().running = 0; }

    // Runs one line as the run loop would.
    int32_t line(const QString& l, int32_t index = 1) { return fncMacroExecLine(l, index); }

    FakeHost fake;
    ScopedMacroHost scoped{&fake};
};

TEST_F(MacroValues, UnescapeTable)
{
    struct Case { QString in, out; };
    const Case cases[] = {
        {"plain", "plain"},
        {"a\\\\b", "a\\b"},
        {"\\%\\\"\\'", "%\"'"},
        {"\\r\\n\\t", "\r\n\t"},
        {"\\02X\\03", QString(QChar(2)) + "X" + QChar(3)},
        {"\\1B[0m", QString(QChar(0x1B)) + "[0m"},
        {"\\1b", "\\1b"},            // lower-case b is not the ESC escape
        {"\\x\\", "\\x\\"},           // unknown escapes and a last backslash stay
        {"\\\\r", "\\r"},             // a produced backslash starts nothing
        {"\\\\\\r", "\\\r"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fncMacroUnescape(c.in), c.out) << c.in.toStdString();
    // resolving twice turns two backslashes and r into CR
    EXPECT_EQ(fncMacroUnescape(fncMacroUnescape("\\\\r")), "\r");
}

TEST_F(MacroValues, LTrimDropsBlanksControlsAndDoubleByteCharacters)
{
    EXPECT_EQ(fncMacroLTrim(" \t\x01 abc "), "abc ");
    EXPECT_EQ(fncMacroLTrim(QString::fromUtf8("　あx")), "x"); // double-byte: negative code
    EXPECT_EQ(fncMacroLTrim(" \t "), "");
    EXPECT_EQ(fncMacroLTrim("x y"), "x y");
    // one millisecond and one pass of the message loop per dropped character
    uint32_t before = fake.clock;
    fncMacroLTrim("   z");
    EXPECT_EQ(fake.clock - before, 3u);
}

TEST_F(MacroValues, OperandValues)
{
    subMacroSetVar("known", MacroValue::fromText("Hello"));
    struct Case { QString operand; bool isText; double number; QString text; int warnings; };
    const Case cases[] = {
        {"12abc", false, 12, "", 0},
        {"  2.5 ", false, 2.5, "", 0},
        {"\"abc\"", true, 0, "ABC", 0},          // read in upper case
        {"\"a\\tb\"", true, 0, "A\\TB", 0},      // upper-casing hides \t
        {"\"x\\1b\"", true, 0, "X\x1B", 0},      // ...but makes \1b the ESC escape
        {"known", true, 0, "Hello", 0},
        {" KNOWN ", true, 0, "Hello", 0},
        {"missing", true, 0, "", 1},
        {"", true, 0, "", 1},
        {"\"open", true, 0, "", 1},
    };
    for (const Case& c : cases) {
        fake.asked.clear();
        QString op = c.operand;
        MacroValue v = fncMacroGetValue(op);
        SCOPED_TRACE(c.operand.toStdString());
        EXPECT_EQ(v.isText, c.isText);
        if (c.isText)
            EXPECT_EQ(v.text, c.text);
        else
            EXPECT_DOUBLE_EQ(v.number, c.number);
        EXPECT_EQ(fake.asked.size(), c.warnings);
    }
    fake.asked.clear();
    QString op = "  \"q\" ";
    fncMacroGetValue(op);
    EXPECT_EQ(op, "\"Q\""); // the operand is left in its trimmed upper-case form

    QString a = "";
    fncMacroGetValue(a);
    QString b = "missing";
    fncMacroGetValue(b);
    QString c = "\"open";
    fncMacroGetValue(c);
    ASSERT_EQ(fake.asked.size(), 3);
    EXPECT_EQ(fake.asked[0], macrotext::kBadVarName);
    EXPECT_EQ(fake.asked[1], macrotext::kVarNotFound);
    EXPECT_EQ(fake.asked[2], macrotext::kBadVar);
}

TEST_F(MacroValues, AssignmentTable)
{
    line("OTHER = 7");
    struct Case { QString line; bool isText; double number; QString text; };
    const Case cases[] = {
        {"V = 12.5", false, 12, ""},          // halves to even
        {"V = 13.5", false, 14, ""},
        {"V = 42xyz", false, 42, ""},
        {"V = OTHER", false, 0, ""},           // a name alone is no number
        {"V = OTHER + 0", false, 7, ""},
        {"V = 1.5 + 1", false, 3, ""},          // rounded after every part
        {"V = 0.5 + 0.5", false, 0, ""},
        {"V = 2 + \"3\"", false, 3, ""},     // a quote makes it a quoted assignment
        {"V = \"12AB\"", false, 12, ""},       // text starting with digits is a number
        {"V = \"Hello\"", true, 0, "Hello"},   // kept in its case
        {"V = \"-5\"", true, 0, "-5"},         // text starting with "-" stays text
        {"V = \"\"", true, 0, ""},
        {"v = 9", false, 9, ""},               // names are not case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(line(c.line), 2);
        const MacroValue* v = macroVariable("V");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->isText, c.isText);
        if (c.isText)
            EXPECT_EQ(v->text, c.text);
        else
            EXPECT_DOUBLE_EQ(v->number, c.number);
    }
    EXPECT_TRUE(fake.asked.isEmpty());

    // a quoted value of a sum is read as a number; a negative sum stays a number
    line("NEG = \"-9\"");
    line("SUM = 1 + NEG");
    ASSERT_NE(macroVariable("SUM"), nullptr);
    EXPECT_FALSE(macroVariable("SUM")->isText);
    EXPECT_DOUBLE_EQ(macroVariable("SUM")->number, -8);
}

TEST_F(MacroValues, AssignmentFaults)
{
    // no space before "=": no assignment but an unknown command
    EXPECT_EQ(line("A=5"), 2);
    ASSERT_EQ(fake.asked.size(), 1);
    EXPECT_EQ(fake.asked[0], "A=5" + macrotext::kUndefinedSuffix);
    EXPECT_EQ(macroVariable("A"), nullptr);

    fake.asked.clear();
    EXPECT_EQ(line("B = \"open"), 2);
    ASSERT_EQ(fake.asked.size(), 1);
    EXPECT_EQ(fake.asked[0], macrotext::kBadAssignString);
    EXPECT_EQ(macroVariable("B"), nullptr);

    // a sum with a text that is no number ends the run (negative next index)
    fake.asked.clear();
    line("T = \"abc\"");
    EXPECT_LT(line("C = 1 + T"), 0);
    EXPECT_LT(line("C = 1 + NOSUCH"), 0); // warning answered Yes, then the error
    EXPECT_EQ(fake.asked.size(), 1);
    EXPECT_LT(line("C = 9999999999"), 0); // outside the 32-bit range
    EXPECT_EQ(macroVariable("C"), nullptr);
}

TEST_F(MacroValues, FortyVariablesAtMost)
{
    for (int i = 0; i < kMacroMaxVars; ++i)
        line(QString("V%1 = %1").arg(i));
    EXPECT_EQ(state().varCount, 40);
    EXPECT_TRUE(fake.asked.isEmpty());
    line("v3 = 99"); // an existing one can still be assigned
    EXPECT_DOUBLE_EQ(macroVariable("V3")->number, 99);
    EXPECT_TRUE(fake.asked.isEmpty());
    fake.answers = {false};
    line("V40 = 1");
    ASSERT_EQ(fake.asked.size(), 1);
    EXPECT_EQ(fake.asked[0], macrotext::kTooManyVars);
    EXPECT_EQ(state().running, 0); // No stops the run
    EXPECT_EQ(macroVariable("V40"), nullptr);
    EXPECT_EQ(state().varCount, 40);
}

TEST_F(MacroValues, IsVar)
{
    line("X = 1");
    QString n = " x ";
    EXPECT_TRUE(fncMacroIsVar(n));
    EXPECT_EQ(n, "X");
    QString m = "Y";
    EXPECT_FALSE(fncMacroIsVar(m));
    EXPECT_TRUE(fake.asked.isEmpty());
    QString e = "  ";
    EXPECT_FALSE(fncMacroIsVar(e));
    EXPECT_EQ(fake.asked.value(0), macrotext::kBadVarName);
}

TEST(MacroNumbers, TextForm)
{
    EXPECT_EQ(macroNumberText(12), "12");
    EXPECT_EQ(macroNumberText(-3), "-3");
    EXPECT_EQ(macroNumberText(2.5), "2.5");
    EXPECT_EQ(macroNumberText(100.0 / 3.0), "33.3333333333333");
    EXPECT_EQ(macroNumberText(1e20), "1E+20");
}

} // namespace
