// The settings editor: the first visible window. Its controls are the
// settings model; the pages fill the skeleton built here (frames, tab pages,
// fixed lists, menus) and register their load rules and text builders in
// SettingPages.cpp. The terminal reaches it through EditorWindowPort, the
// wizards through EditorPort; this header and its controls
// (private/frmSettingControls.h) belong to the editor's folder and the tests.
//
// Contents, in the order below:
//   loading, unloading, the controls ........ frmSetting.cpp
//   as the terminal reaches it .............. frmSetting_windowport.cpp
//   settings text: loader and builders ...... frmSetting_load.cpp
//   restore points .......................... frmSetting_restore.cpp
//   command keys, busy rule and lock ........ frmSetting_keys.cpp
//   helpers of the pages .................... frmSetting_helpers.cpp
//   texts of both languages ................. frmSetting_language.cpp
//   size and scrolling ...................... frmSetting_layout.cpp
//   model check and read .................... frmSetting_read.cpp
//   symbology pages ......................... frmSetting_symbology.cpp
//   reading and output options .............. frmSetting_reading.cpp
//   PLC link page ........................... frmSetting_plc.cpp
//   prefix, suffix, labels, preset .......... frmSetting_prefix.cpp
//   camera page and tables .................. frmSetting_camera.cpp, frmSetting_tables.cpp
//   windows the keys open ................... frmSetting_windows.cpp
//   library, preview, image view,
//   acquisition buttons ..................... frmSetting_library.cpp, frmSetting_preview.cpp,
//                                             frmSetting_overlay.cpp, frmSetting_acquire.cpp
//   window design ........................... frmSetting_design.cpp
#pragma once
#include "platform/Export.h"
#include "editor/BarMeter.h"
#include "editor/GridHelpers.h"
#include "editor/PixfoldLibrary.h"
#include "editor/SettingLoader.h"
#include "editor/SettingTextBuilders.h"
#include "editor/private/frmSettingControls.h"
#include "terminal/EditorWindowPort.h"

#include <QMainWindow>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTableWidget;
class QTimer;
class VbScrollBar;
namespace symbology { class SymbologyPages; } // symbology pages (frmSetting_symbology.cpp)
class CameraPage; // camera page and tables (frmSetting_camera.cpp)
class PlcPage; // PLC link page (frmSetting_plc.cpp)
namespace reading { class ReadingOptionsPage; } // reading and output options (frmSetting_reading.cpp)
namespace prefix { class PrefixSuffixPage; enum class AffixMode; } // prefix, suffix, labels, preset (frmSetting_prefix.cpp)

class KOVA_EXPORT frmSetting : public QMainWindow, public EditorWindowPort, private frmSettingControls {
    Q_OBJECT
public:
    // ---- loading, unloading, the controls (frmSetting.cpp) ----
    // The editor, loaded on first use.
    static frmSetting* instance();
    static bool isLoaded();
    // Unloads the editor (frees the image library).
    static void Unload();

    ~frmSetting() override;

    // The window's controls (frmSettingControls), for the tests.
    frmSettingControls& ui() { return *this; }
    const frmSettingControls& ui() const { return *this; }

    // ---- the editor as the terminal reaches it (frmSetting_windowport.cpp) ----
    QWidget* editorWindow() override { return this; }
    void startStartupTimer() override;
    ProgressMeter* captureProgress() override;
    ProgressMeter* sendProgress() override;
    QString cameraSettingsText() override;
    void imageCaptured(bool keepPlace) override;
    void showOverlayRows() override;
    void modelChanged() override;
    void followSizeOption(int i) override;
    bool followContinue(bool on) override;
    void captureStarted() override;
    void mirrorIndicator(const QVariant& picture, const QPixmap& pixmap) override;
    void mirrorIndicatorToolTip(const QString& toolTip) override;
    void setPanelColour(const QColor& colour) override;
    bool readKeyEnabled() override;
    void setReadKeyEnabled(bool on) override;
    bool lockableControlsEnabled() override;
    void setLockableControls(bool on) override;
private:
    // The capture and send bars as the terminal moves them.
    BarMeter m_captureMeter{prgImgTime};
    BarMeter m_sendMeter{prgTxTime};

public:
    // ---- settings text (frmSetting_load.cpp) ----
    // Loads a settings text into the controls; keys the text does not carry
    // leave their controls as they were.
    void subSettingLoad(const QString& strTxCommand);
    // Where the pages register their load rules and text builders.
    settingstext::SettingLoadRegistry& loadRules() { return m_loadRules; }
    settingstext::SettingTextBuilders& textBuilders() { return m_builders; }
    // The three parts of the full settings text, and the whole of it.
    QString fncSetTable() const;
    QString fncSetCamera() const;
    QString fncSetOmni() const;
    QString fncSettingsText() const;

    // ---- restore points (frmSetting_restore.cpp) ----
    // Puts the full settings text into txtSendData.
    void subGetRestore();
    // Applies the text of a restore point to the table grid and the controls.
    void subSetRestore(QString& szData);
    // Makes point 0 ("Startup") from txtSendData when it does not exist yet
    // and enables the restore-points menu item. Returns true when it was made.
    bool subMakeStartupRestorePoint();

    // ---- command keys (frmSetting_keys.cpp) ----
    // Runs a command key. True when it was carried out or a word was sent;
    // false when refused as busy, dropped (cancelled, failed, unknown) or one
    // of the keys that are false by rule.
    bool ClickCommandMenu(const QString& strKey);
    // The busy rule of the keys that need the lock: the terminal's macro clock
    // runs, a send or capture shows Cancel, or a macro not started by this
    // window's acquisition buttons runs.
    bool fncCommandKeysBusy() const;
private:
    // Command files (the open and save dialogs; the chosen name comes back in path).
    QString fncLoadCommandFile(QString& path);
    bool fncSaveCommandFile(QString& path, QString& text);
    // The lock around a key: the menus of both windows and the editor's pages.
    struct KeyLockState {
        bool L = false; // settings have been loaded (Tag of fraSettingsItem(9))
        bool M = true;  // the File menu was enabled
        bool W = false; // the keep-settings button was enabled
    };
    KeyLockState subKeysLock(const QString& strKey);
    void subKeysUnlock(const KeyLockState& s);
    void subClearLibrarySelection();
    void subKeysLoadSequence(const QString& text);
    void subStoreEditedTableCamera();
    int fncEditedTable() const;
public:

    // ---- helpers of the pages (frmSetting_helpers.cpp) ----
    // Caption "YES"/"NO" (when it has one) and colour by state; the focus moves
    // only while this window is the active one.
    void subCheckBox(QCheckBox* ctlCheckBox, QWidget* ctlSetFocus);
    // Colour by state; the focus moves whether or not the window is active.
    void subCheckBox2(QCheckBox* ctlCheckBox, QWidget* ctlSetFocus);
    // Limits value to the control's range (either way round) and stores it as
    // the control's value. Controls: VbScrollBar, other sliders, spin boxes.
    static void subClampValue(int32_t& value, QObject* control);
    // Fills a combo box with the 256 character names and selects "[NUL]".
    static void subSetByteList(QComboBox* combo);
    // Selects the item whose text is the name; when none is, the list ends on
    // its last item. Returns the selected index.
    static int fncSelectByteName(QComboBox* combo, const QString& name);

    // ---- texts (frmSetting_language.cpp) ----
    void subSetLanguage();
    // The texts of the language for the controls under root only (controls
    // made when their page is first shown).
    void subSetLanguageOf(QWidget* root);

    // ---- size and scrolling (frmSetting_layout.cpp) ----
    void subLayoutScrollBars(QWidget* panel, VbScrollBar* hBar, VbScrollBar* vBar, QWidget* corner);
    // The window's inside size in twips.
    int insideWidth() const;
    int insideHeight() const;

    // ---- model check and read (frmSetting_read.cpp) ----
    // Finds the connected model ("?ver", or szCmd when a command file's text is
    // given). bSilent -1 suppresses the message boxes.
    QString fncGetModelName(int bSilent, const QString& szCmd);
    // The check before a write: always asks the scanner, and asks the user when
    // the model or firmware changed. "" when the write must not go on.
    QString fncGetModelName2(int bSilent);
    // Reads the scanner's settings as a settings text; "" when that failed
    // (and the user was told why). forFile: the text is to be saved as a
    // file, not loaded, and a failure says that nothing was saved.
    QString fncReadReaderSettings(bool forFile = false);
    // Outcome of the last model check: 0 known model, 1 no model information,
    // -1 no answer (or a changed model refused), -2 not a supported device.
    int m_bSelect = 0;
    // Firmware versions of the last accepted check.
    QString m_szSystemVersion;
    QString m_szDecodeVersion;
    // Whether the lower light's brightness frame (ILLUM=4) applies to the firmware.
    bool m_bIllum4Frame = true;

    // ---- symbology pages (frmSetting_symbology.cpp) ----
    // Builds the pages' controls into the symbology frames, registers their
    // load rules and adds their part of the settings text (all fifteen pages
    // in page order) to the builders.
    void subSymbologyInit(settingstext::SettingLoadRegistry& rules, settingstext::SettingTextBuilders& builders);
    // Each page's lines of the settings text.
    QString fncSetCode39() const;
    QString fncSetCode128() const;
    QString fncSetDataMatrix() const;
    QString fncSetJAN() const;
    QString fncSetNW7() const;
    QString fncSetITF() const;
    QString fncSetPDF417() const;
    QString fncSetMaxiCode() const;
    QString fncSetQRcode() const;
    QString fncSetPostal() const;
    QString fncSetEAN128() const;
    QString fncSetRSS() const;
    QString fncSetCode93() const;
    QString fncSetComposite() const;
    QString fncSetAztecCode() const;
    // The pages' controls and state. A page's controls (and the list's) are
    // made when it is first shown, or by m_symPages->ensurePage(n); until
    // then cboSYMHEAD(n), cboSYMFOOT(n), cboDMGS, cboE128GS and
    // lblCodeType(n) are null.
    symbology::SymbologyPages* m_symPages = nullptr;

    // ---- reading and output options (frmSetting_reading.cpp) ----
    // Builds the reading, communication, output-information, function-button
    // and write-target controls, registers their load rules (and those of the
    // prefix page) and adds the whole reading, symbology and output part of
    // the settings text. The symbology pages' lines sit inside that part, so
    // this runs the symbology pages' init itself: call it before (or instead
    // of) subSymbologyInit.
    void subReadingPageInit(settingstext::SettingLoadRegistry& rules, settingstext::SettingTextBuilders& builders);
    // The output-information lines.
    QString fncSetInfomation() const;
    // The PLC page's lines, written last while the PLC link is supported, and
    // its re-colouring after a reading mode changed; set by that page.
    std::function<QString()> m_fncSetPLC;
    std::function<void()> m_subPlcReadingModeColours;
    reading::ReadingOptionsPage* m_readingPage = nullptr;

    // ---- PLC link page (frmSetting_plc.cpp) ----
    // Builds the PLC page into fraSettingsItem(31), registers its load rules
    // and hands its lines and its re-colouring to the reading page.
    void subPlcPageInit(settingstext::SettingLoadRegistry& rules);
    // The PLC lines of the settings text.
    QString fncSetPLC() const;
    PlcPage* m_plcPage = nullptr;

    // ---- prefix, suffix, labels and preset (frmSetting_prefix.cpp) ----
    // Builds the prefix, suffix, multi-symbol and preset controls and
    // registers their load rules (their lines are part of fncSetOmni).
    void subPrefixPageInit(settingstext::SettingLoadRegistry& rules);
    QString fncSetLabels() const;
    QString fncSetPreset() const;
    // "PREFIX=..." and "SUFFIX=..." lines in the form of the editing mode.
    QString fncSetPrefixLine() const;
    QString fncSetSuffixLine() const;
    // The editing mode of prefix and suffix (model check).
    void subSetAffixMode(prefix::AffixMode mode);
    // The page's controls are made when their frames are first shown (see
    // PrefixSuffixPage); then the design and the texts for them.
    prefix::PrefixSuffixPage* m_prefixPage = nullptr;
    void subPrefixLabelsDesign();

    // ---- camera page and camera tables (frmSetting_camera.cpp, frmSetting_tables.cpp) ----
    // Builds the camera page's controls and the table controls, registers the
    // camera and table keys and adds the table and camera parts of the text.
    void subCameraPageInit(settingstext::SettingLoadRegistry& rules, settingstext::SettingTextBuilders& builders);
    // The camera text the macro statement sends (with "DDMdecoder=0" during a live view).
    QString subSetKOVA();
    // The illumination display follows the pattern.
    void cmdDDMLed_MouseUp();
    // Redraw of the camera tables.
    void vsENABLEDDMTBL_Change();
    // The camera page into the row of a table (table 0 in gain modes Fixed and Auto).
    QString fncSetCamera2(int Index);
    // The camera lines of a table; Index becomes the table used.
    QString fncGetCamera2(int& Index);
    void subDdmTableInit(QTableWidget* grid, int count);
    void subDdmTableLoad(QTableWidget* grid, const QString& text);
    // The camera page's part of the model layout (sensor, shutter list, TABLE
    // option and its marker, field-of-view steps).
    void subCameraModelLayout();
    void subSetLightGUI();
    CameraPage* m_cameraPage = nullptr;
private:
    void registerTableRules(settingstext::SettingLoadRegistry& rules);
public:

    // ================= form state =================
    int32_t m_lSensorWidth = 0;
    int32_t m_lSensorHeight = 0;
    int32_t m_lDpiX = 96;
    int32_t m_lDpiY = 96;
    PixfoldLibrary m_imageLib; // m_hImageLib: loaded or not
    bool m_hImageLib() const { return m_imageLib.isLoaded(); }

    // ---- windows and pages reached from the command keys ----
    // Setting library (frmSetting_library.cpp).
    void subLibraryRefresh();
    // The chosen preset's settings text; "" while no preset is chosen.
    QString fncLibraryItemText();
    // "###cmdLibItem###1": the chosen preset into the pages; nothing while none is chosen.
    void subLibraryApply();
    void subLibraryLoadFile();
    // Preprocessing preview picture files (frmSetting_preview.cpp).
    void subBitmapLoad();
    void subBitmapSave();

    // ---- setting library, preview, image view and acquisition buttons ----
    // (frmSetting_library.cpp, frmSetting_preview.cpp, frmSetting_overlay.cpp,
    // frmSetting_acquire.cpp; the plain logic is SettingLibrary, PreviewChain,
    // OverlayView and HookMacro.) Builds their controls and load rules.
    void subImagePagesInit(settingstext::SettingLoadRegistry& rules);
    // Library.
    void subLibTableInit(QTableWidget* grid, int count);
    bool fncGridLoadLibrary(const QString& path, QTableWidget* grid);
    void subLibItemPicture(int row);
    void cboTableSet_Click();
    void fgrLibTable_MouseUp(int row, Qt::MouseButton button);
    // Preview: the five steps again from gPreprocImage(0).
    void subIPFUNC_Redraw();
    void subIPFUNC_Select(int step);
    QString fncIPFUNC_Title(int step);
    // Loads an 8-bit BMP file as the source; its size, 0 when refused.
    int32_t fncIPFUNC_ReadBitmap(int flag, const QString& path);
    // A capture landed in gPreprocImage(0) (the terminal's viewer Image3).
    void subIPFUNC_Captured(bool keepPlace);
    // The step lists from the value of "DDMpreproc" or "IPFUNCn".
    void subIPFUNC_LoadSteps(const QString& value, bool tableKey);
    int fncIPFUNC_Code(int step) const;
    void cboIpStep_Click(int index);
    void picTitle_MouseUp(int index, Qt::MouseButton button);
    void optDDMpreproc_MouseUp(int index);
    void cmdIPCLEAR_Click();
    void txtIPFUNC_Change();
    void vsIPFUNC_Change();
    void picSlideShow_Resize();
    // Image view and its overlay.
    void imgBitmap_InfoSet();
    void imgBitmap_ReDraw();
    void imgBitmap_MouseDown(Qt::MouseButton button, double x, double y);
    void imgBitmap_MouseMove(Qt::MouseButtons buttons, double x, double y);
    void imgBitmap_MouseUp(Qt::MouseButton button);
    void imgBitmap_DblClick();
    void optSize_Click(int index);
    void chkFrame_Click();
    // Acquisition buttons and their stop button.
    void cmdLiveView_Click();
    void cmdCapture_Click();
    void cmdAcquire_Click();
    void cmdMacro_Click();
    int m_bPanDrag = 0;
    int32_t m_lPanX = 0, m_lPanY = 0;
    int m_iLastButton = 0;
private:
    void subLibraryBuild();
    void subPreviewBuild();
    void subOverlayBuild();
    void subAcquireBuild();
    void subLibShowGrid();
    void subLibGridPlace(int top, int height);
    void subLibApplyRow(int row);
    void subIPFUNC_Exec(QByteArray& dst, const QByteArray& src, int code, int step);
    void subIPFUNC_ShowStep(int a);
    int fncIPFUNC_ShownStep() const;
    void subIPFUNC_ShowReached(bool fit);
    void subLibraryTake(const QString& path);
    void subAcquisitionRun(QPushButton* button, const QString& hookFile);
    gridhelpers::TextGrid m_libGrid; // what fgrLibTable shows
public:
    // Windows of their own (frmSetting_windows.cpp).
    void showAboutWindow();
    void showCommWizard();
    void showReadWizard();
    void showWriteWizard();
    void showRestoreWizard();
    // Click of the advanced-options boxes of the reading page.
    void chkAdvOption_Click(int index);

    // Handlers of the window (public so the other windows and tests reach them).
    void tmrStartup_Timer();
    void cmdMenu_Click(int index);
    void cmdMacroExec_Click();
    void cmdWIZ_Click(int index);
    void picComm_Click();
    void mstSettings_Click();
    void VScroll1_Change();
    void HScroll1_Change();
    void Form_Resize();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Tab follows the window as it is read (frmSetting_layout.cpp); controls
    // made when their page is first shown join that order at the next Tab.
    bool focusNextPrevChild(bool next) override;

private:
    frmSetting();
    void Form_Initialize();
    void buildControls();
    void buildMenus();
    void fillFixedLists();
    void Form_Load();
    void Form_Unload();
    void placeConnectionIcon();
    // The form design: frames, control places and labels (frmSetting_design.cpp).
    void subFormDesign();

    // ---- model check and read (frmSetting_read.cpp) ----
    void subGetVersionInfo(const QString& text);
    void subNormalizeModel(const QString& text);
    void subApplyFirmwareRules();
    void subKeepFirmwareLayout(const QString& systemVersion, const QString& decodeVersion, int advancedComm);
    void subAfterModelCheck(bool reloadLibrary, bool relayout);
    bool fncTableModeMarker() const;
    QString m_szTableModeTag; // the marker while the TABLE gain option is not built

    // ---- symbology pages (frmSetting_symbology.cpp) ----
    // A page's controls (n), the list (-1) were made: their names and design.
    void subCodePageBuilt(int n);
    // The form design of a symbology page's controls and of the list
    // (frmSetting_design.cpp).
    void subCodePageDesign(int n);
    void subCodeListDesign();
    // Panel state of a page: 0 switches it on, anything else off.
    void subCodePanelCode39(int16_t a);
    void subCodePanelCode128(int16_t a);
    void subCodePanelDataMatrix(int16_t a);
    void subCodePanelJAN(int16_t a);
    void subCodePanelNW7(int16_t a);
    void subCodePanelITF(int16_t a);
    void subCodePanelPDF417(int16_t a);
    void subCodePanelMaxiCode(int16_t a);
    void subCodePanelQRcode(int16_t a);
    void subCodePanelPostal(int16_t a);
    void subCodePanelEAN128(int16_t a);
    void subCodePanelRSS(int16_t a);
    void subCodePanelCode93(int16_t a);
    void subCodePanelComposite(int16_t a);
    void subCodePanelAztecCode(int16_t a);

    settingstext::SettingLoadRegistry m_loadRules;
    settingstext::SettingTextBuilders m_builders;
    bool m_inResize = false;
    // The panel scrolls by the wheel and by the keys no control takes.
    bool subScrollPanelBy(QEvent* e);
    qsizetype m_tabOrderedCount = -1; // controls in the window when Tab was last ordered
    bool m_unloaded = false;
};
