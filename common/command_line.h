#pragma once
// --help and --version, answered by every program of the suite before it opens a window, a store or a
// file, so they work without a display and change nothing.

#include "vasto_version.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace common {

// Whether a program takes options of its own, which its own parser then checks.
enum class OtherOptions { Refused, Allowed };

inline constexpr int UsageStatus = 2;

// Looks at the command line: "--help" (or "-h") prints `help` to standard output, "--version" the
// program's name and the suite's version, both with status 0. With OtherOptions::Refused any other word
// that starts with "--" is an unknown option, told on standard error with status 2. Nothing (the program
// goes on) when the line holds none of these; a file named like an option is given as ./--name.
inline std::optional<int> answerHelpAndVersion(int argc, char** argv, const char* program, const char* help,
                                               OtherOptions others = OtherOptions::Refused) {
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
            std::fputs(help, stdout);
            return 0;
        }
        if (std::strcmp(word, "--version") == 0) {
            std::printf("%s (VASTO-TILE) %s\n", program, VASTO_VERSION);
            return 0;
        }
    }
    if (others == OtherOptions::Allowed) return std::nullopt;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strncmp(word, "--", 2) == 0) {
            std::fprintf(stderr, "%s: unknown option %s\nTry '%s --help'.\n", program, word, program);
            return UsageStatus;
        }
    }
    return std::nullopt;
}

// The usage lines of a help text: its paragraph that starts with "Usage:", for a message about a wrong
// command line.
inline std::string usageOf(const char* help) {
    const std::string text(help);
    auto start = text.find("Usage:");
    if (start == std::string::npos) return {};
    const auto end = text.find("\n\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
}

} // namespace common
