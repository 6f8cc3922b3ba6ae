// The scanner's replies gathered while a caller waits for them (reading the
// scanner's settings, saving command files, a macro's query): start() empties
// the buffer and diverts received text into it, stop() gives the text back to
// the views. Every receive path offers its text through append().
#pragma once
#include "platform/Export.h"
#include <QString>
#include <cstdint>

class KOVA_EXPORT ReplyCollector {
public:
    // Empties the buffer and starts collecting.
    void start();
    // Collects again without emptying what is already there.
    void resume();
    // Stops collecting; the buffer keeps its text.
    void stop();
    bool collecting() const { return m_collect != 0; }

    // Adds received text while collecting; returns whether it was taken.
    bool append(const QString& text);
    const QString& text() const { return m_buffer; }
    // The collected text, leaving the buffer empty.
    QString take();
    void clear() { m_buffer.clear(); }

    // Stops and empties.
    void reset();

private:
    int32_t m_collect = 0;
    QString m_buffer;
};

namespace basStartup {

// The program's one reply collector.
KOVA_EXPORT ReplyCollector& replies();

// The collector under the names the rest of the program knows it by:
// gCollectReply is 1 while replies are collected, gReplyBuffer their text.
inline int32_t gCollectReply() { return replies().collecting() ? 1 : 0; }
inline const QString& gReplyBuffer() { return replies().text(); }

} // namespace basStartup
