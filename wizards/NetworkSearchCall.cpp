#include "wizards/NetworkSearchCall.h"

#include "platform/Prompts.h"

void showNetworkSearch(QWidget* owner, const QString& szNetID)
{
    // The search window is not part of this build yet: say so instead of
    // doing nothing.
    (void)owner;
    (void)szNetID;
    platform::MsgBox(QStringLiteral("The network search is not available in this version."), platform::vbInformation);
}
