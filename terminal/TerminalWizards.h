// The windows of wizards/ that the terminal opens: the port property dialog
// and the macro's AUTOBAUD scan. The wizards implement it; the start-up
// connects it, so the terminal never includes the wizards.
#pragma once
#include "platform/Export.h"
#include <QString>

class QWidget;

class TerminalWizards {
public:
    virtual ~TerminalWizards() = default;
    // The port property dialog, modal over owner.
    virtual void showPortDialog(QWidget* owner) = 0;
    // The first settings string at which the scanner answers on RS-232C.
    virtual QString autoBaud(const QString& settings) = 0;
};

// The wizards connected, or nullptr.
TerminalWizards* terminalWizards();
KOVA_EXPORT void installTerminalWizards(TerminalWizards* wizards);
