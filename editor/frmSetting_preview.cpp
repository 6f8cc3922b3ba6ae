// Picture files of the preprocessing preview.
#include "editor/frmSetting.h"

void frmSetting::subBitmapLoad()
{
}

void frmSetting::subBitmapSave()
{
}
