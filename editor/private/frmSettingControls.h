// The controls of the settings editor. Only the editor's own files and the
// tests include this header (it lies outside the editor's include root): the
// terminal reaches the editor through EditorWindowPort, the wizards through
// EditorPort. frmSetting inherits the struct privately, so its code names the
// controls as members; tests reach them through frmSetting::ui().
#pragma once
#include <QVector>
#include <array>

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
class QWidget;
class VbScrollBar;

struct frmSettingControls {
    // Start-up read
    QTimer* tmrStartup = nullptr;

    // The window, its panes and keys
    QWidget* Picture1 = nullptr;         // the scrollable panel
    VbScrollBar* HScroll1 = nullptr;
    VbScrollBar* VScroll1 = nullptr;
    QWidget* Picture2 = nullptr;         // corner box between the bars
    QWidget* clientArea = nullptr;       // the window's inside
    QWidget* picViewport = nullptr;      // the part of the inside the bars leave; clips the panel

    QTabWidget* mstSettings = nullptr;                // 3 pages
    std::array<QTabWidget*, 2> mstSettingsItem{};    // 0 camera pages, 1 symbology list pages
    QTabWidget* mstCodeType = nullptr;                // one page per symbology
    QVector<QGroupBox*> fraSettingsItem;              // 0..31, nullptr where there is none
    std::array<QGroupBox*, 15> fraCodeType{};
    std::array<QLabel*, 15> lblCodeType{};

    QLabel* picComm = nullptr;            // connection icon
    QVector<QPushButton*> cmdMenu;        // 0..22, command key in the Tag
    std::array<QPushButton*, 2> cmdWIZ{}; // 0 read wizard, 1 write wizard
    QProgressBar* prgRxTime = nullptr;
    QProgressBar* prgTxTime = nullptr;
    QPushButton* cmdMacroExec = nullptr;
    QPushButton* cmdMacro = nullptr;      // stop button of the acquisition runs
    QFrame* picDebug = nullptr;           // hidden debug panel
    QPlainTextEdit* txtSendData = nullptr;
    QPlainTextEdit* txtMacroData = nullptr;

    QTableWidget* fgrDdmTable = nullptr;  // camera tables
    QTableWidget* fgrLibTable = nullptr;  // setting library
    std::array<QFrame*, 1> picINFO{};
    std::array<QLabel*, 2> lblINFO{};
    QFrame* picImage = nullptr;
    QFrame* picTableSet = nullptr;
    QFrame* picIPFUNC = nullptr;
    QFrame* picSlideShow = nullptr;
    QLabel* imgCAPs = nullptr;

    // Fixed lists
    QComboBox* cboBR = nullptr;
    QComboBox* cboHEAD = nullptr;
    QComboBox* cboTERM = nullptr;
    QComboBox* cboLFDECLIM = nullptr;
    QComboBox* cboLFMOVELIM = nullptr;
    QComboBox* cboLFVWAIT = nullptr;
    QComboBox* cboVWAIT = nullptr;
    QComboBox* cboSEPA = nullptr;
    QComboBox* cboDDMshutt = nullptr;
    QSlider* sldDDMshutt = nullptr;
    QComboBox* cboLIGHT = nullptr;
    QCheckBox* chkLIGHT = nullptr;
    // Sort labels 1 to 4 are elements 0 to 3.
    std::array<QComboBox*, 4> cboSortSymbol{};
    std::array<QLineEdit*, 4> txtSortDigit{};
    std::array<VbScrollBar*, 4> vsSortDigit{};
    std::array<QComboBox*, 4> cboPREFIX{};
    std::array<QComboBox*, 4> cboSUFFIX{};
    std::array<QComboBox*, 15> cboSYMHEAD{};
    std::array<QComboBox*, 15> cboSYMFOOT{};
    QComboBox* cboE128GS = nullptr;
    QComboBox* cboDMGS = nullptr;
    std::array<QComboBox*, 2> cboSENDCHAR{};
    std::array<QRadioButton*, 4> opt5PLC{};
    std::array<QComboBox*, 5> cboIpStep{};
    VbScrollBar* vsIPFUNC = nullptr;

    // Menus
    QMenu* mnuFile = nullptr;
    QMenu* mnuView = nullptr;
    QMenu* mnuLang = nullptr;
    QMenu* mnuHelp = nullptr;
    QVector<QAction*> mnuFileItem; // 0 restore points, 1 separator, 2 exit
    QVector<QAction*> mnuViewItem; // 0 terminal, 1 communication settings
    QVector<QAction*> mnuLangItem; // 0 Japanese, 1 English, 2 Chinese (hidden)
    QVector<QAction*> mnuHelpItem; // 0 About

    // Setting library, preview, image view and acquisition buttons
    QComboBox* cboTableSet = nullptr;
    QLabel* imgTableSet = nullptr;
    std::array<QFrame*, 6> picTitle{};     // the panes: the title printed on them
    std::array<QFrame*, 6> picThumbnail{};
    std::array<QLabel*, 6> imgThumbnail{};
    QLineEdit* txtIPFUNC = nullptr;
    QLabel* lblIPFunc = nullptr;
    QLabel* lblImage = nullptr;
    std::array<QGroupBox*, 5> fraIPFUNC{};
    QVector<QRadioButton*> optDDMpreproc; // 0..26, the option's list index in its Tag
    QPushButton* cmdIPCLEAR = nullptr;
    QLabel* imgBitmap = nullptr;
    QVector<QWidget*> linEndPoints;       // 0 is the template, never shown
    std::array<QRadioButton*, 4> optSize{};
    QCheckBox* chkFrame = nullptr;
    QPushButton* cmdLiveView = nullptr;
    QPushButton* cmdCapture = nullptr;
    QPushButton* cmdAcquire = nullptr;
    QCheckBox* chkSilent = nullptr;
    QProgressBar* prgImgTime = nullptr;
};
