// A progress display that another window lends the terminal for one run (the
// editor's send and capture bars): shown at 0 of a maximum, moved, hidden.
// The window that owns it draws it; the terminal only gives the numbers.
#pragma once

class ProgressMeter {
public:
    virtual ~ProgressMeter() = default;
    // Value 0 of maximum, shown.
    virtual void start(int maximum) = 0;
    // The value, kept within the range, drawn at once (the caller's loop
    // gives the event loop no pass before the next step).
    virtual void step(int value) = 0;
    // Hidden; the last value stays.
    virtual void finish() = 0;
};
