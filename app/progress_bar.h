// The progress `render` shows on a terminal: frames done, speed against real time, time left.
// It fits the terminal's width at every update and never wraps; when the width is unknown it
// falls back to one plain line a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace orvane::app {

struct Progress {
    std::int64_t done = 0, total = 0;
    double speed = 0;        // seconds of show rendered per second of real time
    double secondsLeft = 0;  // estimated
};

// The line for a terminal `columns` wide: "[####    ] 12/300 frames  1.50x  0:05 left", at most
// columns - 1 characters (a character in the last column makes some terminals wrap). As the
// width shrinks the bar narrows, then goes, then the time left, the speed and the word
// "frames"; what still does not fit is cut. columns <= 0: the parts without the bar.
std::string progressLine(const Progress& progress, int columns);

// The width of the terminal on `fd` (TIOCGWINSZ), else COLUMNS; 0 when neither says.
int terminalColumns(int fd);

// Writes the progress of a render to stderr when stderr is a terminal: a line redrawn in place
// at most ten times a second at the terminal's width, or one line a second when the width is
// unknown. Elsewhere (a file, a pipe) it writes nothing: stderr there carries the one-line
// failures scripts read.
class ProgressBar {
  public:
    explicit ProgressBar(double framesPerSecond);

    void operator()(std::int64_t done, std::int64_t total);
    // Ends a line left open in place (before an error is reported under it).
    void endLine();

  private:
    double framesPerSecond_;
    bool terminal_;
    bool shown_ = false, lineOpen_ = false;
    std::chrono::steady_clock::time_point started_, lastShown_{};
};

}  // namespace orvane::app
