// What kromat-sim and kromat-picture share about their command lines
// (CLI11): a usage line of their own, help within 80 columns, and errors
// that name the program.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

namespace cli_usage {

constexpr int STATUS_USAGE = 2;
constexpr std::size_t OPTION_COLUMN = 24;

class Formatter : public CLI::Formatter {
public:
    explicit Formatter(std::string usage) : usage_(std::move(usage)) { column_width(OPTION_COLUMN); }
    std::string make_usage(const CLI::App*, std::string) const override { return "usage: " + usage_ + "\n"; }
    const std::string& usage() const { return usage_; }

private:
    std::string usage_;
};

inline void set_usage(CLI::App& app, const std::string& usage) {
    app.formatter(std::make_shared<Formatter>(usage));
}

// "program: what", the usage line and where the options are listed, on
// stderr; returns STATUS_USAGE.
inline int usage_error(const CLI::App& app, const std::string& what) {
    const std::string name = app.get_name();
    const auto* formatter = dynamic_cast<const Formatter*>(app.get_formatter().get());
    const std::string usage = formatter != nullptr ? formatter->usage() : name + " [options]";
    std::fprintf(stderr, "%s: %s\nusage: %s (%s --help lists the options)\n", name.c_str(), what.c_str(),
                 usage.c_str(), name.c_str());
    return STATUS_USAGE;
}

// The exit status for a parse error: 0 after --help or --version (CLI11
// prints them), else a usage error.
inline int parse_failed(const CLI::App& app, const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    return usage_error(app, e.what());
}

}  // namespace cli_usage
