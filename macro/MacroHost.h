// What the macro interpreter needs from the rest of the program. The real
// host binds these calls to the terminal window; tests install a fake host
// with a fake clock so the interpreter's waits run without real time passing.
#pragma once
#include "platform/Export.h"
#include "platform/LinkKind.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace basJWMacro {

// Link to open or close for a gInterface value: TCP server, UDP, TCP client
// and USB are themselves, anything else is RS-232C.
linkkind::LinkKind channelForInterface(linkkind::LinkKind iface);

// How a file send of UPLOAD or FOPEN ended.
enum class FileSendEnd {
    Sent,       // the whole file went out
    Cancelled,  // Cancel or Stop
    NotFound,   // no such file
    Unreadable, // the file is there but could not be read
    Empty,      // the file has no bytes
    LinkDown,   // the link was not open, or closed during the send
    Busy,       // another send or a capture was running
};

class KOVA_EXPORT MacroHost {
public:
    virtual ~MacroHost() = default;

    // ---- running display of the terminal window ----
    // A run starts: running state of the window (strip, clock, locked menus).
    virtual void runBegin(const QDateTime& start) { (void)start; }
    // A run ended, however it ended.
    virtual void runEnd() {}
    // The macro file's name on the running strip: caption and tool tip.
    virtual void showMacroFile(const QString& caption, const QString& toolTip) { (void)caption; (void)toolTip; }
    // Progress bar of the run: maximum, value and tool tip.
    virtual void progress(int maximum, int value, const QString& toolTip) { (void)maximum; (void)value; (void)toolTip; }
    // Empties the terminal's input line.
    virtual void clearInput() {}

    // ---- link and terminal ----
    // Every call below that sends on the link (text, command keys, capture,
    // file and text sends, the configuration save), on a link that is closed
    // or goes during the call, sends nothing more, tells the user so and
    // stops the run (state().running = 0): the run ends after that statement.
    // Echo, then send raw without header and terminator.
    virtual void sendRaw(const QString& text) { (void)text; }
    // Runs a terminal command key; false when it was not handled.
    virtual bool clickCommand(const QString& key) { (void)key; return false; }
    // Single capture of one image from the active link; returns when it ended.
    virtual void capture() {}
    // File sends, and how they ended.
    virtual FileSendEnd sendTextFile(const QString& path) { (void)path; return FileSendEnd::LinkDown; }
    virtual FileSendEnd sendBinaryFile(const QString& path) { (void)path; return FileSendEnd::LinkDown; }
    // What the last file send had to tell about its end (a closed link, an
    // empty file), held back for the box that stops the run; "" for nothing.
    virtual QString sendNotice() { return QString(); }
    // Sends a block of text line by line with the editor's progress bar.
    virtual void sendTextData(const QString& text) { (void)text; }
    // The settings editor's camera settings text.
    virtual QString cameraSettingsText() { return QString(); }
    // Saves the scanner's configuration as a command file ("" asks for a name).
    virtual void saveCommands(const QString& path) { (void)path; }
    // Shows a text in both receive views.
    virtual void showText(const QString& text) { (void)text; }
    // Opens the receive log under that name.
    virtual void logOpen(const QString& path) { (void)path; }
    // Writes the first viewer's image to a file; where that file cannot be
    // written, to orElse when it is given.
    virtual void saveImage(const QString& path, const QString& orElse) { (void)path; (void)orElse; }
    // Draws overlay rows (already stored in gOverlayText) in the viewer in use.
    virtual void showOverlay(const QString& text) { (void)text; }
    // Link indicator reads "OK".
    virtual bool linkOpen() { return false; }
    virtual void closeChannel(linkkind::LinkKind ch) { (void)ch; }
    virtual void openChannel(linkkind::LinkKind ch) { (void)ch; }
    // The first settings string at which the scanner answers (RS-232C).
    virtual QString autoBaud(const QString& settings) { return settings; }

    // ---- platform ----
    virtual void pump();
    virtual void sleep(int ms);
    virtual uint32_t tick();
    virtual QDateTime now();
    // The Yes/No warning box; true for Yes.
    virtual bool askYesNo(const QString& text);
    // A box (OK) that says why a statement stopped the run.
    virtual void tellStop(const QString& text);
    virtual QString programFolder();
    // folder itself when files can be written there, else the folder the
    // program writes into on its own (basStartup::writableFolder).
    virtual QString writableFolder(const QString& folder);
};

// The host in use: the installed one, or a plain host that only waits, asks
// and reads the clock.
MacroHost& host();
// Installs a host (nullptr restores the plain one). The caller keeps ownership.
void setHost(MacroHost* h);

// Installs a host for the lifetime of the object and puts the previous back.
class KOVA_EXPORT ScopedMacroHost {
public:
    explicit ScopedMacroHost(MacroHost* h);
    ~ScopedMacroHost();
    ScopedMacroHost(const ScopedMacroHost&) = delete;
    ScopedMacroHost& operator=(const ScopedMacroHost&) = delete;
private:
    MacroHost* m_previous;
};

} // namespace basJWMacro
