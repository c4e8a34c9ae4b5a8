// The programs' start, from exec to their first mapped window, each beside a minimal Qt Widgets program
// that shows one label, built in the same tree; and an idle tile's wakeups and memory beside that same
// minimal program, with how soon a title written by another program shows. All on an Xvfb display of the
// benchmark's own, in a session (HOME, XDG folders) of its own.
//
// VASTO_STARTUP_RUNS (default 15) starts of each program, taking turns with the minimal one; medians.
// VASTO_IDLE_SECONDS (default 20) seconds of idle measured.

#include "platform/files/files.h"
#include "platform/pictures/writers.h"
#include "platform/settings/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

int setting(const char* name, int fallback) {
    const int v = qEnvironmentVariableIntValue(name);
    return v > 0 ? v : fallback;
}

const QString BuildDir = QStringLiteral(VASTO_BUILD_DIR);

// One field of /proc/PID/task/*/schedstat summed over the process's threads: 0 the time on a processor
// (ns), 2 the times it was put on one (its wakeups).
long long schedstat(pid_t pid, int field) {
    long long total = 0;
    for (const QString& task :
         QDir(u"/proc/%1/task"_s.arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(u"/proc/%1/task/%2/schedstat"_s.arg(pid).arg(task));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> fields = f.readAll().simplified().split(' ');
        if (fields.size() > field) total += fields[field].toLongLong();
    }
    return total;
}

// A child process, started by argument vector with the session's environment; killed when it goes.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const QString& cwd) {
        std::vector<char*> a, e;
        for (const std::string& s : argv)
            a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        for (const std::string& s : env)
            e.push_back(const_cast<char*>(s.c_str()));
        e.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const QByteArray dir = QFile::encodeName(cwd);
        const QByteArray old = QFile::encodeName(QDir::currentPath());
        if (::chdir(dir.constData()) != 0) std::abort();
        if (posix_spawn(&pid_, a[0], &actions, nullptr, a.data(), e.data()) != 0) pid_ = -1;
        if (::chdir(old.constData()) != 0) std::abort();
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() { end(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    void end() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Xvfb on a display of its own, no window manager, and the session the programs run in.
class Session {
public:
    Session() {
        for (const char* d : {"home", "config", "data", "cache", "runtime"})
            QDir().mkpath(dir_.filePath(QLatin1String(d)));
        QFile::setPermissions(dir_.filePath(u"runtime"_s),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        xvfb_ = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", fd, "-screen",
                                                                 "0", "1280x1024x24", "-nolisten", "tcp",
                                                                 "-noreset"},
                                        env, dir_.path());
        ::close(fds[1]);
        std::string number;
        char ch;
        pollfd p{fds[0], POLLIN, 0};
        while (::poll(&p, 1, 20000) > 0 && ::read(fds[0], &ch, 1) == 1 && ch != '\n')
            number += ch;
        ::close(fds[0]);
        if (number.empty()) return;
        display_ = ":" + number;
        c_ = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        pidAtom_ = atom("_NET_WM_PID");
        nameAtom_ = atom("_NET_WM_NAME");
        xcb_flush(c_);

        // The programs' environment: the caller's, with this display and these folders.
        for (char** e = environ; *e; ++e) {
            const std::string s = *e;
            const std::string name = s.substr(0, s.find('='));
            if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" ||
                name == "HOME" || name.rfind("XDG_", 0) == 0 || name == "SESSION_MANAGER")
                continue;
            env_.push_back(s);
        }
        const auto path = [&](const char* d) {
            return QFile::encodeName(dir_.filePath(QLatin1String(d))).toStdString();
        };
        env_.insert(env_.end(), {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb", "HOME=" + path("home"),
                                 "XDG_CONFIG_HOME=" + path("config"), "XDG_DATA_HOME=" + path("data"),
                                 "XDG_CACHE_HOME=" + path("cache"), "XDG_RUNTIME_DIR=" + path("runtime")});
        ready_ = true;
    }
    ~Session() {
        if (c_) xcb_disconnect(c_);
    }

    bool ready() const { return ready_; }
    QString dataFolder() const { return dir_.filePath(u"data/vasto-tile"_s); }
    QString home() const { return dir_.filePath(u"home"_s); }

    std::unique_ptr<Child> start(const std::vector<std::string>& argv) const {
        return std::make_unique<Child>(argv, env_, home());
    }

    // Starts the program and waits for its first window to be mapped; the time that took, or nothing
    // when no window came within 30 seconds. The window is kept in `window`, the processor time the
    // program had used by then (seconds, steadier than the wall time on a busy machine) in `cpu`.
    std::optional<double> timeToWindow(const std::vector<std::string>& argv, std::unique_ptr<Child>& child,
                                       xcb_window_t* window = nullptr, double* cpu = nullptr) {
        const Clock::time_point begin = Clock::now();
        child = start(argv);
        const xcb_window_t w = waitForMap(child->pid(), begin + std::chrono::seconds(30));
        if (!w) return std::nullopt;
        const double took = std::chrono::duration<double>(Clock::now() - begin).count();
        if (cpu) *cpu = double(schedstat(child->pid(), 0)) / 1e9;
        if (window) *window = w;
        return took;
    }

    // Waits until the window's _NET_WM_NAME reads `title`; the seconds from `since`, or nothing.
    std::optional<double> waitForTitle(xcb_window_t w, const QByteArray& title, Clock::time_point since) {
        const Clock::time_point limit = since + std::chrono::seconds(10);
        while (Clock::now() < limit) {
            if (name(w) == title) return std::chrono::duration<double>(Clock::now() - since).count();
            nextEvent(limit);
        }
        return std::nullopt;
    }
    void watchProperties(xcb_window_t w) {
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
    }

private:
    xcb_atom_t atom(const char* name) const {
        auto* r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    QByteArray property(xcb_window_t w, xcb_atom_t a) const {
        auto* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        QByteArray out;
        if (r)
            out = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                             xcb_get_property_value_length(r));
        std::free(r);
        return out;
    }
    QByteArray name(xcb_window_t w) const { return property(w, nameAtom_); }
    pid_t pidOf(xcb_window_t w) const {
        const QByteArray v = property(w, pidAtom_);
        quint32 pid = 0;
        if (v.size() == 4) std::memcpy(&pid, v.constData(), 4);
        return pid_t(pid);
    }

    // The next event, or null at the limit.
    xcb_generic_event_t* nextEvent(Clock::time_point limit) {
        for (;;) {
            if (xcb_generic_event_t* e = xcb_poll_for_event(c_)) return e;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
            if (left <= 0 || xcb_connection_has_error(c_)) return nullptr;
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&p, 1, int(left));
        }
    }
    // A window of this process mapped: the first one.
    xcb_window_t waitForMap(pid_t pid, Clock::time_point limit) {
        while (xcb_generic_event_t* e = nextEvent(limit)) {
            const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t w = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(e)->window : 0;
            std::free(e);
            if (mapped && pidOf(w) == pid) return w;
        }
        return 0;
    }

    QTemporaryDir dir_;
    std::unique_ptr<Child> xvfb_;
    std::string display_;
    std::vector<std::string> env_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0, nameAtom_ = 0;
    bool ready_ = false;
};

Session& session() {
    static Session s;
    return s;
}

std::string program(const QString& relative) {
    return QFile::encodeName(BuildDir + u'/' + relative).toStdString();
}
const std::string Minimal = program(u"bench/vasto-minimal-window"_s);

// The tile of slot 1, installed as the installer leaves it; its program's path.
std::string installTile() {
    static const std::string path = [] {
        platform::files::Files files(session().dataFolder());
        QDir().mkpath(files.toHost(u"C:\\VASTO"_s)); // the programs' first start may have made it
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(qRgb(40, 100, 200));
        platform::pictures::saveBmp(image, files.toHost(u"C:\\VASTO\\TILE1.VTI"_s));
        platform::settings::Store store(files.dataFolder() + u"/settings.db"_s);
        platform::settings::Batch keys;
        const std::pair<const char*, const char*> values[] = {{"Image1", "C:\\VASTO\\TILE1.VTI"},
                                                              {"Oper1", "C:\\VASTO"},
                                                              {"TiT1", "Idle"},
                                                              {"IFC1", "16777215"},
                                                              {"IBC1", "255"},
                                                              {"X1", "1500"},
                                                              {"Y1", "1500"}};
        for (const auto& [key, value] : values)
            keys.write(u"Vasto"_s, u"Vasto.ini"_s, QLatin1String(key), QLatin1String(value));
        store.apply(keys);
        const QString link = files.toHost(u"C:\\VASTO\\Vasto1.exe"_s);
        QFile::link(BuildDir + u"/tile/vasto-tile"_s, link);
        return QFile::encodeName(link).toStdString();
    }();
    return path;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::map<std::string, double> results; // for the goals at the end

// Each start of the program takes turns with one of the minimal program; the medians of both.
void startToWindow(benchmark::State& state, const std::string& name, const std::vector<std::string>& argv) {
    if (!session().ready()) {
        state.SkipWithError("no Xvfb display");
        return;
    }
    std::unique_ptr<Child> child;
    // Once before the timing: the first start prepares the data folder.
    if (!session().timeToWindow(argv, child) || !session().timeToWindow({Minimal}, child)) {
        state.SkipWithError("no window came");
        return;
    }
    child.reset();
    std::vector<double> times, floors, cpus, floorCpus;
    const int runs = setting("VASTO_STARTUP_RUNS", 15);
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            double cpu = 0, floorCpu = 0;
            const auto t = session().timeToWindow(argv, child, nullptr, &cpu);
            child.reset();
            const auto f = session().timeToWindow({Minimal}, child, nullptr, &floorCpu);
            child.reset();
            if (!t || !f) {
                state.SkipWithError("no window came");
                return;
            }
            times.push_back(*t);
            floors.push_back(*f);
            cpus.push_back(cpu);
            floorCpus.push_back(floorCpu);
        }
        state.SetIterationTime(median(times));
    }
    state.counters["ms"] = median(times) * 1000;
    state.counters["minimalMs"] = median(floors) * 1000;
    state.counters["ratio"] = median(times) / median(floors);
    state.counters["cpuMs"] = median(cpus) * 1000;
    state.counters["minimalCpuMs"] = median(floorCpus) * 1000;
    state.counters["cpuRatio"] = median(cpus) / median(floorCpus);
    results[name] = median(times) / median(floors);
}

void startVastoInstall(benchmark::State& state) {
    startToWindow(state, "VastoInstall", {program(u"installer/VastoInstall"_s)});
}
void startPicsmith(benchmark::State& state) {
    startToWindow(state, "Picsmith", {program(u"converter/Picsmith"_s)});
}
void startSupport(benchmark::State& state) {
    startToWindow(state, "Support", {program(u"support/Support"_s)});
}
void startTile(benchmark::State& state) {
    startToWindow(state, "VASTO-TILE", {installTile()});
}
BENCHMARK(startVastoInstall)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(startPicsmith)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(startSupport)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(startTile)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Times each thread of the process was put on a processor: its wakeups.
long long wakeups(pid_t pid) {
    return schedstat(pid, 2);
}

// Proportional set size, in MiB.
double pssMiB(pid_t pid) {
    QFile f(u"/proc/%1/smaps_rollup"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Pss:")) return line.mid(4).simplified().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// An idle tile beside an idle minimal program over the same seconds; then titles written as Support
// writes them, each timed until the tile's window shows it.
void idleTile(benchmark::State& state) {
    if (!session().ready()) {
        state.SkipWithError("no Xvfb display");
        return;
    }
    const std::string tilePath = installTile();
    for (auto _ : state) {
        std::unique_ptr<Child> tile, minimal;
        xcb_window_t window = 0;
        if (!session().timeToWindow({tilePath}, tile, &window) ||
            !session().timeToWindow({Minimal}, minimal)) {
            state.SkipWithError("no window came");
            return;
        }
        session().watchProperties(window);
        QThread::sleep(2); // past the start's own work
        const int seconds = setting("VASTO_IDLE_SECONDS", 20);
        const long long tile0 = wakeups(tile->pid()), minimal0 = wakeups(minimal->pid());
        QThread::sleep(seconds);
        const double perMinute = 60.0 / seconds;
        state.counters["tileWakeupsPerMin"] = double(wakeups(tile->pid()) - tile0) * perMinute;
        state.counters["minimalWakeupsPerMin"] = double(wakeups(minimal->pid()) - minimal0) * perMinute;
        const double tilePss = pssMiB(tile->pid()), minimalPss = pssMiB(minimal->pid());
        state.counters["tilePssMiB"] = tilePss;
        state.counters["minimalPssMiB"] = minimalPss;
        results["wakeups"] = state.counters["tileWakeupsPerMin"];
        results["pss"] = minimalPss > 0 ? tilePss / minimalPss : 0;

        platform::settings::Store support(session().dataFolder() + u"/settings.db"_s);
        std::vector<double> shows;
        for (int i = 0; i < 10; ++i) {
            const QString title = u"Title %1"_s.arg(i);
            const Clock::time_point written = Clock::now();
            support.write(u"Vasto"_s, u"Vasto.ini"_s, u"TiT1"_s, title);
            const auto shown = session().waitForTitle(window, title.toUtf8(), written);
            if (!shown) {
                state.SkipWithError("a title did not show");
                return;
            }
            shows.push_back(*shown);
            QThread::msleep(700); // settled: each change starts from an idle tile
        }
        state.counters["titleShowsMsMedian"] = median(shows) * 1000;
        state.counters["titleShowsMsMax"] = *std::max_element(shows.begin(), shows.end()) * 1000;
        results["title"] = state.counters["titleShowsMsMax"];
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(idleTile)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void printGoals() {
    std::printf("\nGoals:\n");
    const auto goal = [](const char* what, const std::string& key, double most, const char* unit) {
        if (!results.count(key)) return;
        const double v = results.at(key);
        std::printf("  %-58s %8.2f%s  (at most %.2f%s) %s\n", what, v, unit, most, unit,
                    v <= most ? "met" : "MISSED");
    };
    for (const char* name : {"VastoInstall", "Picsmith", "Support", "VASTO-TILE"})
        goal((std::string("exec to first window, ") + name + " against the minimal Qt window").c_str(), name,
             1.1, " x");
    goal("idle tile: wakeups a minute", "wakeups", 0, "");
    goal("idle tile: PSS against the minimal Qt window", "pss", 1.2, " x");
    goal("a title written by Support shows within (slowest, ms)", "title", 1000, "");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the settings store and the files need Qt Core only
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printGoals();
    benchmark::Shutdown();
    return 0;
}
