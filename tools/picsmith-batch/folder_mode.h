#pragma once
// picsmith-batch's folder mode without Qt: the listing of the inputs, the icons' names, the memory budget,
// the writes and their order on the disk, the progress line and every line it prints. The icons themselves
// come from an icon maker: the tool's own (JPEGs and bitmaps, main.cpp) or its Qt part's (every picture,
// full.cpp), so that a folder gives the same icons and the same lines whichever makes them.

#include "tools/picsmith-batch/batch_options.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace batch {

// Names are bytes, as the system holds them; a name is shown as its text where it is text, each byte that is
// not (no UTF-8, or a control character) as \xNN.
std::string shown(const std::string& bytes);

// The memory the pictures being decoded at once may take together: a worker waits for room before it
// decodes a large picture, and one larger than all of it is decoded alone, so that a folder makes the same
// icons on 2 cores or 64.
class MemoryBudget {
public:
    explicit MemoryBudget(std::int64_t bytes) : total(std::max<std::int64_t>(bytes, 1)) {}

    // Holds room for one picture while it lives.
    class Room {
    public:
        Room(MemoryBudget& budget, std::int64_t bytes);
        ~Room();
        Room(const Room&) = delete;
        Room& operator=(const Room&) = delete;

    private:
        MemoryBudget& budget;
        const std::int64_t held;
    };

private:
    const std::int64_t total;
    std::int64_t used = 0;
    std::mutex mutex;
    std::condition_variable freed;
};

// What decoding a picture of this size may take at its peak: its pixels at four bytes, and as much again
// for the decoder's own copy (a 128-megapixel WebP peaks near 1 GB).
std::int64_t decodingCost(int width, int height);

// The cores there are to work on: those the process may run on.
int coresToWorkOn();

// What a maker sees in an input's first bytes, before any work.
enum class Look {
    Picture,   // to be made, or told why not
    Drawn,     // so, once prepareDrawing() has run on the main thread before the workers
    NoPicture, // no picture at all, or gone: passed over when found in a folder, told when given
    Elsewhere, // not for this maker: the whole run is another's
};

struct Icon {
    std::vector<unsigned char> bytes;
    std::optional<std::string> failure; // the line that says why there is none (without the tool's name)
    bool elsewhere = false;             // not for this maker: another makes it, or tells why not
};

class IconMaker {
public:
    virtual ~IconMaker() = default;
    virtual Look look(const std::string& in) = 0; // on any thread
    virtual void prepareDrawing() {}              // on the main thread, before the workers start
    // The icon of `in`, decoded once the budget has room for it.
    virtual Icon make(const std::string& in, const Options& o, MemoryBudget& budget) = 0;
};

// Gives, on the main thread, the maker of what `IconMaker::make` left to another (which leaves nothing to
// another again); nothing, with the reason, when there is none.
using OtherMaker = IconMaker* (*)(std::string& why);

// Every input's icon as DIR/NAME.ico (o.outDir, a folder that exists), on all cores within one memory
// budget; the exit status. Nothing when the whole run is another maker's: then nothing was written or
// told.
std::optional<int> iconFolder(const Options& o, IconMaker& maker, OtherMaker other);

} // namespace batch
