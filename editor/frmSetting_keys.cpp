// The editor's command keys. The dispatcher with its busy rule, locking and the
// read, write, file and library operations is built on this entry point.
#include "editor/frmSetting.h"

#include "app/basStartup.h"
#include "terminal/frmTerm.h"

bool frmSetting::ClickCommandMenu(const QString& strKey)
{
    if (strKey == QLatin1String("###Close###")) {
        frmTerm::postClose();
        return true;
    }
    if (strKey.startsWith(QLatin1String("###Language###"))) {
        const QString which = strKey.mid(14);
        if (which == QLatin1String("1"))
            basStartup::gLangBase = 100;
        else if (which == QLatin1String("0"))
            basStartup::gLangBase = 500;
        else if (which == QLatin1String("2"))
            basStartup::gLangBase = 900;
        else
            return false;
        subSetLanguage();
        return true;
    }
    return false;
}
