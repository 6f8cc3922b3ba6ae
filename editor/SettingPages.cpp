#include "editor/SettingPages.h"

#include "editor/frmSetting.h"

// Every page adds one call here, in the order its builder lines belong in the
// settings text (camera tables, camera, then reading, symbology and output):
//     registerCameraPage(form, rules, builders);
// A page's load rules go in with rules.addKey("KEY", ...) or, for "SET" lines,
// rules.addSetHead("AM", ...); its lines with builders.add(TextPart::..., ...).
void registerSettingPages(frmSetting& form, settingstext::SettingLoadRegistry& rules,
                          settingstext::SettingTextBuilders& builders)
{
    form.subCameraPageInit(rules, builders);
    // Library, preview, image view and acquisition buttons (no lines of their own).
    form.subImagePagesInit(rules);
    // Reading options next: its PLC lines come before the symbology lines,
    // and it registers the prefix/suffix and symbology pages after itself.
    form.subReadingPageInit(rules, builders);
    // The PLC page: its lines close the reading page's part while the
    // firmware has the PLC link.
    form.subPlcPageInit(rules);
}
