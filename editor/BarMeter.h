// ProgressMeter over one of the editor's progress bars (the send bar
// prgTxTime, the capture bar prgImgTime).
#pragma once
#include "platform/Export.h"
#include "terminal/ProgressMeter.h"

class QProgressBar;

class KOVA_EXPORT BarMeter final : public ProgressMeter {
public:
    // bar: the editor's pointer to the bar, read at every call.
    explicit BarMeter(QProgressBar* const& bar) : m_bar(bar) {}
    void start(int maximum) override;
    void step(int value) override;
    void finish() override;

private:
    QProgressBar* const& m_bar;
};
