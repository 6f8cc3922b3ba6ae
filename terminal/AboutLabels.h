// The labels the About window and the splash window share: product, version,
// company, legal notice, the developer mark and the logos.
#pragma once
#include <QString>
#include <array>

class QLabel;
class QWidget;

struct AboutLabels {
    QLabel* lblProductName2 = nullptr;   // gProductName
    QLabel* lblProductName = nullptr;    // "for PRAX-4937, 4938"
    QLabel* lblVersion = nullptr;        // "Version " and the program's version
    QLabel* lblCompanyProduct = nullptr; // the company name
    QLabel* lblWarning = nullptr;        // the legal notice (text 191)
    QLabel* lblCopyright = nullptr;      // the legal text, below the notice
    QLabel* lblLicenseTo = nullptr;      // text 1, shown only with gDevelop 2
    std::array<QLabel*, 4> imgLogo{};    // 0 the scanner; 1..3 hidden
    QLabel* imgCompany = nullptr;        // the company mark, hidden

    // Creates the labels as children of parent, laid out in it.
    void build(QWidget* parent);
    // Texts and pictures from the shared state and the version information.
    void fill();
};

namespace aboutlabels {
// "Version " major "." minor ".0." revision.
QString versionCaption();
} // namespace aboutlabels
