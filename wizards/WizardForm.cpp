/*
 * Provides the frame shared by the wizards: a stack of equally sized pages above a row of
 * navigation buttons. A click goes to cmdNav_Click, which proposes a neighbouring page and calls
 * the derived subGoStep; that may do work and change the target, and ends in subShowStep, which
 * swaps the pages and sets the buttons. The current step, the finished flag and the enabled state
 * of picNav are what the parts share. The window closes only through unload.
 */
#include "wizards/WizardForm.h"

#include "app/StringTable.h"
#include "platform/ModalShow.h"
#include "platform/WaitCursor.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPageWidth = 680;
constexpr int kPageHeight = 340;
constexpr int kPictureWidth = 150;
// An x position far outside the window, where pages not in use are parked.
constexpr int kOutOfSight = -10000;

} // namespace

// The window flags ask for a title bar without a close box, which fits closeEvent. Derived
// constructors rely on the pages and buttons made here and add their own controls afterwards.
WizardForm::WizardForm(QWidget* owner, const QString& name, int pageCount)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(name);
    setModal(true);

    for (int i = 0; i < pageCount; ++i) {
        auto* page = new QFrame(this);
        page->setObjectName(QStringLiteral("fraStep%1").arg(i));
        page->setGeometry(0, 0, kPageWidth, kPageHeight);
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(12, 12, 12, 8);
        row->setSpacing(14);

        auto* img = new QLabel(page);
        img->setObjectName(QStringLiteral("imgStep%1").arg(i));
        img->setFixedWidth(kPictureWidth);
        img->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        row->addWidget(img, 0, Qt::AlignTop);

        auto* col = new QVBoxLayout;
        col->setSpacing(8);
        auto* title = new QLabel(page);
        title->setObjectName(QStringLiteral("lblTitle%1").arg(i));
        QFont f = title->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.25);
        title->setFont(f);
        title->setWordWrap(true);
        auto* text = new QLabel(page);
        text->setObjectName(QStringLiteral("lblStep%1").arg(i));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        col->addWidget(title);
        col->addWidget(text);
        // Empty layout below the page's text for the controls of the derived wizard; the stretch
        // after it keeps them at the top.
        auto* body = new QVBoxLayout;
        body->setSpacing(4);
        col->addLayout(body);
        col->addStretch(1);
        row->addLayout(col, 1);

        // All five lists grow together, so one page number indexes each of them.
        fraStep << page;
        lblTitle << title;
        lblStep << text;
        imgStep << img;
        m_bodies << body;
    }

    picNav = new QFrame(this);
    picNav->setObjectName(QStringLiteral("picNav"));
    picNav->setFrameShape(QFrame::NoFrame);
    auto* nav = new QHBoxLayout(picNav);
    nav->setContentsMargins(12, 8, 12, 10);
    for (int i = 0; i < 5; ++i) {
        cmdNav[i] = new QPushButton(picNav);
        cmdNav[i]->setObjectName(QStringLiteral("cmdNav%1").arg(i));
        // Otherwise a focused button would become the default by itself; subSetNavButtons alone
        // decides which one Enter presses.
        cmdNav[i]->setAutoDefault(false);
        cmdNav[i]->setMinimumWidth(96);
        connect(cmdNav[i], &QPushButton::clicked, this, [this, i] { cmdNav_Click(i); });
    }
    // Hidden but still created, so the button numbers keep matching NavButton.
    cmdNav[wizflow::kNavHelp]->hide();
    nav->addWidget(cmdNav[wizflow::kNavHelp]);
    nav->addStretch(1);
    nav->addWidget(cmdNav[wizflow::kNavBack]);
    nav->addWidget(cmdNav[wizflow::kNavNext]);
    nav->addSpacing(10);
    nav->addWidget(cmdNav[wizflow::kNavFinish]);
    nav->addWidget(cmdNav[wizflow::kNavCancel]);
    const int navHeight = nav->sizeHint().height();
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("linNav"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, kPageHeight, kPageWidth, 2);
    picNav->setGeometry(0, kPageHeight + 2, kPageWidth, navHeight);
    setFixedSize(kPageWidth, kPageHeight + 2 + navHeight);

    // Pages 1.. out of sight, page 0 shown.
    for (int i = 1; i < pageCount; ++i) {
        fraStep[i]->move(kOutOfSight, 0);
        // Disabled as well as hidden, so controls on a page not shown take no focus or shortcuts.
        fraStep[i]->setEnabled(false);
        fraStep[i]->hide();
    }
    m_step = 0;
    subSetNavButtons(0);
}

void WizardForm::showModal()
{
    platform::ModalShow<WizardForm>::show(this);
}

void WizardForm::setShowHook(std::function<void(WizardForm*)> hook)
{
    platform::ModalShow<WizardForm>::setHook(std::move(hook));
}

// The target is only a proposal, m_step minus or plus one; subGoStep receives it by reference and
// may replace it.
void WizardForm::cmdNav_Click(int index)
{
    // Drops clicks that arrive after the wizard has ended or while a step is still at work.
    if (m_unloaded || !picNav->isEnabled())
        return;
    platform::WaitCursor pointer;
    int target = 0;
    switch (index) {
    case wizflow::kNavCancel:
    case wizflow::kNavFinish:
        // Cancel and Finish end the same way, with the same result code, so a caller cannot tell
        // them apart by it.
        unload();
        break;
    case wizflow::kNavBack:
        target = m_step - 1;
        subGoStep(target, wizflow::kBack);
        break;
    case wizflow::kNavNext:
        target = m_step + 1;
        subGoStep(target, wizflow::kForward);
        break;
    default: // Help does nothing
        break;
    }
}

// Records the step and derives the buttons from it and m_finished, so setFinished has to be called
// before this. Focus and default go to Finish once the work is done, otherwise to Next.
void WizardForm::subSetNavButtons(int step)
{
    m_step = step;
    const wizflow::NavState s = wizflow::navButtons(step, m_finished);
    cmdNav[wizflow::kNavBack]->setEnabled(s.back);
    cmdNav[wizflow::kNavNext]->setEnabled(s.next);
    cmdNav[wizflow::kNavCancel]->setEnabled(s.cancel);
    cmdNav[wizflow::kNavFinish]->setEnabled(s.finish);
    QPushButton* focus = s.finish ? cmdNav[wizflow::kNavFinish] : cmdNav[wizflow::kNavNext];
    focus->setDefault(true);
    for (QPushButton* b : cmdNav)
        if (b != focus)
            b->setDefault(false);
    focus->setFocus();
}

void WizardForm::subShowStep(int& target)
{
    // Must come before subSetNavButtons, because a button inside a disabled frame cannot take the
    // focus.
    picNav->setEnabled(true);
    // The target is clamped to the existing pages and the corrected value goes back to the caller:
    // with seven pages, 7 becomes 6.
    if (target < 0)
        target = 0;
    if (target >= fraStep.size())
        target = int(fraStep.size()) - 1;
    // m_step still names the page being left; subSetNavButtons updates it at the end.
    QFrame* old = fraStep[m_step];
    QFrame* page = fraStep[target];
    // If the target is the current page, it is not hidden below and is enabled again at the end.
    old->setEnabled(false);
    page->move(0, 0);
    page->show();
    if (old != page) {
        old->move(kOutOfSight, 0);
        old->hide();
    }
    page->setEnabled(true);
    subSetNavButtons(target);
}

// Title and Step rows must name an existing page, and Nav rows a button from 0 to 4. An Option row
// is skipped when optionButton returns null, as it does for a wizard without that option.
void WizardForm::subApplyCaptions(const CaptionRow* rows, int count)
{
    for (int k = 0; k < count; ++k) {
        const CaptionRow& r = rows[k];
        const QString text = stringtable::fncText(r.n);
        switch (r.where) {
        case CaptionRow::Caption:
            setWindowTitle(text);
            break;
        case CaptionRow::Nav:
            cmdNav[size_t(r.index)]->setText(text);
            break;
        case CaptionRow::Title:
            lblTitle[r.index]->setText(text);
            break;
        case CaptionRow::Step:
            lblStep[r.index]->setText(text);
            break;
        case CaptionRow::Option:
            if (QAbstractButton* b = optionButton(r.index))
                b->setText(text);
            break;
        }
    }
}

void WizardForm::unload()
{
    // Set before closing, because closeEvent refuses to close while it is false.
    m_unloaded = true;
    done(QDialog::Accepted);
    close();
}

// Does not call QDialog::reject, so Esc takes the same path as a click on Cancel. After the work
// has run Cancel is disabled and Esc does nothing.
void WizardForm::reject()
{
    // Esc: Cancel while it is enabled.
    if (cmdNav[wizflow::kNavCancel]->isEnabled() && picNav->isEnabled())
        cmdNav_Click(wizflow::kNavCancel);
}

void WizardForm::closeEvent(QCloseEvent* e)
{
    // No close box: only Cancel and Finish end the wizard.
    if (!m_unloaded) {
        // Refuses closing requests from outside, such as the window system's close key.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void WizardForm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1)
        return; // Help: nothing
    QDialog::keyPressEvent(e);
}
