/*
 * Encodes text into one pending buffer, which shrinks only by what the file accepted or when
 * close() empties it.
 */
#include "terminal/ReceiveLog.h"

#include "platform/CodePage.h"

bool ReceiveLog::open(const QString& path, bool truncate)
{
    close();
    m_error.clear();
    m_file.setFileName(path);
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | QIODevice::Unbuffered | (truncate ? QIODevice::Truncate : QIODevice::Append);
    if (!m_file.open(mode)) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

void ReceiveLog::queue(const QString& text)
{
    m_pending += platform::CodePage::fromUnicode(text);
}

bool ReceiveLog::write(const QString& text)
{
    // Queued before the open check, so a failed write still keeps the text pending.
    queue(text);
    if (!m_file.isOpen()) {
        m_error = QStringLiteral("Bad file name or number");
        return false;
    }
    while (!m_pending.isEmpty()) {
        const qint64 n = m_file.write(m_pending);
        if (n <= 0) {
            m_error = m_file.errorString();
            m_file.unsetError();
            return false;
        }
        // Of 10 bytes with 6 accepted, the last 4 stay for the next pass or a retry.
        m_pending.remove(0, n);
    }
    return true;
}

void ReceiveLog::close()
{
    m_pending.clear();
    if (m_file.isOpen())
        m_file.close();
}
