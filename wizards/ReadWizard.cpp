// The read wizard (frmWizRead).
#include "wizards/ReadWizard.h"

#include <iterator>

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

} // namespace

// kReadTexts has static storage, which matters because the base constructor keeps the pointer in
// m_texts and reads the rows while it runs. The count comes from std::size, so a row added to the
// table is picked up without another edit.
frmWizRead::frmWizRead(QWidget* owner, wizflow::EditorPort& editor)
    : frmWizTransfer(owner, editor, Kind::Read, kReadTexts, int(std::size(kReadTexts)))
{
}
