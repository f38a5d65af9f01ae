// The command line of `orvane`: its commands, their options and --help, --version and `help`.
// CLI11 parses behind this interface and is compiled in command_line.cpp alone; it is
// header-only and costs seconds of compile time in every file that includes it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane::app {

// What a command does once its options are parsed; returns the exit status.
using CommandAction = std::function<int()>;

// An option with a value. `type` names the value and its range in --help ("FLOAT:(0, 1000]",
// "WxH"); `take` parses the text as given and keeps the value, throwing UsageError with the
// option's own line when it is bad. The takes run once the whole line has parsed, in the order
// the options were added, so --help and a missing required option come before a bad value.
struct ValueOption {
    std::string name;  // "--fps"
    std::string type;
    std::string description;
    std::string defaultText;  // shown in --help; empty: no default shown
    bool required = false;
    std::function<void(const std::string&)> take;
};

// A command's options, as its file describes them.
class Command {
  public:
    Command(std::string name, std::string description, CommandAction action);

    Command& add(ValueOption option);
    Command& flag(std::string name, std::string description, bool& target);
    // The two options (each added before) may not be given together.
    Command& excludes(std::string first, std::string second);

  private:
    friend class CommandLine;
    struct Flag {
        std::string name, description;
        bool* target;
    };
    std::string name_, description_;
    CommandAction action_;
    std::vector<ValueOption> values_;
    std::vector<Flag> flags_;
    std::vector<std::pair<std::string, std::string>> exclusions_;
};

class CommandLine {
  public:
    // `footer` ends the top-level --help.
    CommandLine(std::string program, std::string description, std::string version,
                std::string footer);
    ~CommandLine();

    // The new command; fill in its options before parse.
    Command& add(std::string name, std::string description, CommandAction action);

    struct Outcome {
        CommandAction action;  // the chosen command's, its options taken; empty: exit now
        int status = 0;        // the exit status when there is no action
    };
    // Parses argv. --help, --version and `help [COMMAND]` print to stdout and give status 0;
    // a command line CLI11 refuses, an unknown command or `help` of one gives one line on
    // stderr and status 2. A bad value throws the UsageError of its take.
    Outcome parse(int argc, char** argv);
    // Parses argv and runs the chosen command; returns the exit status. What goes wrong is one
    // line on stderr with the status of the README's table: 2 for bad input, 1 for the
    // environment, 128 + the signal for an interrupted command.
    int run(int argc, char** argv);

  private:
    std::string program_, description_, version_, footer_;
    std::vector<std::unique_ptr<Command>> commands_;
};

}  // namespace orvane::app
