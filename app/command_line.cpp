// The one file that compiles CLI11.
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <new>

#include "app/options.h"
#include "app/printable.h"
#include "foundation/error.h"

namespace orvane::app {

Command::Command(std::string name, std::string description, CommandAction action)
    : name_(std::move(name)), description_(std::move(description)), action_(std::move(action)) {}

Command& Command::add(ValueOption option) {
    values_.push_back(std::move(option));
    return *this;
}

Command& Command::flag(std::string name, std::string description, bool& target) {
    flags_.push_back({std::move(name), std::move(description), &target});
    return *this;
}

Command& Command::excludes(std::string first, std::string second) {
    exclusions_.emplace_back(std::move(first), std::move(second));
    return *this;
}

CommandLine::CommandLine(std::string program, std::string description, std::string version,
                         std::string footer)
    : program_(std::move(program)),
      description_(std::move(description)),
      version_(std::move(version)),
      footer_(std::move(footer)) {}

CommandLine::~CommandLine() = default;

Command& CommandLine::add(std::string name, std::string description, CommandAction action) {
    commands_.push_back(
        std::make_unique<Command>(std::move(name), std::move(description), std::move(action)));
    return *commands_.back();
}

namespace {

// What --help shows after the option's name: its type and range, REQUIRED, the default and
// what it excludes. CLI11 would show a default as "TYPE=VALUE", which reads badly after a
// range ("FLOAT:>=0=120").
std::string optionText(const ValueOption& option, const std::vector<std::string>& excluded) {
    std::string text = option.type;
    if (option.required) text += " REQUIRED";
    if (!option.defaultText.empty()) text += " [" + option.defaultText + "]";
    for (std::size_t i = 0; i < excluded.size(); ++i)
        text += (i == 0 ? " Excludes: " : " ") + excluded[i];
    return text;
}

// CLI11 writes a description on one line however long; its help then runs past a terminal's
// 80 columns. Lines broken here are indented under the first by CLI11.
constexpr std::size_t nameColumns = 32;
constexpr std::size_t descriptionColumns = 80 - nameColumns;

std::string wrapped(const std::string& text) {
    std::string out, line, word;
    const auto flushWord = [&] {
        if (word.empty()) return;
        if (!line.empty() && line.size() + 1 + word.size() > descriptionColumns) {
            out += line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    for (char c : text) {
        if (c == ' ')
            flushWord();
        else
            word += c;
    }
    flushWord();
    return out + line;
}

}  // namespace

CommandLine::Outcome CommandLine::parse(int argc, char** argv) {
    CLI::App app{description_, program_};
    app.require_subcommand(1);
    app.set_version_flag("--version", program_ + " " + version_, "Print the version and exit");
    app.get_formatter()->column_width(nameColumns);

    struct Registered {
        const Command* command;
        CLI::App* app;
        std::vector<CLI::Option*> values;  // as command->values_
    };
    std::vector<Registered> registered;
    std::string names;
    for (const auto& command : commands_) {
        Registered entry{
            command.get(), app.add_subcommand(command->name_, command->description_), {}};
        for (const ValueOption& value : command->values_) {
            std::vector<std::string> excluded;
            for (const auto& [first, second] : command->exclusions_) {
                if (first == value.name) excluded.push_back(second);
                if (second == value.name) excluded.push_back(first);
            }
            // The text is kept as given (results()); the take parses it after the whole line.
            CLI::Option* option = entry.app->add_option(
                value.name, [](const CLI::results_t&) { return true; }, wrapped(value.description));
            option->type_name(value.type);  // for CLI11's own messages
            option->option_text(optionText(value, excluded));
            option->required(value.required);
            entry.values.push_back(option);
        }
        for (const Command::Flag& flag : command->flags_)
            entry.app->add_flag(flag.name, *flag.target, wrapped(flag.description));
        for (const auto& [first, second] : command->exclusions_)
            entry.app->get_option(first)->excludes(entry.app->get_option(second));
        names += (names.empty() ? "" : ", ") + command->name_;
        registered.push_back(std::move(entry));
    }
    std::string topic;
    CLI::App* help = app.add_subcommand("help", "Print this help, or a command's (as --help)");
    help->add_option("COMMAND", topic)->option_text(" ");
    // Set last: a command takes its parent's footer when it is added.
    app.footer(footer_);

    const auto unknownCommand = [&](const std::string& name) {
        std::cerr << program_ << ": unknown command '" << printable(name)
                  << "' (commands: " << names << "; see " << program_ << " --help)\n";
        return Outcome{{}, 2};
    };
    const auto find = [&](const std::string& name) -> const Registered* {
        for (const Registered& entry : registered)
            if (entry.command->name_ == name) return &entry;
        return nullptr;
    };
    // Nothing to do and no display to show it on (main runs the show when there is one).
    if (argc <= 1) {
        std::cerr << app.get_formatter()->make_help(&app, program_, CLI::AppFormatMode::Normal);
        return {{}, 2};
    }
    // CLI11 reports a misspelt command as a missing one.
    if (argc > 1 && argv[1][0] != '-' && !find(argv[1]) && argv[1] != std::string("help"))
        return unknownCommand(argv[1]);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return {{}, app.exit(e)};
    } catch (const CLI::CallForAllHelp& e) {
        return {{}, app.exit(e)};
    } catch (const CLI::CallForVersion& e) {
        return {{}, app.exit(e)};
    } catch (const CLI::ParseError& e) {
        std::cerr << program_ << ": " << printable(e.what()) << " (see " << program_
                  << " --help)\n";
        return {{}, 2};
    }

    if (help->parsed()) {
        if (topic.empty()) {
            // app.help() would now describe the chosen command, `help` itself.
            std::cout << app.get_formatter()->make_help(&app, program_, CLI::AppFormatMode::Normal);
        } else if (const Registered* entry = find(topic)) {
            // As `orvane COMMAND --help` prints it.
            std::cout << entry->app->help(program_);
        } else {
            return unknownCommand(topic);
        }
        return {{}, 0};
    }
    for (const Registered& entry : registered) {
        if (!entry.app->parsed()) continue;
        const auto& values = entry.command->values_;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (entry.values[i]->count() > 0) values[i].take(entry.values[i]->results().front());
        return {entry.command->action_, 0};
    }
    return {{}, 0};  // unreachable: one command is required
}

int CommandLine::run(int argc, char** argv) {
    try {
        const Outcome outcome = parse(argc, argv);
        return outcome.action ? outcome.action() : outcome.status;
    } catch (const Interrupted& e) {
        std::cerr << "orvane: " << printable(e.what()) << '\n';
        return 128 + e.signal;
    } catch (const UsageError& e) {
        std::cerr << "orvane: " << printable(e.what()) << '\n';
        return 2;
    } catch (const InvalidInput& e) {
        std::cerr << "orvane: " << printable(e.what()) << '\n';
        return 2;
    } catch (const std::bad_alloc&) {
        std::cerr << "orvane: out of memory\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "orvane: " << printable(e.what()) << '\n';
        return 1;
    }
}

}  // namespace orvane::app
