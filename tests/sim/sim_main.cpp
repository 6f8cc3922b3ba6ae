// kova_sim_tool: the scanner simulator on its own, for trying the program by hand.
//
//   kova_sim_tool [--com N] [--com-dir DIR] [--tcp PORT] [--udp PORT]
//                 [--reply COMMAND=ANSWER]... [--silent] [--garbage N]
//                 [--split N] [--vanish-after-replies N | --vanish-after-bytes N]
//                 [--reset] [--fall-silent-after-replies N [--silent-part BYTES]]
//                 [--form WORDS]
//
// Answers use \r, \n, \t and \xHH escapes. Every received byte is printed.
#include "ScannerSim.h"
#include "status_replies.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <csignal>
#include <cstdio>

namespace {

// Turns the escapes of a --reply answer into bytes in one pass from left to right. The text is
// taken as UTF-8, so other characters pass through as their UTF-8 bytes. For example, OK\x0d\n
// gives four bytes: O, K, CR and LF.
QByteArray unescape(const QString& text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 >= in.size()) {
            out += c;
            continue;
        }
        // Steps onto the letter after the backslash; the loop's own ++i then moves past it.
        const char e = in[++i];
        if (e == 'r')
            out += '\r';
        else if (e == 'n')
            out += '\n';
        else if (e == 't')
            out += '\t';
        else if (e == 'x' && i + 2 < in.size() + 0) {
            bool ok = false;
            const int v = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(v);
                // Skips the two hex digits, which are already used up.
                i += 2;
            } else {
                // Without two valid hex digits the escape stays as typed, and the characters after
                // it are read as ordinary text: \xZZ comes out unchanged.
                out += "\\x";
            }
        } else {
            out += e;
        }
    }
    return out;
}

// Shows received bytes as one line of ASCII text. A backslash is written as \x5c and a tab as
// \x09, so an escape in the output can't be confused with received text.
QByteArray printable(const QByteArray& bytes)
{
    QByteArray out;
    for (char c : bytes) {
        // Where char is signed, a byte such as 0x80 would be negative and its hex form far longer
        // than two digits.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '\\')
            out += c;
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
    }
    return out;
}

const char* channelName(ScannerSim::Channel c)
{
    switch (c) {
    case ScannerSim::Channel::Pty: return "pty";
    case ScannerSim::Channel::Tcp: return "tcp";
    case ScannerSim::Channel::Udp: return "udp";
    }
    // Reached only with a value outside the three channels; the switch has no default, so a
    // compiler can warn when a channel is added.
    return "?";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("kova_sim_tool");
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });

    QCommandLineParser p;
    p.setApplicationDescription("Simulated PRAX-4937 scanner on a pty, TCP and UDP (127.0.0.1).");
    p.addHelpOption();
    p.addOption({"com", "Link the pty as COM<N>.", "N"});
    p.addOption({"com-dir", "COM folder for the link (default $KOVA_COM_DIR or ./com).", "DIR"});
    p.addOption({"tcp", "Listen for TCP on 127.0.0.1:PORT (0: any free port).", "PORT"});
    p.addOption({"udp", "Bind UDP on 127.0.0.1:PORT (0: any free port).", "PORT"});
    p.addOption({"reply", "Answer COMMAND with ANSWER (escapes \\r \\n \\t \\xHH).", "COMMAND=ANSWER"});
    p.addOption({"status", "Answer \"?ver\" and the status queries as a PRAX-4938 with camera tables and "
                           "the PLC link (the converter's full dump)."});
    p.addOption({"silent", "Never answer."});
    p.addOption({"garbage", "Answer with N bytes of garbage.", "N"});
    p.addOption({"split", "Send answers in pieces of N bytes.", "N"});
    p.addOption({"vanish-after-replies", "Vanish (close the links) after N answers.", "N"});
    p.addOption({"vanish-after-bytes", "Vanish after N bytes sent.", "N"});
    p.addOption({"reset", "Vanish with a TCP reset instead of an orderly close."});
    p.addOption({"fall-silent-after-replies", "Stop answering after N answers, the link left open.", "N"});
    p.addOption({"silent-part", "With --fall-silent-after-replies: send the first BYTES of the next answer.",
                 "BYTES"});
    p.addOption({"form", "Send every answer in this form, words separated by commas: echo or noecho (a line "
                         "repeating the query first), empty or noempty (the empty line ending a reply), crlf, cr "
                         "or lfcrlf (line ends), framed (STX before and ETX after each answer), pause=MS (quiet "
                         "before each answer), late=BYTES/MS (an answer's last BYTES come MS late).",
                 "WORDS"});
    // Exits by itself on --help or an unknown option, so the code below sees only options declared
    // above.
    p.process(app);

    // Declared after app, so it is destroyed first, while the application object still exists.
    ScannerSim sim;
    if (p.isSet("status"))
        sim::installStatusReplies(sim, QStringLiteral("PRAX-4938"), QStringLiteral("K12C-V2.1a"),
                                  QStringLiteral("K12A-V2.1a"));
    for (const QString& r : p.values("reply")) {
        // The first equals sign splits the two: "?ver=A=B" answers "?ver" with "A=B". A missing
        // sign or an empty command is refused, an empty answer is not.
        const qsizetype eq = r.indexOf('=');
        if (eq <= 0) {
            std::fprintf(stderr, "bad --reply %s (want COMMAND=ANSWER)\n", qPrintable(r));
            return 2;
        }
        // Only the answer is unescaped; the command is taken as typed.
        sim.setReply(r.left(eq).toUtf8(), unescape(r.mid(eq + 1)));
    }
    if (p.isSet("form")) {
        sim::ReplyForm form;
        // parseForm puts the word it refused here, for the message.
        QString bad;
        if (!sim::parseForm(p.value("form"), &form, &bad)) {
            std::fprintf(stderr, "bad --form word %s\n", qPrintable(bad));
            return 2;
        }
        sim.setReplyForm(form);
    }
    sim.setSilent(p.isSet("silent"));
    // An option that was not given has an empty value, which toInt reads as 0, so these two calls
    // are made in every case.
    sim.setGarbage(p.value("garbage").toInt());
    sim.setSplitReplies(p.value("split").toInt());
    // --reset only chooses how the link goes; it has no effect without one of the two vanish
    // options.
    const auto how = p.isSet("reset") ? ScannerSim::Vanish::Reset : ScannerSim::Vanish::Close;
    // When both are given, the count of replies wins and the count of bytes is ignored.
    if (p.isSet("vanish-after-replies"))
        sim.vanishAfterReplies(p.value("vanish-after-replies").toInt(), how);
    else if (p.isSet("vanish-after-bytes"))
        sim.vanishAfterBytesSent(p.value("vanish-after-bytes").toLongLong(), how);
    // Without --silent-part the second number is 0.
    if (p.isSet("fall-silent-after-replies"))
        sim.fallSilentAfterReplies(p.value("fall-silent-after-replies").toInt(), p.value("silent-part").toInt());

    // Set by each link that opens; the tool needs at least one of the three.
    bool any = false;
    if (p.isSet("com")) {
        QString dir = p.value("com-dir");
        // --com-dir comes first, then the environment variable, then the folder com under the
        // current one.
        if (dir.isEmpty())
            dir = qEnvironmentVariable("KOVA_COM_DIR", QDir::current().absoluteFilePath("com"));
        // A link that can't be opened ends the tool with 1, while a wrong command line ends it
        // with 2.
        if (!sim.startPty(p.value("com").toInt(), dir)) {
            std::fprintf(stderr, "pty: %s\n", qPrintable(sim.lastError()));
            return 1;
        }
        std::printf("pty %s linked as %s\n", qPrintable(sim.ptySlavePath()), qPrintable(sim.ptyLinkPath()));
        any = true;
    }
    if (p.isSet("tcp")) {
        // The port that comes back is the one to print, since a request for 0 lets the system
        // choose; a returned 0 means failure.
        const quint16 port = sim.startTcp(quint16(p.value("tcp").toUInt()));
        if (port == 0) {
            std::fprintf(stderr, "tcp: %s\n", qPrintable(sim.lastError()));
            return 1;
        }
        std::printf("tcp listening on 127.0.0.1:%u\n", port);
        any = true;
    }
    if (p.isSet("udp")) {
        const quint16 port = sim.startUdp(quint16(p.value("udp").toUInt()));
        if (port == 0) {
            std::fprintf(stderr, "udp: %s\n", qPrintable(sim.lastError()));
            return 1;
        }
        std::printf("udp bound on 127.0.0.1:%u\n", port);
        any = true;
    }
    if (!any) {
        // showHelp prints the usage and exits with 2, so the event loop never starts without a
        // link.
        p.showHelp(2);
    }
    // Output to a pipe is buffered in blocks; without this a script waiting for the chosen port
    // would not see it while the tool runs.
    std::fflush(stdout);
    QObject::connect(&sim, &ScannerSim::bytesReceived, [](ScannerSim::Channel c, const QByteArray& b) {
        std::printf("%s <- %s\n", channelName(c), printable(b).constData());
        // Flushed for each arrival, for the same reason.
        std::fflush(stdout);
    });
    return app.exec();
}
