// The power source as sysfs tells it, from fake power-supply directories, and the redraw
// interval that follows: 30 a second on battery unless the user chose one.
#include "host/power_source.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// A power-supply directory of its own for each test, removed after it.
class PowerSupplies : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep tests running at the same time out of each other's
        // directories.
        root = fs::temp_directory_path() /
               ("orvane-power-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have left files here, and a stale supply would
        // change the answer.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // One supply's attributes, as sysfs writes them (a line each).
    void supply(const std::string& name, const std::map<std::string, std::string>& attributes) {
        // Calling this again for the same name overwrites the attributes given and keeps the
        // others, which is how a test plugs the adapter in or out.
        fs::create_directories(root / name);
        for (const auto& [attribute, value] : attributes)
            std::ofstream(root / name / attribute) << value << '\n';
    }
    std::string dir() const { return root.string(); }

    fs::path root;
};

using Supply = std::map<std::string, std::string>;
const Supply acOnline{{"type", "Mains"}, {"online", "1"}};
const Supply acOffline{{"type", "Mains"}, {"online", "0"}};
const Supply discharging{{"type", "Battery"}, {"status", "Discharging"}, {"scope", "System"}};

// Each case pairs a set of supplies with the expected answer. An online adapter outweighs a
// discharging battery, a battery without a scope counts as the system's, and one with scope Device
// does not.
TEST_F(PowerSupplies, OnBatteryOnlyWhenNoAdapterIsOnlineAndASystemBatteryDischarges) {
    struct Case {
        const char* what;
        std::map<std::string, Supply> supplies;
        bool onBattery;
    };
    const Case cases[] = {
        {"no supplies (a desktop)", {}, false},
        {"unplugged laptop", {{"AC", acOffline}, {"BAT0", discharging}}, true},
        {"plugged-in laptop", {{"AC", acOnline}, {"BAT0", discharging}}, false},
        {"battery alone, no adapter listed",
         {{"BAT1", {{"type", "Battery"}, {"status", "Discharging"}}}},
         true},
        {"full battery on mains",
         {{"AC", acOffline}, {"BAT0", {{"type", "Battery"}, {"status", "Full"}}}},
         false},
        {"charging", {{"BAT0", {{"type", "Battery"}, {"status", "Charging"}}}}, false},
        {"USB-C adapter online",
         {{"ucsi-source-psy-1", {{"type", "USB"}, {"online", "1"}}}, {"BAT0", discharging}},
         false},
        {"a mouse's battery on a desktop",
         {{"hidpp_battery_0",
           {{"type", "Battery"}, {"status", "Discharging"}, {"scope", "Device"}}}},
         false},
    };
    for (const Case& c : cases) {
        // Start each case from an empty directory, or a supply from the case before, such as an
        // online AC, would decide this one.
        fs::remove_all(root);
        fs::create_directories(root);
        for (const auto& [name, attributes] : c.supplies) supply(name, attributes);
        EXPECT_EQ(runsOnBattery(dir()), c.onBattery) << c.what;
    }
    // A directory that does not exist reads as not on battery, like an empty one.
    EXPECT_FALSE(runsOnBattery(dir() + "/missing"));
}

TEST_F(PowerSupplies, TheDefaultCapIsThirtyOnBatteryAndFollowsThePlugWithinAFewSeconds) {
    supply("AC", acOffline);
    supply("BAT0", discharging);
    // The two empty optionals stand for no choice by the user and no known display rate, so only
    // the power source decides.
    PowerAwareDrawInterval interval(std::nullopt, std::nullopt, dir());
    EXPECT_DOUBLE_EQ(interval.at(100), 1.0 / 30);
    supply("AC", acOnline);
    // The calls must come in this order with rising times: the first reading, at 100, is kept
    // until powerSourceCheckSeconds have passed, so just before that the plugged-in adapter does
    // not show yet.
    EXPECT_DOUBLE_EQ(interval.at(100 + powerSourceCheckSeconds - 0.1), 1.0 / 30);  // not read yet
    EXPECT_DOUBLE_EQ(interval.at(100 + powerSourceCheckSeconds), 1.0 / 60);
    supply("AC", acOffline);
    // The reading before this was taken one check period earlier, so a new one is due exactly now.
    EXPECT_DOUBLE_EQ(interval.at(100 + 2 * powerSourceCheckSeconds), 1.0 / 30);

    // A display slower than the battery's cap keeps its own rate.
    PowerAwareDrawInterval slowDisplay(std::nullopt, 24, dir());
    // 1/24 s is longer than the battery's 1/30 s, and the longer interval wins.
    EXPECT_DOUBLE_EQ(slowDisplay.at(0), 1.0 / 24);
    // The user's choice always wins.
    PowerAwareDrawInterval chosen(1.0 / 60, std::nullopt, dir());
    // The adapter is still offline here, so without the choice this would be 1/30.
    EXPECT_DOUBLE_EQ(chosen.at(0), 1.0 / 60);
}

TEST_F(PowerSupplies, TheDirectoryComesFromTheEnvironmentForTests) {
    const char* before = std::getenv("ORVANE_POWER_SUPPLY_DIR");
    // Copied because the setenv and unsetenv calls below may invalidate the pointer getenv
    // returned.
    const std::string saved = before ? before : "";
    ::setenv("ORVANE_POWER_SUPPLY_DIR", dir().c_str(), 1);
    EXPECT_EQ(powerSupplyDirectory(), dir());
    ::unsetenv("ORVANE_POWER_SUPPLY_DIR");
    EXPECT_EQ(powerSupplyDirectory(), "/sys/class/power_supply");
    // The environment belongs to the whole process, so later tests must find it as it was. Testing
    // the pointer and not the text restores a variable that was set but empty, and leaves an unset
    // one unset.
    if (before) ::setenv("ORVANE_POWER_SUPPLY_DIR", saved.c_str(), 1);
}

}  // namespace
}  // namespace orvane
