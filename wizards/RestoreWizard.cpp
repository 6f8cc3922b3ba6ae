// The restore wizard (frmWizRestore).
#include "wizards/RestoreWizard.h"

#include "app/basStartup.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "wizards/WizardPictures.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace wizflow;

namespace {

using Row = WizardForm::CaptionRow;

// The "add a point" option takes text 384 rather than 220: 220 marks Alt+F,
// which Finish(&F) of the same window has; 384 marks Alt+A.
const Row kRestoreTexts[] = {
    {201, Row::Caption, 0}, {202, Row::Nav, 0},   {203, Row::Nav, 1},    {204, Row::Nav, 2},   {205, Row::Nav, 3},
    {206, Row::Nav, 4},     {207, Row::Title, 0}, {208, Row::Step, 0},   {209, Row::Title, 1}, {210, Row::Step, 1},
    {211, Row::Title, 2},   {212, Row::Step, 2},  {213, Row::Title, 3},  {214, Row::Step, 3},  {215, Row::Title, 4},
    {216, Row::Step, 4},    {217, Row::Title, 5}, {218, Row::Step, 5},   {219, Row::Option, 0}, {384, Row::Option, 1},
    {284, Row::Title, 6},   {285, Row::Step, 6},
};

// Text of entry i, or an empty string when i is outside the list. The restore lists are separate
// and may differ in length, so a point without a stored date or time shows a blank instead of
// failing an index check.
QString at(const QStringList& list, int i)
{
    return i >= 0 && i < list.size() ? list.at(i) : QString();
}

} // namespace

// The 7 is the number of pages and must match RestorePage, whose values 0 to 6 index the page
// lists. Controls are created before the captions are applied, because the option captions are
// written to the buttons that optionButton returns.
frmWizRestore::frmWizRestore(QWidget* owner, wizflow::EditorPort& editor)
    : WizardForm(owner, QStringLiteral("frmWizRestore"), 7), m_editor(editor)
{
    for (int i = 0; i < 2; ++i) {
        // Both buttons have the page as parent, which is enough for Qt to make them exclusive, so
        // no button group is needed.
        optRestore[i] = new QRadioButton(fraStep[kRestoreStart]);
        optRestore[i]->setObjectName(QStringLiteral("optRestore%1").arg(i));
        pageBody(kRestoreStart)->addWidget(optRestore[i]);
    }
    // Restoring is preselected, so Next from the start page leads to the list unless the user
    // picks the other option.
    optRestore[0]->setChecked(true);

    ListView1 = new QTreeWidget(fraStep[kRestoreList]);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Date"), QStringLiteral("Time")});
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setMinimumHeight(180);
    ListView1->setAccessibleName(QStringLiteral("Restoration points"));
    // The column widths follow the viewport, so its resize events are watched rather than those of
    // the tree itself.
    ListView1->viewport()->installEventFilter(this);
    pageBody(kRestoreList)->addWidget(ListView1);

    Text1 = new QLineEdit(fraStep[kRestoreDescribe]);
    Text1->setObjectName(QStringLiteral("Text1"));
    // With a buddy set, a mnemonic in the page's text moves the focus to the input field.
    lblStep[kRestoreDescribe]->setBuddy(Text1);
    pageBody(kRestoreDescribe)->addWidget(Text1);

    // Only these four pages get value labels. The slots of the other pages in the three arrays
    // stay null, so subShowPoint must not be called for them.
    for (int page : {kRestoreConfirm, kRestoreDone, kRestoreAdded, kRestoreFailed}) {
        auto* form = new QFormLayout;
        form->setLabelAlignment(Qt::AlignLeft);
        const char* captions[3] = {"Title", "Date", "Time"};
        std::array<QLabel*, 7>* values[3] = {&lblRestoreTitle, &lblRestoreDate, &lblRestoreTime};
        const char* names[3] = {"lblRestoreTitle", "lblRestoreDate", "lblRestoreTime"};
        for (int k = 0; k < 3; ++k) {
            auto* value = new QLabel(fraStep[page]);
            // The page number ends the object name: the title label on page 2 is lblRestoreTitle2.
            value->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(names[k])).arg(page));
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            auto* caption = new QLabel(QString::fromLatin1(captions[k]) + u':', fraStep[page]);
            caption->setObjectName(QStringLiteral("lblRestoreCaption%1_%2").arg(page).arg(k));
            caption->setBuddy(value);
            form->addRow(caption, value);
            (*values[k])[size_t(page)] = value;
        }
        pageBody(page)->addSpacing(6);
        pageBody(page)->addLayout(form);
    }

    const QPixmap restore = wizpics::restorePicture(wizpics::RestoreKind::Restore);
    for (int page : {kRestoreStart, kRestoreList, kRestoreConfirm, kRestoreDone})
        imgStep[page]->setPixmap(restore);
    const QPixmap add = wizpics::restorePicture(wizpics::RestoreKind::Add);
    for (int page : {kRestoreDescribe, kRestoreAdded})
        imgStep[page]->setPixmap(add);
    imgStep[kRestoreFailed]->setPixmap(wizpics::restorePicture(wizpics::RestoreKind::Failed));

    // Load: captions, empty description, the list, not finished, point 0.
    subSetCaptions();
    Text1->clear();
    // Filled once, while the wizard is being built; a point added later by this same wizard does
    // not appear in its list.
    subFillList();
    setFinished(false);
    m_chosen = 0;
    subSetNavButtons(0);
}

void frmWizRestore::subSetCaptions()
{
    subApplyCaptions(kRestoreTexts, int(std::size(kRestoreTexts)));
}

// Called by the base's subApplyCaptions for each option row. It reaches this override during
// construction because subSetCaptions is called from this class's constructor, not from the
// base's.
QAbstractButton* frmWizRestore::optionButton(int i)
{
    return i >= 0 && i < 2 ? optRestore[size_t(i)] : nullptr;
}

// Rows are added in the order of gRestoreText, so a row's number is also the point's index.
// subGoStep relies on that; sorting the view would make it pick the wrong point.
void frmWizRestore::subFillList()
{
    using namespace basStartup;
    ListView1->clear();
    for (int i = 0; i < gRestoreText.size(); ++i)
        new QTreeWidgetItem(ListView1, {at(gRestoreDescription, i), at(gRestoreDate, i), at(gRestoreTime, i)});
    subSizeColumns();
}

// For a viewport 400 pixels wide the columns become 200, 100 less 60 twips, and 100, which leaves
// a small gap at the right edge.
void frmWizRestore::subSizeColumns()
{
    // Title half the width, Date a quarter less 60 twips, Time a quarter.
    const int w = ListView1->viewport()->width();
    ListView1->setColumnWidth(0, w / 2);
    ListView1->setColumnWidth(1, w / 4 - platform::twipsToPixels(60));
    ListView1->setColumnWidth(2, w / 4);
}

// Adjusts the columns and then passes the event on, so the viewport still handles its own resize.
bool frmWizRestore::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == ListView1->viewport() && e->type() == QEvent::Resize)
        subSizeColumns();
    return WizardForm::eventFilter(watched, e);
}

// Precondition: page is 2, 3, 5 or 6, the pages whose labels the constructor created.
void frmWizRestore::subShowPoint(int page, const QString& title, const QString& date, const QString& time)
{
    lblRestoreTitle[size_t(page)]->setText(title);
    lblRestoreDate[size_t(page)]->setText(date);
    lblRestoreTime[size_t(page)]->setText(time);
}

// The base proposes the neighbouring page, but these pages form two branches, so the target is
// worked out again from the current page. With "add a point" chosen on page 0, the proposed 1
// becomes 4. The work is done here, before the new page is shown.
void frmWizRestore::subGoStep(int& target, int direction)
{
    using namespace basStartup;
    // cmdNav_Click ignores clicks while picNav is disabled, so a second step cannot start while
    // the editor works or the message box is open. subShowStep enables it again.
    picNav->setEnabled(false);
    const int current = currentStep();
    if (direction == kBack) {
        setFinished(false);
        target = restoreBackTarget(current);
    } else {
        target = restoreNextTarget(current, optRestore[0]->isChecked());
        if (current == kRestoreList) {
            // The current item may exist without being selected, so both are checked. With no
            // selection chosenPoint turns -1 into 0 and the first point is offered for
            // confirmation.
            QTreeWidgetItem* item = ListView1->currentItem();
            const bool selected = item && item->isSelected();
            m_chosen = wizflow::chosenPoint(selected ? ListView1->indexOfTopLevelItem(item) : -1);
            subShowPoint(kRestoreConfirm, at(gRestoreDescription, m_chosen), at(gRestoreDate, m_chosen),
                         at(gRestoreTime, m_chosen));
        } else if (current == kRestoreConfirm) {
            // Replaces the regular next page 3 with the outcome: 3 when the point was applied, 6
            // when it has no settings.
            target = restoreWork(m_chosen, m_editor);
            // The texts are copied from the confirmation page, so the result page shows exactly
            // what the user agreed to.
            subShowPoint(target, lblRestoreTitle[kRestoreConfirm]->text(), lblRestoreDate[kRestoreConfirm]->text(),
                         lblRestoreTime[kRestoreConfirm]->text());
            if (target == kRestoreFailed)
                platform::prompts().msgBox(this, QStringLiteral("Can not Create Restore Point"), platform::vbExclamation,
                                           gProductName);
            // Set after a failure as well: the result page then offers Finish alone, and another
            // attempt needs a new wizard.
            setFinished(true);
        } else if (current == kRestoreDescribe) {
            // The target is already 5 here, the page after 4. Plain at(n) is enough below because
            // addRestorePoint extends all four lists to hold index n.
            const int n = addRestorePoint(m_editor, Text1->text(), restoreDateNow(), restoreTimeNow());
            subShowPoint(kRestoreAdded, gRestoreDescription.at(n), gRestoreDate.at(n), gRestoreTime.at(n));
            setFinished(true);
        }
    }
    subShowStep(target);
}
