// Status replies of a scanner of a given model and firmware, built from one
// set of settings: every value in the form the scanner prints and the
// editor's pages take as it is, every setting the editor owns present. Used
// to check that a read followed by an unedited write gives the scanner back
// what it reported.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class ScannerSim;

namespace sim {

struct StatusProfile {
    QString model;          // "PRAX-4937" or "PRAX-4938"
    QString systemVersion;  // "K27C-V1.1h", "K27C-V1.2a", "K12C-V2.1a" ...
    QString decodeVersion;
    // Gain mode: TABLE on the model with camera tables, else Auto gain; with
    // fixedGain set and no table mode, Fixed gain.
    bool tableMode = false;
    bool fixedGain = false;
    // Continuous reading on (else auto-sense).
    bool continuous = false;
    // The read-error message (BR, 0 to 3) and the last digit Code128 passes
    // on, 0 meaning all digits (the scanner prints "1 0" for edit start and end).
    int readError = 0;
    int code128EditEnd = 2047;

    // What the model and firmware bring: camera tables ("?ddmtbl"), the PLC
    // link ("?PLC"), the field-of-view step 3/5, one prefix character only.
    bool hasTables() const;
    bool hasPlc() const;
    bool threeFifths() const;
    bool singleCharacterAffix() const;
    QString name() const; // for test output
};

// The reply to every status query ("?ddmtbl" and "?PLC" only where the
// profile has them), echo line first, CR LF line ends.
QHash<QString, QByteArray> profileReplies(const StatusProfile& p);
// The replies and the "?ver" reply into the simulator.
void installProfileReplies(ScannerSim& scanner, const StatusProfile& p);
// The plain "KEY=value" settings the replies carry for the keys that only the
// converter's key files pass on (no rule of its own reads them).
QStringList profileKeyFileSettings(const StatusProfile& p);

} // namespace sim
