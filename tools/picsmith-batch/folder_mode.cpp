#include "tools/picsmith-batch/folder_mode.h"

#include "platform/files/host/atomic_write.h"

#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <thread>

namespace batch {

namespace host = platform::files::host;

namespace {

constexpr int exitFailed = 1;

void say(const std::string& line) {
    std::fprintf(stderr, "picsmith-batch: %s\n", line.c_str());
}

// The length of the UTF-8 sequence `bytes` starts at `i`, when it is one character of text (no control
// character, no surrogate, no overlong form, nothing past U+10FFFF, not the replacement character
// itself); else 0.
std::size_t textAt(const std::string& bytes, std::size_t i) {
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char c = at(i);
    if (c < 0x80) return c >= 0x20 && c != 0x7F ? 1 : 0;
    const std::size_t length = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > bytes.size()) return 0;
    char32_t code = c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (at(i + k) & 0x3F);
    }
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFD)
        return 0;
    return length;
}

// The count of pictures done, on one line that is rewritten as they finish; the lines of failures in between.
class Progress {
public:
    explicit Progress(int total)
        : total(total), shown(::isatty(STDERR_FILENO)), started(std::chrono::steady_clock::now()) {}

    void finished(const std::optional<std::string>& failure) {
        const std::lock_guard lock(mutex);
        ++done;
        if (failure) {
            ++failed;
            if (shown) std::fputs("\r\033[K", stderr);
            say(*failure);
        }
        // A few times a second is enough for the eye.
        if (shown && (failure || done == total || elapsed() - drawnAt >= 100)) draw();
    }

    int failures() const { return failed; }

    ~Progress() {
        if (shown && total > 0) std::fputc('\n', stderr);
        if (failed) say(std::to_string(failed) + " of " + std::to_string(total) + " pictures failed");
    }

private:
    long long elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                     started)
            .count();
    }

    void draw() {
        drawnAt = elapsed();
        const double seconds = std::max<long long>(drawnAt, 1) / 1000.0;
        std::fprintf(stderr, "\r\033[K%d / %d  %.1f files/s", done, total, done / seconds);
        std::fflush(stderr);
    }

    std::mutex mutex;
    const int total;
    const bool shown;
    int done = 0, failed = 0;
    const std::chrono::steady_clock::time_point started;
    long long drawnAt = 0;
};

// Icons written in full under no name, each put on the disk and then named by one of a few threads of their
// own while the workers go on: the order of a durable write (the file, its name, later its folder). The
// file system joins the syncs that come at once into one commit, and a sync waits for nothing but its own
// file, however much else the system has to write.
class Naming {
public:
    using Done = std::function<void(std::size_t job, const std::optional<std::string>& failure)>;
    Naming(std::size_t most, Done done) : most(most), done(std::move(done)) {
        for (int i = 0; i < namers; ++i)
            threads.emplace_back([this] { run(); });
    }

    // Waits while as many as may are waiting already.
    void add(std::size_t job, std::string out, host::Unnamed file) {
        std::unique_lock lock(mutex);
        room.wait(lock, [&] { return waiting.size() < most; });
        waiting.push_back({job, std::move(out), std::move(file)});
        arrived.notify_one();
    }

    // Names the icons still waiting, once every worker is done.
    void finish() {
        {
            const std::lock_guard lock(mutex);
            ended = true;
        }
        arrived.notify_all();
        threads.clear(); // joins them
    }

private:
    // Enough syncs at once for the file system to join them; more only wait beside them.
    static constexpr int namers = 4;

    struct Waiting {
        std::size_t job;
        std::string out;
        host::Unnamed file;
    };

    void run() {
        for (;;) {
            std::optional<Waiting> w;
            {
                std::unique_lock lock(mutex);
                arrived.wait(lock, [&] { return ended || !waiting.empty(); });
                if (waiting.empty()) return;
                w.emplace(std::move(waiting.back()));
                waiting.pop_back();
            }
            room.notify_one();
            const int error = w->file.syncFile();
            const auto why = error ? whyNotWritten(w->out, {host::Written::Outcome::Failed, error})
                                   : whyNotWritten(w->out, w->file.name());
            const std::size_t job = w->job;
            w.reset(); // its descriptors closed at once
            done(job, why ? std::optional<std::string>(shown(*why)) : std::nullopt);
        }
    }

    const std::size_t most;
    const Done done;
    std::mutex mutex;
    std::condition_variable arrived, room;
    std::vector<Waiting> waiting;
    bool ended = false;
    std::vector<std::jthread> threads; // last: they start once the rest is there
};

// A run's memory: half of the machine's, and within an address-space limit what is left of it once the
// workers' stacks and their memory pools are reserved.
std::int64_t runBudget(int workers) {
    const std::int64_t page = ::sysconf(_SC_PAGESIZE);
    std::int64_t budget = std::int64_t(::sysconf(_SC_PHYS_PAGES)) * page / 2;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        std::int64_t mapped = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            long long pages = 0;
            if (std::fscanf(statm, "%lld", &pages) == 1) mapped = pages * page;
            std::fclose(statm);
        }
        constexpr std::int64_t perWorker = (64 + 8) << 20; // a malloc arena's reservation and a stack
        constexpr std::int64_t spare = 256 << 20;          // the encoders, fonts and what is loaded later
        budget = std::min(budget, std::int64_t(limit.rlim_cur) - mapped - workers * perWorker - spare);
    }
    return std::max<std::int64_t>(budget, 64 << 20);
}

// How many written icons may wait for their names at once: two descriptors each, well within what the
// process may open.
// The soft limit is raised as far as the hard one allows first, as the process is allowed to.
std::size_t namingGroup(int workers) {
    struct rlimit open {};
    if (::getrlimit(RLIMIT_NOFILE, &open) != 0) return 1;
    if (open.rlim_cur < open.rlim_max) {
        open.rlim_cur = std::min<rlim_t>(open.rlim_max, 1 << 16);
        ::setrlimit(RLIMIT_NOFILE, &open);
        ::getrlimit(RLIMIT_NOFILE, &open);
    }
    const std::int64_t limit = open.rlim_cur == RLIM_INFINITY ? (1 << 16) : std::int64_t(open.rlim_cur);
    return std::size_t(std::clamp<std::int64_t>((limit - 64 - 4 * workers) / 2, 1, 2048));
}

struct Job {
    std::string in, out;                // the bytes of their names
    std::optional<std::string> failure; // known before any work
    bool found = false;                 // in a folder, where a file that is no picture is passed over
    Look look = Look::Picture;          // once the input has been looked at
};

// Runs work(i) for each i below count on all cores.
template <typename Work> void onAllCores(std::size_t count, int workers, Work work) {
    std::atomic<std::size_t> next = 0;
    auto each = [&] {
        for (std::size_t i; (i = next++) < count;)
            work(i);
    };
    std::vector<std::jthread> threads;
    for (int i = 1; i < workers; ++i)
        threads.emplace_back(each);
    each();
}

std::string joined(const std::string& folder, const std::string& name) {
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A picture's name without its last extension, as its icon is named.
std::string baseName(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes a folder and those it is in that are missing; false when it cannot.
bool makeFolders(const std::string& path) {
    if (path.empty() || isFolder(path)) return true;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash))) return false;
    return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

std::string cannot(const std::string& what, const std::string& path) {
    return shown(path) + ": " + what + " (" + host::reasonOf(errno) + ")";
}

// The pictures of a folder, listed by the bytes of their names (whatever they are): files that are no
// picture at all are passed over later, and so is a name that cannot be looked at (a path too long). With
// `recursive`, its subfolders' too (not those reached through a symbolic link, which might lead back), their
// icons in the same subfolders under `outDir`.
void addFolder(const std::string& folder, const std::string& outDir, bool recursive, std::vector<Job>& jobs) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        jobs.push_back({folder, {}, cannot("the folder cannot be read", folder)});
        return;
    }
    std::vector<std::pair<std::string, unsigned char>> names; // and what the folder says each is
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name, entry->d_type); // hidden ones are not
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const auto& [name, type] : names) {
        const std::string path = joined(folder, name);
        // A regular file (not a link) as the folder tells it: one gone since is passed over when looked at.
        if (type == DT_REG) {
            jobs.push_back({path, joined(outDir, baseName(name) + ".ico"), {}, true});
            continue;
        }
        struct stat st {
        }, named{};
        if (::stat(path.c_str(), &st) != 0) {
            // Gone since, or a link that leads nowhere: nothing to make. Anything else is told.
            if (errno != ENOENT) jobs.push_back({path, {}, cannot("cannot be read", path)});
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (recursive && ::lstat(path.c_str(), &named) == 0 && !S_ISLNK(named.st_mode))
                addFolder(path, joined(outDir, name), true, jobs);
            continue;
        }
        if (!S_ISREG(st.st_mode)) continue; // a pipe or a device is no picture file
        jobs.push_back({path, joined(outDir, baseName(name) + ".ico"), {}, true});
    }
}

} // namespace

std::string shown(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size();) {
        if (const std::size_t length = textAt(bytes, i)) {
            text.append(bytes, i, length);
            i += length;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(bytes[i]));
            text += escaped;
            ++i;
        }
    }
    return text;
}

MemoryBudget::Room::Room(MemoryBudget& budget, std::int64_t bytes)
    : budget(budget), held(std::min(bytes, budget.total)) {
    std::unique_lock lock(budget.mutex);
    budget.freed.wait(lock, [&] { return budget.used == 0 || budget.used + held <= budget.total; });
    budget.used += held;
}

MemoryBudget::Room::~Room() {
    {
        const std::lock_guard lock(budget.mutex);
        budget.used -= held;
    }
    budget.freed.notify_all();
}

std::int64_t decodingCost(int width, int height) {
    return std::int64_t(std::max(width, 0)) * std::max(height, 0) * 8;
}

int coresToWorkOn() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return int(std::max(::sysconf(_SC_NPROCESSORS_ONLN), 1L));
}

// Each icon is put on the disk before it gets its name; each output folder once its last icon is named.
std::optional<int> iconFolder(const Options& o, IconMaker& maker, OtherMaker other) {
    const std::string& outDir = *o.outDir;
    std::vector<Job> jobs;
    for (const std::string& in : o.files) {
        if (isFolder(in))
            addFolder(in, outDir, o.recursive, jobs);
        else
            jobs.push_back({in, joined(outDir, baseName(in) + ".ico"), {}});
    }
    const int workers = std::clamp(coresToWorkOn(), 1, std::max(1, int(jobs.size())));

    // One set of threads for both passes: every input's first bytes, then, once the main thread has seen
    // them all, the icons.
    enum class Stage { Looking, Making, Stopped };
    Stage stage = Stage::Looking;
    int looking = workers; // threads still looking
    std::mutex stageMutex;
    std::condition_variable stageChanged;
    std::atomic<std::size_t> nextLook = 0, nextMake = 0;
    std::atomic<bool> elsewhere = false;
    std::function<void(std::size_t)> make; // set before the icons are made
    auto lookAll = [&] {
        for (std::size_t i; !elsewhere && (i = nextLook++) < jobs.size();) {
            Job& job = jobs[i];
            if (job.failure) continue;
            job.look = maker.look(job.in);
            if (job.look == Look::Elsewhere) elsewhere = true;
        }
    };
    auto lookThenMake = [&] {
        lookAll();
        std::unique_lock lock(stageMutex);
        if (--looking == 0) stageChanged.notify_all();
        stageChanged.wait(lock, [&] { return stage != Stage::Looking; });
        if (stage == Stage::Stopped) return;
        lock.unlock();
        for (std::size_t i; (i = nextMake++) < jobs.size();)
            make(i);
    };
    auto toStage = [&](Stage next) {
        {
            const std::lock_guard lock(stageMutex);
            stage = next;
        }
        stageChanged.notify_all();
    };
    std::vector<std::jthread> threads;
    // Whatever ends this early lets the threads end first.
    struct Ending {
        std::function<void()> stop;
        ~Ending() { stop(); }
    } ending{[&] {
        if (stage == Stage::Looking) toStage(Stage::Stopped);
    }};
    for (int i = 1; i < workers; ++i)
        threads.emplace_back(lookThenMake);
    // The main thread's share of the looking; then the rest of it, once all have looked.
    lookAll();
    {
        std::unique_lock lock(stageMutex);
        --looking;
        stageChanged.wait(lock, [&] { return looking == 0; });
    }
    if (elsewhere) return std::nullopt;
    // Files found that are no picture at all are passed over; their places stay, unmade and untold.
    std::vector<char> passedOver(jobs.size(), 0);
    std::size_t counted = 0;
    std::map<std::string, std::string> madeFrom; // each output and the input it is made from
    bool drawn = false;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        Job& job = jobs[i];
        passedOver[i] = job.found && job.look == Look::NoPicture;
        if (passedOver[i]) continue;
        ++counted;
        if (job.failure) continue;
        if (const auto first = madeFrom.find(job.out); first != madeFrom.end())
            job.failure = shown(job.in) + ": " + shown(job.out) + " is the icon of " + shown(first->second) +
                          " already";
        else
            madeFrom.emplace(job.out, job.in);
        drawn = drawn || (!job.failure && job.look == Look::Drawn);
    }
    // What draws is prepared here, on the main thread, before the icons are made.
    if (drawn) maker.prepareDrawing();

    MemoryBudget budget(runBudget(workers));
    Progress progress{int(counted)};
    std::vector<char> made(jobs.size(), 0);
    auto finished = [&](std::size_t job, const std::optional<std::string>& failure) {
        made[job] = !failure;
        progress.finished(failure);
    };
    Naming naming(namingGroup(workers), finished);
    std::vector<std::size_t> left; // to the other maker
    std::mutex leftMutex;
    auto makeOne = [&](std::size_t i, IconMaker& by) {
        const Job& job = jobs[i];
        std::optional<std::string> failure = job.failure;
        if (!failure && !makeFolders(host::folderOfTarget(job.out))) // a mirrored subfolder
            failure = cannot("the folder it goes in cannot be made", job.out);
        if (!failure)
            if (const auto why = checkTarget(job.out, o.force)) failure = shown(*why);
        if (failure) return finished(i, failure);
        Icon icon = by.make(job.in, o, budget);
        if (icon.elsewhere && &by != &maker) // the other maker makes every picture or tells why not
            icon.failure = shown(job.in) + ": cannot be made";
        else if (icon.elsewhere) {
            const std::lock_guard lock(leftMutex);
            left.push_back(i);
            return;
        }
        if (icon.failure) return finished(i, icon.failure);
        host::Unnamed file;
        const host::Written written = file.write(job.out, icon.bytes.data(), icon.bytes.size(),
                                                 o.force ? host::Replace::Yes : host::Replace::No);
        if (const auto why = whyNotWritten(job.out, written))
            finished(i, shown(*why));
        else
            naming.add(i, job.out, std::move(file));
    };
    make = [&](std::size_t i) {
        if (!passedOver[i]) makeOne(i, maker);
    };
    toStage(Stage::Making);
    try {
        for (std::size_t i; (i = nextMake++) < jobs.size();)
            make(i);
    } catch (...) {
        threads.clear(); // before what they use goes
        throw;
    }
    threads.clear(); // joins them
    if (!left.empty()) {
        std::sort(left.begin(), left.end());
        std::string why;
        if (IconMaker* second = other ? other(why) : nullptr)
            onAllCores(left.size(), std::min(workers, int(left.size())),
                       [&](std::size_t k) { makeOne(left[k], *second); });
        else
            for (const std::size_t i : left)
                finished(i, shown(jobs[i].in) + ": its Qt part cannot be loaded (" + why + ")");
    }
    naming.finish();
    // Each folder that got an icon, once its last icon has its name.
    std::set<std::string> folders;
    for (size_t i = 0; i < jobs.size(); ++i)
        if (made[i]) folders.insert(host::folderOfTarget(jobs[i].out));
    for (const std::string& folder : folders)
        if (const int error = host::syncFolder(folder)) {
            say(shown(folder) + ": the icons could not be put on the disk (Path/File access error: " +
                host::reasonOf(error) + ")");
            return exitFailed;
        }
    return progress.failures() ? exitFailed : 0;
}

} // namespace batch
