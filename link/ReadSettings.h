// Reading the settings from the scanner: the status queries, the time the
// replies may take, and the texts passed to and from the converter. Pure
// functions; frmSetting_read.cpp and frmTerm_savecmd.cpp drive them.
#pragma once
#include "platform/Export.h"
#include "platform/LinkKind.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace readsettings {

// Expected reply sizes in bytes.
constexpr int32_t kBaseReplyBytes = 5285;   // "?" ... "?IMG"
constexpr int32_t kTableReplyBytes = 1307;  // "?ddmtbl"
constexpr int32_t kPlcReplyBytes = 448;     // "?PLC"
// Replies that start later than this are not waited for.
constexpr uint32_t kFirstReplyMs = 800;

// The editor's queries in the order sent.
KOVA_EXPORT QStringList editorQueries(bool tableMode, int32_t plcSupported);
// The terminal's queries when it saves the configuration.
KOVA_EXPORT QStringList terminalQueries();

KOVA_EXPORT int32_t expectedReplyBytes(bool tableMode, int32_t plcSupported);
// The bit rate the replies arrive at: 115200 on USB, TCP client and UDP;
// else the leading number of the serial settings when it is a standard rate,
// else 600.
KOVA_EXPORT int32_t replyBaudRate(linkkind::LinkKind interfaceKind, const QString& comSettings);
// The time limit L in ms: 100 x (1 + whole part of bytes x 120 / baud).
KOVA_EXPORT uint32_t replyTimeLimitMs(int32_t expectedBytes, int32_t baud);
// The longest the terminal's save as command file waits for its replies:
// 5 s, or the time limit of its replies at the line's rate when that is
// longer (the small "?CAM" reply lies within the limit's margin of 12 bits a
// byte).
KOVA_EXPORT uint32_t saveReplyLimitMs(linkkind::LinkKind interfaceKind, const QString& comSettings);
// The progress bar's value (0..10) after elapsed ms of limitMs.
KOVA_EXPORT int progressValue(uint32_t elapsed, uint32_t limitMs);

// The collected replies made ready for the dump file: NUL and LF dropped,
// every CR followed by LF.
KOVA_EXPORT QString cleanReplies(const QString& replies);

// The converter's output, decoded, as the settings text: each line (ended by
// CR LF, CR or LF in the file) followed by CR LF.
KOVA_EXPORT QString settingsTextFromOutput(const QString& output);

} // namespace readsettings
