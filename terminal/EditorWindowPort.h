// The settings editor as the terminal reaches it: its progress bars, its
// camera settings text, its preview, the controls it mirrors from the
// terminal and its load. The editor implements it; the start-up connects it
// (installEditorWindow), so the terminal never includes the editor.
#pragma once
#include "platform/Export.h"
#include "terminal/ProgressMeter.h"

#include <QString>

class QColor;
class QPixmap;
class QVariant;
class QWidget;

class EditorWindowPort {
public:
    virtual ~EditorWindowPort() = default;

    // The editor window itself (shown, hidden, activated by the terminal's
    // keys; its icon is the small windows' icon).
    virtual QWidget* editorWindow() = 0;
    // Starts the timer of the editor's start-up read.
    virtual void startStartupTimer() = 0;

    // ---- progress bars ----
    // The capture bar (prgImgTime) and the send bar (prgTxTime) as meters
    // the terminal moves; nullptr while the bar is not built.
    virtual ProgressMeter* captureProgress() = 0;
    virtual ProgressMeter* sendProgress() = 0;

    // ---- camera and preview ----
    // The camera settings text of the editor's pages.
    virtual QString cameraSettingsText() = 0;
    // A capture into the editor's preview ended; keepPlace keeps the view's place.
    virtual void imageCaptured(bool keepPlace) = 0;
    // Draws the overlay rows in the preview.
    virtual void showOverlayRows() = 0;
    // The model changed (a logo of the About window): light and library pages follow.
    virtual void modelChanged() = 0;

    // ---- mirrors of the terminal's controls ----
    // Size option i, checked with its Click rule unless it is checked already.
    virtual void followSizeOption(int i) = 0;
    // The Continue box of the reading options, checked or cleared with its
    // Click rule when it differs; false when the page is not built.
    virtual bool followContinue(bool on) = 0;
    // The stop button of the acquisition buttons, shown disabled by them,
    // becomes usable once their macro's first capture starts.
    virtual void captureStarted() = 0;
    // The link indicator: picture (with its "Picture" property) and tool tip.
    virtual void mirrorIndicator(const QVariant& picture, const QPixmap& pixmap) = 0;
    virtual void mirrorIndicatorToolTip(const QString& toolTip) = 0;
    // The back colour of the image and table panes.
    virtual void setPanelColour(const QColor& colour) = 0;
    // The read key (command button 6), enabled while the link is up.
    virtual bool readKeyEnabled() = 0;
    virtual void setReadKeyEnabled(bool on) = 0;

    // ---- locks while a macro or a capture runs ----
    // Whether the menus are enabled (the File menu tells).
    virtual bool lockableControlsEnabled() = 0;
    // Menus, the settings tree and the frames a running macro locks.
    virtual void setLockableControls(bool on) = 0;
};

// The editor of this run: with create, loaded first when it is not yet;
// without, nullptr while it is not loaded. nullptr when none is connected.
KOVA_EXPORT EditorWindowPort* editorWindow(bool create);
// Unloads the editor when it is loaded.
void unloadEditorWindow();

// Connects the editor (the start-up does): get gives the editor as
// editorWindow does, unload unloads it. nullptr disconnects.
KOVA_EXPORT void installEditorWindow(EditorWindowPort* (*get)(bool create), void (*unload)());
