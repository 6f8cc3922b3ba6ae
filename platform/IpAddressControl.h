// The IP-address control: a one-line box that takes a dotted IPv4 address
// (four numbers 0 to 255, at most 15 characters). Its window text is read
// through addressText(), which gives "0.0.0.0" for an empty control.
#pragma once
#include "platform/Export.h"
#include <QLineEdit>

namespace platform {

class KOVA_EXPORT IpAddressControl : public QLineEdit {
    Q_OBJECT
public:
    explicit IpAddressControl(QWidget* parent = nullptr);
    // The control's text, cut at its first NUL; "0.0.0.0" when empty.
    QString addressText() const;
    // Shows an address (at most 15 characters); "" empties the control.
    void setAddressText(const QString& address);
    // The width in pixels that shows "255.255.255.255" in the control's font.
    int fullWidth() const;
};

} // namespace platform
