// Small window helpers of the terminal: the framing boxes' right-button filter
// (their own edit menu never opens, the release pops up the preset menu) and
// the topmost order of a window.
#pragma once
#include <QObject>
#include <QList>
#include <QPointer>

class QWidget;

namespace basTermHook {

// Swallows the right-button press (and the context-menu request) of the
// boxes it is installed on; every other event passes unchanged.
class RightButtonFilter : public QObject {
    Q_OBJECT
public:
    explicit RightButtonFilter(QObject* parent = nullptr) : QObject(parent) {}
    // Installs the filter on each box (nullptr entries are skipped).
    void hook(const QList<QWidget*>& boxes);
    // Takes the filter off every box it is on.
    void unhook();
    int hookedCount() const;
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
private:
    QList<QPointer<QWidget>> m_boxes;
};

// Puts a window in front of all others (on) or back to the normal order,
// without moving or resizing it. A visible window is shown again, as
// changing the flags hides it.
void setTopMost(QWidget* window, bool on);

} // namespace basTermHook
