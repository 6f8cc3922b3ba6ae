#include "startup/Startup.h"

#include "app/StartupIni.h"
#include "app/basStartup.h"
#include "macro/basJWMacro.h"
#include "platform/Accessibility.h"
#include "platform/CaptionStyle.h"
#include "platform/Prompts.h"
#include "editor/EditorPort.h"
#include "terminal/EditorWindowPort.h"
#include "terminal/TerminalPort.h"
#include "wizards/WizardDoors.h"

#include <QDir>

namespace basStartup {

QString prepareState(const QString& commandLine)
{
    setDefaults();

    QString iniPath = programFolder() + '/' + programName() + ".ini";
    startupini::CommandLineOptions opts = startupini::applyCommandLine(startupini::fncSplitCommandLine(commandLine));
    if (!opts.iniPath.isEmpty())
        iniPath = opts.iniPath;

    basJWMacro::subMacroInit();

    const QString iniProblem = startupini::subReadIniFile(iniPath);
    noteSettingsFile(iniPath, !opts.iniPath.isEmpty());

    if (opts.comPort)
        gComPort = *opts.comPort;
    if (opts.interfaceKind)
        gInterface = linkkind::fromNumber(*opts.interfaceKind);

    if (gConverterName.right(4).toUpper() == QLatin1String(".EXE"))
        gConverterName.chop(4);

    // Started from inside an installed program folder, the program leaves it:
    // relative names and file dialogs would lead there.
    enterFolder(QDir::currentPath());
    return iniProblem;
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
    // A settings file that could not be used is named before the windows come.
    if (const QString problem = prepareState(commandLine); !problem.isEmpty())
        platform::MsgBox(problem, platform::vbExclamation, gProductName);
    connectWindows();
    return loadTerminal();
}

} // namespace basStartup
