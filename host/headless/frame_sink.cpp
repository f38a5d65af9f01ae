#include "host/headless/frame_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "compositor/png_encoding.h"
#include "foundation/error.h"
#include "host/headless/atomic_file.h"
#include "host/headless/file_error.h"
#include "host/headless/video_check.h"
#include "host/stop_signal.h"

extern char** environ;

namespace orvane {

namespace {

// "frame-" digits ".png": the names a render writes.
bool isFrameName(const std::string& name) {
    constexpr std::string_view prefix = "frame-", suffix = ".png";
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    return std::all_of(name.begin() + prefix.size(), name.end() - suffix.size(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

class PngDirectory final : public PngFrameDirectory {
  public:
    PngDirectory(std::string directory, std::int64_t frameCount)
        : directory_(std::move(directory)) {
        namespace fs = std::filesystem;
        if (directory_.empty()) throw InvalidInput("the output directory needs a name");
        const std::string where = "cannot write frames into '" + directory_ + "'";
        struct stat info {};
        if (::stat(directory_.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) throw InvalidInput(where + ": it is not a directory");
        } else if (errno != ENOENT) {
            throwFileError(where, errno);
        } else {
            std::error_code ec;
            fs::create_directories(directory_, ec);
            if (ec) throwFileError("cannot create the directory '" + directory_ + "'", ec.value());
        }
        if (::access(directory_.c_str(), W_OK) != 0) throwFileError(where, errno);
        digits_ =
            std::max<int>(5, int(std::to_string(std::max<std::int64_t>(frameCount - 1, 0)).size()));
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(directory_, ec)) {
            const std::string name = entry.path().filename().string();
            if (isFrameName(name)) earlier_.insert(name);
        }
    }
    ~PngDirectory() override { removeEarlierFrames(); }

    void write(const Frame& frame) override {
        encoded_ = encodePng(frame);
        writeEncoded();
    }
    // The same bytes again, without encoding them again.
    void repeat(const Frame& frame) override {
        if (encoded_.empty()) return write(frame);
        writeEncoded();
    }
    void finish() override {
        if (const std::string left = removeEarlierFrames(); !left.empty())
            throw Unavailable("cannot remove '" + left + "', a frame of an earlier render");
        syncFileSystemOf(directory_);
    }
    std::int64_t framesWritten() const override { return written_; }

  private:
    void writeEncoded() {
        char name[64];
        std::snprintf(name, sizeof name, "frame-%0*lld.png", digits_,
                      static_cast<long long>(written_.load()));
        // Renamed into place whole, so an interrupted render leaves only complete frames.
        AtomicFile file((std::filesystem::path(directory_) / name).string());
        file.write(encoded_);  // its Unavailable ends a render with status 1
        // Syncing each frame would cost more than encoding it: finish() syncs them all.
        file.commit(AtomicFile::Sync::byCaller);
        earlier_.erase(name);
        ++written_;
    }
    // The first frame that could not be removed; empty when none is left.
    std::string removeEarlierFrames() {
        std::string left;
        for (const std::string& name : earlier_) {
            const std::string path = (std::filesystem::path(directory_) / name).string();
            if (::unlink(path.c_str()) != 0 && errno != ENOENT && left.empty()) left = path;
        }
        earlier_.clear();
        return left;
    }

    std::string directory_;
    int digits_ = 5;
    std::atomic<std::int64_t> written_{0};
    std::set<std::string> earlier_;       // frames of an earlier render not yet replaced
    std::vector<unsigned char> encoded_;  // the previous frame's PNG
};

// How often a wait on the encoder looks for a stop signal or an abandoned render.
constexpr int waitSliceMilliseconds = 20;

class FfmpegPipe final : public FrameSink {
  public:
    // ffmpeg writes `output`'s temporary file, the last of `arguments`.
    FfmpegPipe(const std::string& program, std::vector<std::string> arguments,
               std::unique_ptr<AtomicFile> output, VideoFormat format)
        : output_(std::move(output)), format_(format) {
        arguments.push_back("file:" + output_->temporaryPath());
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
        // With our stdin closed, pipe() hands out descriptor 0 itself: closing it after the
        // dup2 would leave ffmpeg without its input.
        if (fds[0] != STDIN_FILENO) posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        // Its own process group: a Ctrl-C reaches us alone, we decide what the encoder does,
        // and killing the group ends whatever the encoder started too.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int spawned =
            posix_spawn(&child_, program.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(fds[0]);
        if (spawned != 0) {
            ::close(fds[1]);
            throw Unavailable("cannot run '" + program + "': " + std::strerror(spawned));
        }
        running_ = true;
        ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
        // Never blocked in write(): an encoder that stops reading must not keep a stop signal
        // from ending the render.
        ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
        pipe_ = fds[1];
        // A dying encoder must surface as an error from write(), not kill us.
        std::signal(SIGPIPE, SIG_IGN);
    }
    // Abandoned before finish() (an error or a stop signal): the encoder and what it started
    // are killed (a stopped one too), and the temporary file goes with output_.
    ~FfmpegPipe() override {
        // Killed before its input closes: an encoder that read the end of a frame cut short
        // would print its own complaint beside our one line.
        if (running_) ::kill(-child_, SIGKILL);
        if (pipe_ >= 0) ::close(pipe_);
        if (running_) {
            int status = 0;
            while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }

    void write(const Frame& frame) override {
        const auto* bytes = reinterpret_cast<const char*>(frame.data());
        std::size_t left = std::size_t(frame.strideBytes()) * std::size_t(frame.height());
        while (left > 0) {
            const ssize_t n = ::write(pipe_, bytes, left);
            if (n > 0) {
                bytes += n;
                left -= std::size_t(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                // Writable again, the reader gone, or a slice passed.
                pollfd ready{pipe_, POLLOUT, 0};
                ::poll(&ready, 1, waitSliceMilliseconds);
                throwIfGivenUp();
                continue;
            }
            ::close(pipe_);
            pipe_ = -1;
            const int status = waitForEncoder();
            throw Unavailable("ffmpeg stopped taking frames: " + describe(status) +
                              " (see its message above)");
        }
    }
    void finish() override {
        ::close(pipe_);
        pipe_ = -1;
        const int status = waitForEncoder();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw Unavailable("ffmpeg failed to encode '" + output_->destination() +
                              "': " + describe(status) + " (see its message above)");
        // Its status alone does not say the file is whole: on a full disk it may report
        // success over a file cut short.
        if (const std::string problem = videoFileProblem(output_->temporaryPath(), format_);
            !problem.empty())
            throw Unavailable("ffmpeg did not write '" + output_->destination() +
                              "' whole: " + problem + " (a full disk or a file size limit?)");
        output_->commit();
    }
    void abandon() override { abandoned_ = true; }

  private:
    void throwIfGivenUp() {
        throwIfStopRequested("render");
        if (abandoned_) throw Error("the render was given up");
    }
    // Its status once it has ended; a stop signal or abandon() meanwhile throws (and the
    // destructor kills it).
    int waitForEncoder() {
        while (true) {
            int status = 0;
            const pid_t ended = ::waitpid(child_, &status, WNOHANG);
            if (ended == child_ || (ended < 0 && errno != EINTR)) {
                running_ = false;
                return status;
            }
            throwIfGivenUp();
            ::usleep(waitSliceMilliseconds * 1000);
        }
    }
    static std::string describe(int status) {
        if (WIFSIGNALED(status))
            return std::string("it was killed by signal ") + std::to_string(WTERMSIG(status)) +
                   " (" + strsignal(WTERMSIG(status)) + ")";
        return "it exited with status " + std::to_string(WEXITSTATUS(status));
    }
    std::unique_ptr<AtomicFile> output_;  // declared first: removed after the encoder stops
    VideoFormat format_;
    pid_t child_ = -1;
    bool running_ = false;  // started and not yet waited for: its process group is ours
    int pipe_ = -1;
    std::atomic<bool> abandoned_{false};
};

std::string formatNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

}  // namespace

std::unique_ptr<PngFrameDirectory> pngDirectorySink(const std::string& directory,
                                                    std::int64_t frameCount) {
    return std::make_unique<PngDirectory>(directory, frameCount);
}

std::string findFfmpeg() {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string_view rest = path;
    while (true) {
        const auto colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/ffmpeg";
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos) return {};
        rest.remove_prefix(colon + 1);
    }
}

std::unique_ptr<FrameSink> ffmpegSink(const std::string& path, VideoFormat format, int width,
                                      int height, double fps) {
    const std::string program = findFfmpeg();
    if (program.empty())
        throw Unavailable(
            "the ffmpeg program is needed for video output and was not found "
            "(apt-get install ffmpeg), or write PNG frames with --out DIR");
    // The frame's memory layout: premultiplied ARGB words, which with an opaque picture is
    // plain BGRA bytes on little-endian machines.
    const char* pixelFormat = std::endian::native == std::endian::little ? "bgra" : "argb";
    std::vector<std::string> args = {"-hide_banner",
                                     "-loglevel",
                                     "error",
                                     "-y",
                                     "-f",
                                     "rawvideo",
                                     "-pixel_format",
                                     pixelFormat,
                                     "-video_size",
                                     std::to_string(width) + "x" + std::to_string(height),
                                     "-framerate",
                                     formatNumber(fps),
                                     "-i",
                                     "-",
                                     "-f",
                                     format == VideoFormat::mp4    ? "mp4"
                                     : format == VideoFormat::webm ? "webm"
                                                                   : "gif"};
    // 4:2:0 video needs even sides; a padded column or row is invisible.
    const std::string even = "pad=ceil(iw/2)*2:ceil(ih/2)*2";
    switch (format) {
        case VideoFormat::mp4:
            // "veryfast" leaves out trellis quantisation, which on the grain cost 40 % of the
            // encoder's time at "medium": measured on 150 frames at 1080p, 40 % less CPU and
            // a 30 % smaller file at the same crf (the grain gets fewer bits, unseen).
            args.insert(args.end(), {"-vf", even, "-c:v", "libx264", "-preset", "veryfast", "-crf",
                                     "18", "-pix_fmt", "yuv420p", "-movflags", "+faststart"});
            break;
        case VideoFormat::webm:
            args.insert(args.end(),
                        {"-vf", even, "-c:v", "libvpx-vp9", "-b:v", "0", "-crf", "32", "-deadline",
                         "good", "-cpu-used", "4", "-row-mt", "1", "-pix_fmt", "yuv420p"});
            break;
        case VideoFormat::gif:
            // One palette for the whole clip: the five inks and the grain need few colours.
            args.insert(
                args.end(),
                {"-filter_complex",
                 "split[a][b];[a]palettegen=stats_mode=full[p];[b][p]paletteuse=dither=none",
                 "-loop", "0"});
            break;
    }
    // The muxer is named above: the temporary name has no telling extension, and the
    // "file:" prefix keeps a name like "-x.mp4" or "a:b.mp4" from reading as an option or
    // a protocol.
    return std::make_unique<FfmpegPipe>(program, std::move(args),
                                        std::make_unique<AtomicFile>(path), format);
}

}  // namespace orvane
