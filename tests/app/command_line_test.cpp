// The command line as a user meets it: --version, the forms of help, typed options in --help,
// and bad values that stay one exact line with status 2.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built binary through the shell, as a user would, and judges it by exit status, output
// and the PNG files it writes. The orvane helper is the path into the program: it captures both
// streams in temporary files, reads them back with slurp and hands the tests a CommandRun. Text
// tests compare these strings exactly or search them, while the still test decodes two pictures
// with pixelsOf and compares their pixels. The capture files share one name per process, so runs
// must follow one another and not overlap.
struct CommandRun {
    int status = -1;
    std::string out, err;
};

std::string slurp(const fs::path& path) {
    // Binary mode keeps the bytes as written, so exact comparisons see the real line ends. A file
    // that cannot be opened reads as an empty string, the same as an empty one.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// `environment`: assignments the shell puts before the command ("DISPLAY= ").
CommandRun orvane(const std::string& args, const std::string& environment = "") {
    const fs::path dir = fs::temp_directory_path();
    // The process id keeps test processes running at the same time from overwriting each other's
    // captures.
    const std::string tag = std::to_string(::getpid());
    const fs::path out = dir / ("orvane-cli-out-" + tag), err = dir / ("orvane-cli-err-" + tag);
    const std::string command =
        environment + ORVANE_BINARY + " " + args + " >" + out.string() + " 2>" + err.string();
    // The shell does the splitting, quoting and redirection, so args and environment are shell
    // text, and an assignment needs its trailing space to stay apart from the binary's name.
    const int raw = std::system(command.c_str());
    // The raw value is a wait status, not an exit code: an exit with 2 has to be unpacked to give
    // 2. An abnormal end becomes -1, which matches no status expected here. Both captures must be
    // read before they are removed below.
    CommandRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
    fs::remove(out);
    fs::remove(err);
    return run;
}

TEST(CommandLine, VersionIsTheProjectVersion) {
    const CommandRun run = orvane("--version");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("orvane ") + ORVANE_VERSION + "\n");
    EXPECT_EQ(run.err, "");
}

TEST(CommandLine, HelpInEachForm) {
    const std::vector<std::pair<std::string, std::string>> same = {
        {"help", "--help"},
        {"help still", "still --help"},
        {"help trace", "trace -h"},
        {"help run", "run --help"},
        {"help render", "render --help"},
        {"help motifs", "motifs --help"},
        // Help comes before the values are checked.
        {"help trace", "trace --fps 0 --help"},
    };
    for (const auto& [asked, as] : same) {
        // Names the pair in a failure, since the checks below are the same for each pair.
        SCOPED_TRACE(asked + " / " + as);
        const CommandRun a = orvane(asked), b = orvane(as);
        EXPECT_EQ(a.status, 0);
        EXPECT_EQ(b.status, 0);
        EXPECT_FALSE(a.out.empty());
        EXPECT_EQ(a.out, b.out);
        // Every value shows its type: none is CLI11's untyped TEXT.
        EXPECT_EQ(a.out.find("TEXT"), std::string::npos) << a.out;
    }
    // Only fragments are looked for here, so the help can be reworded or laid out anew as long as
    // these names stay in it.
    const CommandRun top = orvane("--help");
    for (const char* mode : {"orvane -root", "-window-id ID", "XSCREENSAVER_WINDOW", "-seed N",
                             "-max-fps N", "standard switches", "orvane(6)", "--version"})
        EXPECT_NE(top.out.find(mode), std::string::npos) << mode;

    const CommandRun unknown = orvane("help nosuch");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err,
              "orvane: unknown command 'nosuch' (commands: still, trace, run, render, motifs; see "
              "orvane --help)\n");
}

TEST(CommandLine, WithoutArgumentsOrADisplayItPrintsTheHelpWithStatusTwo) {
    // (With a display it opens the show in a window: x11_hosts_test.)
    const CommandRun bare = orvane("", "DISPLAY= XSCREENSAVER_WINDOW= ");
    EXPECT_EQ(bare.status, 2);
    EXPECT_EQ(bare.out, "");
    // The same text goes to different streams: asked for, help is output with status 0; here it is
    // an error message, so stdout stays empty.
    EXPECT_EQ(bare.err, orvane("--help").out);
}

TEST(CommandLine, BadValuesAreTheirOwnLineAndStatusTwo) {
    // The lines users know, now behind typed options.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"trace --size 10", "--size must look like WIDTHxHEIGHT in points, got '10'"},
        {"trace --size 0x5", "--size must be at least 1x1 and finite, got '0x5'"},
        {"trace --scale -1", "--scale must be a positive number, got '-1'"},
        {"trace --scale 65", "--scale 65 is out of range (0.015625 to 64)"},
        {"trace --seed 0x",
         "--seed must be an unsigned 64-bit integer (decimal or 0x-hex), got '0x'"},
        {"trace --seed 18446744073709551616",
         "--seed must be an unsigned 64-bit integer "
         "(decimal or 0x-hex), got '18446744073709551616'"},
        {"trace --seconds -1", "--seconds must be a finite number at least 0, got '-1'"},
        {"trace --fps 0", "--fps must be a finite number above 0, got '0'"},
        {"trace --start x", "--start must be a finite number, got 'x'"},
        {"still --at nan --out x.png", "--at must be a finite number at least 0, got 'nan'"},
        {"render --fps 1001 --out x", "--fps must be at most 1000, got '1001'"},
        {"render --seconds 0 --out x", "--seconds must be a finite number above 0, got '0'"},
        {"render --start inf --out x", "--start must be a finite number, got 'inf'"},
        {"run --window 1e9x1",
         "frame of 1000000000x1 device pixels is too large (at most 16384 a side)"},
        {"run --window 12", "--window must look like WIDTHxHEIGHT in points, got '12'"},
        {"run --max-fps 0.5", "--max-fps must be a finite number at least 1, got '0.5'"},
        {"run --max-fps 2000", "--max-fps must be at most 1000, got '2000'"},
        {"run --seed -1",
         "--seed must be an unsigned 64-bit integer (decimal or 0x-hex), got '-1'"},
        {"motifs --side 8 --out x.png",
         "--side must be a whole number of pixels from 16 to 512, got '8'"},
        // CLI11's own refusals keep their pointer to --help.
        {"trace --bogus", "The following argument was not expected: --bogus (see orvane --help)"},
        {"still", "--out is required (see orvane --help)"},
        {"run --window 9x9 --fullscreen", "--window excludes --fullscreen (see orvane --help)"},
    };
    // The whole of stderr is compared, so an extra line, a missing newline or a changed word fails
    // the case. The seed 18446744073709551616 is 2^64, one more than 64 bits can hold, and has to
    // be refused rather than wrap to 0.
    for (const auto& [args, line] : cases) {
        SCOPED_TRACE(args);
        const CommandRun run = orvane(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "orvane: " + line + "\n");
        EXPECT_EQ(run.out, "");
    }
    // Several cases name x.png as their output. The commands inherit this process's working
    // directory, so a refused command that still wrote its picture would show up here.
    EXPECT_FALSE(fs::exists("x.png"));
}

// The picture's pixels as RGBA bytes; empty when it cannot be read.
std::vector<png_byte> pixelsOf(const fs::path& path) {
    png_image image{};
    // libpng's simplified reader refuses an image whose version is not set, and the other fields
    // must start at zero.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    // Set after the header is read and before the size is computed: it asks libpng to convert to
    // four 8-bit channels, and PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, which lets callers step through the pixels
    // four bytes at a time.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    return pixels;
}

TEST(CommandLine, StillByDefaultShowsTheFirstCompositionNotBarePaper) {
    const fs::path dir =
        fs::temp_directory_path() / ("orvane-cli-still-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Seeds whose first compositions differ in style and wave, on shapes from a strip to a
    // square; --at 0 is the first frame, paper and grain only.
    for (const std::string scene : {"--size 96x64 --seed 1", "--size 64x64 --seed 0xdeadbeef",
                                    "--size 160x40 --seed 42", "--size 40x120 --seed 7"}) {
        SCOPED_TRACE(scene);
        const CommandRun shown =
            orvane("still --scale 1 " + scene + " --out " + (dir / "a.png").string());
        const CommandRun bare =
            orvane("still --scale 1 " + scene + " --at 0 --out " + (dir / "b.png").string());
        // Each scene reuses a.png and b.png, so a failed run must stop the test here; otherwise
        // the pictures of the scene before could be compared instead.
        ASSERT_EQ(shown.status, 0) << shown.err;
        ASSERT_EQ(bare.status, 0) << bare.err;
        const auto a = pixelsOf(dir / "a.png"), b = pixelsOf(dir / "b.png");
        // The loop below indexes both pictures with one counter, so their sizes must agree first.
        // Two unreadable files would also agree, both being empty, hence the next check.
        ASSERT_EQ(a.size(), b.size());
        ASSERT_FALSE(a.empty());
        // Pixels far from the bare paper's: blocks in inks, not grain.
        std::size_t inked = 0;
        for (std::size_t i = 0; i < a.size(); i += 4) {
            int most = 0;
            // Takes the largest difference among red, green and blue, leaving alpha out. The bytes
            // widen to int before subtracting, so a darker pixel gives a negative number and does
            // not wrap. For (200, 240, 238) against (250, 245, 240) the differences are 50, 5 and
            // 2; 50 is above 48, so the pixel counts.
            for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a[i + c] - b[i + c]));
            inked += most > 48;
        }
        // The first division turns bytes into pixels, the second takes a quarter. A 96 x 64 pixel
        // picture has 24576 bytes and 6144 pixels, so more than 1536 must be inked.
        EXPECT_GT(inked, a.size() / 4 / 4) << "fewer than a quarter of the pixels are inked";
    }
    fs::remove_all(dir);
}

}  // namespace
