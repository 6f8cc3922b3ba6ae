// The terminal's keys as the X server sends them: Delete (which carries the
// character 7Fh), typing on the history drop-down, Ctrl with the caret keys
// in the receive views, and the input lock with the ASCII/HEX button.
#include "desktop/desktop_session.h"

#include "app/basStartup.h"
#include "support/program_start.h"
#include "macro/basJWMacro.h"
#include "platform/Controls.h"
#include "terminal/frmTerm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// The tests share one running program and one terminal window, so whatever a test changes is still
// there for the next. SetUp puts back the lock, the ASCII mode and the input line; a test that
// changes other things, such as the framing boxes or the receive view, puts them back itself.
class TerminalKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(startProgramForTest());
        ASSERT_TRUE(desktop::bringUp(frmTerm::instance()));
    }

    void SetUp() override
    {
        term = frmTerm::instance();
        ASSERT_NE(term, nullptr);
        ASSERT_TRUE(input.isOpen());
        ASSERT_TRUE(desktop::bringUp(term));
        // A failed ASSERT leaves a test at once and skips its closing lines, so the lock is taken
        // off here too; on a locked terminal the typed keys would not reach txtTxData.
        term->ClickCommandMenu(QStringLiteral("###Lock###0"));
        // The button toggles, so it is clicked only when its Tag "1" says that HEX is on.
        if (platform::Tag(term->ui().cmdTxASCII) == QLatin1String("1"))
            term->cmdTxASCII_Click();
        term->ui().txtTxData->clear();
    }

    // Puts the focus on w with a real click and waits until it has it.
    bool clickInto(QWidget* w)
    {
        input.click(desktop::centreOf(w));
        return desktop::waitFor([w] { return w->hasFocus(); });
    }

    frmTerm* term = nullptr;
    desktop::Input input;
};

TEST_F(TerminalKeys, DeleteRemovesTheCharacterRightOfTheCaret)
{
    struct Case {
        const char* box;
        bool hex;
        const char* text;
        const char* after;
    };
    // Each row loses just its first character. In HEX mode "4142" becomes "142": one digit goes,
    // not a byte's pair. The text would differ if the key's 7Fh were entered as a character or the
    // key were swallowed.
    const Case cases[] = {
        {"txtTxData", false, "abc", "bc"},
        {"txtTxData", true, "4142", "142"},
        {"txtHead0", false, "0D", "D"},
        {"txtHead1", false, "0A", "A"},
        {"txtTerm0", false, "1B", "B"},
        {"txtTerm1", false, "03", "3"},
    };
    for (const Case& c : cases) {
        auto* box = term->findChild<QLineEdit*>(QLatin1String(c.box));
        ASSERT_NE(box, nullptr) << c.box;
        if ((platform::Tag(term->ui().cmdTxASCII) == QLatin1String("1")) != c.hex)
            term->cmdTxASCII_Click();
        ASSERT_TRUE(clickInto(box)) << c.box;
        // setText leaves the caret at the end, where Delete has nothing to its right, hence the
        // Home key before it.
        box->setText(QLatin1String(c.text));
        input.key("Home");
        input.key("Delete");
        EXPECT_TRUE(desktop::waitFor([&] { return box->text() == QLatin1String(c.after); }, 2000))
            << c.box << ": \"" << box->text().toStdString() << "\"";
    }
    // Leaving the framing boxes as they were.
    for (int i = 0; i < 2; ++i) {
        term->ui().txtHead[i]->clear();
        term->ui().txtTerm[i]->clear();
    }
    term->subSetFraming();
}

TEST_F(TerminalKeys, TypingOnTheHistoryDropDownAppendsToTheInputLine)
{
    // Two commands in the history, typed and sent as a user does.
    term->ui().cboTxData->clear();
    // The list must start empty, because the loop compares its count with the number of commands
    // sent.
    term->ui().cboHistory->clear();
    int sent = 0;
    for (const char* cmd : {"abc", "xyz"}) {
        ASSERT_TRUE(clickInto(term->ui().txtTxData));
        input.type(QLatin1String(cmd));
        input.key("Return");
        ++sent;
        // Waiting for the emptied line as well as the new entry keeps the second command's keys
        // from mixing with the first.
        ASSERT_TRUE(desktop::waitFor([&] { return term->ui().cboTxData->count() == sent && term->ui().txtTxData->text().isEmpty(); }));
    }
    const QStringList before = {term->ui().cboTxData->itemText(0), term->ui().cboTxData->itemText(1)};
    // The newest command comes first: "abc" was sent first and is now at index 1.
    ASSERT_EQ(before, (QStringList{"xyz", "abc"}));

    term->ui().txtTxData->setText(QStringLiteral("?v"));
    // Focus is set from code because a click would open the list, and the key is meant for the
    // closed drop-down.
    term->ui().cboTxData->setFocus();
    ASSERT_TRUE(desktop::waitFor([&] { return term->ui().cboTxData->hasFocus(); }));
    // "a" also begins the stored "abc", so a drop-down that used the key to search its items would
    // leave the line at "?v".
    input.type(QStringLiteral("a"));
    EXPECT_TRUE(desktop::waitFor([&] { return term->ui().txtTxData->hasFocus(); }, 2000));
    EXPECT_EQ(term->ui().txtTxData->text(), QStringLiteral("?va"));
    EXPECT_EQ(term->ui().cboTxData->count(), 2);
    // The next key lands in the input line as usual.
    input.type(QStringLiteral("x"));
    EXPECT_TRUE(desktop::waitFor([&] { return term->ui().txtTxData->text() == QLatin1String("?vax"); }, 2000))
        << term->ui().txtTxData->text().toStdString();
    term->ui().txtTxData->clear();
}

TEST_F(TerminalKeys, CtrlWithTheCaretKeysMovesInBothReceiveViews)
{
    // 300 lines are far more than the view can show, which gives the scroll bar a range to check.
    QString lines;
    for (int i = 0; i < 300; ++i)
        lines += QStringLiteral("line %1 of the received data\r\n").arg(i);
    term->ui().txtRxData->clear();
    term->ui().rtfRxData->clear();
    term->ShowTxtData(term->ui().txtRxData, lines);
    term->ShowRtfData(term->ui().rtfRxData, lines);

    for (bool rich : {false, true}) {
        // SubShowControlCode toggles between the two views, so it is called only when the rich
        // view's state is not the wanted one. With the rich view hidden, the plain pass skips it
        // and the rich pass calls it.
        if (rich != !term->ui().rtfRxData->isHidden())
            term->SubShowControlCode();
        QAbstractScrollArea* view = rich ? static_cast<QAbstractScrollArea*>(term->ui().rtfRxData)
                                         : static_cast<QAbstractScrollArea*>(term->ui().txtRxData);
        auto caret = [&] {
            return rich ? term->ui().rtfRxData->textCursor().position() : term->ui().txtRxData->textCursor().position();
        };
        const QString text = rich ? term->ui().rtfRxData->toPlainText() : term->ui().txtRxData->toPlainText();
        // characterCount includes the document's closing paragraph separator, so the last caret
        // position is one less.
        const int end = rich ? term->ui().rtfRxData->document()->characterCount() - 1
                             : term->ui().txtRxData->document()->characterCount() - 1;
        // The caret's line shows in the view.
        auto caretShown = [&] {
            // cursorRect is in viewport coordinates, so it compares directly with the viewport's
            // own rectangle.
            const QRect r = rich ? term->ui().rtfRxData->cursorRect() : term->ui().txtRxData->cursorRect();
            return view->viewport()->rect().contains(r);
        };
        ASSERT_TRUE(clickInto(view)) << (rich ? "rich" : "plain");
        QScrollBar* bar = view->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);

        input.key("Home", {"Control_L"});
        // The plain view's bar counts lines and the rich view's counts pixels; measuring against
        // pageStep suits both.
        EXPECT_TRUE(desktop::waitFor([&] { return caret() == 0 && caretShown() && bar->value() < bar->pageStep(); }, 2000))
            << (rich ? "rich" : "plain") << " Ctrl+Home: caret " << caret() << ", bar " << bar->value();
        input.key("Right", {"Control_L"});
        EXPECT_TRUE(desktop::waitFor([&] { return caret() > 0 && caret() < 10; }, 2000))
            << (rich ? "rich" : "plain") << " Ctrl+Right: caret " << caret();
        // Ctrl+Down has no caret check of its own; the text, input line and focus checks at the
        // end of the pass cover it.
        input.key("Down", {"Control_L"});
        input.key("End", {"Control_L"});
        EXPECT_TRUE(desktop::waitFor([&] { return caret() == end && caretShown() && bar->value() > bar->maximum() - bar->pageStep(); }, 2000))
            << (rich ? "rich" : "plain") << " Ctrl+End: caret " << caret() << " of " << end << ", bar "
            << bar->value() << " of " << bar->maximum();
        const int atEnd = caret();
        input.key("Left", {"Control_L"});
        // Only the direction is checked, not how far a word step goes from the end of the text.
        EXPECT_TRUE(desktop::waitFor([&] { return caret() < atEnd; }, 2000))
            << (rich ? "rich" : "plain") << " Ctrl+Left: caret " << caret();
        // The keys only moved: the view's text and the input line are as they were.
        EXPECT_EQ(rich ? term->ui().rtfRxData->toPlainText() : term->ui().txtRxData->toPlainText(), text);
        EXPECT_TRUE(term->ui().txtTxData->text().isEmpty());
        EXPECT_TRUE(view->hasFocus());
    }
    // SetUp does not choose a view, so the plain one is brought back here for later tests.
    if (!term->ui().rtfRxData->isHidden())
        term->SubShowControlCode();
}

TEST_F(TerminalKeys, AsciiHexButtonKeepsALockedInputLineLocked)
{
    term->ui().picChar->show();
    term->ui().picChar->raise();
    ASSERT_TRUE(term->ClickCommandMenu(QStringLiteral("###Lock###1")));
    ASSERT_TRUE(term->ui().txtTxDummy->isVisible());
    ASSERT_TRUE(desktop::waitFor([&] { return term->ui().cmdTxASCII->isVisible(); }));

    // SetUp left ASCII mode on, so the first click must show "HEX" and the second "ASCII", which
    // also restores the mode.
    for (const char* caption : {"HEX", "ASCII"}) {
        input.click(desktop::centreOf(term->ui().cmdTxASCII));
        ASSERT_TRUE(desktop::waitFor([&] { return term->ui().cmdTxASCII->text() == QLatin1String(caption); }, 2000));
        EXPECT_TRUE(desktop::waitFor([&] { return term->ui().txtTxDummy->hasFocus(); }, 2000))
            << caption << ": focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        // "41" is valid input in both modes, so only the lock can keep it out of the line.
        input.type(QStringLiteral("41"));
        // There is no change to wait for when nothing should happen; without this pause the check
        // could pass before the keys arrive.
        desktop::settle(150);
        EXPECT_TRUE(term->ui().txtTxData->text().isEmpty()) << caption << ": " << term->ui().txtTxData->text().toStdString();
    }
    term->ClickCommandMenu(QStringLiteral("###Lock###0"));
    term->ui().picChar->hide();
}

} // namespace

KOVA_DESKTOP_GTEST_MAIN()
