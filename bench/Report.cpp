// Reads what the two benchmark programs wrote (Google Benchmark's JSON) and
// prints one table, the machine it ran on and a verdict per goal. Exits 1
// when a goal is missed or a benchmark failed.
//
//   pelmora_bench_report MODULE_JSON FRAME_JSON
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Goals.
constexpr double kMaxRatio = 1.02;          // module frame / played-back frame, at 556 targets
constexpr double kMaxModuleMicros = 500;    // the module's own work per frame, at 556 targets, options or not
constexpr double kMaxCullingRatio = 0.75;   // frame with culling / the floor before it, at 556 targets
constexpr double kMaxFastTextRatio = 0.12;  // frame with culling and fast text / that floor
constexpr int kFullTraffic = 556;

// One configuration: "626x552" with a number of targets, the scope options
// set ("readable"; empty for none), the own aircraft standing or moving.
struct Key {
  // Kept as the text from the benchmark's name. Area() takes the numbers out of it when keys are
  // sorted.
  std::string size;
  int targets;
  std::string options;
  bool moving = false;
  // Sorts by options first, so configurations without any come before the rest, then standing
  // before moving, then by area as a number: 626x552 is 345552 and precedes 1252x1104 at 1382208,
  // though as text it would follow. The number of targets comes next. The size text decides last,
  // so two sizes of equal area remain separate keys in the maps.
  bool operator<(const Key& o) const {
    const int area = Area(), otherArea = o.Area();
    if (options != o.options) return options < o.options;
    if (moving != o.moving) return o.moving;
    if (area != otherArea) return area < otherArea;
    return targets != o.targets ? targets < o.targets : size < o.size;
  }
  // Gives for example 626x552/556+readable/moving, leaving out the parts that are not set.
  std::string Name() const {
    return size + "/" + std::to_string(targets) + (options.empty() ? "" : "+" + options) + (moving ? "/moving" : "");
  }
  // A size that is not two numbers, such as the "refresh" and "frame" of the conflict grid, leaves
  // both at 0 and gives area 0. The text comparison in operator< then keeps such keys apart.
  int Area() const {
    int w = 0, h = 0;
    std::sscanf(size.c_str(), "%dx%d", &w, &h);
    return w * h;
  }
};

// The medians of one benchmark's repetitions, or the error it stopped with.
struct Figures {
  // Stays NaN until Read meets a usable run, and Number prints that as a dash.
  double time = NAN;  // in the benchmark's unit: the drawing thread's CPU time
  std::map<std::string, double> counters;
  std::string error;
  // A counter the report lacks comes back as NaN, not 0. Comparisons such as <= and == with NaN
  // are false, so a goal tested on a missing counter is missed instead of being met by accident.
  double Counter(const std::string& name) const {
    auto found = counters.find(name);
    return found != counters.end() ? found->second : NAN;
  }
};

// Both reports are read into the same object, so their benchmarks end up side by side under their
// kinds, and main can match them by Key.
struct Results {
  std::map<std::string, std::map<Key, Figures>> byKind;  // "ModuleWork", "Frame"
  std::vector<std::string> contexts;                     // a line per program: load when it started
  std::string cpu;
  int cores = 0;
};

// Adds one report to what results already holds. A file that cannot be opened yields empty text,
// which fails to parse and so ends in the same message and false as a file that is not a report.
bool Read(const std::string& path, Results& results) {
  std::ifstream file(path);
  // The extra parentheses about the first iterator keep this from being read as the declaration of
  // a function.
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Google Benchmark writes NaN (not JSON) for the spread of a counter
  // that is 0 throughout.
  for (const char* notJson : {"-NaN", "NaN", "-Infinity", "Infinity"}) {
    // The colon and space tie the match to a value that follows its key, and also keep the pattern
    // for NaN from matching inside -NaN.
    const std::string pattern = std::string(": ") + notJson;
    // The search resumes at the place just replaced. The text there is now ": null", which matches
    // none of the patterns, so the loop moves on and ends.
    for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at)) {
      text.replace(at, pattern.size(), ": null");
    }
  }
  // The last argument turns exceptions off: bad input gives a discarded value, which the next test
  // catches.
  json document = json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.contains("benchmarks")) {
    std::fprintf(stderr, "%s: not a benchmark report\n", path.c_str());
    return false;
  }
  // On a report without a context this adds a null member, in which contains finds nothing, so the
  // blocks below are passed over.
  const json& context = document["context"];
  if (context.contains("num_cpus")) results.cores = context["num_cpus"].get<int>();
  // The test for an empty array must come before element 0 is read. That element is the load
  // average over the last minute.
  if (context.contains("load_avg") && context["load_avg"].is_array() && !context["load_avg"].empty()) {
    char line[160];
    std::snprintf(line, sizeof line, "%s started at load %.2f", context.value("executable", path).c_str(),
                  context["load_avg"][0].get<double>());
    results.contexts.push_back(line);
  }
  for (const json& run : document["benchmarks"]) {
    // "ModuleWork/626x552/556/min_time:0.500/repeats:3", "Culling/626x552/556/moving/...",
    // "ModuleWork/626x552/556+readable/..."
    const std::string name = run.value("run_name", run.value("name", std::string()));
    // The name is cut at its slashes into kind, size and traffic; what follows is ignored apart
    // from /moving. ModuleWork/626x552/556+readable/repeats:3 gives ModuleWork, 626x552 and
    // 556+readable, and the last splits into 556 targets and the option readable.
    const size_t first = name.find('/');
    // Without a first slash, npos + 1 wraps round to 0 and this search finds nothing either, so
    // both results can be tested together afterwards.
    const size_t second = name.find('/', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string kind = name.substr(0, first);
    // When no third slash follows, find returns npos and the length becomes huge; substr then
    // simply stops at the end of the name.
    const std::string traffic = name.substr(second + 1, name.find('/', second + 1) - second - 1);
    const size_t plus = traffic.find('+');
    // atoi stops at the first character that is no digit, so 556+readable still gives 556.
    const Key key = {name.substr(first + 1, second - first - 1), std::atoi(traffic.c_str()),
                     plus == std::string::npos ? std::string() : traffic.substr(plus + 1),
                     name.find("/moving") != std::string::npos};
    // The entry is made before the run is examined, so a configuration that only reported an error
    // is still in the map and its error can be shown.
    Figures& figures = results.byKind[kind][key];
    // Nothing clears the error again, so one failed run marks the configuration even if others
    // with the same key have figures.
    if (run.value("error_occurred", false)) {
      figures.error = run.value("error_message", std::string("failed"));
      continue;
    }
    // Repeated runs report aggregates; a single run reports itself.
    const std::string aggregate = run.value("aggregate_name", std::string());
    // Mean, deviation and the like are passed over. Should several usable runs share a key, the
    // last one read overwrites the figures of those before it.
    if (!aggregate.empty() && aggregate != "median") continue;
    figures.time = run.value("real_time", NAN);  // timed by the benchmark itself
    // Google Benchmark writes user counters as plain members of the run, beside its own fields, so
    // every numeric member is taken. Values replaced by null above are not numbers and stay
    // absent, which Counter reports as NaN.
    for (auto item = run.begin(); item != run.end(); ++item) {
      if (item.value().is_number()) figures.counters[item.key()] = item.value().get<double>();
    }
  }
  return true;
}

std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    // rfind from position 0 tests only the start of the line. The model begins two characters
    // after the colon, past the space. The first processor listed stands for the machine.
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown CPU";
}

// The format must take exactly one double. Text beyond 31 characters is cut off.
std::string Number(double value, const char* format) {
  if (std::isnan(value)) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A Markdown table with right-aligned columns of fixed widths; the header
// and its rule are printed when it is made.
class Table {
 public:
  // Each cell takes its width plus a space on either side, hence the 2 extra dashes: a width of 9
  // gets 11. A longer header is not cut but pushes its column out of line. The body must read
  // widths_, since the parameter has been moved from.
  Table(std::vector<const char*> headers, std::vector<int> widths) : widths_(std::move(widths)) {
    std::string rule;
    for (size_t i = 0; i < headers.size() && i < widths_.size(); ++i) {
      std::printf("| %*s ", widths_[i], headers[i]);
      rule += "|" + std::string(static_cast<size_t>(widths_[i]) + 2, '-');
    }
    std::printf("|\n%s|\n", rule.c_str());
  }
  // Cells go by position, so their order must follow the headers given to the constructor; any
  // beyond the widths are dropped.
  void Row(const std::vector<std::string>& cells) const {
    for (size_t i = 0; i < cells.size() && i < widths_.size(); ++i) std::printf("| %*s ", widths_[i], cells[i].c_str());
    std::printf("|\n");
  }

 private:
  std::vector<int> widths_;
};

// Starts as met, and Require can only take that away, so the order of the checks matters only for
// the order of the details.
struct Verdict {
  explicit Verdict(std::string goalText) : goal(std::move(goalText)) {}
  std::string goal;
  bool pass = true;
  std::string detail;
  // Collects every miss instead of stopping at the first, as in "626x552/556 ratio 1.031;
  // 1252x1104/556 ratio 1.025". The caller builds the text even when the check holds.
  void Require(bool ok, const std::string& what) {
    if (ok) return;
    pass = false;
    detail += (detail.empty() ? "" : "; ") + what;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MODULE_JSON FRAME_JSON\n", argv[0]);
    return 2;
  }
  Results results;
  if (!Read(argv[1], results) || !Read(argv[2], results)) return 1;
  // These references stay valid while later lookups add kinds or keys, because a std::map does not
  // move its elements on insertion. The same holds for the Figures taken from them below.
  std::map<Key, Figures>& frames = results.byKind["Frame"];
  std::map<Key, Figures>& work = results.byKind["ModuleWork"];
  std::map<Key, Figures>& fastWork = results.byKind["ModuleWorkFast"];
  std::map<Key, Figures>& culling = results.byKind["Culling"];

  // The plain configurations; those with options have a table of their own.
  std::vector<Key> keys;
  // The keys are copied because the loop over them adds blank entries to these maps through
  // operator[].
  for (const auto& entry : work) {
    if (entry.first.options.empty()) keys.push_back(entry.first);
  }
  // Configurations drawn only as a frame follow at the end. Their module figures are NaN, which
  // prints as dashes and misses the allocation and query goals.
  for (const auto& entry : frames) {
    if (!work.count(entry.first)) keys.push_back(entry.first);
  }

  // The "3 runs" is fixed text, so it has to be kept in step with the repetitions the benchmarks
  // are run with.
  std::printf("Pelmora benchmarks: %s, %d cores. Times are medians of 3 runs, CPU time of the drawing thread.\n",
              CpuModel().c_str(), results.cores);
  for (const std::string& context : results.contexts) std::printf("  %s\n", context.c_str());
  std::printf("\n");
  const Table table({"size", "targets", "frame ms", "floor ms", "ratio", "module us", "fake us", "own us", "ns/target",
                     "module allocs", "fake allocs", "gdip allocs", "matrices", "AI lists", "calls/aircraft"},
                    {9, 7, 8, 8, 6, 9, 7, 6, 9, 13, 11, 11, 8, 12, 14});

  Verdict ranGoal{"every benchmark ran, and the played-back frame matched the module's picture"};
  Verdict ratioGoal{"frame through the module / played-back calls <= 1.02 at 556 targets"};
  Verdict workGoal{"module's own work per frame (GDI+ doing nothing) <= 500 us at 556 targets"};
  Verdict allocationGoal{"no heap allocation by the module in the steady state (GDI+ matrices apart)"};
  Verdict queryGoal{"AI traffic queries exactly as the rule allows (per range change and per host second)"};
  Verdict cullingGoal{"frame with culling <= 0.75 of the floor before it at 556 targets, standing and moving"};
  Verdict fastGoal{"frame with culling and fast text <= 0.12 of that floor at 556 targets, standing and moving"};
  for (const Key& key : keys) {
    // operator[] gives blank Figures for a configuration that was not run. They carry no error
    // text, so it is the goals on their numbers that notice, not the one about every benchmark
    // having run.
    const Figures& frame = frames[key];
    const Figures& module = work[key];
    const double own = module.Counter("own_us");
    // The same size with no targets, no options and standing: the fixed cost of a frame, to be
    // taken off before dividing by the targets.
    const double emptyOwn = work[Key{key.size, 0, "", false}].Counter("own_us");
    // For example 300 us at 556 targets and 22 us at none leave 278 us, or 500 ns a target. With 0
    // targets there is nothing to divide by, and a dash is printed.
    const double perTarget = key.targets > 0 ? (own - emptyOwn) * 1000.0 / key.targets : NAN;
    const std::string lists = Number(module.Counter("list_queries"), "%.0f") + "/" +
                              Number(module.Counter("list_queries_rule"), "%.0f") + " in " +
                              Number(module.Counter("host_seconds"), "%.0f") + "s";
    // Read does not look at the time unit, so the headings hold only while Frame reports
    // milliseconds and ModuleWork microseconds.
    table.Row({key.size, std::to_string(key.targets), Number(frame.time, "%.2f"),
               Number(frame.Counter("replay_ms"), "%.2f"), Number(frame.Counter("ratio"), "%.3f"),
               Number(module.time, "%.1f"), Number(module.Counter("fake_us"), "%.1f"), Number(own, "%.1f"),
               Number(perTarget, "%.0f"), Number(module.Counter("module_allocs"), "%.2f"),
               Number(module.Counter("gdiplus_allocs"), "%.2f"), Number(frame.Counter("frame_allocs"), "%.0f"),
               Number(module.Counter("matrices"), "%.0f"), lists,
               Number(module.Counter("calls_per_aircraft"), "%.2f") + " (7)"});

    const std::string where = key.size + "/" + std::to_string(key.targets);
    for (const Figures* figures : {&frame, &module}) {
      ranGoal.Require(figures->error.empty(), where + ": " + figures->error);
    }
    if (key.targets == kFullTraffic) {
      ratioGoal.Require(frame.Counter("ratio") <= kMaxRatio,
                        where + " ratio " + Number(frame.Counter("ratio"), "%.3f"));
      workGoal.Require(own <= kMaxModuleMicros, where + " " + Number(own, "%.0f") + " us");
    }
    // The comparison is exact on purpose of the goal: even 0.004 blocks a frame misses it,
    // although the detail then shows 0.00.
    allocationGoal.Require(module.Counter("module_allocs") == 0.0,
                           where + " " + Number(module.Counter("module_allocs"), "%.2f") + " per frame");
    // Each plain configuration needs a ModuleWorkFast run with the same key; without one the count
    // below is NaN and the allocation goal is missed.
    const Figures& fast = fastWork[key];
    ranGoal.Require(fast.error.empty(), where + " (fast text): " + fast.error);
    allocationGoal.Require(fast.Counter("module_allocs") == 0.0,
                           where + " with fast text " + Number(fast.Counter("module_allocs"), "%.2f") + " per frame");
    if (key.targets == kFullTraffic) {
      workGoal.Require(fast.Counter("own_us") <= kMaxModuleMicros,
                       where + " with fast text " + Number(fast.Counter("own_us"), "%.0f") + " us");
    }
    // The benchmark itself decides whether the counts were exact and reports 1; the list text only
    // explains a miss.
    queryGoal.Require(module.Counter("queries_exact") == 1.0, where + " " + lists);
  }
  std::printf(
      "\nframe: real module + libgdiplus; floor: the same frame's recorded calls played back on libgdiplus;\n"
      "ratio: frame/floor (paired, turn about); module: the module's frame on the recording fake (recording off);\n"
      "fake: the recorded calls played back on that fake, in turn with it; own = module - fake; ns/target: own\n"
      "above own at 0 targets, per target;\n"
      "module/fake allocs: heap blocks per frame by the module / by the fake's matrices; gdip allocs: everything\n"
      "in a real frame (libgdiplus, cairo, fonts); AI lists: list queries / what the rule allows, over 10 host\n"
      "seconds at 18 frames/s with one change of range and back; calls/aircraft: interface calls per listed\n"
      "aircraft per list query (rule: 7 in ordinary mode).\n");
  std::string asks;
  for (const Key& key : keys) {
    // Only the first key's size is listed. front() is reached only from inside the loop, so an
    // empty list does no harm and leaves the text empty.
    if (key.size != keys.front().size) continue;
    asks += (asks.empty() ? "" : ", ") + Number(work[key].Counter("mode_asks_per_frame"), "%.0f") + " at " +
            std::to_string(key.targets) + " targets";
  }
  std::printf("Besides, the drawing asks the interface's reduced-mode flag every frame: %s.\n\n", asks.c_str());

  // What culling and fast text take off the floor.
  const Table cullingTable(
      {"size", "targets", "options", "own aircraft", "floor ms", "culling ms", "culling", "least culling",
       "invisible calls", "fast before", "+ fast text", "copy alone", "own us (fast)", "module allocs (fast)"},
      {9, 7, 9, 12, 8, 10, 7, 13, 15, 11, 11, 10, 13, 20});
  for (const auto& entry : culling) {
    const Key& key = entry.first;
    const Figures& c = entry.second;
    // Looked up with the aircraft standing even for a moving row, whose two cells from it are left
    // blank.
    const Figures& fast = fastWork[Key{key.size, key.targets, key.options, false}];
    const Figures& before = results.byKind["FastBefore"][key];
    cullingTable.Row({key.size, std::to_string(key.targets), key.options.empty() ? "-" : key.options,
                      key.moving ? "450 kt" : "standing", Number(c.Counter("floor_ms"), "%.2f"),
                      Number(c.Counter("culling_ms"), "%.2f"), Number(c.Counter("culling_ratio"), "%.3f"),
                      Number(c.Counter("bound_ratio"), "%.3f"),
                      Number(c.Counter("invisible_calls"), "%.0f") + " of " + Number(c.Counter("floor_calls"), "%.0f"),
                      Number(before.Counter("fast_before_ratio"), "%.3f"), Number(c.Counter("fast_ratio"), "%.3f"),
                      Number(c.Counter("copy_ratio"), "%.3f"), key.moving ? "" : Number(fast.Counter("own_us"), "%.1f"),
                      key.moving ? "" : Number(fast.Counter("module_allocs"), "%.2f")});
    const std::string where = key.Name();
    ranGoal.Require(c.error.empty(), where + ": " + c.error);
    ranGoal.Require(before.error.empty(), where + " (fast before): " + before.error);
    // Rows with options appear in the table but are not held to these two goals; standing and
    // moving rows both are.
    if (key.targets == kFullTraffic && key.options.empty()) {
      // The least culling goes into the detail to put a miss in proportion: at 0.780 with a least
      // of 0.760, leaving out whole calls could not have reached 0.75.
      cullingGoal.Require(c.Counter("culling_ratio") <= kMaxCullingRatio,
                          where + " " + Number(c.Counter("culling_ratio"), "%.3f") + " (least culling " +
                              Number(c.Counter("bound_ratio"), "%.3f") + ")");
      fastGoal.Require(c.Counter("fast_ratio") <= kMaxFastTextRatio,
                       where + " " + Number(c.Counter("fast_ratio"), "%.3f"));
    }
  }
  std::printf(
      "\nfloor: the frame as the module drew it before culling, recorded and played back on libgdiplus; culling:\n"
      "the module's frame with culling, and + fast text: with Pelmora_FastText as well, each as a ratio to the\n"
      "floor, all three in turn; least culling: the floor's calls played back without those that change no pixel\n"
      "(invisible calls), in turn with them: the least that any culling of whole calls can leave, against which\n"
      "the culling goal can be judged; fast before: fast text as it drew before the back buffer, on the element\n"
      "(PelmoraNoBackBuffer; in turn with a floor of its own); + fast text: now, into the back buffer copied once; "
      "copy alone: that copy and nothing\n"
      "else, the least a frame can cost; 450 kt: the own aircraft circling at 450 kt, so every target moves each\n"
      "frame (the floor then plays one of those frames back); own us (fast): the module's own work with fast text\n"
      "on the recording fake.\n\n");
  // The scope options' own work, and what declutter and the conflict alert
  // take of it.
  Verdict optionsGoal{"module's own work <= 500 us at 556 targets with scope options on, with and without fast text"};
  const Table optionTable(
      {"options", "own us", "own us (fast)", "module allocs", "allocs (fast)", "measures: first frames", "steady"},
      {9, 6, 13, 13, 13, 22, 6});
  for (const auto& entry : work) {
    const Key& key = entry.first;
    // The plain configurations were dealt with in the first table. As options sort first, rows
    // with the same options stand together here.
    if (key.options.empty()) continue;
    const Figures& plain = entry.second;
    const Figures& fast = fastWork[key];
    optionTable.Row({key.options, Number(plain.Counter("own_us"), "%.1f"), Number(fast.Counter("own_us"), "%.1f"),
                     Number(plain.Counter("module_allocs"), "%.2f"), Number(fast.Counter("module_allocs"), "%.2f"),
                     Number(plain.Counter("start_measures"), "%.0f"), Number(plain.Counter("measures"), "%.0f")});
    const std::string where = key.Name();
    for (const Figures* figures : {&plain, &fast}) {
      ranGoal.Require(figures->error.empty(), where + ": " + figures->error);
      allocationGoal.Require(figures->Counter("module_allocs") == 0.0,
                             where + " " + Number(figures->Counter("module_allocs"), "%.2f") + " per frame");
    }
    // There is no test on the number of targets here, so every configuration with options is held
    // to the 500 us.
    optionsGoal.Require(plain.Counter("own_us") <= kMaxModuleMicros,
                        where + " " + Number(plain.Counter("own_us"), "%.0f") + " us");
    optionsGoal.Require(fast.Counter("own_us") <= kMaxModuleMicros,
                        where + " with fast text " + Number(fast.Counter("own_us"), "%.0f") + " us");
  }
  // This key and the next must match what Read makes of the benchmark names, or the lookup gives
  // blank figures and the cost of declutter prints as a dash.
  const Key plainKey = {"626x552", kFullTraffic, "", false};
  const Key declutterKey = {"626x552", kFullTraffic, "declutter", false};
  std::printf(
      "\nAt 626x552 with 556 targets, the module's own work on the recording fake. declutter: data blocks placed\n"
      "apart; readable: an altitude filter that every target passes, ten history dots, trend arrows and\n"
      "declutter; alerting: conflict alert, leaders of 2 minutes, heading-up; all: both. Declutter measures each\n"
      "character of the label font once, twice over (GdipMeasureString, measures: first frames), then nothing\n"
      "(steady); its placement costs %s us a frame (own us, declutter - none).\n",
      Number(work[declutterKey].Counter("own_us") - work[plainKey].Counter("own_us"), "%.0f").c_str());
  // The second part of these names is the sort of frame, not a size, but Read stores it in Key's
  // size all the same.
  const Figures& refresh = results.byKind["ConflictGrid"][Key{"refresh", kFullTraffic, "", false}];
  const Figures& frameGrid = results.byKind["ConflictGrid"][Key{"frame", kFullTraffic, "", false}];
  // Testing each pair among 556 aircraft and the own one would take 557 * 556 / 2 = 154846 tests,
  // the number printed for comparison.
  std::printf(
      "Conflict grid over 556 aircraft (300 AI, 256 players) and the own aircraft: %s us when the AI list is\n"
      "refreshed (once a second; %s pair tests instead of %s), %s us in the other frames (%s pair tests).\n\n",
      Number(refresh.time, "%.1f").c_str(), Number(refresh.Counter("pair_tests"), "%.0f").c_str(),
      Number(557.0 * 556.0 / 2.0, "%.0f").c_str(), Number(frameGrid.time, "%.1f").c_str(),
      Number(frameGrid.Counter("pair_tests"), "%.0f").c_str());
  // One check covers both runs, and the detail joins whichever messages there are.
  ranGoal.Require(refresh.error.empty() && frameGrid.error.empty(),
                  "conflict grid: " + refresh.error + frameGrid.error);

  bool allPass = true;
  // A verdict counts towards the exit code only if it is in this list, which also sets the order
  // of printing.
  for (const Verdict* verdict :
       {&ranGoal, &ratioGoal, &workGoal, &allocationGoal, &queryGoal, &cullingGoal, &fastGoal, &optionsGoal}) {
    std::printf("%s  %s%s%s\n", verdict->pass ? "PASS" : "FAIL", verdict->goal.c_str(),
                verdict->detail.empty() ? "" : ": ", verdict->detail.c_str());
    // Only the result is combined here; the loop goes on after a miss, so every goal gets its
    // line.
    allPass = allPass && verdict->pass;
  }
  return allPass ? 0 : 1;
}
