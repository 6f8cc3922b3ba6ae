// The write wizard (frmWizWrite).
#include "wizards/WriteWizard.h"

#include <iterator>

namespace {

using Row = WizardForm::CaptionRow;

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

frmWizWrite::frmWizWrite(QWidget* owner, wizflow::EditorPort& editor)
    : frmWizTransfer(owner, editor, Kind::Write, kWriteTexts, int(std::size(kWriteTexts)))
{
}
