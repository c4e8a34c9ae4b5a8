/*
 * Reads a command's words into Options, refuses icon options that do not go together, and checks
 * and writes outputs. The public functions that return an optional string give the error text, so
 * an empty result means success; namedAsIcon gives a plain yes or no. parse fills the Options that
 * iconUsage then reads. checkTarget only looks at an output, while writeTarget writes it and
 * reports through whyNotWritten what happened then, in much the same words.
 */
#include "tools/picsmith-batch/batch_options.h"

#include "platform/pictures/core/pixels.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace batch {

namespace core = platform::pictures::core;
namespace host = platform::files::host;

namespace {

// Empty text fails, so a missing number is refused before it is converted.
bool allOf(const std::string& text, const char* set) {
    return !text.empty() && text.find_first_not_of(set) == std::string::npos;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The sizes are compared first, since the subtraction would wrap for a text shorter than its end.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// RRGGBB, #RRGGBB or a colour's name, as a classic colour value (red + 256 x green + 65536 x blue).
std::optional<std::uint32_t> colour(const std::string& given, ColourNamed named) {
    // Six hex digits win over a name: FF8000 is read as 0xFF8000 and becomes 255 + 256 x 128 =
    // 33023.
    const std::string hex = !given.empty() && given[0] == '#' ? given.substr(1) : given;
    if (hex.size() == 6 && allOf(hex, "0123456789abcdefABCDEF")) {
        const unsigned long rgb = std::strtoul(hex.c_str(), nullptr, 16);
        return core::classicOfRgb(core::Rgb(rgb));
    }
    // A name after '#' fails here, as '#' is no letter, and a null `named` is never called.
    if (!named || !allOf(given, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) return std::nullopt;
    std::string lower = given;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // Refused in any case of its letters, before the lookup, which gets the name as it was given.
    if (lower == "transparent") return std::nullopt;
    return named(given);
}

// The folder a new name goes in, as given.
std::string folderOf(const std::string& path) {
    // "a/b.ico" gives "a" and "b.ico" gives "."; for "/b.ico" the slash is at 0, and the minimum
    // of 1 keeps "/".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return path.substr(0, std::max<std::size_t>(slash, 1));
}

} // namespace

// Files and options may come in any order. On an error `o` keeps what was read before it.
std::optional<std::string> parse(const std::vector<std::string>& words, Options& o, ColourNamed named) {
    bool shapeGiven = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // Takes the next word whatever it looks like, so "--out --force" names a folder "--force";
        // moving `i` keeps the loop from reading that word again.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= words.size()) return std::nullopt;
            return words[++i];
        };
        if (w == "--force") {
            o.force = true;
        } else if (w == "--display") {
            o.display = true;
        } else if (w == "-r") {
            o.recursive = true;
        } else if (w == "--fit" || w == "--crop") {
            // Giving the same one twice is refused too.
            if (shapeGiven) return "give one of --fit and --crop";
            shapeGiven = true;
            o.shape = w == "--fit" ? core::Shape::Fit : core::Shape::Crop;
        } else if (w == "--mask" || w == "--background") {
            const auto text = value();
            const auto c = text ? colour(*text, named) : std::nullopt;
            if (!c) return w + " needs a colour: RRGGBB, #RRGGBB or a name such as red";
            (w == "--mask" ? o.mask : o.background) = c;
        } else if (w == "--out") {
            const auto dir = value();
            if (!dir || dir->empty()) return "--out needs a folder";
            o.outDir = dir;
        } else if (w == "--sizes") {
            const std::string list = value().value_or(std::string());
            // A later --sizes replaces an earlier one.
            o.sizes.clear();
            // Running up to and including the list's end gives an empty last item for "16,", and
            // one for a missing value; both are refused below.
            for (std::size_t at = 0; at <= list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                const std::string item = trimmed(list.substr(at, comma - at));
                at = comma + 1;
                // At most three digits, so the number fits an int; anything else becomes 0 and
                // fails the range check.
                const int side = allOf(item, "0123456789") && item.size() <= 3 ? std::atoi(item.c_str()) : 0;
                if (side < 1 || side > 256) return "--sizes needs sizes 1 to 256, as 16,32,48";
                // Compared as numbers, so "16,016" is a repeat.
                if (std::find(o.sizes.begin(), o.sizes.end(), side) != o.sizes.end())
                    return "--sizes gives " + std::to_string(side) + " twice";
                o.sizes.push_back(side);
            }
        } else if (w == "--size") {
            // What the picture loader would refuse to read back is refused before any work.
            const std::string text = value().value_or(std::string());
            // Without an x the whole text is the width and the height stays empty, which fails. In
            // "1x2x3" the height is "2x3", which fails as well.
            const std::size_t x = text.find_first_of("xX");
            const std::string width = text.substr(0, x),
                              height = x == std::string::npos ? "" : text.substr(x + 1);
            // Five digits at most keep both conversions within an int before the limits are
            // checked.
            const bool given = allOf(width, "0123456789") && allOf(height, "0123456789") &&
                               width.size() <= 5 && height.size() <= 5;
            if (!given || !core::withinPictureLimits(std::atoi(width.c_str()), std::atoi(height.c_str())))
                return "--size needs WxH, each 1 to " + std::to_string(core::maxPictureSide) +
                       ", and at most " + std::to_string(core::maxPicturePixels) + " pixels (" +
                       std::to_string(core::maxPicturePixels >> 20) + " megapixels) in all";
            o.size = {std::atoi(width.c_str()), std::atoi(height.c_str())};
        } else if (w.size() > 1 && w[0] == '-') {
            // A lone "-" is no option: it goes on to the files, as the name of the standard
            // stream.
            return "unknown option " + w;
        } else {
            o.files.push_back(w);
        }
    }
    return std::nullopt;
}

std::optional<std::string> iconUsage(const Options& o) {
    if (o.background && !o.display && o.shape != core::Shape::Fit)
        return "--background goes with --display or --fit";
    if (o.display && !o.sizes.empty())
        return "--display makes one 32 x 32 bitmap; it does not go with --sizes";
    if (o.recursive && !o.outDir) return "-r goes with --out";
    // With a folder for the output, the number of pictures is not checked here, and their icons'
    // names need no check.
    if (o.outDir) return std::nullopt;
    if (o.files.size() != 2) return "icon needs IN and OUT, or --out DIR and pictures";
    if (!namedAsIcon(o.files[1])) return o.files[1] + ": an icon's name must end in .ico";
    return std::nullopt;
}

bool namedAsIcon(const std::string& out) {
    if (out == standardStream) return true;
    // The minimum keeps a name shorter than four characters whole instead of wrapping the start
    // position.
    std::string end = out.substr(out.size() - std::min<std::size_t>(out.size(), 4));
    for (char& c : end)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return end == ".ico";
}

std::optional<std::string> checkTarget(const std::string& out, bool force) {
    if (out == standardStream) return std::nullopt;
    struct stat named {
    }, st{};
    // lstat sees the name itself, stat what it leads to, so a link that leads nowhere is there but
    // does not lead.
    const bool there = ::lstat(out.c_str(), &named) == 0;
    const bool leads = ::stat(out.c_str(), &st) == 0; // through a link, what it leads to
    if (leads && S_ISDIR(st.st_mode)) return out + " is a folder";
    if (!there) {
        struct stat folder {};
        // A name ending in "/" is refused even if the folder before it exists, as it could only
        // name a folder.
        if (endsWith(out, "/") || ::stat(folderOf(out).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
            return out + ": the folder it goes in does not exist";
        return std::nullopt;
    }
    // Asked before `force`, so a pipe or device is refused either way, with no advice to give
    // --force.
    if (leads && !S_ISREG(st.st_mode)) return out + " is " + host::kindOf(out) + "; it is not replaced";
    if (!force) return out + " exists; give --force to overwrite it";
    if (leads && ::access(out.c_str(), W_OK) != 0) return out + " is read-only; it is not replaced";
    return std::nullopt;
}

std::optional<std::string> writeTarget(const std::string& out, const void* bytes, std::size_t size,
                                       bool force, host::Sync sync) {
    // Whether the name exists is decided again by the write, so one made since checkTarget is
    // still reported.
    return whyNotWritten(
        out, host::writeAtomically(out, bytes, size, force ? host::Replace::Yes : host::Replace::No, sync));
}

std::optional<std::string> whyNotWritten(const std::string& out, const host::Written& written) {
    switch (written.outcome) {
    case host::Written::Outcome::Done:
        return std::nullopt;
    case host::Written::Outcome::Exists:
        return out + " exists; give --force to overwrite it";
    case host::Written::Outcome::NotRegular:
        return out + " is " + host::kindOf(out) + "; it is not replaced";
    case host::Written::Outcome::Failed:
        // Only this outcome goes on to the last line, the one that uses the error number.
        break;
    }
    return out + ": cannot be written (Path/File access error: " + host::reasonOf(written.error) + ")";
}

} // namespace batch
