// vasto-help-pages HELP VERSION HEADER MANPAGE: makes a program's --help text (a C++ header) and its
// manual page from one help file, so the two always say the same.
//
// The help file is the --help text itself, laid out like this:
//   NAME - what it does              the first line: the page's name and summary
//   Usage: NAME ...                  the synopsis, with further lines indented to match
//   A paragraph at the margin.       text before the first heading: the description
//   Options:                         a heading: a line at the margin that ends in ':'
//     --mask RRGGBB                  an item, indented 2 (its first word in bold on the page)
//         What the item does.        the item's text, indented 4 or more
// Blank lines separate paragraphs.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int indentOf(const std::string& line) {
    const auto first = line.find_first_not_of(' ');
    return first == std::string::npos ? 0 : int(first);
}

std::string trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// Text as roff reads it: backslashes and minus signs escaped, a leading dot or quote kept as text.
std::string roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// An item's first word in bold, the rest as it is.
std::string boldFirstWord(const std::string& text) {
    const auto space = text.find(' ');
    if (space == std::string::npos) return "\\fB" + roff(text) + "\\fR";
    return "\\fB" + roff(text.substr(0, space)) + "\\fR" + roff(text.substr(space));
}

bool isHeading(const std::string& line) {
    return indentOf(line) == 0 && line.size() > 1 && line.back() == ':' && line.rfind("Usage:", 0) != 0;
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

int fail(const std::string& why) {
    std::cerr << "vasto-help-pages: " << why << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: vasto-help-pages HELP VERSION HEADER MANPAGE\n";
        return 2;
    }
    const std::string helpFile = argv[1], version = argv[2];
    std::ifstream in(helpFile);
    if (!in) return fail("cannot read " + helpFile);
    std::vector<std::string> lines;
    std::stringstream whole;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
        whole << line << '\n';
    }
    if (lines.empty()) return fail(helpFile + " is empty");
    const auto dash = lines[0].find(" - ");
    if (dash == std::string::npos || lines[0].find(' ') != dash)
        return fail(helpFile + ": the first line must be 'NAME - summary'");
    const std::string name = lines[0].substr(0, dash), summary = lines[0].substr(dash + 3);

    std::ostringstream man;
    man << ".TH " << roff(upper(name)) << " 1 \"\" \"VASTO-TILE " << version << "\" \"VASTO-TILE\"\n"
        << ".SH NAME\n"
        << roff(name) << " \\- " << roff(summary) << "\n";
    // The synopsis's further lines are indented to follow "Usage: ".
    const std::string usage = "Usage: ";
    bool inSynopsis = false, sectionOpen = false, paragraphOpen = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) {
            if (inSynopsis) man << ".fi\n";
            inSynopsis = false;
            paragraphOpen = false;
            continue;
        }
        if (line.rfind(usage, 0) == 0) {
            man << ".SH SYNOPSIS\n.nf\n" << roff(line.substr(usage.size())) << "\n";
            inSynopsis = true;
            continue;
        }
        if (inSynopsis) {
            man << roff(line.substr(std::min(line.size(), usage.size()))) << "\n";
            continue;
        }
        if (isHeading(line)) {
            man << ".SH " << roff(upper(line.substr(0, line.size() - 1))) << "\n";
            sectionOpen = true;
            paragraphOpen = false;
            continue;
        }
        const int indent = indentOf(line);
        if (!sectionOpen) {
            man << ".SH DESCRIPTION\n";
            sectionOpen = true;
        }
        if (indent == 2) {
            man << ".TP\n" << boldFirstWord(trimmed(line)) << "\n";
            paragraphOpen = true;
        } else if (indent >= 4) {
            man << roff(trimmed(line)) << "\n";
        } else {
            if (!paragraphOpen) man << ".PP\n";
            man << roff(line) << "\n";
            paragraphOpen = true;
        }
    }
    if (inSynopsis) man << ".fi\n";

    const std::string text = whole.str();
    if (text.find(")vastohelp\"") != std::string::npos)
        return fail(helpFile + " holds the header's delimiter");
    std::ofstream header(argv[3]), page(argv[4]);
    header << "#pragma once\n// Made from " << helpFile << " at build time.\n"
           << "inline constexpr char helpText[] = R\"vastohelp(" << text << ")vastohelp\";\n";
    page << man.str();
    header.close();
    page.close();
    if (!header || !page) return fail("cannot write the header or the manual page");
    return 0;
}
