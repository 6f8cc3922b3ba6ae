// The forms a scanner may give its replies, which the program must read in
// every one: with or without a line that repeats the query, with or without
// an empty line after the reply, its line ends, framing bytes around it, and
// its pauses. The simulator sends its replies in the form it is given; the
// read tests build the same bytes from the same fixtures.
#pragma once
#include <QByteArray>
#include <QString>

namespace sim {

struct ReplyForm {
    // A line repeating the query comes first.
    bool echo = true;
    // An empty line ends each reply that has one in the fixtures; false drops
    // every empty line at a reply's end.
    bool emptyLine = true;
    // What ends each line: "\r\n", "\r" or "\n\r\n".
    QByteArray lineEnd = "\r\n";
    // STX before each reply and ETX after it.
    bool framed = false;
    // The line stays quiet this long before each reply.
    int pauseMs = 0;
    // The last lateBytes bytes of each reply come lateMs after the rest.
    int lateBytes = 0;
    int lateMs = 0;

    bool timed() const { return pauseMs > 0 || (lateBytes > 0 && lateMs > 0); }
};

// The reply to command (as the fixtures hold it: lines ended by CR or CR LF)
// in the given form.
QByteArray applyForm(const QByteArray& command, const QByteArray& reply, const ReplyForm& form);

// Reads a form from its text, as the simulator tool takes it: a list of
// words separated by commas, "echo" or "noecho", "empty" or "noempty",
// "crlf", "cr" or "lfcrlf", "framed", "pause=MS", "late=BYTES/MS". False
// with the word it did not know in *error.
bool parseForm(const QString& text, ReplyForm* form, QString* error);

} // namespace sim
