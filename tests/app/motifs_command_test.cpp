// `orvane motifs` run as a user would: a PNG of the expected size, or status 2 on bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs the built binary through the shell and checks its exit status, its stderr and the PNG it
// writes. runOrvane sends stderr to a temporary file and hands status and text back together. The
// sheet test then reads width and height straight from the file's header bytes with bigEndian32,
// so it needs no image decoder.
struct CommandResult {
    int status = -1;
    std::string err;
};

CommandResult runOrvane(const std::string& args) {
    auto errFile = std::filesystem::temp_directory_path() /
                   ("orvane-motifs-err-" + std::to_string(::getpid()));
    std::string command = std::string(ORVANE_BINARY) + " " + args + " 2>" + errFile.string();
    int raw = std::system(command.c_str());
    CommandResult run;
    // Only a normal exit has a status to extract; anything else becomes -1, which no test expects.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    // With NUL as the delimiter, getline takes the text across its newlines instead of stopping at
    // the first.
    std::getline(in, run.err, '\0');
    std::filesystem::remove(errFile);
    return run;
}

std::uint32_t bigEndian32(const std::vector<unsigned char>& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
           std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

TEST(MotifsCommand, WritesTheSheet) {
    auto out = std::filesystem::temp_directory_path() /
               ("orvane-motifs-" + std::to_string(::getpid()) + ".png");
    CommandResult run = runOrvane("motifs --side 32 --out " + out.string());
    ASSERT_EQ(run.status, 0) << run.err;

    std::ifstream in(out, std::ios::binary);
    std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(out);
    // Bytes 16 to 23 are read below, so a shorter file must end the test here.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    // Twenty blocks of 32 with 8-pixel gaps in a row; two rows of block, label and gap.
    EXPECT_EQ(bigEndian32(png, 16), 8u + 20 * 40);
    // 32 + 12 + 8 = 52 pixels a row, so the height is 8 + 2 * 52 = 112.
    EXPECT_EQ(bigEndian32(png, 20), 8u + 2 * (32 + 12 + 8));
}

TEST(MotifsCommand, BadInputIsStatusTwoWithOneLine) {
    const std::vector<std::string> cases = {
        "motifs --side 8 --out /tmp/orvane-never.png",
        "motifs --side 513 --out /tmp/orvane-never.png",
        "motifs --side 40.5 --out /tmp/orvane-never.png",
        "motifs --side big --out /tmp/orvane-never.png",
        "motifs --out /nonexistent-dir/sheet.png",
        "motifs --out /tmp",
        "motifs",
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        CommandResult run = runOrvane(args);
        EXPECT_EQ(run.status, 2);
        // With empty text both sides of the next check would be npos and it would pass.
        EXPECT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/orvane-never.png"));
}

}  // namespace
