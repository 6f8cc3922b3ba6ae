// The part the read and write wizards share (frmWizTransfer).
#include "wizards/TransferWizard.h"

#include "app/basStartup.h"
#include "macro/HookMacro.h"
#include "wizards/WizardPictures.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds the option buttons and the confirmation label on top of the base's five pages, then loads
// the start state. The texts array is kept by pointer, not copied, so it must outlive the wizard.
frmWizTransfer::frmWizTransfer(QWidget* owner, wizflow::EditorPort& editor, Kind kind, const CaptionRow* texts,
                               int count)
    : WizardForm(owner, kind == Kind::Read ? QStringLiteral("frmWizRead") : QStringLiteral("frmWizWrite"), 5),
      hookFolders(hookmacro::hookFolders()), m_editor(editor), m_kind(kind), m_texts(texts), m_textCount(count)
{
    // Loaded before any button can be checked, because optOption_Click takes its pictures from
    // this list.
    m_ilsOption = kind == Kind::Read ? wizpics::readOptionPictures() : wizpics::writeOptionPictures();

    auto* group = new QButtonGroup(this);
    for (int i = 0; i < wizflow::kOptionCount; ++i) {
        optOption[i] = new QRadioButton(fraStep[wizflow::kPageChoice]);
        optOption[i]->setObjectName(QStringLiteral("optOption%1").arg(i));
        // The group makes the six buttons exclusive.
        group->addButton(optOption[i], i);
        pageBody(wizflow::kPageChoice)->addWidget(optOption[i]);
        // The choice is the option's state, however it changed: a click, the
        // arrow keys, assistive technology or code.
        connect(optOption[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optOption_Click(i);
        });
    }
    if (kind == Kind::Read) {
        // Reading the scanner into a file is the write wizard's option 3.
        optOption[1]->hide();
        // The button stays in the array, so indexes 2 to 5 still match the caption rows and the
        // option table.
        optOption[1]->setEnabled(false);
        lblLogo = new QLabel(this);
        lblLogo->setObjectName(QStringLiteral("lblLogo"));
        lblLogo->hide();
    }

    lblOption2 = new QLabel(fraStep[wizflow::kPageConfirm]);
    lblOption2->setObjectName(QStringLiteral("lblOption2"));
    lblOption2->setWordWrap(true);
    lblOption2->setFrameShape(QFrame::StyledPanel);
    lblOption2->setMargin(8);
    QFont f = lblOption2->font();
    f.setBold(true);
    lblOption2->setFont(f);
    pageBody(wizflow::kPageConfirm)->addSpacing(8);
    pageBody(wizflow::kPageConfirm)->addWidget(lblOption2);

    // Load: captions, option 0, not finished, page 0 with the start picture.
    subSetCaptions();
    if (lblLogo)
        lblLogo->clear();
    // Comes after the captions are set, because optOption_Click copies the button's caption to the
    // confirmation page. Checking the button before that would copy an empty text.
    optOption[0]->setChecked(true);
    optOption_Click(0);
    setFinished(false);
    // The last picture belongs to no particular option; it serves the start page and both result
    // pages.
    imgStep[wizflow::kPageStart]->setPixmap(m_ilsOption.last());
    for (int page : {wizflow::kPageDone, wizflow::kPageFailed})
        imgStep[page]->setPixmap(m_ilsOption.last());
    subSetNavButtons(0);
}

void frmWizTransfer::subSetCaptions()
{
    subApplyCaptions(m_texts, m_textCount);
}

QAbstractButton* frmWizTransfer::optionButton(int i)
{
    return i >= 0 && i < wizflow::kOptionCount ? optOption[size_t(i)] : nullptr;
}

// Derived from the buttons on each call, so there is no separate copy of the choice to keep in
// step. Returns 0 when no button is checked.
int frmWizTransfer::selectedOption() const
{
    for (int i = 0; i < wizflow::kOptionCount; ++i)
        if (optOption[size_t(i)]->isChecked())
            return i;
    return 0;
}

// Brings the pictures of pages 1 and 2 and the confirmation text in line with option i. It does
// not check the button itself; an index outside 0 to 5 changes nothing.
void frmWizTransfer::optOption_Click(int i)
{
    if (i < 0 || i >= wizflow::kOptionCount)
        return;
    imgStep[wizflow::kPageChoice]->setPixmap(m_ilsOption.value(i));
    imgStep[wizflow::kPageConfirm]->setPixmap(m_ilsOption.value(i));
    QString caption = wizflow::confirmCaption(optOption[size_t(i)]->text());
    // confirmCaption breaks lines with CR LF, while the label needs a bare LF.
    lblOption2->setText(caption.replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

// Only Next from the confirmation page, where the target arrives as 3, does the transfer; its
// result keeps 3 or changes it to 4. Other moves use the target the base proposed.
void frmWizTransfer::subGoStep(int& target, int direction)
{
    // Blocks further clicks while the transfer runs; subShowStep lifts the block.
    picNav->setEnabled(false);
    if (direction == wizflow::kForward && target == wizflow::kPageDone) {
        const int option = selectedOption();
        target = m_kind == Kind::Read ? wizflow::readWork(option, m_editor, hookFolders)
                                      : wizflow::writeWork(option, m_editor, hookFolders);
        // Applies to failure too, so the work runs at most once per pass and the result page
        // offers Finish alone.
        setFinished(true);
    } else if (direction == wizflow::kBack) {
        setFinished(false);
    }
    subShowStep(target);
}
