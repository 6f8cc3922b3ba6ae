// The pages of the communication settings wizard (frmWizBaud) and its navigation.
#include "wizards/CommWizardSteps.h"

#include <QStringList>

namespace commwizard {

// The match is exact and case-sensitive, so a name with a stray space or a different suffix counts
// as another device.
bool isSupportedModel(const QString& model)
{
    static const QStringList models{"PRAX-4937", "PRAX-4937R", "PRAX-4937U", "PRAX-4938", "PRAX-4938R", "PRAX-4938U"};
    return models.contains(model);
}

StepOutcome subGoStep(int target, Direction direction, StepHost& host)
{
    StepOutcome out;
    if (direction == Direction::Forward) {
        switch (target) {
        case 1:
            if (host.linkUp())
                host.closeLink();
            break;
        case 2:
            // Comes first because it opens the link that the checks below ask about. Page 2 stays
            // the target only for a supported model on RS-232C; a supported model on another link
            // goes straight to done.
            host.applyComm();
            if (host.linkUp()) {
                const QString model = host.modelName();
                if (isSupportedModel(model))
                    target = host.interfaceKind() == linkkind::RS232C ? 2 : kPageDone;
                else if (!model.isEmpty())
                    target = kPageOtherDevice;
                else
                    target = kPageNoAnswer;
            } else {
                target = kPageNoConnect;
            }
            out.finishEnabled = true;
            break;
        case 3:
            if (!host.linkUp())
                target = kPageNoAnswer;
            break;
        case 4:
            target = host.linkUp() ? kPageDone : kPageNoAnswer;
            break;
        default:
            break;
        }
    } else {
        out.finishEnabled = false;
        // Back never rests on these end pages. From 8 backTarget gives 7, from 7 it gives 6 and
        // from 6 it gives 5, and each becomes page 1.
        if (target == 5 || target == 6 || target == 7)
            target = 1;
        if (target == 1 && host.linkUp())
            host.closeLink();
    }
    // Judged after the redirects, so a step towards 2 that ended on 6 counts as finished and turns
    // Next off.
    out.finished = target >= kPageDone && target <= kPageOtherDevice;
    if (target < 0)
        target = 0;
    out.page = target;
    out.backEnabled = target != 0;
    if (out.finished) {
        out.nextEnabled = false;
        out.finishEnabled = true;
        out.focus = StepOutcome::Focus::Finish;
    } else {
        out.nextEnabled = true;
        out.focus = out.backEnabled && direction == Direction::Back ? StepOutcome::Focus::Back
                                                                     : StepOutcome::Focus::Next;
    }
    return out;
}

int backTarget(int current, bool rs232cChosen)
{
    // The baud and frame pages are passed only on RS-232C, so done leads back to 3 there and to 1
    // on other links.
    if (current == kPageDone)
        return rs232cChosen ? 3 : 1;
    return current - 1;
}

int nextTarget(int current)
{
    return current + 1;
}

bool finishClosesWizard(int current)
{
    return !(current == 2 || current == 3 || current == 4);
}

} // namespace commwizard
