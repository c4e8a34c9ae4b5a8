// picsmith-batch. The icon of one JPEG or bitmap, the common case, is made here with the pictures' Qt-free
// core, so that the process loads little more than libjpeg, and so are the icons of a folder mode run whose
// inputs are all JPEGs and bitmaps; everything else (other commands and formats, pipes, most messages) is
// the work of the tool's Qt part, libpicsmith-batch-qt.so beside it (or in ../lib/vasto-tile/modules once
// installed), loaded only then. Whatever this path cannot do, or fails at, it leaves to that part, which
// does it again and tells what went wrong: the icons are the same bytes either way, made by the same code.
// A folder mode run is left to it whole before anything is written when an input is anything but a JPEG or
// a bitmap; a picture this path fails at, alone, once the others are made.

#include "platform/pictures/core/area_average.h"
#include "platform/pictures/core/bitmap.h"
#include "platform/pictures/core/encoders.h"
#include "platform/pictures/core/file_writes.h"
#include "platform/pictures/core/jpeg.h"
#include "platform/pictures/core/source.h"
#include "tools/picsmith-batch/batch_options.h"
#include "tools/picsmith-batch/folder_mode.h"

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

// The icon's bytes from a regular file that is a JPEG or an uncompressed bitmap, decoded once `budget` (if
// any) has room for it; nothing for any other.
std::optional<core::Bytes8> iconOf(const std::string& in, const batch::Options& o,
                                   batch::MemoryBudget* budget = nullptr) {
    const core::IconLook look{o.sizes, o.mask, o.background, o.shape};
    Descriptor file;
    file.fd = ::open(in.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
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
    std::optional<batch::MemoryBudget::Room> room;
    if (budget) room.emplace(*budget, batch::decodingCost(rows->fullWidth(), rows->fullHeight()));
    const std::vector<core::Image> images = core::iconImages(
        look, rows->fullWidth(), rows->fullHeight(), rows->scale(), [&](int& y) { return rows->next(y); });
    return look.sizes.empty() ? core::encodeIco32(images.front()) : core::encodeIcoImages(images);
}

// Makes the icon; false when it is the Qt part's to make, or to tell why not.
bool madeHere(int argc, char** argv) {
    const auto icon = iconCommand(argc, argv);
    if (!icon) return false;
    try {
        const auto bytes = iconOf(icon->files[0], *icon);
        return bytes && !batch::writeTarget(icon->files[1], bytes->data(), bytes->size(), icon->force,
                                            platform::files::host::Sync::Now);
    } catch (...) {
        return false;
    }
}

// What the first bytes of a JPEG or a bitmap start with, as the Qt part tells the formats apart: a JPEG's
// marker, or a bitmap's "BM" with a header that is not run-length encoded; neither an ISO media file's box.
bool jpegOrBitmap(const std::string& in) {
    Descriptor file;
    file.fd = ::open(in.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(file.fd, F_SETFL, 0) != 0)
        return false;
    unsigned char head[34] = {};
    const ssize_t got = ::read(file.fd, head, sizeof head);
    if (got < 3 || (got >= 8 && std::memcmp(head + 4, "ftyp", 4) == 0)) return false;
    if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return true;
    if (head[0] != 'B' || head[1] != 'M' || got < 18) return false;
    auto u32 = [&](int at) {
        return at + 4 <= got ? std::uint32_t(head[at]) | std::uint32_t(head[at + 1]) << 8 |
                                   std::uint32_t(head[at + 2]) << 16 | std::uint32_t(head[at + 3]) << 24
                             : 0u;
    };
    const std::uint32_t compression = u32(14) >= 20 ? u32(30) : 0;
    return compression != 1 && compression != 2;
}

// Folder mode's icons of JPEGs and bitmaps; any other input is the Qt part's, and so is a picture this path
// fails at.
class CoreIconMaker : public batch::IconMaker {
public:
    batch::Look look(const std::string& in) override {
        return jpegOrBitmap(in) ? batch::Look::Picture : batch::Look::Elsewhere;
    }

    batch::Icon make(const std::string& in, const batch::Options& o, batch::MemoryBudget& budget) override {
        batch::Icon icon;
        try {
            if (auto bytes = iconOf(in, o, &budget)) {
                icon.bytes = std::move(*bytes);
                return icon;
            }
        } catch (...) {
        }
        icon.elsewhere = true;
        return icon;
    }
};

using FullTool = int (*)(int, char**);
using FullMaker = batch::IconMaker* (*)();

// The Qt part, beside the tool or where it is installed; the entry `name` of it, or nothing with the
// reason.
void* loadFullTool(const char* name, std::string& why) {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = length > 0 ? std::string(self, std::size_t(length)) : std::string();
    folder = folder.substr(0, folder.rfind('/') + 1);
    why.clear();
    for (const char* place : {"", "../lib/vasto-tile/modules/"}) {
        const std::string path = folder + place + "libpicsmith-batch-qt.so";
        if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            if (void* entry = ::dlsym(module, name)) return entry;
        if (const char* error = ::dlerror(); error && why.empty()) why = error;
    }
    return nullptr;
}

batch::IconMaker* fullMaker(std::string& why) {
    const auto entry = reinterpret_cast<FullMaker>(loadFullTool("picsmithBatchIconMaker", why));
    return entry ? entry() : nullptr;
}

// `icon --out DIR ...` with nothing this path lacks; the exit status, or nothing when the run is the Qt
// part's (nothing was written or told).
std::optional<int> folderMadeHere(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "icon") != 0) return std::nullopt;
    batch::Options o;
    if (batch::parse(std::vector<std::string>(argv + 2, argv + argc), o, nullptr)) return std::nullopt;
    if (!o.outDir || o.display || batch::iconUsage(o) || o.files.empty()) return std::nullopt;
    if (std::find(o.files.begin(), o.files.end(), batch::standardStream) != o.files.end())
        return std::nullopt;
    struct stat st {};
    if (::stat(o.outDir->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    CoreIconMaker maker;
    return batch::iconFolder(o, maker, fullMaker);
}

} // namespace

int main(int argc, char** argv) {
    if (madeHere(argc, argv)) return 0;
    if (const auto status = folderMadeHere(argc, argv)) return *status;
    std::string why;
    const auto full = reinterpret_cast<FullTool>(loadFullTool("picsmithBatchFull", why));
    if (!full) std::fprintf(stderr, "picsmith-batch: its Qt part cannot be loaded (%s)\n", why.c_str());
    return full ? full(argc, argv) : 1;
}
