#include "wizards/TransferWizard.h"

#include "app/basStartup.h"
#include "wizards/WizardPictures.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using Row = WizardForm::CaptionRow;

// Texts of the read wizard (string table numbers).
const Row kReadTexts[] = {
    {261, Row::Caption, 0}, {262, Row::Nav, 0},    {263, Row::Nav, 1},    {264, Row::Nav, 2},
    {265, Row::Nav, 3},     {266, Row::Nav, 4},    {267, Row::Title, 0},  {268, Row::Step, 0},
    {269, Row::Title, 1},   {270, Row::Step, 1},   {271, Row::Title, 2},  {272, Row::Step, 2},
    {273, Row::Title, 3},   {274, Row::Step, 3},   {275, Row::Title, 4},  {276, Row::Step, 4},
    {277, Row::Option, 0},  {278, Row::Option, 1}, {279, Row::Option, 2}, {280, Row::Option, 3},
    {281, Row::Option, 4},  {282, Row::Option, 5},
};

// Texts of the write wizard; its option 3 shares the read wizard's text 278.
const Row kWriteTexts[] = {
    {291, Row::Caption, 0}, {292, Row::Nav, 0},    {293, Row::Nav, 1},    {294, Row::Nav, 2},
    {295, Row::Nav, 3},     {296, Row::Nav, 4},    {297, Row::Title, 0},  {298, Row::Step, 0},
    {299, Row::Title, 1},   {300, Row::Step, 1},   {301, Row::Title, 2},  {302, Row::Step, 2},
    {303, Row::Title, 3},   {304, Row::Step, 3},   {305, Row::Title, 4},  {306, Row::Step, 4},
    {307, Row::Option, 0},  {308, Row::Option, 1}, {309, Row::Option, 2}, {278, Row::Option, 3},
    {310, Row::Option, 4},  {311, Row::Option, 5},
};

} // namespace

frmWizTransfer::frmWizTransfer(QWidget* owner, wizflow::EditorPort& editor, Kind kind)
    : WizardForm(owner, kind == Kind::Read ? QStringLiteral("frmWizRead") : QStringLiteral("frmWizWrite"), 5),
      hookFolder(basStartup::programFolder()), m_editor(editor), m_kind(kind)
{
    m_ilsOption = kind == Kind::Read ? wizpics::readOptionPictures() : wizpics::writeOptionPictures();

    auto* group = new QButtonGroup(this);
    for (int i = 0; i < wizflow::kOptionCount; ++i) {
        optOption[i] = new QRadioButton(fraStep[wizflow::kPageChoice]);
        optOption[i]->setObjectName(QStringLiteral("optOption%1").arg(i));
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
    optOption[0]->setChecked(true);
    optOption_Click(0);
    setFinished(false);
    imgStep[wizflow::kPageStart]->setPixmap(m_ilsOption.last());
    for (int page : {wizflow::kPageDone, wizflow::kPageFailed})
        imgStep[page]->setPixmap(m_ilsOption.last());
    subSetNavButtons(0);
}

void frmWizTransfer::subSetCaptions()
{
    if (m_kind == Kind::Read)
        subApplyCaptions(kReadTexts, int(std::size(kReadTexts)));
    else
        subApplyCaptions(kWriteTexts, int(std::size(kWriteTexts)));
}

QAbstractButton* frmWizTransfer::optionButton(int i)
{
    return i >= 0 && i < wizflow::kOptionCount ? optOption[size_t(i)] : nullptr;
}

int frmWizTransfer::selectedOption() const
{
    for (int i = 0; i < wizflow::kOptionCount; ++i)
        if (optOption[size_t(i)]->isChecked())
            return i;
    return 0;
}

void frmWizTransfer::optOption_Click(int i)
{
    if (i < 0 || i >= wizflow::kOptionCount)
        return;
    imgStep[wizflow::kPageChoice]->setPixmap(m_ilsOption.value(i));
    imgStep[wizflow::kPageConfirm]->setPixmap(m_ilsOption.value(i));
    QString caption = wizflow::confirmCaption(optOption[size_t(i)]->text());
    lblOption2->setText(caption.replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void frmWizTransfer::subGoStep(int& target, int direction)
{
    picNav->setEnabled(false);
    if (direction == wizflow::kForward && target == wizflow::kPageDone) {
        const int option = selectedOption();
        target = m_kind == Kind::Read ? wizflow::readWork(option, m_editor, hookFolder)
                                      : wizflow::writeWork(option, m_editor, hookFolder);
        setFinished(true);
    } else if (direction == wizflow::kBack) {
        setFinished(false);
    }
    subShowStep(target);
}

frmWizRead::frmWizRead(QWidget* owner, wizflow::EditorPort& editor)
    : frmWizTransfer(owner, editor, Kind::Read)
{
}

frmWizWrite::frmWizWrite(QWidget* owner, wizflow::EditorPort& editor)
    : frmWizTransfer(owner, editor, Kind::Write)
{
}
