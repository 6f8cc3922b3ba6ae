/*
 * Holds the decisions of the wizards as plain functions, so they can run without a window. The
 * wizard forms pass in the current page or option and get back the page to show; the editor is
 * reached only through EditorPort. Transfers go through one common routine driven by option
 * tables, while restore points live in four parallel string lists of basStartup that share one
 * index.
 */
#include "wizards/WizardFlow.h"

#include "app/basStartup.h"
#include "macro/HookMacro.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>

#include <algorithm>
#include <array>

namespace wizflow {

// Starts from the NavState defaults and changes what differs. Step 2 gives Back, Next and Cancel;
// with finished set, the step no longer matters.
NavState navButtons(int step, bool finished)
{
    NavState s;
    s.back = step != 0;
    if (finished) {
        s.back = false;
        s.next = false;
        s.cancel = false;
        s.finish = true;
    }
    return s;
}

// ---------------------------------------------------------------- hook files

QString hookMacroText(const QString& content)
{
    return hookmacro::hookText(content);
}

QString loadHookFile(const QStringList& folders, const QString& name)
{
    return hookmacro::fncLoadHookMacro(hookmacro::findHookFile(folders, name));
}

// ---------------------------------------------------------------- read and write wizards

namespace {

// The position is the option number. Rows 0 and 3 to 5 share one command key; what sets them apart
// is the hook macro that runs before it.
const std::array<TransferOption, kOptionCount> kRead = {{
    {"###TxIR@TERM###", nullptr},
    {"###TxIR@FILE###", nullptr},
    {"###FILE@TERM###", nullptr},
    {"###TxIR@TERM###", "@Default.prm"},
    {"###TxIR@TERM###", "@MySet1.prm"},
    {"###TxIR@TERM###", "@MySet2.prm"},
}};

// Rows 3 to 5 share one command key too, and differ only in the hook file.
const std::array<TransferOption, kOptionCount> kWrite = {{
    {"###TERM@TxIR###", nullptr},
    {"###TERM@FILE###", nullptr},
    {"###FILE@TxIR###", nullptr},
    {"###TxIR@FILE###", nullptr},
    {"###TxIR@FILE###", "@MySet1.prm"},
    {"###TxIR@FILE###", "@MySet2.prm"},
}};

// Returned for option numbers outside 0 to 5, so the lookups can always return a reference.
const TransferOption kNone{"", nullptr};

const QString kExecMacro = QStringLiteral("###ExecMacro###");

// Runs a set's hook macro from the editor's first tab: loaded from the folder,
// kept only when a supported scanner answers the model check (and, when
// needsSelection, the check was not refused). False when the macro did not run.
bool runHookMacro(EditorPort& editor, const QStringList& folders, const char* hook, bool needsSelection)
{
    // The macro is placed in the editor before the model check and emptied again if no model
    // answers, so a failed check leaves no macro behind.
    editor.setMacroText(loadHookFile(folders, QString::fromLatin1(hook)));
    if (editor.getModelName().isEmpty())
        editor.setMacroText(QString());
    // selectResult is read only after getModelName, since it reports on that check. An empty text
    // covers both a file that gave no macro and a failed check.
    if (editor.macroText().isEmpty() || (needsSelection && editor.selectResult() == -1))
        return false;
    editor.showFirstTab();
    return editor.clickCommandMenu(kExecMacro);
}

// An option's work: its hook macro first when it has one (a set whose macro did
// not run fails without the command key: the key would read or save another
// set), then its command key.
int transferWork(const TransferOption& o, EditorPort& editor, const QStringList& hookFolders, bool needsSelection)
{
    // An option number outside the table ends here, before the editor is touched.
    if (!*o.key)
        return kPageFailed;
    // A missing hook file is named to the user before anything is asked or sent.
    if (o.hook && !hookmacro::fncHookFileReady(hookFolders, QString::fromLatin1(o.hook)))
        return kPageFailed;
    if (o.hook && !runHookMacro(editor, hookFolders, o.hook, needsSelection))
        return kPageFailed;
    // Reached only when there is no hook or its macro ran.
    return editor.clickCommandMenu(QString::fromLatin1(o.key)) ? kPageDone : kPageFailed;
}

} // namespace

const TransferOption& readOption(int option)
{
    return option >= 0 && option < kOptionCount ? kRead[size_t(option)] : kNone;
}

const TransferOption& writeOption(int option)
{
    return option >= 0 && option < kOptionCount ? kWrite[size_t(option)] : kNone;
}

// Passes true for needsSelection: a select result of -1 stops a read that has a hook. writeWork
// passes false and ignores that result.
int readWork(int option, EditorPort& editor, const QStringList& hookFolders)
{
    return transferWork(readOption(option), editor, hookFolders, true);
}

int writeWork(int option, EditorPort& editor, const QStringList& hookFolders)
{
    return transferWork(writeOption(option), editor, hookFolders, false);
}

QString confirmCaption(const QString& caption)
{
    // Two bytes a character puts the limit at 55 characters: 55 give 110 and stay whole, 56 give
    // 112 and are broken.
    if (caption.size() * 2 <= 110)
        return caption;
    const qsizetype comma = caption.indexOf(QChar(0x3001)); // 、
    if (comma >= 0)
        return caption.left(comma + 1) + QLatin1String("\r\n") + caption.mid(comma + 1);
    const qsizetype a = caption.indexOf(QLatin1String(" and "));
    // a + 1 keeps the space on the first line, so the second line starts with "and".
    if (a >= 0)
        return caption.left(a + 1) + QLatin1String("\r\n") + caption.mid(a + 1);
    return caption;
}

// ---------------------------------------------------------------- restore wizard

int restoreNextTarget(int current, bool restoreChosen)
{
    if (current == kRestoreStart)
        return restoreChosen ? kRestoreList : kRestoreDescribe;
    // Works for both branches because their pages are numbered in sequence: 1, 2, 3 for restoring
    // and 4, 5 for adding.
    return current + 1;
}

int restoreBackTarget(int current)
{
    // Page 3 belongs to the other branch, so Back from 4 returns to the start instead of
    // subtracting one.
    if (current == kRestoreDescribe)
        return kRestoreStart;
    return std::max(0, current - 1);
}

int chosenPoint(int selectedRow)
{
    return selectedRow < 0 ? 0 : selectedRow;
}

int restoreWork(int point, EditorPort& editor)
{
    using basStartup::gRestoreText;
    if (point < 0 || point >= gRestoreText.size() || gRestoreText.at(point).isEmpty())
        return kRestoreFailed;
    // setRestore takes a non-const reference, so it is given a copy and the stored point stays
    // unchanged.
    QString text = gRestoreText.at(point);
    editor.setRestore(text);
    return kRestoreDone;
}

int addRestorePoint(EditorPort& editor, const QString& description, const QString& date, const QString& time)
{
    using namespace basStartup;
    // The longest list decides the new index, so it is unused in all four. With sizes 3, 2, 3 and
    // 3, n is 3 and every list is filled up to 4 entries; a shorter one gets blanks for the older
    // points.
    const qsizetype n = std::max({gRestoreText.size(), gRestoreDate.size(), gRestoreTime.size(),
                                  gRestoreDescription.size()});
    for (QStringList* a : {&gRestoreText, &gRestoreDate, &gRestoreTime, &gRestoreDescription})
        while (a->size() <= n)
            a->append(QString());
    gRestoreText[n] = editor.getRestore();
    gRestoreDate[n] = date;
    gRestoreTime[n] = time;
    gRestoreDescription[n] = description;
    return int(n);
}

QString restoreDateNow()
{
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
}

QString restoreTimeNow()
{
    return QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat);
}

} // namespace wizflow
