// The page mechanism the read, write and restore wizards share: pages
// fraStep(i) of one size with a title, a text and a picture, the page shown at
// the left edge and enabled, the others out of sight and disabled, and the
// navigation bar picNav with Help (hidden), Cancel, Back, Next and Finish.
// Each wizard adds its page controls and its step procedure.
#pragma once
#include "platform/Export.h"
#include "wizards/WizardFlow.h"

#include <QDialog>
#include <QVector>
#include <array>
#include <functional>

class QAbstractButton;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

class KOVA_EXPORT WizardForm : public QDialog {
    Q_OBJECT
public:
    // Shows the wizard modally with its owner; a test may install a hook that
    // runs in place of the modal loop (nullptr restores it).
    void showModal();
    static void setShowHook(std::function<void(WizardForm*)> hook);

    int currentStep() const { return m_step; }
    bool finished() const { return m_finished; }
    // True once Cancel or Finish has unloaded the wizard.
    bool unloaded() const { return m_unloaded; }

    // Click of a navigation button (Help, Cancel, Back, Next, Finish).
    virtual void cmdNav_Click(int index);

    // One row of a wizard's text table: text n (of gLangBase + n) and where it shows.
    struct CaptionRow {
        int n;
        enum Where { Caption, Nav, Title, Step, Option } where;
        int index;
    };

    QVector<QFrame*> fraStep;
    QVector<QLabel*> lblTitle;
    QVector<QLabel*> lblStep;
    QVector<QLabel*> imgStep;
    QFrame* picNav = nullptr;
    std::array<QPushButton*, 5> cmdNav{};

protected:
    WizardForm(QWidget* owner, const QString& name, int pageCount);

    // Where a page's own controls go, below its text.
    QVBoxLayout* pageBody(int page) const { return m_bodies.value(page); }
    // The wizard's step procedure (target by reference, direction 1 back or 2 forward).
    virtual void subGoStep(int& target, int direction) = 0;
    void subSetNavButtons(int step);
    // The end of every step: the target page shown (a negative target is 0).
    void subShowStep(int& target);
    // Loads the captions of the wizard's text table (string table numbers).
    void subApplyCaptions(const CaptionRow* rows, int count);
    virtual QAbstractButton* optionButton(int) { return nullptr; } // option captions
    void setFinished(bool on) { m_finished = on; }
    void unload();

    void reject() override; // Esc is Cancel
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QVector<QVBoxLayout*> m_bodies;
    int m_step = 0;
    bool m_finished = false;
    bool m_unloaded = false;
};
