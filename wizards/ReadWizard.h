// The read wizard (frmWizRead): its captions. Its pages and their work are
// frmWizTransfer's (TransferWizard.h); what its six options do is
// wizflow::readOption (WizardFlow.h).
#pragma once
#include "platform/Export.h"
#include "wizards/TransferWizard.h"

class KOVA_EXPORT frmWizRead : public frmWizTransfer {
    Q_OBJECT
public:
    frmWizRead(QWidget* owner, wizflow::EditorPort& editor);
};
