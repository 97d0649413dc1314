#include "result_table.h"

#include <cstdio>
#include <utility>

#include "bench_names.h"

namespace tunelot::bench {
namespace {

// What a row is held to; 0 where there is no such goal.
struct Goal {
  double maxRatio = 0;
  double maxSeconds = 0;
  double maxMegabytes = 0;
};

struct Row {
  const char* operation;
  const char* ours;
  const char* comparison;  // nullptr: none
  const char* comparedWith;
  Goal goal;
};

// Both status refreshes of a move open every file of the two lists once.
constexpr char kRefreshFloor[] = "open, fstat, close loop over both lists";
constexpr char kWithoutBridge[] = "the same without the bridge";

const std::vector<Row>& Rows() {
  using namespace names;
  static const std::vector<Row> rows = {
      {"Scan: walk of 100,000 songs in 1,000 folders (ScanFolder)",
       kWalk,
       kWalkFind,
       "`find DIR -iname '*.mp3'`",
       {1.5, 0, 0}},
      {"Scan: insert of 100,000 new paths (AppendNewPaths)", kInsert, nullptr, "", {0, 0.3, 0}},
      {"Scan again: insert of 100,000 held paths", kInsertHeld, nullptr, "", {0, 0.3, 0}},
      {"Sort of 100,000 paths (SortByCollation)",
       kSort,
       kSortCommand,
       "`sort`, same LC_ALL",
       {1.5, 0.3, 0}},
      {"Status refresh of 100,000 entries (StatusLineText)",
       kStatus,
       kStatusLoop,
       "open, fstat, close loop",
       {0.5, 0.3, 0}},
      {"Get files: walk, insert, sort, status refresh", kGetFiles, nullptr, "", {}},
      {"Get files off the window's thread: new paths and order of 100,000 (PlanSortedAddition)",
       kGetFilesPlan,
       nullptr,
       "",
       {}},
      {"Get files on the window's thread: append of 100,000 and reorder (TakeSortedAddition)",
       kGetFilesTake,
       nullptr,
       "",
       {0, 0.1, 0}},
      {"Move 1 of 100,000 to the output list",
       kMoveOneOut,
       kStatusLoop,
       kRefreshFloor,
       {0, 0.3, 0}},
      {"Move 1 back into the input list", kMoveOneBack, kStatusLoop, kRefreshFloor, {0, 0.3, 0}},
      {"Move 10,000 of 100,000 to the output list",
       kMoveManyOut,
       kStatusLoop,
       kRefreshFloor,
       {0, 0.3, 0}},
      {"Move 10,000 back into the input list",
       kMoveManyBack,
       kStatusLoop,
       kRefreshFloor,
       {0, 0.3, 0}},
      {"Remove 10,000 of 100,000 input entries", kRemove, kStatusLoop, kRefreshFloor, {0, 0.3, 0}},
      {"Clear a list of 100,000 entries", kClear, nullptr, "", {0, 0.3, 0}},
      {"Up and Down in a list of 100,000 entries", kUpDown, nullptr, "", {0, 0.3, 0}},
      {"Window: move 10,000 of 100,000 out",
       kWindowMoveOut,
       kStatusLoop,
       kRefreshFloor,
       {0, 0.3, 0}},
      {"Window: move 10,000 out, accessibility bridge on",
       kWindowMoveOutA11y,
       kWindowMoveOut,
       kWithoutBridge,
       {1.2, 0.3, 0}},
      {"Window: move 10,000 back", kWindowMoveBack, kStatusLoop, kRefreshFloor, {0, 0.3, 0}},
      {"Window: move 10,000 back, accessibility bridge on",
       kWindowMoveBackA11y,
       kWindowMoveBack,
       kWithoutBridge,
       {1.2, 0.3, 0}},
      {"Window: select all of 100,000", kWindowSelectAll, nullptr, "", {0, 0.3, 0}},
      {"Window: select all, accessibility bridge on",
       kWindowSelectAllA11y,
       kWindowSelectAll,
       kWithoutBridge,
       {1.2, 0.3, 0}},
      {"Window: random selection of about 1,700", kWindowRandomSelection, nullptr, "", {0, 0.3, 0}},
      {"Window: random selection, accessibility bridge on",
       kWindowRandomSelectionA11y,
       kWindowRandomSelection,
       kWithoutBridge,
       {1.2, 0.3, 0}},
      {"Window: shuffle of 100,000", kWindowShuffle, nullptr, "", {0, 0.3, 0}},
      {"Window: shuffle, accessibility bridge on",
       kWindowShuffleA11y,
       kWindowShuffle,
       kWithoutBridge,
       {1.2, 0.3, 0}},
      {"Window: longest stall of its events during Get files",
       kWindowGetFilesStall,
       nullptr,
       "",
       {0, 0.1, 0}},
      {"Window: longest stall of its events during a move of 10,000 back",
       kWindowMoveBackStall,
       nullptr,
       "",
       {0, 0.1, 0}},
      {"Window: longest stall of its events during a drop of a folder of 100,000 songs",
       kWindowDropFolderStall,
       nullptr,
       "",
       {0, 0.1, 0}},
      {"Window: longest stall of its events during the open of a 100,000-song playlist",
       kWindowOpenPlaylistStall,
       nullptr,
       "",
       {0, 0.1, 0}},
      {"Window: longest stall of its events during the open of a 100,000-entry list file",
       kWindowOpenListStall,
       nullptr,
       "",
       {0, 0.1, 0}},
      {"Window: longest stall of its events during a paste of 100,000 paths",
       kWindowPasteStall,
       nullptr,
       "",
       {0, 0.1, 0}},
      {"Window: longest stall of its events while the songs of 100,000 entries are read",
       kWindowSongReadingStall,
       nullptr,
       "",
       {0, 0.1, 0}},
      {"Window: one keystroke in the find box over 100,000 entries",
       kWindowFindKeystroke,
       nullptr,
       "",
       {0, 0.05, 0}},
      {"Save a 100,000-entry list file (WriteListFile)", kSave, nullptr, "", {0, 0.3, 0}},
      {"Load a 100,000-entry list file (ReadListFile)", kLoad, nullptr, "", {0, 0.3, 0}},
      {"Paste 100,000 lines (PasteIntoList)", kPaste, nullptr, "", {0, 0.3, 0}},
      {"Open a 100,000-line M3U, every song checked",
       kPlaylistOpen,
       kStatusLoop,
       "open, fstat, close loop",
       {1.3, 0.3, 0}},
      {"Save a 100,000-entry M3U8 (WriteM3u8Playlist)", kPlaylistSave, nullptr, "", {0, 0.3, 0}},
      {"Copy job: 100 files of 8 MiB, each read back (RunCopyJob)",
       kCopy,
       kCopyCommand,
       "`cp` of the files, then `sync`",
       {1.2, 0, 0}},
      {"Copy job against the same flushes", kCopy, kCopyLoop, "copy_file_range and fsync loop", {}},
      {"Loudness: measure 8 songs of 4 min at 192 kbit/s (32 min), one thread (LoudnessMeter)",
       kLoudnessOneThread,
       kLoudnessDecode,
       "`mpg123 -t`, decoding alone",
       {2.5, 6.4, 0}},
      {"Loudness: the same, one thread",
       kLoudnessOneThread,
       kLoudnessNormalizer,
       "`mp3gain -s s`, a lossless normalizer's analysis",
       {1.0, 0, 0}},
      {"Loudness: the same songs on every core (MeasureList)",
       kLoudnessList,
       kLoudnessOneThread,
       "one thread",
       {}},
      {"Loudness: copy of the 8 songs adjusted by 3 steps, written and flushed (LoudnessTransform)",
       kLoudnessCopy,
       kLoudnessCopyPlain,
       "the same copy unadjusted",
       {1.2, 0, 0}},
      {"Copy job with both read-backs on a slow stick (10 MB/s write, 30 MB/s read), 6 files "
       "of 8 MiB",
       kCopySlowStick,
       kCopySlowStickCommand,
       "`cp` of the files onto the same stick, then `sync`",
       {1.3, 0, 0}},
      {"Start-up to the first shown window",
       kStartUp,
       kStartUpBare,
       "empty Qt main window",
       {0, 0.5, 0}},
      {"Peak memory, 200,000 input entries (window)",
       kWindowMemory,
       kWindowMemoryEmpty,
       "the window with empty lists",
       {0, 0, 150}},
      {"Peak memory, 200,000 entries (FileList alone)", kListMemory, nullptr, "", {0, 0, 150}},
      {"Songs: tags and lengths of 100,000 songs (ReadSongList, both cores)",
       kSongsRead,
       kSongsReadTagLib,
       "one-thread loop of TagLib::MPEG::File, fast properties",
       {0.6, 0, 0}},
      {"Songs: the same from the cache on the next start (SongCache::Load, ReadSongList)",
       kSongsCached,
       kSongsSizes,
       "the size refresh of the same files (ReadSizes)",
       {1.0, 0, 0}},
      {"Car check of 10,000 songs (CheckSongsForCar, both cores)",
       kCarCheck,
       kCarCheckTagLib,
       "one-thread loop of TagLib::MPEG::File, fast properties",
       {0.6, 0, 0}},
      {"Find box: slowest keystroke over 100,000 entries (ShownEntries)",
       kFindKeystroke,
       nullptr,
       "",
       {0, 0.05, 0}},
      {"Peak memory, 200,000 tagged entries: cells, song cache, find keys (no window)",
       kSongMemory,
       nullptr,
       "",
       {0, 0, 250}},
  };
  return rows;
}

bool IsMemory(const Row& row) { return row.goal.maxMegabytes > 0; }

std::string Format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string ValueText(const Row& row, double value) {
  if (IsMemory(row)) return Format("%.1f MiB", value);
  return value < 10 ? Format("%.1f ms", value * 1000) : Format("%.2f s", value);
}

double ValueOf(const Row& row, double seconds, double megabytes) {
  return IsMemory(row) ? megabytes : seconds;
}

std::string GoalText(const Goal& goal) {
  std::string text;
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  if (goal.maxRatio > 0) add(Format("≤ %.1fx", goal.maxRatio));
  if (goal.maxSeconds > 0) {
    add(goal.maxSeconds < 0.1 ? Format("< %.0f ms", goal.maxSeconds * 1000)
                              : Format("< %.1f s", goal.maxSeconds));
  }
  if (goal.maxMegabytes > 0) add(Format("< %.0f MiB", goal.maxMegabytes));
  return text.empty() ? "—" : text;
}

// A ratio of 0 stands for a comparison that did not run, which meets no ratio goal.
bool GoalMet(const Goal& goal, double value, double ratio) {
  if (goal.maxRatio > 0 && !(ratio > 0 && ratio <= goal.maxRatio)) return false;
  if (goal.maxSeconds > 0 && !(value < goal.maxSeconds)) return false;
  return !(goal.maxMegabytes > 0 && !(value < goal.maxMegabytes));
}

bool HasGoal(const Goal& goal) {
  return goal.maxRatio > 0 || goal.maxSeconds > 0 || goal.maxMegabytes > 0;
}

}  // namespace

TableReporter::TableReporter(std::string locale, std::vector<std::string> notes)
    : benchmark::ConsoleReporter(OO_None), locale_(std::move(locale)), notes_(std::move(notes)) {}

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
  std::vector<Run> shown;
  for (const Run& run : runs) {
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (!median && !single) continue;
    if (run.error_occurred) continue;
    const auto counter = run.counters.find(names::kPeakCounter);
    medians_[run.run_name.function_name] =
        Median{run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit),
               counter == run.counters.end() ? 0.0 : counter->second.value};
    shown.push_back(run);
  }
  for (const Run& run : runs) {
    if (run.error_occurred) shown.push_back(run);
  }
  ConsoleReporter::ReportRuns(shown);
}

void TableReporter::Finalize() {
  ConsoleReporter::Finalize();
  PrintTable(GetOutputStream());
}

const TableReporter::Median* TableReporter::Find(const std::string& name) const {
  const auto found = medians_.find(name);
  return found == medians_.end() ? nullptr : &found->second;
}

void TableReporter::PrintTable(std::ostream& out) const {
  out << "\nMedians of the repetitions; collation locale " << locale_ << ".\n\n"
      << "| Operation | Tunelot | Comparison | Compared with | Ratio | Goal | Met |\n"
      << "|---|---:|---:|---|---:|---|---|\n";
  for (const Row& row : Rows()) {
    const Median* ours = Find(row.ours);
    if (ours == nullptr) continue;
    const double value = ValueOf(row, ours->seconds, ours->peakMegabytes);
    const Median* theirs = row.comparison != nullptr ? Find(row.comparison) : nullptr;
    const double comparison =
        theirs != nullptr ? ValueOf(row, theirs->seconds, theirs->peakMegabytes) : 0;
    const double ratio = theirs != nullptr ? value / comparison : 0;
    out << "| " << row.operation << " | " << ValueText(row, value) << " | "
        << (theirs != nullptr ? ValueText(row, comparison) : "—") << " | "
        << (theirs != nullptr ? row.comparedWith : "—") << " | "
        << (theirs != nullptr ? Format("%.2fx", ratio) : "—") << " | " << GoalText(row.goal)
        << " | " << (HasGoal(row.goal) ? (GoalMet(row.goal, value, ratio) ? "yes" : "**no**") : "—")
        << " |\n";
  }
  out << "\n";
  for (const std::string& note : notes_) out << note << "\n";
}

}  // namespace tunelot::bench
