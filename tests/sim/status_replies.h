// What a scanner answers to the status queries: the replies of the converter's
// full dump fixture, cut at their query echo lines, plus "?CAM" and "?ver".
// Fed to the simulator (setReply) or to a stand-in scanner in tests.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class ScannerSim;

namespace sim {

// The queries that have a status reply, in the order the editor sends them.
QStringList statusQueries();

// The reply to one status query (echo line first, CR LF line ends); empty
// when the query has none. "?CAM" has its own camera block.
QByteArray statusReply(const QString& query);

// The reply to "?ver" for a model and its two firmware versions; a product
// line naming the tool's family comes first.
QByteArray verReply(const QString& model, const QString& systemVersion, const QString& decodeVersion);

// Loads every status reply, "?CAM" and a "?ver" reply for the model into the
// simulator's reply table.
void installStatusReplies(ScannerSim& scanner, const QString& model, const QString& systemVersion,
                          const QString& decodeVersion);

// The full dump fixture the replies are cut from, as the main program writes it.
QString fullDumpPath();
// The converter's expected output for that dump with the shipped key files.
QString fullDumpExpectedPath();
// The shipped key files (".ini" or ".tbl") in the program folder.
QString converterKeyFile(const QString& suffix);

} // namespace sim
