// Whole-program figures for the window layer: the time from process start to the first page's load event,
// and the memory (PSS) of the process and all its helper processes once two windows show the web UI. Each
// run is a fresh process (this program started again with --run); the parent prints medians.
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/assets/embedded_assets.hpp"
#include "framework/gtk/gtk_platform.hpp"
#include "talvero_web_assets.hpp"

namespace {

using namespace std::chrono_literals;
using talvero::Json;
using namespace talvero::framework;
namespace fs = std::filesystem;

// Seconds since boot at which this process started (clock ticks in /proc, 10 ms apart).
double process_start_since_boot() {
    std::ifstream stat("/proc/self/stat");
    // The command name, field 2, stands in parentheses and may itself hold spaces or a closing
    // parenthesis. Searching for the last one and skipping two characters lands on field 3.
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    // The empty body is intended: the loop leaves field 22, the start time in clock ticks, in
    // field. At 100 ticks per second, 123456 becomes 1234.56 s.
    for (int index = 3; index <= 22 && fields >> field; ++index) {
    }
    return std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Uses the boot clock because the start time in /proc counts from boot as well, time in suspend
// included. Only then can the two be subtracted.
double now_since_boot() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// This process and every process below it: pid -> command name.
std::map<int, std::string> process_tree() {
    std::map<int, int> parent;
    std::map<int, std::string> name;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const auto pid_text = entry.path().filename().string();
        if (!std::all_of(pid_text.begin(), pid_text.end(), ::isdigit)) continue;
        // A process may end between the listing and this read. The text is then empty, no
        // parentheses are found and the entry is skipped.
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const auto open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        char state;
        int ppid;
        rest >> state >> ppid;
        const int pid = std::stoi(pid_text);
        parent[pid] = ppid;
        name[pid] = text.substr(open + 1, close - open - 1);
    }
    std::map<int, std::string> tree{{getpid(), name[getpid()]}};
    // Repeats until a pass adds nothing, because the map is walked in pid order and a child can
    // have a lower pid than its parent. If 900 is our child and 300 is a child of 900, the first
    // pass adds 900 and the second 300.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, ppid] : parent) {
            if (!tree.contains(pid) && tree.contains(ppid)) grew = tree.emplace(pid, name[pid]).second;
        }
    }
    return tree;
}

// PSS divides each shared page among the processes that map it, so the values can be added up
// without counting shared libraries several times. A process that has gone, or whose file cannot
// be read, counts as 0.
long pss_kib(int pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
        if (line.starts_with("Pss:")) return std::stol(line.substr(4));
    }
    return 0;
}

// Runs the main loop until the condition holds, or returns false after the timeout. The iteration
// does not block, so the condition is tested again after each one; the 1 ms sleep applies when
// nothing was pending and keeps the wait from using a whole core.
bool pump_until(const std::function<bool()>& condition, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(1ms);
    }
    return true;
}

// One measured start: prints "<ms to the bar's load> <ms to the dashboard's load> <PSS KiB> <processes>
// <web processes>".
int measure_one() {
    // The pid keeps the directories of separate runs apart.
    const auto data_dir = fs::temp_directory_path() / ("talvero-startup-bench-" + std::to_string(getpid()));
    auto platform = gtk::desktop_platform(data_dir);
    if (!platform) {
        std::cerr << platform.error() << "\n";
        return 1;
    }
    std::map<std::string, double> loaded_at;
    platform->window_system->attach({[&](CommandCall call) {
                                         if (call.name == "bench_loaded")
                                             loaded_at.emplace(call.window, now_since_boot());
                                         // Answers every call with null, including those the web
                                         // UI makes itself, so no page is left waiting for a
                                         // reply.
                                         call.reply.resolve(nullptr);
                                     },
                                     std::make_shared<EmbeddedAssets>(talvero::web::assets())});
    // The program's two windows: the overlay bar and the dashboard.
    WindowConfig bar;
    bar.label = "main";
    bar.width = 600;
    bar.height = 54;
    bar.resizable = false;
    bar.decorations = false;
    bar.transparent = true;
    bar.focus = false;
    WindowConfig dashboard;
    dashboard.label = "dashboard";
    dashboard.url = "/chats";
    dashboard.width = 1200;
    dashboard.height = 800;
    // Both windows are created before the loop is pumped for the load events, so the pages load
    // side by side and compete as in the real program.
    for (const auto& config : {bar, dashboard}) {
        if (auto created = platform->window_system->create(config); !created) {
            std::cerr << created.error() << "\n";
            return 1;
        }
    }
    // The load event is the page's own; ask each page, as often as the loop turns, whether it has fired.
    const std::string probe =
        "if (document.readyState === 'complete' && !window.benchReported) { window.benchReported = true;"
        " webkit.messageHandlers.talvero.postMessage({cmd: 'bench_loaded', args: {}, invokeKey: "
        "__TALVERO__.invokeKey}); }";
    // The results of the probes are ignored, since a page may not be able to run scripts yet; the
    // next turn asks again. Both labels must have reported, so one page that never loads fails the
    // run after 30 s.
    const bool loaded = pump_until(
        [&] {
            for (const auto* label : {"main", "dashboard"})
                (void)platform->window_system->evaluate_script(label, probe);
            g_main_context_iteration(nullptr, FALSE);
            return loaded_at.size() == 2;
        },
        30s);
    if (!loaded) {
        std::cerr << "the pages did not load\n";
        return 1;
    }
    // The start time is fixed for the life of the process, so reading it after the measurement
    // keeps this work out of the load times.
    const double started = process_start_since_boot();
    // The condition never holds, so this lasts the full 2 s while the loop goes on serving the
    // pages.
    pump_until([] { return false; }, 2s);  // let the web processes settle
    long pss = 0;
    int web_processes = 0;
    const auto tree = process_tree();
    for (const auto& [pid, name] : tree) {
        pss += pss_kib(pid);
        // Linux keeps 15 characters of a command name, so the 16 letters of WebKitWebProcess lose
        // the last one.
        if (name.starts_with("WebKitWebProces")) ++web_processes;
    }
    // The parent reads these five numbers with fscanf, so their order and types must match there.
    // The flush is needed because _Exit writes out no buffers.
    std::cout << (loaded_at["main"] - started) * 1000 << " " << (loaded_at["dashboard"] - started) * 1000
              << " " << pss << " " << tree.size() << " " << web_processes << std::endl;
    std::fflush(stdout);
    // Done by hand here, since _Exit runs no destructors.
    fs::remove_all(data_dir);
    // WebKit's helpers end with the process; tearing the views down first would only slow the next run.
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--run") return measure_one();
    constexpr int runs = 7;
    std::vector<double> start_ms, bar_ms, dashboard_ms;
    std::vector<long> pss_kib_values;
    std::string processes;
    // Resolved in this process, because popen goes through a shell, where /proc/self/exe would
    // name another program. The quotes below keep a path with spaces in one piece.
    const auto self = fs::read_symlink("/proc/self/exe");
    std::string command = "'";
    command.append(self.string()).append("' --run");
    for (int run = 0; run < runs; ++run) {
        FILE* child = popen(command.c_str(), "r");
        double bar = 0, dashboard = 0;
        long pss = 0;
        int count = 0, web = 0;
        // Waits for the child's line. A child that fails prints no numbers, so the count differs
        // from 5 and the benchmark stops without printing medians.
        if (!child || std::fscanf(child, "%lf %lf %ld %d %d", &bar, &dashboard, &pss, &count, &web) != 5) {
            std::cerr << "startup_bench: run " << run << " failed\n";
            if (child) pclose(child);
            return 1;
        }
        // Waits for the child to exit, so two runs never load the machine at once.
        pclose(child);
        // The first page is chosen within each run, so its median can be lower than both windows'
        // medians.
        start_ms.push_back(std::min(bar, dashboard));
        bar_ms.push_back(bar);
        dashboard_ms.push_back(dashboard);
        pss_kib_values.push_back(pss);
        // Overwritten by each run, so the summary shows the counts of the last one.
        processes = std::to_string(count) + " processes, " + std::to_string(web) + " web process(es)";
    }
    // After sorting, index 3 of the 7 values is the median, and the ends are minimum and maximum.
    // Each list is sorted alone, so equal positions no longer belong to the same run.
    for (auto* times : {&start_ms, &bar_ms, &dashboard_ms}) std::ranges::sort(*times);
    std::ranges::sort(pss_kib_values);
    std::printf(
        "startup_bench: %d runs, two windows (600x54 bar, 1200x800 dashboard) on the embedded web UI\n",
        runs);
    std::printf("  process start to first page load event: median %.0f ms (min %.0f, max %.0f)\n",
                start_ms[runs / 2], start_ms.front(), start_ms.back());
    for (const auto& [window, times] :
         {std::pair{"the bar", &bar_ms}, std::pair{"the dashboard", &dashboard_ms}}) {
        std::printf("  process start to %s's load event: median %.0f ms (min %.0f, max %.0f)\n", window,
                    (*times)[runs / 2], times->front(), times->back());
    }
    std::printf("  memory, PSS of all processes: median %.1f MiB (min %.1f, max %.1f); %s\n",
                pss_kib_values[runs / 2] / 1024.0, pss_kib_values.front() / 1024.0,
                pss_kib_values.back() / 1024.0, processes.c_str());
}
