#include "startup/Startup.h"

#include "app/StartupIni.h"
#include "app/basStartup.h"
#include "macro/basJWMacro.h"
#include "platform/Accessibility.h"
#include "platform/CaptionStyle.h"
#include "editor/EditorPort.h"
#include "terminal/EditorWindowPort.h"
#include "terminal/TerminalPort.h"
#include "wizards/WizardDoors.h"

namespace basStartup {

void prepareState(const QString& commandLine)
{
    setDefaults();

    QString iniPath = programFolder() + '/' + programName() + ".ini";
    startupini::CommandLineOptions opts = startupini::applyCommandLine(startupini::fncSplitCommandLine(commandLine));
    if (!opts.iniPath.isEmpty())
        iniPath = opts.iniPath;

    basJWMacro::subMacroInit();

    startupini::subReadIniFile(iniPath);
    noteSettingsFile(iniPath, !opts.iniPath.isEmpty());

    if (opts.comPort)
        gComPort = *opts.comPort;
    if (opts.interfaceKind)
        gInterface = linkkind::fromNumber(*opts.interfaceKind);

    if (gConverterName.right(4).toUpper() == QLatin1String(".EXE"))
        gConverterName.chop(4);
}

void connectWindows()
{
    installEditorWindow(&editorForTerminal, &unloadEditor);
    installTerminalWizards(&wizarddoors::forTerminal());
    installEditorWizards(&wizarddoors::forEditor());
}

bool Main(const QString& commandLine)
{
    platform::installCaptionStyle();
    platform::installAccessibility();
    prepareState(commandLine);
    connectWindows();
    return loadTerminal();
}

} // namespace basStartup
