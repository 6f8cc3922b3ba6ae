// Mouse events of the image viewers, handled one at a time in the order the
// user made them. A viewer's handlers run a pass of the message loop (the
// overlay redraw does), and a quick click's release, the double click and the
// moves of a drag are often already queued then: handled inside that pass
// they would overtake the press that is still being handled, and a drag would
// start after its own release. An event that arrives while another one is
// being handled waits until that one is done.
#pragma once
#include "platform/Export.h"
#include <QPointF>
#include <QtCore/qnamespace.h>

#include <deque>
#include <utility>
#include <functional>

namespace viewermouse {

enum class Kind { Press, Move, Release, DoubleClick };

struct Event {
    Kind kind = Kind::Press;
    int viewer = 0;
    Qt::MouseButton button = Qt::NoButton;   // the button that changed
    Qt::MouseButtons buttons = Qt::NoButton; // the buttons held after the event
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Screen position: the picture may move while the event waits, so the
    // position within it is taken when the event is handled.
    QPointF global;
};

class KOVA_EXPORT Queue {
public:
    using Handler = std::function<void(const Event&)>;
    explicit Queue(Handler handle) : m_handle(std::move(handle)) {}
    // Handles e now, or, while another event is being handled, right after it
    // (and after every event that arrived before e).
    void post(const Event& e);
    bool busy() const { return m_busy; }
    // Events waiting behind the one being handled.
    std::size_t waiting() const { return m_waiting.size(); }

private:
    Handler m_handle;
    bool m_busy = false;
    std::deque<Event> m_waiting;
};

} // namespace viewermouse
