// Opening and closing the link.
#include "terminal/frmTerm.h"

#include "editor/frmSetting.h"
#include "platform/Controls.h"

#include <QLabel>

bool frmTerm::fncComm_Open()
{
    // The first indicator update touches the editor's controls.
    frmSetting::instance();
    platform::SetTag(picComm, "NG");
    return false;
}

bool frmTerm::fncComm_Close()
{
    platform::SetTag(picComm, "NG");
    return true;
}

void frmTerm::fncConnectLog()
{
}
