// `orvane render`: a scene rendered headless to numbered PNG files or a video.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/limits.h"
#include "app/options.h"
#include "app/scene_options.h"
#include "foundation/error.h"
#include "host/headless/frame_sink.h"
#include "host/headless/render_show.h"
#include "host/stop_signal.h"

namespace orvane::app {

namespace {
struct RenderOptions {
    SceneOptions scene;
    std::string seconds = "10";
    std::string fps = "30";
    std::string start = "100";  // the trace's default, so both show the same times
    std::string out;
};

std::string lowercase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A bar on one terminal line: frames done, speed against real time, time left.
class ProgressBar {
  public:
    explicit ProgressBar(double fps) : fps_(fps), started_(std::chrono::steady_clock::now()) {}

    void operator()(std::int64_t done, std::int64_t total) {
        const auto now = std::chrono::steady_clock::now();
        if (done < total && now - lastShown_ < std::chrono::milliseconds(100)) return;
        lastShown_ = now;
        const double elapsed = std::chrono::duration<double>(now - started_).count();
        const double speed = elapsed > 0 ? double(done) / fps_ / elapsed : 0;
        const double left = done > 0 ? elapsed * double(total - done) / double(done) : 0;
        constexpr int width = 30;
        const int filled = total > 0 ? int(double(width) * double(done) / double(total)) : width;
        std::fprintf(stderr, "\r[%.*s%*s] %lld/%lld frames  %.2fx  %d:%02d left ", filled,
                     "##############################", width - filled, "",
                     static_cast<long long>(done), static_cast<long long>(total), speed,
                     int(left) / 60, int(left) % 60);
        if (done == total) std::fputc('\n', stderr);
        std::fflush(stderr);
    }

  private:
    double fps_;
    std::chrono::steady_clock::time_point started_, lastShown_{};
};

int runRender(const RenderOptions& options) {
    RenderPlan plan;
    plan.size = options.scene.points();
    plan.scale = options.scene.backingScale();
    plan.seed = options.scene.seedValue();
    plan.seconds = parseNumber(options.seconds, "--seconds", 0, false);
    plan.fps = parseNumber(options.fps, "--fps", 0, false);
    if (plan.fps > 1000) throw UsageError("--fps must be at most 1000, got '" + options.fps + "'");
    plan.start = parseNumber(options.start, "--start", std::numeric_limits<double>::lowest());
    const DeviceSize device = checkSceneBounds(plan.size, plan.scale);
    // A day of video at 1000 fps is still below this; anything above would never finish.
    if (plan.seconds * plan.fps > 1e8)
        throw UsageError("--seconds times --fps is more than 100 million frames");
    checkShowTime(plan.start, plan.seconds, "--seconds");
    const std::int64_t frames = frameCountFor(plan.seconds, plan.fps);
    if (frames < 1) throw UsageError("--seconds and --fps give no frame to render");

    // The output: a known video extension, else a directory of PNG files.
    namespace fs = std::filesystem;
    const std::string extension = lowercase(fs::path(options.out).extension().string());
    // A stop signal from here on ends the render between frames: the encoder is stopped and the
    // video's temporary file removed; a directory keeps the frames it has, each complete.
    catchStopSignals();
    std::unique_ptr<FrameSink> sink;
    const bool video = extension == ".mp4" || extension == ".webm" || extension == ".gif";
    {
        std::error_code ec;
        if (video) {
            checkWritableFile(options.out);
            const VideoFormat format = extension == ".mp4"    ? VideoFormat::mp4
                                       : extension == ".webm" ? VideoFormat::webm
                                                              : VideoFormat::gif;
            sink = ffmpegSink(options.out, format, device.width, device.height, plan.fps);
        } else if (!extension.empty() && !fs::is_directory(options.out, ec)) {
            throw UsageError("--out '" + options.out + "': unknown kind of output '" + extension +
                             "' (a directory for PNG frames, or FILE.mp4, FILE.webm, FILE.gif)");
        } else {
            sink = pngDirectorySink(options.out, frames);
        }
    }

    RenderProgress progress;
    std::int64_t framesDone = 0;
    const bool showBar = ::isatty(STDERR_FILENO);
    ProgressBar bar(plan.fps);
    progress = [&](std::int64_t done, std::int64_t total) {
        framesDone = done;
        if (showBar) bar(done, total);
    };
    try {
        renderShow(plan, *sink, progress);
    } catch (const Interrupted& e) {
        sink.reset();  // stops the encoder and removes its file before we report
        if (showBar) std::fputc('\n', stderr);
        throw Interrupted(
            std::string(e.what()) + "; " +
                (video ? "'" + options.out + "' was not written"
                       : std::to_string(framesDone) + " complete frames in '" + options.out + "'"),
            e.signal);
    }
    return 0;
}
}  // namespace

void addRenderCommand(CLI::App& app, CommandAction& action) {
    auto options = std::make_shared<RenderOptions>();
    options->scene.scale = "1";  // a video frame is as many pixels as points
    auto* command = app.add_subcommand(
        "render", "Render a scene headless to PNG frames in a directory or to a video");
    addSceneOptions(*command, options->scene);
    command->add_option("--seconds", options->seconds, "Length of the show in seconds")
        ->capture_default_str();
    command->add_option("--fps", options->fps, "Frames per second of the output")
        ->capture_default_str();
    command->add_option("--start", options->start, "Media time of the first tick and frame")
        ->capture_default_str();
    command
        ->add_option("--out", options->out,
                     "A directory for numbered PNG frames, or FILE.mp4, FILE.webm, FILE.gif")
        ->required();
    command->callback([options, &action] { action = [options] { return runRender(*options); }; });
}

}  // namespace orvane::app
