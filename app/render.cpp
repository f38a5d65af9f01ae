// `orvane render`: a scene rendered headless to numbered PNG files or a video.
#include <filesystem>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/limits.h"
#include "app/options.h"
#include "app/progress_bar.h"
#include "app/scene_options.h"
#include "app/still_format.h"
#include "app/value_options.h"
#include "foundation/error.h"
#include "host/headless/frame_sink.h"
#include "host/headless/render_show.h"
#include "host/stop_signal.h"

namespace orvane::app {

namespace {
struct RenderOptions {
    SceneOptions scene;
    double seconds = 10;
    double fps = 30;
    double start = 100;  // the trace's default, so both show the same times
    std::string out;
};

// Frames per second of a video: 1000 is already beyond any player.
constexpr double maxOutputFramesPerSecond = 1000;

int runRender(const RenderOptions& options) {
    RenderPlan plan;
    plan.size = options.scene.size;
    plan.scale = options.scene.scale;
    plan.seed = options.scene.seed;
    plan.seconds = options.seconds;
    plan.fps = options.fps;
    plan.start = options.start;
    const DeviceSize device = checkSceneBounds(plan.size, plan.scale);
    // A day of video at 1000 fps is still below this; anything above would never finish.
    if (plan.seconds * plan.fps > 1e8)
        throw UsageError("--seconds times --fps is more than 100 million frames");
    checkShowTime(plan.start, plan.seconds, "--seconds");
    const std::int64_t frames = frameCountFor(plan.seconds, plan.fps);
    if (frames < 1) throw UsageError("--seconds and --fps give no frame to render");

    // The output: a known video extension, else a directory of PNG files.
    namespace fs = std::filesystem;
    if (options.out.empty()) throw UsageError("--out needs a directory or file name");
    const std::string extension = lowercaseExtension(options.out);
    // A stop signal from here on ends the render between frames: the encoder is stopped and the
    // video's temporary file removed; a directory keeps the frames it has, each complete.
    catchStopSignals();
    std::unique_ptr<FrameSink> sink;
    PngFrameDirectory* frameDirectory = nullptr;  // sink, when it writes PNG files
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
            auto directory = pngDirectorySink(options.out, frames);
            frameDirectory = directory.get();
            sink = std::move(directory);
        }
    }

    ProgressBar bar(plan.fps);
    const RenderProgress progress = [&](std::int64_t done, std::int64_t total) {
        bar(done, total);
    };
    try {
        renderShow(plan, *sink, progress);
    } catch (const Interrupted& e) {
        // The frames on disk, not the ones rendered: a few may not have been written yet.
        const std::int64_t framesDone = frameDirectory ? frameDirectory->framesWritten() : 0;
        sink.reset();  // stops the encoder and removes its file before we report
        bar.endLine();
        throw Interrupted(
            std::string(e.what()) + "; " +
                (video ? "'" + options.out + "' was not written"
                       : std::to_string(framesDone) + " complete frames in '" + options.out + "'"),
            e.signal);
    }
    return 0;
}
}  // namespace

void addRenderCommand(CommandLine& commandLine) {
    auto options = std::make_shared<RenderOptions>();
    options->scene.scale = 1;
    Command& command = commandLine.add("render", "Render a show headless to PNG frames or a video",
                                       [options] { return runRender(*options); });
    addSceneOptions(command, options->scene,
                    ". 1 here: a video frame has as many pixels as the size has points "
                    "(1920x1080); still and trace draw at 2, a high-density screen's");
    command.add(numberOption("--seconds", options->seconds, NumberRange::above(0),
                             "Length of the show in seconds", shownNumber(options->seconds)));
    command.add(numberOption("--fps", options->fps,
                             NumberRange::above(0).upTo(maxOutputFramesPerSecond),
                             "Frames per second of the output", shownNumber(options->fps)));
    command.add(finiteOption("--start", options->start, "Media time of the first tick and frame",
                             shownNumber(options->start)));
    command.add(fileOption("--out", options->out, "DIR|FILE",
                           "A directory for numbered PNG frames, or FILE.mp4, FILE.webm, FILE.gif",
                           true));
}

}  // namespace orvane::app
