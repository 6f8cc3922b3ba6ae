/*
 * Puts questions to the user through Qt's dialogs, or answers them from scripted queues. Callers
 * reach either through prompts(), which picks the installed object or else one shared QtPrompts.
 * QtPrompts translates the numeric style into Qt's icon and buttons and the pressed button back
 * into an answer number. ScriptedPrompts first records a call in shown, then takes the next queued
 * answer or a default.
 */
#include "platform/Prompts.h"

#include <QApplication>
#include "platform/FileDialogFilters.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace platform {

// Not owned: whoever installs an object must keep it alive until another pointer is set.
static Prompts* g_override = nullptr;

Prompts& prompts()
{
    static QtPrompts real;
    // Chosen anew at each call, so a reference kept across setPrompts would still reach the
    // earlier object.
    return g_override ? *g_override : real;
}

void setPrompts(Prompts* p)
{
    g_override = p;
}

Prompts* installed()
{
    return g_override;
}

int MsgBox(const QString& text, int style, const QString& title)
{
    return prompts().msgBox(QApplication::activeWindow(), text, style, title);
}

int QtPrompts::msgBox(QWidget* parent, const QString& text, int style, const QString& title)
{
    QMessageBox box(parent);
    box.setText(text);
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    // The style splits into bit fields. vbYesNo + vbExclamation + 256 is 4 + 48 + 256 = 308, or
    // 0x134: the icon part is 0x30 (48, a warning), the button part 4 (Yes and No).
    switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct B { QMessageBox::StandardButton qt; int answer; };
    // The order here matters for the default button's index below; Qt arranges the buttons on
    // screen by its own layout rules.
    std::vector<B> buttons;
    switch (style & 0x0F) {
    case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore: buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}}; break;
    case vbYesNoCancel: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: buttons = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (auto& b : buttons)
        set |= b.qt;
    box.setStandardButtons(set);
    // Style 308 gives index 1, which is No in a Yes/No box. An index past the list, such as 512
    // with two buttons, sets no default and leaves the choice to Qt.
    size_t def = (style & 0x300) >> 8;
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].qt);
    auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (auto& b : buttons)
        if (b.qt == pressed)
            return b.answer;
    // Reached when exec() reports none of the listed buttons. A box with OK alone then counts as
    // confirmed, and others as cancelled, even where the set has no Cancel button.
    return buttons.size() == 1 ? vbOK : vbCancel;
}

namespace {

// A save's dialog takes the chosen filter's extension as its default suffix
// when the name is accepted, so that the file it asks about before replacing
// is the one the save writes ("tour" with "S-file (*.S)" is "tour.S").
class SaveFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override
    {
        // The filter can change until the user accepts, so the suffix is read now and not when the
        // dialog is set up.
        if (acceptMode() == QFileDialog::AcceptSave)
            setDefaultSuffix(filterExtension(selectedNameFilter()));
        QFileDialog::accept();
    }
};

// The toolkit's own file dialog, so that the filters behave the same on
// every desktop: a "*.*" filter lists every file (the toolkit's pattern
// "*.*" wants a dot in the name; the dialog keeps the filter's text). A save
// adds the chosen filter's extension to a name typed without one.
QString runFileDialog(QWidget* parent, const QString& title, const QString& dir, const QString& filter,
                      QFileDialog::AcceptMode mode)
{
    SaveFileDialog d(parent, title, dir, filter);
    d.setObjectName(QStringLiteral("fileDialog"));
    // The file model and the filter list looked up below belong to Qt's own dialog, so this option
    // has to be set before the lookups.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(mode);
    d.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    auto* model = d.findChild<QFileSystemModel*>();
    // Holds d by reference. Both connections use d as their context, so a queued call is dropped
    // once the dialog is destroyed.
    auto everyFileFor = [model, &d] {
        if (model && filterListsEveryFile(d.selectedNameFilter()))
            model->setNameFilters({QStringLiteral("*")});
    };
    // The dialog sets the model's patterns from the chosen filter: a choice
    // of the user's is announced after that, one made otherwise changes the
    // list's index first (the patterns are set right after it: queued).
    QObject::connect(&d, &QFileDialog::filterSelected, &d, everyFileFor);
    if (auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        QObject::connect(types, &QComboBox::currentIndexChanged, &d, everyFileFor, Qt::QueuedConnection);
    // The filter selected at the start was set before the connections existed, so its patterns are
    // corrected once by hand.
    everyFileFor();
    if (d.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string for an empty list, which callers read as cancelled.
    const QString path = d.selectedFiles().value(0);
    return mode == QFileDialog::AcceptSave ? withFilterExtension(path, d.selectedNameFilter()) : path;
}

} // namespace

QString QtPrompts::openFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter)
{
    return runFileDialog(parent, title, dir, filter, QFileDialog::AcceptOpen);
}

QString QtPrompts::saveFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter)
{
    return runFileDialog(parent, title, dir, filter, QFileDialog::AcceptSave);
}

QString QtPrompts::browseFolder(QWidget* parent, const QString& title, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, title, dir);
}

bool QtPrompts::chooseFont(QWidget* parent, QFont& font)
{
    // font is both the starting choice and the result; it is written on OK alone, so cancelling
    // leaves the caller's font as it was.
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, font, parent);
    if (ok)
        font = f;
    return ok;
}

QString QtPrompts::inputBox(QWidget* parent, const QString& prompt, const QString& title, const QString& def, bool* ok)
{
    return QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, def, ok);
}

int ScriptedPrompts::msgBox(QWidget*, const QString& text, int style, const QString& title)
{
    // Recorded before the answer is chosen, so a call that falls back to defaultAnswer is counted
    // too.
    shown.push_back({"msgbox", text, title, style});
    if (answers.empty())
        return defaultAnswer;
    int a = answers.front();
    answers.pop_front();
    return a;
}

// Open, save, folder and input calls share this one queue, so a test must queue its entries in the
// order in which the program asks.
QString ScriptedPrompts::takeFile()
{
    if (files.empty())
        return QString();
    QString f = files.front();
    files.pop_front();
    return f;
}

QString ScriptedPrompts::openFile(QWidget*, const QString& title, const QString&, const QString&)
{
    shown.push_back({"open", QString(), title, 0});
    return takeFile();
}

QString ScriptedPrompts::saveFile(QWidget*, const QString& title, const QString&, const QString&)
{
    shown.push_back({"save", QString(), title, 0});
    return takeFile();
}

QString ScriptedPrompts::browseFolder(QWidget*, const QString& title, const QString&)
{
    shown.push_back({"folder", QString(), title, 0});
    return takeFile();
}

bool ScriptedPrompts::chooseFont(QWidget*, QFont& font)
{
    shown.push_back({"font", QString(), QString(), 0});
    // With no font queued the caller's font stays untouched, as on a real cancel.
    if (fonts.empty())
        return false;
    font = fonts.front();
    fonts.pop_front();
    return true;
}

QString ScriptedPrompts::inputBox(QWidget*, const QString& prompt, const QString& title, const QString& def, bool* ok)
{
    shown.push_back({"input", prompt, title, 0});
    // The queue is tested before takeFile(), whose empty string could not tell an empty queue from
    // an empty entry. ok may be null.
    if (files.empty()) {
        if (ok)
            *ok = false;
        return def;
    }
    if (ok)
        *ok = true;
    return takeFile();
}

int ScriptedPrompts::count(const QString& kind) const
{
    int n = 0;
    // Each match adds 1. The kinds recorded are "msgbox", "open", "save", "folder", "font" and
    // "input"; another word counts 0.
    for (auto& s : shown)
        n += (s.kind == kind);
    return n;
}

} // namespace platform
