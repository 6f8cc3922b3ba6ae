/*
 * Checks the search for the scanner with the lowest COM number above a given one, from the match
 * of a single friendly name up to whole runs over a fake tree. A search pumps events before and
 * between ports, compares each port's friendly name with the patterns, gathers the numbers found
 * and returns the smallest one above the argument, or 0. Ticks, event dispatch and sleeping come
 * in through hooks, so a fake clock decides exactly at which port the time budget runs out.
 */
#include "portlume/PortSearch.h"

#include "platform/PortsClass.h"

#include "FakeSysfs.h"

#include <gtest/gtest.h>

#include <vector>

using platform::ComPortMap;
using platform::PortsClass;
using portlume::findScannerPort;
using portlume::matchFriendlyName;

namespace {

// The patterns are taken by position, so a change of their order must be followed here.
constexpr std::string_view kJapanese = portlume::kFriendlyNamePatterns[0];
constexpr std::string_view kQuirba = portlume::kFriendlyNamePatterns[1];
constexpr std::string_view kQUIRBA = portlume::kFriendlyNamePatterns[2];

// A clock that moves only when the search sleeps, so each pump costs exactly
// 25 ms and the budget ends at a known device.
struct FakeClock {
    uint32_t now = 0;
    int dispatches = 0;
    int sleeps = 0;
    std::vector<uint32_t> *sleepLog = nullptr;

    // The hooks hold a pointer to this clock, so it has to outlive them and stay in place while
    // they are used.
    portlume::SearchHooks hooks()
    {
        portlume::SearchHooks h;
        h.tickMs = [this] { return now; };
        h.dispatchOnce = [this] { ++dispatches; };
        h.sleepMs = [this](uint32_t ms) {
            ++sleeps;
            now += ms;
        };
        return h;
    }
};

UsbFacts product(const char *name)
{
    UsbFacts usb;
    usb.product = QString::fromUtf8(name);
    return usb;
}

} // namespace

TEST(FriendlyNameMatch, Cases)
{
    struct Row {
        std::string_view pattern;
        const char *name;
        std::optional<int32_t> com;
    };
    // White space inside the pattern and the name is skipped; other bytes must agree exactly, and
    // the name may not begin with white space. The number is the run of digits right after "(COM",
    // and the closing bracket is not needed. 2147483647 is the largest int32_t, so one more is
    // refused.
    const Row rows[] = {
        {kQuirba, "Quirba Virtual COM Port for USB (COM12)", 12},
        {kQuirba, "Quirba Virtual  COM Port for USB (COM12)", 12},      // two spaces
        {kQuirba, "Quirba\tVirtual COM Port for USB (COM12)", 12},      // a tab
        {kQuirba, "QuirbaVirtualCOMPortforUSB(COM12)", 12},             // no white space at all
        {kQuirba, "Quirba Virtual COM Port for USB \r\n (COM3)", 3},
        {kQuirba, "Quirba Virtual COM Port for USB (COM7) extra", 7},   // the tail does not matter
        {kQuirba, "Quirba Virtual COM Port for USB (COM7", 7},
        {kQuirba, "Quirba Virtual COM Port for USB (COM007)", 7},
        {kQuirba, "Quirba Virtual COM Port for USB (COM0)", 0},
        {kQuirba, "Quirba Virtual COM Port for USB (COM2147483647)", 2147483647},
        {kQuirba, "Quirba Virtual COM Port for USB (COM2147483648)", std::nullopt}, // too large
        {kQuirba, "Quirba Virtual COM Port for USB (COM99999999999999999999999999)", std::nullopt},
        {kQuirba, "Quirba Virtual COM Port for USB (COM)", std::nullopt},
        {kQuirba, "Quirba Virtual COM Port for USB (COM-3)", std::nullopt},
        {kQuirba, "Quirba Virtual COM Port for USB (COM 3)", std::nullopt},
        {kQuirba, "Quirba Virtual COM Port for USB (com3)", std::nullopt},
        {kQuirba, " Quirba Virtual COM Port for USB (COM3)", std::nullopt}, // must begin with it
        {kQuirba, "QUIRBA Virtual COM Port for USB (COM3)", std::nullopt},  // case counts
        {kQuirba, "Quirba Virtual COM Port for USB", std::nullopt},
        {kQuirba, "", std::nullopt},
        {kQuirba, "Quirba Virtual COM Port for USB\xe3\x80\x80(COM3)", std::nullopt}, // ideographic space
        {kQUIRBA, "QUIRBA Virtual COM Port for USB (COM3)", 3},
        {kJapanese, "(株)クイルバ USB仮想COMポート (COM4)", 4},
        {kJapanese, "(株)クイルバUSB仮想COMポート(COM4)", 4},
        {kJapanese, "(株)クイルバ USB仮想COMポート (COM", std::nullopt},
        {kJapanese, "(株)クイルバ", std::nullopt},
        {kJapanese, "\x82\x69\x82\x71", std::nullopt},  // other bytes, not UTF-8
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.pattern) + " <- " + row.name);
        // No match and a match with number 0 are different results: "(COM0)" gives 0, not an empty
        // optional.
        EXPECT_EQ(matchFriendlyName(row.name, row.pattern), row.com);
    }
}

TEST(FriendlyNameMatch, EachPatternCountsOnce)
{
    std::vector<int32_t> found;
    // All the patterns are tried on one name, but it may report its number only once. Case counts,
    // so this name does not fit the pattern spelled "Quirba".
    portlume::matchAllPatterns("QUIRBA Virtual COM Port for USB (COM9)", [&](int32_t n) { found.push_back(n); });
    EXPECT_EQ(found, std::vector<int32_t>{9});
    found.clear();
    portlume::matchAllPatterns("Scanner (COM9)", [&](int32_t n) { found.push_back(n); });
    EXPECT_TRUE(found.empty());
}

TEST(Pump, FivePassesAndSleepsThenBudget)
{
    FakeClock clock;
    std::vector<char> order;
    portlume::SearchHooks hooks = clock.hooks();
    // Logs the order in place of counting. The sleep hook below must still move the clock, or the
    // deadline would never come.
    hooks.dispatchOnce = [&] { order.push_back('d'); };
    hooks.sleepMs = [&](uint32_t ms) {
        order.push_back('s');
        EXPECT_EQ(ms, 5u);
        clock.now += ms;
    };
    EXPECT_TRUE(portlume::pumpWithDeadline(0, hooks));
    // Five rounds, each a dispatch followed by a 5 ms sleep, make 25 ms for one pump.
    EXPECT_EQ(std::string(order.begin(), order.end()), "dsdsdsdsds");
    EXPECT_EQ(clock.now, 25u);

    clock.now = 3974; // 3999 after the pump: still inside
    EXPECT_TRUE(portlume::pumpWithDeadline(0, hooks));
    clock.now = 3975; // 4000: spent
    EXPECT_FALSE(portlume::pumpWithDeadline(0, hooks));
}

TEST(Pump, TickCounterWrapDoesNoHarm)
{
    FakeClock clock;
    clock.now = 0xFFFFFFF0u;
    // The start lies 16 ticks before the wrap. After 25 ms the counter reads 9, and unsigned
    // subtraction still gives 25.
    EXPECT_TRUE(portlume::pumpWithDeadline(0xFFFFFFF0u, clock.hooks())); // now 9 after the wrap
    // The counter itself reads only 3999 after this pump, but the time since the start is 3990 +
    // 25 = 4015 ms, which is over the budget. Comparing the bare counter with the budget would
    // miss that.
    clock.now = 0xFFFFFFF0u + 3990u;
    EXPECT_FALSE(portlume::pumpWithDeadline(0xFFFFFFF0u, clock.hooks()));
}

class PortSearch : public ::testing::Test {
protected:
    // Builds the map and the class anew, so links added before the call count. The clock runs on
    // from the last search, so the budget has to be measured from each search's own start.
    int32_t search(int32_t above)
    {
        const PortsClass ports(tree.root(), ComPortMap::fromFolder(tree.comDir()));
        return findScannerPort(above, ports, clock.hooks());
    }

    FakeSysfs tree;
    FakeClock clock;
};

TEST_F(PortSearch, NoScannerGivesZeroAfterAllPorts)
{
    ASSERT_TRUE(tree.valid());
    tree.addUart(0, 4);
    tree.addUart(1, 0);
    tree.addUsbSerialPort(0, product("FT232R USB UART"));
    // Ends like a scanner's name but begins differently, so it must not match.
    tree.addAcmPort(0, product("Other Virtual COM Port for USB"));
    tree.addVirtualTty("tty1");
    EXPECT_EQ(search(0), 0);
    // 2 pumps before the list, 2 per present port (ttyS0, ttyUSB0, ttyACM0),
    // one at the end of the list and one after it.
    EXPECT_EQ(clock.dispatches, 5 * (2 + 2 * 3 + 1 + 1));
    // Ten pumps of 25 ms are 250 ms, so the list came to its end and the budget did not cut it
    // short.
    EXPECT_LT(clock.now, portlume::kBudgetMs);
}

TEST_F(PortSearch, TwoScannersOnCom5AndCom3)
{
    tree.addAcmPort(0, product("Quirba Virtual COM Port for USB")); // fixed COM5
    tree.addAcmPort(1, product("FT232R USB UART"));                 // COM6, not a scanner
    tree.addAcmPort(20, product("QUIRBA Virtual COM Port for USB"));
    tree.linkCom("COM3", "/dev/ttyACM20");
    struct Row {
        int32_t above, result;
    };
    // The bound itself is left out: above 3 comes 5, and above 5 nothing. Negative arguments just
    // give the lowest number, and the int limits must not overflow.
    for (const Row row : {Row{0, 3}, Row{3, 5}, Row{4, 5}, Row{5, 0}, Row{-1, 3}, Row{INT32_MAX, 0}, Row{INT32_MIN, 3}}) {
        SCOPED_TRACE(row.above);
        EXPECT_EQ(search(row.above), row.result);
    }
}

TEST_F(PortSearch, JapaneseNameFromLocalUdevRule)
{
    tree.addAcmPort(3, product("CDC Device"));
    // The product fits no pattern, so the match can come from this name alone. ttyACM3 is COM8 in
    // the fixed table.
    tree.setUdevProperty("ttyACM3", "KOVA_PORT_NAME", "(株)クイルバ USB仮想COMポート");
    EXPECT_EQ(search(0), 8);
}

TEST_F(PortSearch, PortsAbove127KeepTheirNumbers)
{
    tree.addAcmPort(0, product("Quirba Virtual COM Port for USB"));
    tree.addAcmPort(1, product("Quirba Virtual COM Port for USB"));
    // Numbers from 128 up do not fit a signed byte, so this fails if one is ever squeezed into
    // that size.
    tree.linkCom("COM128", "/dev/ttyACM0");
    tree.linkCom("COM300", "/dev/ttyACM1");
    EXPECT_EQ(search(0), 128);
    EXPECT_EQ(search(128), 300);
    EXPECT_EQ(search(300), 0);
}

TEST_F(PortSearch, NoClassGivesZero)
{
    const PortsClass none(tree.root() + "/missing", ComPortMap());
    EXPECT_EQ(findScannerPort(0, none, clock.hooks()), 0);
}

TEST_F(PortSearch, SpentBudgetAtTheStartGivesZero)
{
    tree.addAcmPort(0, product("Quirba Virtual COM Port for USB"));
    portlume::SearchHooks hooks = clock.hooks();
    hooks.sleepMs = [&](uint32_t) { clock.now += 1000; }; // a slow machine: each pump takes 5 s
    const PortsClass ports(tree.root(), ComPortMap::fromFolder(tree.comDir()));
    // Five sleeps of 1000 ms pass the 4000 ms budget within the first pump, so COM5 is not
    // reported although it is there.
    EXPECT_EQ(findScannerPort(0, ports, hooks), 0);
}

TEST_F(PortSearch, BudgetEndsTheSearchWithWhatWasFound)
{
    // 100 ports; each pump costs 25 ms, so the 4000 ms budget allows 159 of
    // them: two before the list and two per port, i.e. ports 0..77 are read.
    for (int k = 0; k < 100; ++k)
        tree.addAcmPort(k, product(k == 10 || k == 77 || k == 78 || k == 90 ? "Quirba Virtual COM Port for USB"
                                                                            : "Some Modem"));
    tree.linkCom("COM50", "/dev/ttyACM10");
    tree.linkCom("COM40", "/dev/ttyACM77");
    tree.linkCom("COM30", "/dev/ttyACM78");
    tree.linkCom("COM3", "/dev/ttyACM90");
    // The pumps for ports 0 to 77 are numbers 3 to 158. The 160th brings the clock to 4000 ms and
    // falls on port 78, so COM30 is not counted. COM40 comes from port 77, the last one in time.
    EXPECT_EQ(search(0), 40);   // COM30 and COM3 come too late
    // A new search has a full budget and reads the same ports again; COM50 is port 10.
    EXPECT_EQ(search(40), 50);
    EXPECT_EQ(search(50), 0);
    EXPECT_GE(clock.now, portlume::kBudgetMs);
}

TEST_F(PortSearch, ListStopsAt256Numbers)
{
    // Each port matches once; with 300 ports and a clock that never moves the
    // list fills at 256 and the rest are not read.
    for (int k = 0; k < 300; ++k) {
        tree.addAcmPort(k, product("Quirba Virtual COM Port for USB"));
        // The numbers fall as the ports go up, so the smallest number found comes from the last
        // port read and shows where the list stopped.
        tree.linkCom(QStringLiteral("COM%1").arg(1000 - k), QStringLiteral("/dev/ttyACM%1").arg(k));
    }
    portlume::SearchHooks hooks = clock.hooks();
    // With the usual 25 ms for each pump the budget would end the search after port 77, long
    // before the list is full.
    hooks.sleepMs = [](uint32_t) {};
    const PortsClass ports(tree.root(), ComPortMap::fromFolder(tree.comDir()));
    // Ports 0..255 carry COM1000..COM745; COM744 and below are never seen.
    EXPECT_EQ(findScannerPort(0, ports, hooks), 745);
}

TEST_F(PortSearch, OverlongFriendlyNameCountsAsNone)
{
    // 31 characters and 240 spaces make 271, and " (COM5)" brings the name to 278. The spaces
    // alone would not prevent a match, since white space is skipped; the length does.
    const std::string longName = "Quirba Virtual COM Port for USB" + std::string(240, ' ');
    tree.addAcmPort(0, product(longName.c_str())); // too long with " (COM5)"
    tree.addAcmPort(1, product("Quirba Virtual COM Port for USB"));
    EXPECT_EQ(search(0), 6);
}
