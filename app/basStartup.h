// Program-wide shared state and the start-up procedure.
#pragma once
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

extern int32_t gLangBase;
extern int32_t gModelVariant;
extern int32_t gPlcSupported;
extern QString gProductName;
extern QString gModelName;
extern QString gLibraryName;
extern linkkind::LinkKind gInterface;
extern int32_t gComPort;
extern QString gComSettings;
extern int32_t gHandshaking;
extern int32_t gPacketSize;
extern QString gTcpHost;
extern int32_t gTcpPort;
extern QString gUdpHost;
extern int32_t gUdpPort;
extern int32_t gBarPort;
extern int32_t gBmpPort;
extern int32_t gServerPrefix;
extern int32_t gAckProtocol;
extern QString gConverterName;
extern int32_t gTurbo;
extern int32_t gSettingGUI;
extern QString gLiveViewMacro;
extern QString gCaptureMacro;
extern QString gAcquireMacro;
extern QString gLibraryFolder;
extern int16_t gLogFileNo;
extern int32_t gDevelop;
extern int32_t gSaveCommandFiles;
extern QStringList gRestoreText;
extern QStringList gRestoreDate;
extern QStringList gRestoreTime;
extern QStringList gRestoreDescription;
extern QString gTxHeader;
extern QString gTxTerminator;
extern ImageRect gPreprocRect;
extern int16_t gPreprocSizeOption;
extern QByteArray gPreprocHeader;
extern std::array<QByteArray, 6> gPreprocImage;
extern int16_t gAbort;
extern QString gOverlayText;

// Defaults of the device network (one private /24 subnet).
inline const char* kDefaultTcpHost = "192.168.10.100";
inline const char* kDefaultUdpHost = "192.168.10.255";

// The product name, company name and legal text of the program's version information.
QString programProductName();
QString programCompanyName();
QString programLegalCopyright();
// The product word: text before the first "for", trimmed; the whole name when it has none.
QString productWord(const QString& productName);

// The program folder (ends without a separator) and the program's own name.
QString programFolder();
QString programName();
// The folder the program writes into where the user named none: the program
// folder while it can be written and is not installed (a build folder), else
// the user's data folder $XDG_DATA_HOME/kova4937 (~/.local/share/kova4937),
// made when missing (an installed program folder belongs to the system, also
// when root runs the program).
QString workFolder();
// folder itself when the program may write there (platform::mayWriteInto),
// else workFolder().
QString writableFolder(const QString& folder);
// Makes folder the current folder; a folder the program must not write into
// (the installed program folder and the folders inside it, also for root)
// gives way to workFolder(), so that relative names and file dialogs never
// lead there.
void enterFolder(const QString& folder);

// The user's own data folder: $XDG_DATA_HOME/kova4937, else
// ~/.local/share/kova4937 (not made here).
QString userDataFolder();
// The folders the user's own files (hook files, setting libraries) are looked
// for in, in this order: the user's data folder, then the program folder.
QStringList userFileFolders();
// The udev rule file shipped with the program: installed,
// <prefix>/share/kova4937/70-kova-scanner.rules; in a build folder, the copy
// beside the program.
QString udevRuleFile();

// The settings file the program read at start, and whether the command line
// named it (the launcher names the user's own when it exists).
void noteSettingsFile(const QString& path, bool named);
// The settings file that keeps a link for the next start: the one the command
// line named; else, for an installed program folder (or one that cannot be written),
// the user's own file the launcher reads ($XDG_CONFIG_HOME/kova4937/KOVA4937.ini,
// ~/.config/kova4937/KOVA4937.ini); else the file the program read beside itself.
QString linkSettingsFile();

// Puts every variable back to its start-up default (steps 1-3 of Main).
void setDefaults();

} // namespace basStartup
