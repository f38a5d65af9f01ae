// Whether the machine runs on battery, and the redraw interval that follows from it. On
// battery a screen saver should be light: the default cap on moving frames drops from 60 to 30
// a second. An explicit cap (-max-fps, -delay and so XScreenSaver's Frame rate slider,
// `run --max-fps`) always wins. On Linux the power source is read from sysfs's power-supply
// class, again every few seconds; where that directory is missing the machine counts as on
// mains.
#pragma once

#include <optional>
#include <string>

namespace orvane {

inline constexpr double batteryMaxFramesPerSecond = 30;
// How often the power source is read again: a plug pulled shows within this many seconds.
inline constexpr double powerSourceCheckSeconds = 5;

// ORVANE_POWER_SUPPLY_DIR when set (tests point it at a fake directory), otherwise
// /sys/class/power_supply.
std::string powerSupplyDirectory();

// True when the supplies under `directory` (one folder each, with sysfs's `type`, `online`,
// `status` and `scope` files) have no mains or USB adapter online and a system battery
// discharging. A peripheral's battery (scope "Device": a mouse, a headset) does not count.
bool runsOnBattery(const std::string& directory);

// Seconds between redraws while something moves, following the power source unless the user
// chose the interval.
class PowerAwareDrawInterval {
  public:
    // `chosen`: the interval the user's switches ask for, kept whatever the power source;
    // none: the default cap, 60 redraws a second or 30 on battery, no faster than the display's
    // refresh rate (none when the window system tells none).
    PowerAwareDrawInterval(std::optional<double> chosen, std::optional<double> displayRefreshRate,
                           std::string directory = powerSupplyDirectory());

    // The interval at media time `now`, reading the power source again when the last reading
    // is powerSourceCheckSeconds old.
    double at(double now);

  private:
    std::optional<double> chosen_;
    std::optional<double> refreshRate_;
    std::string directory_;
    std::optional<double> lastCheck_;
    bool onBattery_ = false;
};

}  // namespace orvane
