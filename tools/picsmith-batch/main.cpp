// picsmith-batch. The icon of one JPEG or bitmap, the common case, is made here with the pictures' Qt-free
// core, so that the process loads little more than libjpeg; everything else (other commands and formats,
// folders, pipes, every message) is the work of the tool's Qt part, libpicsmith-batch-qt.so beside it (or
// in ../lib/vasto-tile/modules once installed), loaded only then. Whatever this path cannot do, or fails at,
// it leaves to that part, which does it all again and tells what went wrong: the icons are the same bytes
// either way, made by the same code.

#include "platform/pictures/core/area_average.h"
#include "platform/pictures/core/bitmap.h"
#include "platform/pictures/core/icon_file.h"
#include "platform/pictures/core/jpeg.h"
#include "platform/pictures/core/source.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core = platform::pictures::core;

namespace {

// What an icon command of this path may say: the options whose meaning needs no more than the core.
struct Icon {
    std::string in, out;
    bool force = false;
    core::IconLook look;
};

// RRGGBB or #RRGGBB as a classic colour value; names are the Qt part's.
std::optional<std::uint32_t> hexColour(std::string text) {
    if (!text.empty() && text[0] == '#') text.erase(0, 1);
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    const unsigned long rgb = std::strtoul(text.c_str(), nullptr, 16);
    return std::uint32_t(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

std::optional<std::vector<int>> sizeList(const std::string& text) {
    std::vector<int> sizes;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        if (item.empty() || item.size() > 3 || item.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        const int side = std::atoi(item.c_str());
        if (side < 1 || side > 256 || std::find(sizes.begin(), sizes.end(), side) != sizes.end())
            return std::nullopt;
        sizes.push_back(side);
        at = comma + 1;
    }
    return sizes;
}

bool endsWithIco(const std::string& name) {
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return end == ".ico";
}

// `icon [options] IN OUT.ico` with nothing the core cannot do; anything else is the Qt part's.
std::optional<Icon> iconCommand(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "icon") != 0) return std::nullopt;
    Icon icon;
    std::vector<std::string> files;
    bool shapeGiven = false;
    for (int i = 2; i < argc; ++i) {
        const std::string w = argv[i];
        const bool hasValue = i + 1 < argc;
        if (w == "--force") {
            icon.force = true;
        } else if ((w == "--fit" || w == "--crop") && !shapeGiven) {
            shapeGiven = true;
            icon.look.shape = w == "--fit" ? core::Shape::Fit : core::Shape::Crop;
        } else if ((w == "--mask" || w == "--background") && hasValue) {
            const auto colour = hexColour(argv[++i]);
            if (!colour) return std::nullopt;
            (w == "--mask" ? icon.look.mask : icon.look.background) = colour;
        } else if (w == "--sizes" && hasValue) {
            const auto sizes = sizeList(argv[++i]);
            if (!sizes) return std::nullopt;
            icon.look.sizes = *sizes;
        } else if (w.empty() || w[0] == '-') {
            return std::nullopt;
        } else {
            files.push_back(w);
        }
    }
    if (files.size() != 2 || !endsWithIco(files[1])) return std::nullopt;
    if (icon.look.background && icon.look.shape != core::Shape::Fit) return std::nullopt;
    icon.in = files[0];
    icon.out = files[1];
    return icon;
}

// The target may be written as it is: not a folder, in a folder that exists, new or replaced as told.
bool targetWritable(const Icon& icon) {
    struct stat st {};
    if (::stat(icon.out.c_str(), &st) == 0)
        return icon.force && S_ISREG(st.st_mode) && ::access(icon.out.c_str(), W_OK) == 0;
    const std::size_t slash = icon.out.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : icon.out.substr(0, std::max<std::size_t>(slash, 1));
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Closes the file it holds.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The icon's bytes from a regular file that is a JPEG or an uncompressed bitmap; nothing for any other.
std::optional<core::Bytes8> iconOf(const Icon& icon) {
    Descriptor file;
    file.fd = ::open(icon.in.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    // The largest file the Qt part reads is its limit too; beyond it, its message.
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(file.fd, F_SETFL, 0) != 0 || st.st_size > core::maxPictureFileBytes)
        return std::nullopt;
    core::FileSource source(file.fd, st.st_size);
    unsigned char head[3] = {};
    if (source.read(head, 3) != 3 || !source.seek(0)) return std::nullopt;
    std::unique_ptr<core::Rows> rows;
    if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        rows = core::openJpegRows(source, core::leastReadFor(icon.look));
    else if (head[0] == 'B' && head[1] == 'M')
        rows = core::openBmpRows(source);
    if (!rows) return std::nullopt;
    const std::vector<core::Image> images =
        core::iconImages(icon.look, rows->fullWidth(), rows->fullHeight(), rows->scale(),
                         [&](int& y) { return rows->next(y); });
    return icon.look.sizes.empty() ? core::encodeIco32(images.front()) : core::encodeIcoImages(images);
}

// Makes the icon; false when it is the Qt part's to make, or to tell why not.
bool madeHere(int argc, char** argv) {
    const auto icon = iconCommand(argc, argv);
    if (!icon || !targetWritable(*icon)) return false;
    try {
        const auto bytes = iconOf(*icon);
        if (!bytes) return false;
        core::writeAtomically(icon->out, bytes->data(), bytes->size(), core::Durability::Synced);
        return true;
    } catch (...) {
        return false;
    }
}

using FullTool = int (*)(int, char**);

// The Qt part, beside the tool or where it is installed.
FullTool loadFullTool() {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = length > 0 ? std::string(self, std::size_t(length)) : std::string();
    folder = folder.substr(0, folder.rfind('/') + 1);
    std::string why;
    for (const char* place : {"", "../lib/vasto-tile/modules/"}) {
        const std::string path = folder + place + "libpicsmith-batch-qt.so";
        if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            if (void* entry = ::dlsym(module, "picsmithBatchFull")) return reinterpret_cast<FullTool>(entry);
        if (const char* error = ::dlerror(); error && why.empty()) why = error;
    }
    std::fprintf(stderr, "picsmith-batch: its Qt part cannot be loaded (%s)\n", why.c_str());
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (madeHere(argc, argv)) return 0;
    const FullTool full = loadFullTool();
    return full ? full(argc, argv) : 1;
}
