// The serial settings string of the serial component: "baud,parity,data,stop",
// for example "9600,N,8,1" or "115200,E,7,1.5".
#pragma once
#include "platform/Export.h"
#include <QString>
#include <optional>

namespace channel {

struct SerialSettings {
    int baud = 9600;
    char parity = 'N';  // N, E, O, M or S (upper case)
    int dataBits = 8;   // 5..8
    int stopTenths = 10; // 10 one, 15 one and a half, 20 two
};

// Parses a settings string; blanks around the fields are allowed, the parity
// letter may be lower case. Nothing (std::nullopt) for anything else.
KOVA_EXPORT std::optional<SerialSettings> parseSerialSettings(const QString& text);

// The baud rate at the head of a settings string (the text before the first
// comma), 0 when it is not a number.
KOVA_EXPORT int settingsBaud(const QString& text);

} // namespace channel
