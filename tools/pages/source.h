// A page source: one command a line (format in data/pages/README.md).
#pragma once

#include <string>
#include <vector>

namespace pages {

struct Line {
    std::string where;
    std::string cmd;
    std::string rest;
};

// The lines of a source file, an indented line joined to the one before.
std::vector<Line> read_lines(const std::string& file);

// The words of a line, a "quoted text" as one.
std::vector<std::string> tokens(const std::string& s);
std::string trim(const std::string& s);

// Stops the render with the source's file:line.
[[noreturn]] void fail(const std::string& where, const std::string& what);

float num(const std::string& where, const std::string& s);

}  // namespace pages
