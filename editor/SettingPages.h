// The one place where the editor's pages hook into the settings text: each
// page registers the load rules of its keys and the builders of its lines.
#pragma once
#include "editor/SettingLoader.h"
#include "editor/SettingTextBuilders.h"

class frmSetting;

void registerSettingPages(frmSetting& form, settingstext::SettingLoadRegistry& rules,
                          settingstext::SettingTextBuilders& builders);
