/*
 * Turns sysfs power-supply attributes into a redraw interval. Each check scans the directory
 * afresh, and only the resulting battery flag is kept between checks. An interval chosen by the
 * user bypasses the scan entirely.
 */
#include "host/power_source.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "host/frame_rate_cap.h"

namespace orvane {

namespace {

// The first line of a sysfs attribute; empty when it cannot be read.
std::string attribute(const std::filesystem::path& supply, const char* name) {
    std::ifstream file(supply / name);
    std::string line;
    std::getline(file, line);
    return line;
}

}  // namespace

std::string powerSupplyDirectory() {
    const char* chosen = std::getenv("ORVANE_POWER_SUPPLY_DIR");
    // A variable set to nothing counts as unset.
    return chosen && *chosen ? chosen : "/sys/class/power_supply";
}

bool runsOnBattery(const std::string& directory) {
    std::error_code error;
    std::filesystem::directory_iterator supplies(directory, error);
    if (error) return false;
    // Directory order is unspecified, so a discharging battery is only noted here: an online
    // adapter found later still overrules it.
    bool discharging = false;
    for (const auto& entry : supplies) {
        const std::filesystem::path& supply = entry.path();
        const std::string type = attribute(supply, "type");
        if (type == "Mains" || type.starts_with("USB")) {
            if (attribute(supply, "online") == "1") return false;
        } else if (type == "Battery" && attribute(supply, "scope") != "Device") {
            // A missing scope file reads as an empty string, so such a battery counts as the
            // system's.
            discharging = discharging || attribute(supply, "status") == "Discharging";
        }
    }
    return discharging;
}

PowerAwareDrawInterval::PowerAwareDrawInterval(std::optional<double> chosen,
                                               std::optional<double> displayRefreshRate,
                                               std::string directory)
    : chosen_(chosen), refreshRate_(displayRefreshRate), directory_(std::move(directory)) {}

double PowerAwareDrawInterval::at(double now) {
    if (chosen_) return *chosen_;
    // The first call always reads. After a reading at 10, a call at 14.9 reuses it and one at 15
    // reads again; the negated comparison also rereads when the difference is NaN.
    if (!lastCheck_ || !(now - *lastCheck_ < powerSourceCheckSeconds)) {
        onBattery_ = runsOnBattery(directory_);
        lastCheck_ = now;
    }
    return drawIntervalFor(
        onBattery_ ? std::optional<double>(batteryMaxFramesPerSecond) : std::nullopt, refreshRate_);
}

}  // namespace orvane
