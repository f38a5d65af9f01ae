// The manual page keeps up with the command: every option and switch --help lists is in it
// (each command's options in that command's synopsis), and the exit statuses it and the
// README list are the ones the command gives.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/child_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What `orvane ARGS` prints on stdout.
std::string helpOf(const std::string& args) {
    const fs::path out =
        fs::temp_directory_path() / ("orvane-manual-help-" + std::to_string(::getpid()));
    const std::string command = std::string(ORVANE_BINARY) + " " + args + " >" + out.string();
    EXPECT_EQ(std::system(command.c_str()), 0) << args;
    const std::string text = slurp(out);
    fs::remove(out);
    return text;
}

// The manual page's source as a reader sees its words: "\-\-size" is "--size", font changes
// and the macros' quotes dropped.
std::string manualText(const std::string& source) {
    std::string text = std::regex_replace(source, std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    return std::regex_replace(text, std::regex("\""), "");
}
const std::string manualSource = slurp(fs::path(ORVANE_SOURCE_DIR) / "packaging/orvane.6.in");

// The options and switches a help text names: a dash or two and a name, after a space, a
// comma or the start of a line ("-h,--help", "--window WxH", "-geometry WxH+X+Y,").
std::set<std::string> optionsIn(const std::string& help) {
    std::set<std::string> options;
    const std::regex option(R"((?:^|[\s,])(--?[a-z][a-z-]*[a-z]|-[a-z])(?![a-z-]))");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
         it != std::sregex_iterator(); ++it)
        options.insert((*it)[1].str());
    return options;
}

bool namesOption(const std::string& text, const std::string& option) {
    return std::regex_search(text, std::regex("(^|[^a-z-])" + option + "($|[^a-z-])"));
}

// The commands `orvane --help` lists under "Subcommands:".
std::vector<std::string> commandsIn(const std::string& help) {
    std::vector<std::string> commands;
    std::istringstream lines(help.substr(help.find("Subcommands:")));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line) && !line.empty()) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        if (name != "help") commands.push_back(name);
    }
    return commands;
}

// The synopsis line of `orvane COMMAND` in the manual page (from .SY to .YS).
std::string synopsisOf(const std::string& command) {
    const std::string text = manualText(manualSource);
    std::smatch match;
    const std::regex block("\\.SY orvane\\n\\.B " + command + "\\n([\\s\\S]*?)\\.YS");
    return std::regex_search(text, match, block) ? match[1].str() : std::string();
}

TEST(ManualPage, NamesEveryOptionAndSwitchHelpLists) {
    const std::string manual = manualText(manualSource);
    const std::string top = helpOf("--help");
    const std::vector<std::string> commands = commandsIn(top);
    ASSERT_GE(commands.size(), 5u) << top;
    // The top level's own options and the hack's switches its footer lists.
    for (const std::string& option : optionsIn(top))
        EXPECT_TRUE(namesOption(manual, option)) << option << " (orvane --help)";
    for (const std::string& command : commands) {
        const std::string synopsis = synopsisOf(command);
        EXPECT_FALSE(synopsis.empty()) << "no synopsis for orvane " << command;
        for (const std::string& option : optionsIn(helpOf(command + " --help"))) {
            if (option == "-h" || option == "--help") continue;  // one line for every command
            EXPECT_TRUE(namesOption(synopsis, option))
                << option << " (orvane " << command << " --help) is not in the synopsis";
            EXPECT_TRUE(namesOption(manual, ".BI " + option) || namesOption(manual, ".B " + option))
                << option << " (orvane " << command << " --help) is not described";
        }
    }
}

// The statuses a table lists: the numbers opening each entry of the manual page's EXIT
// STATUS section, and the first column of the README's table under "| status |".
std::set<int> manualStatuses() {
    const std::string text = manualText(manualSource);
    const std::size_t start = text.find(".SH EXIT STATUS"), end = text.find(".SH", start + 1);
    const std::string section = text.substr(start, end - start);
    std::set<int> statuses;
    const std::regex entry(R"(\.TP\n\.BR? ([0-9, ]+))");
    for (auto it = std::sregex_iterator(section.begin(), section.end(), entry);
         it != std::sregex_iterator(); ++it) {
        std::istringstream numbers(std::regex_replace((*it)[1].str(), std::regex(","), " "));
        for (int status; numbers >> status;) statuses.insert(status);
    }
    return statuses;
}
std::set<int> readmeStatuses() {
    const std::string readme = slurp(fs::path(ORVANE_SOURCE_DIR) / "README.md");
    std::istringstream lines(readme.substr(readme.find("| status | meaning |")));
    std::string line;
    std::getline(lines, line);  // the heading
    std::getline(lines, line);  // its rule
    std::set<int> statuses;
    while (std::getline(lines, line) && line.starts_with("|")) {
        std::istringstream numbers(
            std::regex_replace(line.substr(1, line.find('|', 1) - 1), std::regex(","), " "));
        for (int status; numbers >> status;) statuses.insert(status);
    }
    return statuses;
}

// A render told to stop once its first frame is written: the status, and whether it said why.
std::pair<int, bool> interruptedRender(int signal) {
    const fs::path dir =
        fs::temp_directory_path() /
        ("orvane-manual-render-" + std::to_string(::getpid()) + "-" + std::to_string(signal));
    fs::remove_all(dir);
    orvane::testing::ChildProcess render(
        {ORVANE_BINARY, "render", "--size", "64x36", "--seconds", "1000", "--out", dir.string()});
    for (int i = 0; i < 6000 && !fs::exists(dir / "frame-00000.png") && render.running(); ++i)
        std::this_thread::sleep_for(10ms);
    render.signal(signal);
    const int status = render.wait().value_or(-1);
    const bool said = !render.errors().empty();
    fs::remove_all(dir);
    return {status, said};
}

TEST(ManualPage, ListsTheExitStatusesTheCommandGives) {
    std::set<int> given;
    given.insert(orvane::testing::runToEnd({ORVANE_BINARY, "--version"}).status);
    given.insert(orvane::testing::runToEnd({ORVANE_BINARY, "trace", "--fps", "0"}).status);
    // A missing ffmpeg: the environment.
    given.insert(orvane::testing::runToEnd(
                     {ORVANE_BINARY, "render", "--seconds", "1", "--out", "/tmp/never.mp4"},
                     {{"PATH", "/nonexistent"}})
                     .status);
    for (const int signal : {SIGINT, SIGTERM}) {
        const auto [status, said] = interruptedRender(signal);
        EXPECT_TRUE(said) << "killed by signal " << signal << " rather than ending";
        given.insert(status);
    }
    EXPECT_EQ(given, (std::set<int>{0, 1, 2, 128 + SIGINT, 128 + SIGTERM}));
    EXPECT_EQ(manualStatuses(), given);
    EXPECT_EQ(readmeStatuses(), given);
}

}  // namespace
