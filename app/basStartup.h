// Program-wide shared state and the start-up procedure.
#pragma once
#include "platform/Export.h"
#include "app/ReplyCollector.h"
#include "platform/LinkKind.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

// Placement of an image, in pixels.
struct ImageRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Height = 0;
    int32_t Width = 0;
};

namespace basStartup {

// The terminal's viewers (Image1, Image2, Image3, multi view) and the image server's slots.
constexpr int kViewerCount = 4;
constexpr int kSlotCount = 64;

extern KOVA_EXPORT int32_t gLangBase;
extern KOVA_EXPORT int32_t gModelVariant;
extern KOVA_EXPORT int32_t gPlcSupported;
extern KOVA_EXPORT QString gProductName;
extern KOVA_EXPORT QString gModelName;
extern KOVA_EXPORT QString gLibraryName;
extern KOVA_EXPORT linkkind::LinkKind gInterface;
extern KOVA_EXPORT int32_t gComPort;
extern KOVA_EXPORT QString gComSettings;
extern KOVA_EXPORT int32_t gHandshaking;
extern KOVA_EXPORT int32_t gPacketSize;
extern KOVA_EXPORT QString gTcpHost;
extern KOVA_EXPORT int32_t gTcpPort;
extern KOVA_EXPORT QString gUdpHost;
extern KOVA_EXPORT int32_t gUdpPort;
extern KOVA_EXPORT int32_t gBarPort;
extern KOVA_EXPORT int32_t gBmpPort;
extern KOVA_EXPORT int32_t gServerPrefix;
extern KOVA_EXPORT int32_t gAckProtocol;
extern KOVA_EXPORT QString gConverterName;
extern KOVA_EXPORT int32_t gTurbo;
extern KOVA_EXPORT int32_t gSettingGUI;
extern KOVA_EXPORT QString gLiveViewMacro;
extern KOVA_EXPORT QString gCaptureMacro;
extern KOVA_EXPORT QString gAcquireMacro;
extern KOVA_EXPORT QString gLibraryFolder;
extern KOVA_EXPORT int16_t gLogFileNo;
extern KOVA_EXPORT int32_t gDevelop;
extern KOVA_EXPORT int32_t gSaveCommandFiles;
extern KOVA_EXPORT QStringList gRestoreText;
extern KOVA_EXPORT QStringList gRestoreDate;
extern KOVA_EXPORT QStringList gRestoreTime;
extern KOVA_EXPORT QStringList gRestoreDescription;
extern KOVA_EXPORT QString gTxHeader;
extern KOVA_EXPORT QString gTxTerminator;
extern KOVA_EXPORT ImageRect gPreprocRect;
extern KOVA_EXPORT int16_t gPreprocSizeOption;
extern KOVA_EXPORT QByteArray gPreprocHeader;
extern KOVA_EXPORT std::array<QByteArray, 6> gPreprocImage;
extern KOVA_EXPORT int16_t gAbort;
extern KOVA_EXPORT QString gOverlayText;

// Defaults of the device network (one private /24 subnet).
inline const char* kDefaultTcpHost = "192.168.10.100";
inline const char* kDefaultUdpHost = "192.168.10.255";

// The product name, company name and legal text of the program's version information.
KOVA_EXPORT QString programProductName();
KOVA_EXPORT QString programCompanyName();
KOVA_EXPORT QString programLegalCopyright();
// The product word: text before the first "for", trimmed; the whole name when it has none.
KOVA_EXPORT QString productWord(const QString& productName);

// The program folder (ends without a separator) and the program's own name.
KOVA_EXPORT QString programFolder();
KOVA_EXPORT QString programName();
// The folder the program writes into where the user named none: the program
// folder while it can be written and is not installed (a build folder), else
// the user's data folder $XDG_DATA_HOME/kova4937 (~/.local/share/kova4937),
// made when missing (an installed program folder belongs to the system, also
// when root runs the program).
KOVA_EXPORT QString workFolder();
// folder itself when the program may write there (platform::mayWriteInto),
// else workFolder().
KOVA_EXPORT QString writableFolder(const QString& folder);
// Makes folder the current folder; a folder the program must not write into
// (the installed program folder and the folders inside it, also for root)
// gives way to workFolder(), so that relative names and file dialogs never
// lead there.
KOVA_EXPORT void enterFolder(const QString& folder);

// The user's own data folder: $XDG_DATA_HOME/kova4937, else
// ~/.local/share/kova4937 (not made here).
KOVA_EXPORT QString userDataFolder();
// The folders the user's own files (hook files, setting libraries) are looked
// for in, in this order: the user's data folder, then the program folder.
KOVA_EXPORT QStringList userFileFolders();
// The udev rule file shipped with the program: installed,
// <prefix>/share/kova4937/70-kova-scanner.rules; in a build folder, the copy
// beside the program.
KOVA_EXPORT QString udevRuleFile();

// The settings file the program read at start, and whether the command line
// named it (the launcher names the user's own when it exists).
KOVA_EXPORT void noteSettingsFile(const QString& path, bool named);
// The settings file that keeps a link for the next start: the one the command
// line named; else, for an installed program folder (or one that cannot be written),
// the user's own file the launcher reads ($XDG_CONFIG_HOME/kova4937/KOVA4937.ini,
// ~/.config/kova4937/KOVA4937.ini); else the file the program read beside itself.
KOVA_EXPORT QString linkSettingsFile();

// Puts every variable back to its start-up default (steps 1-3 of Main).
KOVA_EXPORT void setDefaults();

} // namespace basStartup
