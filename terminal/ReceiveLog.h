// The receive log file: the processed text of the plain view appended in the
// system code page, each write going straight to the file. Bytes that could
// not be written stay pending, so a retry writes exactly the rest.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

class ReceiveLog {
public:
    // Opens (creating when missing) for writing at the end; truncate starts a
    // new log. False with error() set when the file cannot be opened.
    bool open(const QString& path, bool truncate);
    // Adds text to what is pending and writes all of it; false with error()
    // set when something stays pending.
    bool write(const QString& text);
    // Adds text to what is pending without writing.
    void queue(const QString& text);
    // Closes the file; pending bytes are dropped.
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }
    QString error() const { return m_error; }
    qsizetype pendingBytes() const { return m_pending.size(); }

private:
    QFile m_file;
    QByteArray m_pending;
    QString m_error;
};
