// Message boxes and file/folder/font dialogs, behind an interface so tests can
// answer them without a modal loop.
#pragma once
#include "platform/Export.h"
#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace platform {

// Buttons and answers of a message box. A box's style is one number: the
// buttons plus the icon (plus 256 or 512 for the second or third default
// button), so the values are fixed.
enum MsgButtons { vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5 };
enum MsgIcon { vbNoIcon = 0, vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64 };
// The style of buttons with an icon.
constexpr int operator|(MsgButtons buttons, MsgIcon icon) { return int(buttons) | int(icon); }
enum MsgAnswer { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

class Prompts {
public:
    virtual ~Prompts() = default;
    // style = buttons + icon (+ 256/512 for the second/third default button).
    virtual int msgBox(QWidget* parent, const QString& text, int style, const QString& title) = 0;
    // Empty result = cancelled.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString browseFolder(QWidget* parent, const QString& title, const QString& dir) = 0;
    // Returns false when cancelled.
    virtual bool chooseFont(QWidget* parent, QFont& font) = 0;
    // A line of input; ok=false when cancelled.
    virtual QString inputBox(QWidget* parent, const QString& prompt, const QString& title, const QString& def, bool* ok) = 0;
};

// The prompts in use; the real dialogs unless a test installed others.
KOVA_EXPORT Prompts& prompts();
KOVA_EXPORT void setPrompts(Prompts* p); // nullptr restores the real dialogs
KOVA_EXPORT Prompts* installed();         // the prompts a test installed, or nullptr

// Short forms used all over the program.
KOVA_EXPORT int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = QString());

class KOVA_EXPORT QtPrompts : public Prompts {
public:
    int msgBox(QWidget* parent, const QString& text, int style, const QString& title) override;
    QString openFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) override;
    QString browseFolder(QWidget* parent, const QString& title, const QString& dir) override;
    bool chooseFont(QWidget* parent, QFont& font) override;
    QString inputBox(QWidget* parent, const QString& prompt, const QString& title, const QString& def, bool* ok) override;
};

// Scripted answers for tests. Every call is recorded; answers are taken from
// the queues in order, with defaults when a queue is empty (OK/cancel).
class KOVA_EXPORT ScriptedPrompts : public Prompts {
public:
    struct Shown { QString kind, text, title; int style = 0; };

    std::deque<int> answers;          // message box answers
    std::deque<QString> files;        // open/save/folder/input answers ("" = cancel)
    std::deque<QFont> fonts;          // font dialog answers (none = cancel)
    std::vector<Shown> shown;
    int defaultAnswer = vbOK;

    int msgBox(QWidget*, const QString& text, int style, const QString& title) override;
    QString openFile(QWidget*, const QString& title, const QString& dir, const QString& filter) override;
    QString saveFile(QWidget*, const QString& title, const QString& dir, const QString& filter) override;
    QString browseFolder(QWidget*, const QString& title, const QString& dir) override;
    bool chooseFont(QWidget*, QFont& font) override;
    QString inputBox(QWidget*, const QString& prompt, const QString& title, const QString& def, bool* ok) override;

    // Installs itself for the lifetime of the object.
    ScriptedPrompts() : m_previous(installed()) { setPrompts(this); }
    ~ScriptedPrompts() override { setPrompts(m_previous); }
    int count(const QString& kind) const;
    QString lastText() const { return shown.empty() ? QString() : shown.back().text; }
private:
    QString takeFile();
    Prompts* m_previous = nullptr;
};

} // namespace platform
