// The widgets of the camera and illumination page and of the camera tables.
// They show a CameraModel and the table grid's TextGrid and hand every click
// to them; refresh() brings the widgets into line afterwards.
#pragma once
#include "platform/Export.h"
#include "editor/CameraModel.h"
#include "editor/CameraTables.h"

#include <QObject>
#include <QVector>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTableWidget;
class QWidget;
class VbScrollBar;

class KOVA_EXPORT CameraPage : public QObject {
    Q_OBJECT
public:
    // The controls of the editor's skeleton the page uses.
    struct Host {
        QWidget* form = nullptr;
        std::array<QGroupBox*, 32> fra{}; // fraSettingsItem
        QCheckBox* chkLIGHT = nullptr;
        QComboBox* cboLIGHT = nullptr;
        QComboBox* cboDDMshutt = nullptr;
        QSlider* sldDDMshutt = nullptr;
        QLabel* imgCAPs = nullptr;
        QTableWidget* fgrDdmTable = nullptr;
        std::array<QComboBox*, 5> cboIpStep{};
        QWidget* picImage = nullptr;
    };
    explicit CameraPage(const Host& host, QObject* parent = nullptr);

    camera::CameraModel model;
    gridhelpers::TextGrid grid;
    bool verification = false; // gModelVariant 2

    // Brings every widget into line with the model and the grid.
    void refresh();
    void showGrid();
    // The width (pixels) the grid needs to show its columns whole at the height.
    int gridWidthNeeded(int height) const;
    // The step codes from the step lists into the model (before building).
    void takeSteps();
    // Redraw of the tables (vsENABLEDDMTBL change rule).
    void redrawTables(int dpiX, int dpiY);
    // The grid selects the edited table's row (vsEDITDMTBL change rule).
    void selectEditedRow();

    // Where the clip menu's presets go (the editor's loader).
    std::function<void(const QString&)> settingLoad;
    std::function<void()> redraw; // after a gain-mode click

    // ---- controls ----
    std::array<QRadioButton*, 4> optAGC{};
    std::array<QRadioButton*, 4> optMirror{};
    QPushButton* cmdDDMLed = nullptr;
    QLabel* lblDDMLed = nullptr;
    // Illumination pictures (CameraPage_light.cpp): picLIGHT(0) the panel of
    // the model's picture imgLIGHT, picLIGHT(1) the side lights' panel,
    // picLIGHT(2) the panel of the pattern's number.
    std::array<QFrame*, 3> picLIGHT{};
    QLabel* imgLIGHT = nullptr;
    QCheckBox* chkDDMLed = nullptr;
    std::array<QCheckBox*, 4> chkDDMLedSide{};
    QLineEdit* txtILLUMReady = nullptr;
    QSpinBox* updILLUMReady = nullptr;
    QSlider* sldILLUMReady = nullptr;
    QLineEdit* txtILLUMCapture = nullptr;
    QSpinBox* updILLUMCapture = nullptr;
    QSlider* sldILLUMCapture = nullptr;
    QLineEdit* txtDDMexgain = nullptr;
    QSpinBox* updDDMexgain = nullptr;
    QSlider* sldDDMexgain = nullptr;
    QSlider* sldCAPX = nullptr;
    QSlider* sldCAPY = nullptr;
    std::array<QRadioButton*, 5> optCAPs{};
    QCheckBox* chkIMODE = nullptr;
    QCheckBox* chkIMGSEL = nullptr;
    std::array<QLineEdit*, 4> txtSIZE{};
    std::array<VbScrollBar*, 4> vsSIZE{};
    std::array<QLabel*, 4> lblISIZE{};
    QMenu* mnuClip = nullptr;
    std::array<QAction*, 9> mnuClipItem{};
    // Table controls.
    QLabel* lblENABLEDDMTBL = nullptr;
    QLineEdit* txtENABLEDDMTBL = nullptr;
    VbScrollBar* vsENABLEDDMTBL = nullptr;
    QLabel* lblEDITDMTBL = nullptr;
    QLineEdit* txtEDITDMTBL = nullptr;
    VbScrollBar* vsEDITDMTBL = nullptr;
    QLabel* lblDDMTBLLP = nullptr;
    QLineEdit* txtDDMTBLLP = nullptr;
    VbScrollBar* vsDDMTBLLP = nullptr;

    Host host;

    // Handlers (public for the loader and tests).
    void optAGC_Click(int i);
    void cmdDDMLed_Click();
    void cmdDDMLed_MouseUp();
    void chkDDMLed_Click(bool checked);
    void chkDDMLedSide_Click(bool checked);
    void mnuClipItem_Click(int k);
    // Model layout of the illumination (CameraPage_light.cpp): the model's
    // picture (true) or the four side lights (false); dpi stretches the picture.
    void showIlluminationPicture(bool picture, int dpiX, int dpiY);
    // The start of every model layout: side lights shown, picture hidden, dark panel.
    void resetIlluminationPicture();
    void fgrDdmTable_MouseUp(int row, int col);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void buildLightPanels();
    void wire();
    bool m_refreshing = false;
};
