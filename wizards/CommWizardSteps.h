// The pages of the communication settings wizard (frmWizBaud) and how the navigation
// buttons move between them. The work done on the way (closing the link,
// applying the settings, asking the scanner for its model) goes through a
// host, so the rules run against the real terminal or a stand-in.
#pragma once
#include "platform/Export.h"
#include "platform/LinkKind.h"

#include <QString>
#include <optional>

namespace commwizard {

// Pages: 0 start, 1 the application's link, 2 scanner baud rate, 3 scanner
// frame, 4 unused network page, 5 done, 6 cannot connect, 7 cannot
// communicate, 8 not a supported device.
constexpr int kPageCount = 9;
constexpr int kPageDone = 5;
constexpr int kPageNoConnect = 6;
constexpr int kPageNoAnswer = 7;
constexpr int kPageOtherDevice = 8;

enum class Direction { Back = 1, Forward = 2 };

class StepHost {
public:
    virtual ~StepHost() = default;
    // The terminal's link is up (its indicator's Tag is not "NG").
    virtual bool linkUp() = 0;
    virtual void closeLink() = 0;
    // Writes page 1 into the shared state and the terminal and opens the link.
    virtual void applyComm() = 0;
    // The link kind after the apply.
    virtual linkkind::LinkKind interfaceKind() = 0;
    // The model the scanner names (silent check); "" when it did not answer.
    virtual QString modelName() = 0;
};

// The models the wizard goes on with.
bool isSupportedModel(const QString& model);

// Where a step lands and how the navigation bar looks afterwards.
struct StepOutcome {
    int page = 0;
    bool finished = false;            // an end page (5 to 8)
    bool backEnabled = false;
    bool nextEnabled = true;
    std::optional<bool> finishEnabled; // no value: Finish keeps its state
    enum class Focus { Back, Next, Finish } focus = Focus::Next;
};

// The step procedure: does the work of reaching target in the given direction
// and says which page shows.
KOVA_EXPORT StepOutcome subGoStep(int target, Direction direction, StepHost& host);

// Targets of the buttons from the page shown.
KOVA_EXPORT int backTarget(int current, bool rs232cChosen);
KOVA_EXPORT int nextTarget(int current);
// Finish on pages 2, 3 and 4 goes to the done page; elsewhere the wizard closes.
KOVA_EXPORT bool finishClosesWizard(int current);

} // namespace commwizard
