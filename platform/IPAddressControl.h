// The address box of the network settings: one line that takes an IPv4
// address in dotted form (digits and dots, at most 15 characters). Its text
// reads as four numbers 0..255; missing or empty fields read 0, so an empty
// box reads "0.0.0.0".
#pragma once
#include <QLineEdit>

namespace platform {

class IPAddressControl : public QLineEdit {
    Q_OBJECT
public:
    explicit IPAddressControl(QWidget* parent = nullptr);

    // The address as the box reads it ("0.0.0.0" when empty).
    QString addressText() const;
    // Shows an address: the leading numeric fields of text (at most four,
    // each 0..255); anything else leaves the box empty.
    void setAddressText(const QString& text);

    // What addressText() gives for a typed text, and what setAddressText()
    // shows for one.
    static QString normalise(const QString& typed);
    static QString shownFor(const QString& text);
};

} // namespace platform
