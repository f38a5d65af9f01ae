// A platform for the host view with every answer set by the test.
#pragma once

#include <vector>

#include "host/saver_platform.h"

namespace orvane::testing {

// Answers each query from a public field the test sets beforehand, while setFrameSize changes what
// bounds returns next, randomSeed counts up from nextSeed so successive seeds differ, and exit
// only records its status and returns, so the test keeps running.
class FakePlatform : public SaverPlatform {
  public:
    Size bounds() const override { return size; }
    void setFrameSize(Size s) override { size = s; }
    std::optional<double> windowScale() const override { return window; }
    std::optional<double> mainScreenScale() const override { return screen; }
    bool isPreview() const override { return preview; }
    std::uint64_t randomSeed() override { return nextSeed++; }
    void exit(int status) override { exits.push_back(status); }

    Size size;
    std::optional<double> window = 1;
    std::optional<double> screen;
    bool preview = false;
    std::uint64_t nextSeed = 100;
    std::vector<int> exits;
};

}  // namespace orvane::testing
