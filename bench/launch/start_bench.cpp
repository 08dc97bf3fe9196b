// tavelune-bench-start: start-up and footprint of the game beside the floor, on a real X server.
//
// Each run starts a program and watches the X server (DISPLAY) for its top-level windows to map:
// the first is the splash, the second the main window. Measured per run:
//   - exec to splash mapped: from just before the program is spawned to the MapNotify of its
//     first window, as the X server reports it;
//   - wake-ups while the splash plays: voluntary context switches of all the program's threads
//     (each one is a sleep that something ended) over --splash-window seconds, from 0.5 s after
//     the splash maps;
//   - resident memory (VmRSS) 2 s after the main window maps;
//   - CPU time (schedstat) and wake-ups over --idle seconds after that, with the program left
//   alone;
//   - with --sound-server (once for each of the server's processes), the sound server's wake-ups
//     over the same two windows: what the program's sound costs the server.
// With --no-sound-server the programs find no sound server at all (PULSE_SERVER names a socket
// that does not exist), and only the wake-ups and the CPU time are reported: what a game that
// looks for its server again when a sound is asked for costs while it is stopped.
// The game and the floor alternate run by run, the order swapping each round, after one warm-up
// round that is not counted. Ratios are taken round by round (game / floor of the same round).
//
//   tavelune-bench-start --game PATH --floor PATH [--rounds N] [--idle S] [--splash-window S]
//                        [--sound-server PID]... [--no-sound-server] [--verbose]

#include "bench_table.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace tavelune::bench;

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "tavelune-bench-start: %s\n", message.c_str());
    std::exit(1);
}

// Watches the X server for top-level windows being mapped.
class MapWatcher {
public:
    MapWatcher() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            fail("cannot connect to the X server (DISPLAY)");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }
    ~MapWatcher() { xcb_disconnect(connection_); }
    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;

    struct Mapped {
        Clock::time_point at;
        int width = 0;
        int height = 0;
    };

    // The next top-level window mapped before the deadline.
    std::optional<Mapped> waitForMap(Clock::time_point deadline) {
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const Clock::time_point at = Clock::now();
                const bool mapped =
                    (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                    reinterpret_cast<xcb_map_notify_event_t*>(event)->event == root_;
                const xcb_window_t window =
                    reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                std::free(event);
                if (mapped)
                    return Mapped{at, geometry(window).first, geometry(window).second};
            }
            if (xcb_connection_has_error(connection_))
                fail("lost the X server");
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&fd, 1, int(left.count()));
        }
    }

    // Forgets the events of earlier runs.
    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            std::free(event);
    }

private:
    std::pair<int, int> geometry(xcb_window_t window) {
        xcb_get_geometry_reply_t* reply =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        if (!reply)
            return {0, 0};
        const std::pair<int, int> size{reply->width, reply->height};
        std::free(reply);
        return size;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of a "Name:  value" line of a /proc status file, or -1.
long long statusField(const std::string& status, const std::string& name) {
    const std::size_t at = status.find("\n" + name + ":");
    if (at == std::string::npos)
        return -1;
    return std::atoll(status.c_str() + at + name.size() + 2);
}

// CPU time and voluntary context switches of every thread of a process, by thread.
struct ThreadUsage {
    std::string name;
    long long cpuNs = 0;
    long long wakeups = 0;
};

std::map<int, ThreadUsage> sampleThreads(pid_t pid) {
    std::map<int, ThreadUsage> threads;
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(taskDir.c_str());
    if (!dir)
        return threads;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string path = taskDir + "/" + entry->d_name;
        const std::string status = readFile(path + "/status");
        ThreadUsage usage;
        usage.name = readFile(path + "/comm");
        if (!usage.name.empty() && usage.name.back() == '\n')
            usage.name.pop_back();
        usage.cpuNs = std::atoll(readFile(path + "/schedstat").c_str());
        usage.wakeups = statusField(status, "voluntary_ctxt_switches");
        threads[std::atoi(entry->d_name)] = usage;
    }
    closedir(dir);
    return threads;
}

// What the threads alive at both samples did in between.
struct Usage {
    double cpuMs = 0;
    long long wakeups = 0;
    long long mainThreadWakeups = 0;
    std::string byThread; // "name:wakeups ..." for the threads that woke
};

Usage usageBetween(pid_t pid, const std::map<int, ThreadUsage>& before,
                   const std::map<int, ThreadUsage>& after) {
    Usage usage;
    for (const auto& [tid, end] : after) {
        const auto start = before.find(tid);
        if (start == before.end())
            continue;
        const long long wakeups = end.wakeups - start->second.wakeups;
        usage.cpuMs += double(end.cpuNs - start->second.cpuNs) / 1e6;
        usage.wakeups += wakeups;
        if (tid == pid)
            usage.mainThreadWakeups = wakeups;
        if (wakeups > 0)
            usage.byThread += end.name + ":" + std::to_string(wakeups) + " ";
    }
    return usage;
}

struct Options {
    std::string game;
    std::string floor;
    int rounds = 10;
    double idleS = 10;
    double splashWindowS = 2;
    std::vector<pid_t> soundServer;
    bool noSoundServer = false;
    bool verbose = false;
};

// Voluntary context switches of every thread of these processes, so far.
long long wakeupsOf(const std::vector<pid_t>& processes) {
    long long wakeups = 0;
    for (const pid_t pid : processes)
        for (const auto& [tid, usage] : sampleThreads(pid))
            wakeups += usage.wakeups;
    return wakeups;
}

struct RunResult {
    double startMs = 0;
    double startCpuMs = 0; // CPU time of all threads when the splash mapped
    Usage splash;
    double rssMb = 0;
    Usage idle;
    long long serverSplashWakeups = 0; // the sound server's, over the same windows
    long long serverIdleWakeups = 0;
};

class Run {
public:
    Run(const std::vector<std::string>& arguments, const std::string& logPath) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        started_ = Clock::now();
        if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0)
            fail("cannot start " + arguments[0]);
        posix_spawn_file_actions_destroy(&files);
    }
    ~Run() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    pid_t pid() const { return pid_; }
    Clock::time_point started() const { return started_; }
    bool alive() const { return waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = 0;
    Clock::time_point started_;
};

void sleepUntil(Clock::time_point when) {
    std::this_thread::sleep_until(when);
}

Clock::time_point after(Clock::time_point from, double seconds) {
    return from +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

RunResult measure(MapWatcher& watcher, const std::vector<std::string>& arguments,
                  const Options& options) {
    watcher.drain();
    const std::string log = "/tmp/tavelune-bench-start." + std::to_string(getpid()) + ".log";
    Run run(arguments, log);
    RunResult result;

    const auto splash = watcher.waitForMap(after(run.started(), 20));
    if (!splash)
        fail(arguments[0] + " mapped no window within 20 s; its output:\n" + readFile(log));
    result.startMs = millisecondsBetween(run.started(), splash->at);
    for (const auto& [tid, usage] : sampleThreads(run.pid()))
        result.startCpuMs += double(usage.cpuNs) / 1e6;

    const Clock::time_point splashFrom = after(splash->at, 0.5);
    sleepUntil(splashFrom);
    const auto splashBefore = sampleThreads(run.pid());
    const long long serverSplashBefore = wakeupsOf(options.soundServer);
    sleepUntil(after(splashFrom, options.splashWindowS));
    result.splash = usageBetween(run.pid(), splashBefore, sampleThreads(run.pid()));
    result.serverSplashWakeups = wakeupsOf(options.soundServer) - serverSplashBefore;

    const auto main = watcher.waitForMap(after(splash->at, 30));
    if (!main)
        fail(arguments[0] + " mapped no second window within 30 s of its first; its output:\n" +
             readFile(log));
    sleepUntil(after(main->at, 2));
    result.rssMb =
        double(statusField(readFile("/proc/" + std::to_string(run.pid()) + "/status"), "VmRSS")) /
        1024.0;
    const auto idleBefore = sampleThreads(run.pid());
    const long long serverIdleBefore = wakeupsOf(options.soundServer);
    sleepUntil(after(main->at, 2 + options.idleS));
    result.idle = usageBetween(run.pid(), idleBefore, sampleThreads(run.pid()));
    result.serverIdleWakeups = wakeupsOf(options.soundServer) - serverIdleBefore;
    if (!run.alive())
        fail(arguments[0] + " ended during the run; its output:\n" + readFile(log));

    if (options.verbose)
        std::fprintf(stderr,
                     "  %s: splash %dx%d at %.1f ms, main window %dx%d at %.0f ms; "
                     "splash wake-ups [%s]; idle wake-ups [%s]\n",
                     arguments[0].c_str(), splash->width, splash->height, result.startMs,
                     main->width, main->height, millisecondsBetween(run.started(), main->at),
                     result.splash.byThread.c_str(), result.idle.byThread.c_str());
    unlink(log.c_str());
    return result;
}

Options parse(int argc, char* argv[]) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        const bool hasValue = i + 1 < argc;
        if (name == "--game" && hasValue)
            options.game = argv[++i];
        else if (name == "--floor" && hasValue)
            options.floor = argv[++i];
        else if (name == "--rounds" && hasValue)
            options.rounds = std::atoi(argv[++i]);
        else if (name == "--idle" && hasValue)
            options.idleS = std::atof(argv[++i]);
        else if (name == "--splash-window" && hasValue)
            options.splashWindowS = std::atof(argv[++i]);
        else if (name == "--sound-server" && hasValue)
            options.soundServer.push_back(std::atoi(argv[++i]));
        else if (name == "--no-sound-server")
            options.noSoundServer = true;
        else if (name == "--verbose")
            options.verbose = true;
        else
            fail("usage: tavelune-bench-start --game PATH --floor PATH [--rounds N] [--idle S] "
                 "[--splash-window S] [--sound-server PID]... [--no-sound-server] [--verbose]");
    }
    if (options.game.empty() || options.floor.empty() || options.rounds < 1 || options.idleS <= 0 ||
        options.splashWindowS <= 0)
        fail("needs --game and --floor, at least one round and positive durations");
    if (options.noSoundServer && !options.soundServer.empty())
        fail("--no-sound-server and --sound-server exclude each other");
    return options;
}

std::vector<double> ratios(const std::vector<double>& game, const std::vector<double>& floor) {
    std::vector<double> result;
    for (std::size_t i = 0; i < game.size(); ++i)
        result.push_back(game[i] / floor[i]);
    return result;
}

} // namespace

int main(int argc, char* argv[]) {
    const Options options = parse(argc, argv);
    // The programs inherit the environment: with no server, an address where none can be.
    char noServerDir[] = "/tmp/tavelune-bench-no-server.XXXXXX";
    if (options.noSoundServer) {
        if (mkdtemp(noServerDir) == nullptr)
            fail("cannot make a folder for an absent sound server");
        setenv("PULSE_SERVER", (std::string("unix:") + noServerDir + "/socket").c_str(), 1);
    }
    // The floor's first window shows just long enough for the splash measure; its length changes
    // nothing else that is measured here.
    const std::string floorSplashMs =
        std::to_string(int((0.5 + options.splashWindowS + 0.5) * 1000));
    const std::vector<std::string> game{options.game};
    const std::vector<std::string> floor{options.floor, "--splash-ms", floorSplashMs};

    MapWatcher watcher;
    std::vector<RunResult> games;
    std::vector<RunResult> floors;
    for (int round = 0; round <= options.rounds; ++round) {
        const bool gameFirst = round % 2 == 0;
        const RunResult first = measure(watcher, gameFirst ? game : floor, options);
        const RunResult second = measure(watcher, gameFirst ? floor : game, options);
        const RunResult& g = gameFirst ? first : second;
        const RunResult& f = gameFirst ? second : first;
        std::fprintf(stderr,
                     "start-up round %d/%d%s: start %.1f / %.1f ms (cpu %.1f / %.1f), rss %.1f / "
                     "%.1f MB, idle cpu "
                     "%.2f / %.2f ms, idle wake-ups %lld / %lld, splash wake-ups %lld / %lld\n",
                     round, options.rounds, round == 0 ? " (warm-up)" : "", g.startMs, f.startMs,
                     g.startCpuMs, f.startCpuMs, g.rssMb, f.rssMb, g.idle.cpuMs, f.idle.cpuMs,
                     g.idle.wakeups, f.idle.wakeups, g.splash.wakeups, f.splash.wakeups);
        if (round == 0)
            continue;
        games.push_back(g);
        floors.push_back(f);
    }

    auto column = [](const std::vector<RunResult>& runs, auto field) {
        std::vector<double> values;
        for (const RunResult& run : runs)
            values.push_back(double(field(run)));
        return values;
    };
    const auto startG = column(games, [](const RunResult& r) { return r.startMs; });
    const auto startF = column(floors, [](const RunResult& r) { return r.startMs; });
    const auto startCpuG = column(games, [](const RunResult& r) { return r.startCpuMs; });
    const auto startCpuF = column(floors, [](const RunResult& r) { return r.startCpuMs; });
    const auto rssG = column(games, [](const RunResult& r) { return r.rssMb; });
    const auto rssF = column(floors, [](const RunResult& r) { return r.rssMb; });
    const auto cpuG = column(games, [](const RunResult& r) { return r.idle.cpuMs; });
    const auto cpuF = column(floors, [](const RunResult& r) { return r.idle.cpuMs; });
    const auto idleG = column(games, [](const RunResult& r) { return r.idle.wakeups; });
    const auto idleF = column(floors, [](const RunResult& r) { return r.idle.wakeups; });
    const double perSecond = 1.0 / options.splashWindowS;
    const auto splashG =
        column(games, [&](const RunResult& r) { return r.splash.wakeups * perSecond; });
    const auto splashF =
        column(floors, [&](const RunResult& r) { return r.splash.wakeups * perSecond; });
    const auto splashMainG =
        column(games, [&](const RunResult& r) { return r.splash.mainThreadWakeups * perSecond; });
    const auto splashMainF =
        column(floors, [&](const RunResult& r) { return r.splash.mainThreadWakeups * perSecond; });

    const auto startRatio = ratios(startG, startF);
    const auto rssRatio = ratios(rssG, rssF);
    const std::string rounds = " (" + std::to_string(options.rounds) + " rounds)";
    const std::string idle = format("%g s", options.idleS);

    if (options.noSoundServer) {
        rmdir(noServerDir);
        const std::string none = ", no sound server" + rounds;
        printRow({"CPU time over " + idle + " stopped, ms" + none, medianWithRange(cpuG, "%.2f"),
                  medianWithRange(cpuF, "%.2f"), "", ""});
        // Nothing plays while the game is stopped, so nothing has it look for the server.
        printRow({"Wake-ups over " + idle + " stopped, all threads" + none,
                  medianWithRange(idleG, "%.0f"), medianWithRange(idleF, "%.0f"), "",
                  "0 in every round", maximum(idleG) == 0});
        // The floor's sound thread gives up at once and for good; the game's wakes for each
        // double beep it is asked for, and looks for the server again in that same wake.
        printRow({"Wake-ups per s while the splash plays, all threads" + none,
                  medianWithRange(splashG, "%.1f"), medianWithRange(splashF, "%.1f"), "",
                  "no more than the floor's + 1 (a double beep asked for)",
                  median(splashG) <= median(splashF) + 1.5});
        return 0;
    }

    printRow({"Exec to splash mapped, ms" + rounds, medianWithRange(startG, "%.1f"),
              medianWithRange(startF, "%.1f"), medianWithRange(startRatio, "%.2f"),
              "median <= 1.15x", median(startRatio) <= 1.15});
    // Less disturbed by a busy machine than the wall-clock time above, which is the target.
    printRow({"CPU time from exec to splash mapped, ms", medianWithRange(startCpuG, "%.1f"),
              medianWithRange(startCpuF, "%.1f"),
              medianWithRange(ratios(startCpuG, startCpuF), "%.2f"), ""});
    printRow({"Resident memory 2 s after the main window maps, MB", medianWithRange(rssG, "%.1f"),
              medianWithRange(rssF, "%.1f"), medianWithRange(rssRatio, "%.2f"), "<= 1.15x",
              median(rssRatio) <= 1.15});
    printRow({"CPU time over " + idle + " stopped, ms", medianWithRange(cpuG, "%.2f"),
              medianWithRange(cpuF, "%.2f"), "", ""});
    printRow({"Wake-ups over " + idle + " stopped, all threads", medianWithRange(idleG, "%.0f"),
              medianWithRange(idleF, "%.0f"), "", "0 in every round", maximum(idleG) == 0});
    // Each tick of the 200 ms animation wakes the main thread, and so does the X server's answer
    // to the repainted frame: the floor's splash, which runs nothing but its two timers, shows
    // what that costs. Half a wake-up a second of slack covers where the window falls.
    printRow({"Wake-ups per s while the splash plays, main thread",
              medianWithRange(splashMainG, "%.1f"), medianWithRange(splashMainF, "%.1f"), "",
              "no more than the floor's (its two timers)",
              median(splashMainG) <= median(splashMainF) + 0.5});
    // Each double beep wakes the floor's sound thread twice: its play request, and the answer of
    // the server's sample player. The game plays through its one stream, and a stream is also told
    // when it starts to play and when the server lets go of what it played: two more.
    printRow({"Wake-ups per s while the splash plays, all threads",
              medianWithRange(splashG, "%.1f"), medianWithRange(splashF, "%.1f"), "",
              "no more than the floor's + 2 (a stream's start and release notices)",
              median(splashG) <= median(splashF) + 2.5});
    if (options.soundServer.empty())
        return 0;
    const auto serverSplashG =
        column(games, [&](const RunResult& r) { return r.serverSplashWakeups * perSecond; });
    const auto serverSplashF =
        column(floors, [&](const RunResult& r) { return r.serverSplashWakeups * perSecond; });
    const auto serverIdleG =
        column(games, [&](const RunResult& r) { return r.serverIdleWakeups / options.idleS; });
    const auto serverIdleF =
        column(floors, [&](const RunResult& r) { return r.serverIdleWakeups / options.idleS; });
    // A stream held open keeps the sink cycling, and every cycle wakes the server: at a desktop's
    // usual cycle of about 20 ms or longer, that is at most 50 a second.
    printRow({"Sound server's wake-ups per s while the splash plays",
              medianWithRange(serverSplashG, "%.1f"), medianWithRange(serverSplashF, "%.1f"), "",
              "no more than the floor's + 50 (a sink cycle of 20 ms or longer)",
              median(serverSplashG) <= median(serverSplashF) + 50});
    printRow({"Sound server's wake-ups per s over " + idle + " stopped",
              medianWithRange(serverIdleG, "%.1f"), medianWithRange(serverIdleF, "%.1f"), "", ""});
    return 0;
}
