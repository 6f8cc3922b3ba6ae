/*
 * Finds the smallest matching COM number above a given one by comparing the friendly names of the
 * serial ports present with a few fixed patterns. findScannerPort drives the work and calls
 * pumpWithDeadline between its steps, so events keep running and the time budget is checked. Each
 * name goes through matchAllPatterns to matchFriendlyName, and the numbers gathered are compared
 * only at the end. Clock, event loop and sleep come in through SearchHooks, and nothing is kept
 * between calls.
 */
#include "portlume/PortSearch.h"

#include "platform/PortsClass.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace portlume {

namespace {

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr std::string_view kNumberMark = "(COM%d";

} // namespace

std::optional<int32_t> matchFriendlyName(std::string_view name, std::string_view pattern)
{
    // The fixed text runs up to and including "(COM"; the number follows.
    const std::size_t mark = pattern.find(kNumberMark);
    if (mark == std::string_view::npos)
        return std::nullopt;
    // The 4 keeps "(COM" and leaves out "%d", so the loop below compares literal text only.
    const std::string_view text = pattern.substr(0, mark + 4);

    std::size_t at = 0;
    for (char p : text) {
        if (p == ' ') {
            while (at < name.size() && isWhiteSpace(name[at]))
                ++at;
            continue;
        }
        if (at >= name.size() || name[at] != p)
            return std::nullopt;
        ++at;
    }

    int64_t value = 0;
    std::size_t digits = 0;
    for (; at < name.size() && name[at] >= '0' && name[at] <= '9'; ++at, ++digits) {
        value = value * 10 + (name[at] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the digit run
        // is: 2147483647 passes, 2147483648 is refused at its last digit.
        if (value > INT32_MAX)
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

void matchAllPatterns(std::string_view name, const std::function<void(int32_t)> &found)
{
    for (std::string_view pattern : kFriendlyNamePatterns) {
        if (const std::optional<int32_t> n = matchFriendlyName(name, pattern))
            found(*n);
    }
}

SearchHooks systemHooks()
{
    SearchHooks hooks;
    hooks.tickMs = [] {
        using namespace std::chrono;
        const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
        return static_cast<uint32_t>(ms);
    };
    hooks.dispatchOnce = [] {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    };
    hooks.sleepMs = [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    return hooks;
}

bool pumpWithDeadline(uint32_t start, const SearchHooks &hooks)
{
    for (int i = 0; i < kPumpPasses; ++i) {
        hooks.dispatchOnce();
        hooks.sleepMs(kPumpSleepMs);
    }
    // The subtraction wraps with the counter: start 0xFFFFFF00 and now 0x00000100 give 512 ms.
    return static_cast<uint32_t>(hooks.tickMs() - start) < kBudgetMs;
}

int32_t findScannerPort(int32_t above, const platform::PortsClass &ports, const SearchHooks &hooks)
{
    const uint32_t start = hooks.tickMs();
    if (!pumpWithDeadline(start, hooks))
        return 0;
    if (!ports.exists())
        return 0;
    if (!pumpWithDeadline(start, hooks))
        return 0;
    const std::optional<QStringList> devices = ports.presentPorts();
    if (!devices)
        return 0;

    std::vector<int32_t> found;
    found.reserve(kMaxFound);
    for (qsizetype index = 0; found.size() < kMaxFound; ++index) {
        // Running out of time here keeps the numbers found so far, while the checks before the
        // loop return 0 because nothing has been gathered yet.
        if (!pumpWithDeadline(start, hooks))
            break;
        if (index >= devices->size())
            break;
        const QString &tty = devices->at(index);
        if (!pumpWithDeadline(start, hooks))
            break;
        const QByteArray name = ports.friendlyName(tty).toUtf8();
        // The limit counts UTF-8 bytes, not characters; a Japanese character usually takes three.
        if (name.isEmpty() || static_cast<std::size_t>(name.size()) > kMaxFriendlyNameBytes)
            continue;
        matchAllPatterns(std::string_view(name.constData(), static_cast<std::size_t>(name.size())),
                         [&](int32_t n) {
                             if (found.size() < kMaxFound)
                                 found.push_back(n);
                         });
    }
    // The result is ignored on purpose: the budget no longer matters, only the events are run.
    pumpWithDeadline(start, hooks);

    std::optional<int32_t> best;
    for (int32_t n : found) {
        // Strictly greater, so a caller can pass the last result to get the next port: found 7, 3,
        // 5 with above 3 gives 5.
        if (n > above && (!best || n < *best))
            best = n;
    }
    return best.value_or(0);
}

} // namespace portlume
