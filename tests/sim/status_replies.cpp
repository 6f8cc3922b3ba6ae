/*
 * Cuts a recorded dump into one reply per status query and hands the replies to the simulator. The
 * query list steers both steps: its entries mark the echo lines where the dump is cut, and the
 * same entries are loaded later. The dump is read at the first lookup and kept for the rest of the
 * run, while the "?CAM" and "?ver" replies are built in code and need no dump.
 */
#include "status_replies.h"

#include "ScannerSim.h"

#include <QDir>
#include <QFile>
#include <QHash>


namespace sim {

namespace {

QString dataDir()
{
    // The fixture lives beside the converter's own tests.
    return QStringLiteral(KOVA_SIM_SOURCE_DIR "/../dumpwise/data");
}

const QHash<QString, QByteArray>& cutReplies()
{
    // Filled once, on the first call. If the dump cannot be opened the table stays empty for the
    // whole run, and each lookup in it gives an empty reply.
    static const QHash<QString, QByteArray> replies = [] {
        QHash<QString, QByteArray> h;
        QFile f(fullDumpPath());
        if (!f.open(QIODevice::ReadOnly))
            return h;
        const QStringList queries = statusQueries();
        QString current;
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            // A dump ending in LF splits into one empty piece too many, which would add a blank
            // line to the last reply.
            if (i == lines.size() - 1 && line.isEmpty())
                break;
            const QByteArray bare = line.endsWith('\r') ? line.left(line.size() - 1) : line;
            if (queries.contains(QString::fromLatin1(bare)))
                current = QString::fromLatin1(bare);
            if (!current.isEmpty())
                h[current] += bare + "\r\n";
        }
        return h;
    }();
    return replies;
}

} // namespace

QStringList statusQueries()
{
    return {QStringLiteral("?ddmtbl"), QStringLiteral("?"), QStringLiteral("??"), QStringLiteral("???"),
            QStringLiteral("?4"), QStringLiteral("?pre"), QStringLiteral("?LF"), QStringLiteral("?PROC"),
            QStringLiteral("?IMG"), QStringLiteral("?PLC")};
}

QByteArray statusReply(const QString& query)
{
    if (query == QLatin1String("?CAM")) {
        return "?CAM\r\n"
               "CAPX=2 (area x)\r\n"
               "CAPY=1 (area y)\r\n"
               "SHUTT2=5 (shutter)\r\n"
               "DDMexgain=8 (gain)\r\n"
               "\r\n";
    }
    return cutReplies().value(query);
}

QByteArray verReply(const QString& model, const QString& systemVersion, const QString& decodeVersion)
{
    QByteArray r = "?ver\r\n";
    r += "KOVA series 2D code reader (PRAX)\r\n";
    // An empty model leaves its line out altogether.
    if (!model.isEmpty())
        r += model.toLatin1() + "\r\n";
    r += "System version = " + systemVersion.toLatin1() + "\r\n";
    r += "Decode version = " + decodeVersion.toLatin1() + "\r\n";
    return r;
}

void installStatusReplies(ScannerSim& scanner, const QString& model, const QString& systemVersion,
                          const QString& decodeVersion)
{
    // "?CAM" is added here because the query list, which also cuts the dump, does not hold it.
    for (const QString& q : statusQueries() + QStringList{QStringLiteral("?CAM")})
        scanner.setReply(q.toLatin1(), statusReply(q));
    scanner.setReply("?ver", verReply(model, systemVersion, decodeVersion));
}

QString fullDumpPath()
{
    return QDir::cleanPath(dataDir() + QStringLiteral("/full_dump.DEF"));
}

QString fullDumpExpectedPath()
{
    return QDir::cleanPath(dataDir() + QStringLiteral("/full_dump.expected.s"));
}

QString converterKeyFile(const QString& suffix)
{
    // The key files the build put into the program folder beside the
    // converter; without a program folder, their source in the repository.
    const QString bin = qEnvironmentVariable("KOVA_BIN_DIR");
    // The suffix is joined straight to the name, so it must bring its own dot.
    if (!bin.isEmpty())
        return QDir::cleanPath(bin + QStringLiteral("/Dumpwise") + suffix);
    return QDir::cleanPath(QStringLiteral(KOVA_SIM_SOURCE_DIR "/../../data/Dumpwise") + suffix);
}

} // namespace sim
