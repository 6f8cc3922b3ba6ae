// Showing a window modally, with a place where a test runs its steps in place
// of the modal loop (so that no test ever waits on a window).
#pragma once
#include <functional>

namespace platform {

template <typename Window>
class ModalShow {
public:
    // nullptr restores the modal loop.
    static void setHook(std::function<void(Window*)> hook) { slot() = std::move(hook); }
    // Runs the installed hook, else the window's modal loop.
    static void show(Window* w)
    {
        if (slot())
            slot()(w);
        else
            w->exec();
    }

private:
    static std::function<void(Window*)>& slot()
    {
        static std::function<void(Window*)> hook;
        return hook;
    }
};

} // namespace platform
