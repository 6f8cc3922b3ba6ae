// Setting library of the editor: the model's preset file, its list and grid.
#include "editor/frmSetting.h"

// Reloads the library of the model now held.
void frmSetting::subLibraryRefresh()
{
}

// The settings text of the preset chosen in the library grid.
QString frmSetting::fncLibraryItemText()
{
    return QString();
}

// Asks for a library file and loads it.
void frmSetting::subLibraryLoadFile()
{
}
