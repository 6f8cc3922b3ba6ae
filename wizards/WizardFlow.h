// The read, write and restore wizards without widgets: the navigation
// buttons, the page transitions, the work each wizard does through the
// settings editor, the hook macro files and the restore points.
#pragma once
#include "platform/Export.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "editor/EditorPort.h"

namespace wizflow {

// Navigation buttons cmdNav(0..4).
enum NavButton { kNavHelp = 0, kNavCancel = 1, kNavBack = 2, kNavNext = 3, kNavFinish = 4 };
// subGoStep directions.
enum Direction { kBack = 1, kForward = 2 };

struct NavState {
    bool back = false;
    bool next = true;
    bool cancel = true;
    bool finish = false;
    bool operator==(const NavState&) const = default;
};
// Back is off on page 0 only; Next and Cancel on, Finish off; once the
// wizard's work has run only Finish is on.
KOVA_EXPORT NavState navButtons(int step, bool finished);

// ---------------------------------------------------------------- hook files

// The macro text of a hook file's content: each line (ended by CR, CR LF or
// LF) followed by CR LF, except the file's last line, which is never loaded
// (a file that ends with a line end loses the line before it).
KOVA_EXPORT QString hookMacroText(const QString& content);
// Loads a hook file, taken from the first of the folders that holds it, into
// a macro text; "" when none does or it cannot be read. The file is text in
// the system code page.
KOVA_EXPORT QString loadHookFile(const QStringList& folders, const QString& name);

// ---------------------------------------------------------------- read and write wizards

enum TransferPage { kPageStart = 0, kPageChoice = 1, kPageConfirm = 2, kPageDone = 3, kPageFailed = 4 };
constexpr int kOptionCount = 6;

struct TransferOption {
    const char* key;  // the command key that does the transfer
    const char* hook; // hook file run first, or nullptr
};
// The options 0..5 of the read and of the write wizard.
KOVA_EXPORT const TransferOption& readOption(int option);
KOVA_EXPORT const TransferOption& writeOption(int option);

// The work of Next on the confirmation page; returns kPageDone or
// kPageFailed. A set whose hook macro did not run (missing or one-line hook
// file, no scanner answering the model check, the macro key refused) fails
// without its command key; a missing hook file is named in a message box
// before anything is sent.
KOVA_EXPORT int readWork(int option, EditorPort& editor, const QStringList& hookFolders);
KOVA_EXPORT int writeWork(int option, EditorPort& editor, const QStringList& hookFolders);

// The confirmation page's text of an option caption: over 110 bytes (two a
// character) it is broken with CR LF after its first "、", else before the
// "and" of its first " and "; otherwise it stays as it is.
KOVA_EXPORT QString confirmCaption(const QString& caption);

// ---------------------------------------------------------------- restore wizard

enum RestorePage {
    kRestoreStart = 0,
    kRestoreList = 1,
    kRestoreConfirm = 2,
    kRestoreDone = 3,
    kRestoreDescribe = 4,
    kRestoreAdded = 5,
    kRestoreFailed = 6, // the chosen point holds no settings
};
// Next from a page (restore chosen or not on page 0); Back from a page.
KOVA_EXPORT int restoreNextTarget(int current, bool restoreChosen);
KOVA_EXPORT int restoreBackTarget(int current);
// The point of a selected list row (-1: none selected): that row, 0 when none.
KOVA_EXPORT int chosenPoint(int selectedRow);
// Applies a restore point to the editor; kRestoreDone, or kRestoreFailed when
// the point does not exist or holds no settings (nothing is changed then).
KOVA_EXPORT int restoreWork(int point, EditorPort& editor);
// Adds a point with the editor's full settings text and the description, date
// and time given; returns its index.
KOVA_EXPORT int addRestorePoint(EditorPort& editor, const QString& description, const QString& date, const QString& time);
// The current date and time as the restore points show them (the system's
// short formats).
KOVA_EXPORT QString restoreDateNow();
KOVA_EXPORT QString restoreTimeNow();

} // namespace wizflow
