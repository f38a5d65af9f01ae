// `orvane still` picks its picture's format from the --out extension: the vector files hold
// paths and one embedded grain image on a page of the still's size in points.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/host/child_process.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Runs orvane still on different extensions and looks for marker text in the raw bytes of the
// result, with no SVG or PDF parser. StillFormat::still asks for the same moment each time, so
// only the file name and any extra arguments vary; contents and occurrences then find and count
// the markers. The fixture starts each test with an empty directory, which lets the refusal test
// demand that nothing at all is left in it.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The search resumes one character after each hit, so overlapping matches would count separately;
// none of the words used here can overlap itself.
std::size_t occurrences(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

class StillFormat : public ::testing::Test {
  protected:
    StillFormat()
        : dir(fs::temp_directory_path() / ("orvane-still-format-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~StillFormat() override { fs::remove_all(dir); }

    // A busy moment of a small show (blocks with motifs, masks and clips on screen).
    testing::Outcome still(const std::string& out, const std::vector<std::string>& more = {}) {
        std::vector<std::string> argv = {ORVANE_BINARY, "still", "--size", "320x180",
                                         "--scale",     "2",     "--seed", "3",
                                         "--at",        "20",    "--out",  (dir / out).string()};
        argv.insert(argv.end(), more.begin(), more.end());
        return testing::runToEnd(argv);
    }

    fs::path dir;
};

TEST_F(StillFormat, SvgHoldsPathsAndOneGrainImage) {
    // The upper-case extension also checks that the format is chosen without regard to case.
    const auto outcome = still("busy.SVG", {"--layers", (dir / "busy.json").string()});
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    const std::string svg = contents(dir / "busy.SVG");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    // --scale 2 must not enter the page size: it stays 320 by 180, not 640 by 360.
    EXPECT_NE(svg.find("width=\"320px\" height=\"180px\""), std::string::npos);
    // Pattern and clipPath elements do not contain this text, so they do not inflate the count.
    EXPECT_GT(occurrences(svg, "<path"), 20u);
    EXPECT_EQ(occurrences(svg, "<image"), 1u);
    EXPECT_EQ(occurrences(svg, "<pattern"), 1u);
    EXPECT_FALSE(contents(dir / "busy.json").empty());  // --layers still works
}

TEST_F(StillFormat, PdfIsOnePageOfTheStillsSizeInPoints) {
    const auto outcome = still("busy.pdf");
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    const std::string pdf = contents(dir / "busy.pdf");
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    // Matched with its exact spacing, so the same box written another way fails too.
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 320 180 ]"), std::string::npos);
    EXPECT_NE(pdf.find("/Count 1\n"), std::string::npos);  // one page
    EXPECT_EQ(occurrences(pdf, "/Subtype /Image"), 1u);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
}

TEST_F(StillFormat, AnyOtherExtensionIsRefusedInOneLine) {
    // The last two contain an accepted extension, so a match on part of the name would wrongly let
    // them through.
    for (const char* name : {"busy.jpg", "busy.svgz", "busy.png.txt"}) {
        SCOPED_TRACE(name);
        const auto outcome = still(name);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_TRUE(testing::isOneLine(outcome.errors)) << outcome.errors;
        EXPECT_NE(outcome.errors.find(".png, .svg or .pdf"), std::string::npos) << outcome.errors;
        EXPECT_FALSE(fs::exists(dir / name));
    }
    EXPECT_TRUE(fs::is_empty(dir));  // no temporary file left either
}

}  // namespace
}  // namespace orvane
