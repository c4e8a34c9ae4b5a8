// picsmith-batch. The icon of one JPEG or bitmap, the common case, is made here with the pictures' Qt-free
// core, so that the process loads little more than libjpeg; everything else (other commands and formats,
// folders, pipes, every message) is the work of the tool's Qt part, libpicsmith-batch-qt.so beside it (or
// in ../lib/vasto-tile/modules once installed), loaded only then. Whatever this path cannot do, or fails at,
// it leaves to that part, which does it all again and tells what went wrong: the icons are the same bytes
// either way, made by the same code.

#include "platform/pictures/core/area_average.h"
#include "platform/pictures/core/bitmap.h"
#include "platform/pictures/core/encoders.h"
#include "platform/pictures/core/file_writes.h"
#include "platform/pictures/core/jpeg.h"
#include "platform/pictures/core/source.h"
#include "tools/picsmith-batch/batch_options.h"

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

// `icon [options] IN OUT.ico` with nothing the core cannot do, and a target that may be written; anything
// else is the Qt part's, to do or to tell.
std::optional<batch::Options> iconCommand(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "icon") != 0) return std::nullopt;
    batch::Options o;
    // Colour names are the Qt part's.
    if (batch::parse(std::vector<std::string>(argv + 2, argv + argc), o, nullptr)) return std::nullopt;
    if (o.outDir || o.display || o.recursive || batch::iconUsage(o)) return std::nullopt;
    if (o.files[0] == batch::standardStream || o.files[1] == batch::standardStream) return std::nullopt;
    if (batch::checkTarget(o.files[1], o.force)) return std::nullopt;
    return o;
}

// Closes the file it holds.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The icon's bytes from a regular file that is a JPEG or an uncompressed bitmap; nothing for any other.
std::optional<core::Bytes8> iconOf(const batch::Options& o) {
    const core::IconLook look{o.sizes, o.mask, o.background, o.shape};
    Descriptor file;
    file.fd = ::open(o.files[0].c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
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
        rows = core::openJpegRows(source, core::leastReadFor(look));
    else if (head[0] == 'B' && head[1] == 'M')
        rows = core::openBmpRows(source);
    if (!rows) return std::nullopt;
    const std::vector<core::Image> images = core::iconImages(
        look, rows->fullWidth(), rows->fullHeight(), rows->scale(), [&](int& y) { return rows->next(y); });
    return look.sizes.empty() ? core::encodeIco32(images.front()) : core::encodeIcoImages(images);
}

// Makes the icon; false when it is the Qt part's to make, or to tell why not.
bool madeHere(int argc, char** argv) {
    const auto icon = iconCommand(argc, argv);
    if (!icon) return false;
    try {
        const auto bytes = iconOf(*icon);
        return bytes && !batch::writeTarget(icon->files[1], bytes->data(), bytes->size(), icon->force,
                                            platform::files::host::Sync::Now);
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
