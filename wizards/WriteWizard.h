// The write wizard (frmWizWrite): its captions. Its pages and their work are
// frmWizTransfer's (TransferWizard.h); what its six options do is
// wizflow::writeOption (WizardFlow.h).
#pragma once
#include "platform/Export.h"
#include "wizards/TransferWizard.h"

class KOVA_EXPORT frmWizWrite : public frmWizTransfer {
    Q_OBJECT
public:
    frmWizWrite(QWidget* owner, wizflow::EditorPort& editor);
};
