/*
 * Turns frame counts into one status line on stderr. Each call asks for the terminal's width,
 * skips the redraw when too little time has passed, derives speed and time left from the time
 * since construction, and hands them to progressLine, which picks the fullest layout that fits.
 * The clock starts in the constructor, so the object belongs directly before the rendering it
 * measures. A line drawn in place stays open until the final frame or endLine ends it.
 */
#include "app/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace orvane::app {

namespace {

constexpr int widestBar = 30;  // the bar's cells, on a terminal wide enough
constexpr int narrowestBar = 5;

std::string framesPart(const Progress& p, bool withWord) {
    return std::to_string(p.done) + "/" + std::to_string(p.total) + (withWord ? " frames" : "");
}

std::string speedPart(const Progress& p) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", p.speed);
    return text;
}

// Cuts to whole seconds and raises negatives to 0. Minutes are not split into hours: 65.9 gives
// "1:05 left", 3600 gives "60:00 left".
std::string leftPart(const Progress& p) {
    const long long seconds = static_cast<long long>(std::max(0.0, p.secondsLeft));
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld left", seconds / 60, seconds % 60);
    return text;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string line;
    for (const std::string& part : parts) line += (line.empty() ? "" : "  ") + part;
    return line;
}

// Rounds down: 299 of 300 over 30 cells fills 29. The min() keeps the padding count from going
// negative when done passes total; a total of 0 shows a full bar.
std::string bar(const Progress& p, int cells) {
    const int filled =
        p.total > 0 ? int(double(cells) * double(std::min(p.done, p.total)) / double(p.total))
                    : cells;
    return "[" + std::string(filled, '#') + std::string(cells - filled, ' ') + "]";
}

}  // namespace

std::string progressLine(const Progress& progress, int columns) {
    const std::string full =
        joined({framesPart(progress, true), speedPart(progress), leftPart(progress)});
    if (columns <= 0) return full;
    const std::size_t room = static_cast<std::size_t>(columns - 1);
    // "[" + cells + "] " before the parts.
    const int cells = std::min<int>(widestBar, int(room) - int(full.size()) - 3);
    // With a 31-character `full`, 50 columns leave 49 - 31 - 3 = 15 cells; 39 columns leave 4, so
    // the bar goes. The int casts above let the difference fall below 0 instead of wrapping.
    if (cells >= narrowestBar) return bar(progress, cells) + " " + full;
    for (const std::string& line : {full, joined({framesPart(progress, true), speedPart(progress)}),
                                    framesPart(progress, true), framesPart(progress, false)})
        if (line.size() <= room) return line;
    return framesPart(progress, false).substr(0, room);
}

int terminalColumns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* text = std::getenv("COLUMNS")) {
        int columns = 0;
        const char* end = text + std::char_traits<char>::length(text);
        auto [at, ec] = std::from_chars(text, end, columns);
        if (ec == std::errc() && at == end && columns > 0) return columns;
    }
    return 0;
}

ProgressBar::ProgressBar(double framesPerSecond)
    : framesPerSecond_(framesPerSecond),
      terminal_(::isatty(STDERR_FILENO)),
      started_(std::chrono::steady_clock::now()),
      lastShown_(started_) {}

void ProgressBar::operator()(std::int64_t done, std::int64_t total) {
    if (!terminal_) return;
    const auto now = std::chrono::steady_clock::now();
    // Asked each time: the terminal may have been resized since.
    const int columns = terminalColumns(STDERR_FILENO);
    // At a known width the first call draws at once; at an unknown one it waits a second from
    // construction, where lastShown_ starts.
    const bool due = columns > 0 ? !shown_ || now - lastShown_ >= std::chrono::milliseconds(100)
                                 : now - lastShown_ >= std::chrono::seconds(1);
    // The final frame passes however recent the last redraw, so the line ends on the full count.
    if (done < total && !due) return;
    lastShown_ = now;
    shown_ = true;

    const double elapsed = std::chrono::duration<double>(now - started_).count();
    Progress progress{done, total};
    progress.speed = elapsed > 0 ? double(done) / framesPerSecond_ / elapsed : 0;
    // Assumes the average pace so far holds: 12 of 300 frames in 2 s leave 2 * 288 / 12 = 48 s.
    progress.secondsLeft = done > 0 ? elapsed * double(total - done) / double(done) : 0;
    std::string line = progressLine(progress, columns);
    if (columns > 0) {
        // Over the line before, which may have been longer.
        line.resize(static_cast<std::size_t>(columns - 1), ' ');
        std::fprintf(stderr, "\r%s", line.c_str());
        lineOpen_ = done < total;
        if (!lineOpen_) std::fputc('\n', stderr);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    std::fflush(stderr);
}

void ProgressBar::endLine() {
    if (!lineOpen_) return;
    std::fputc('\n', stderr);
    lineOpen_ = false;
}

}  // namespace orvane::app
