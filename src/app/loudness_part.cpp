#include "app/loudness_part.h"

#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <stop_token>
#include <unordered_map>
#include <utility>

#include "actions/copy_job.h"
#include "app/settings_store.h"
#include "app/window_song_cache.h"
#include "lists/file_list.h"
#include "loudness/gain_plan.h"
#include "loudness/list_measuring.h"
#include "songs/fact_reading.h"
#include "songs/file_stamp.h"
#include "songs/song_bytes.h"
#include "songs/song_cache.h"
#include "widgets/file_list_view.h"
#include "widgets/qt_text.h"

namespace tunelot {
namespace {

constexpr char kGroup[] = "Loudness";
constexpr char kEvenOut[] = "EvenOut";
constexpr char kTarget[] = "TargetLufs";

// The targets as the menu words them, in the order of kLoudnessTargets.
constexpr const char* kTargetCaptions[] = {
    "\u2212&23 LUFS (broadcast level, quieter)",
    "\u22121&8 LUFS (ReplayGain reference)",
    "\u22121&6 LUFS (louder)",
    "\u22121&4 LUFS (loudest)",
};
static_assert(std::size(kTargetCaptions) == kLoudnessTargets.size());

// A saved target that is not one of the choices falls back to the reference.
double LoadTarget(const SettingsStore& settings) {
  bool ok = false;
  const double saved = settings.Text(kGroup, kTarget).toDouble(&ok);
  for (const double target : kLoudnessTargets) {
    if (ok && target == saved) return target;
  }
  return kReferenceLufs;
}

std::string Songs(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " song" : " songs");
}

// Where the measuring stands: what the cache held and what the meters measured.
struct Measuring {
  std::vector<LoudnessMeasurement> results;
  std::vector<std::optional<FileStamp>> stamps;
  std::vector<std::size_t> toMeasure;  // indexes of the songs the cache did not hold
  std::atomic<std::size_t> cached{0};
  std::atomic<std::size_t> measured{0};
};

void TakeFromCache(const std::vector<std::string>& paths, const SongCache& cache,
                   Measuring& measuring) {
  FileStampReader stamps;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    measuring.stamps[i] = stamps.StampOf(paths[i]);
    const auto record =
        measuring.stamps[i] ? cache.Find(paths[i], *measuring.stamps[i]) : std::nullopt;
    if (record && record->loudness) {
      measuring.results[i] = {true, record->loudness->integratedLufs, record->loudness->peak};
      ++measuring.cached;
    } else {
      measuring.toMeasure.push_back(i);
    }
  }
}

// Adds a song's loudness to the cache. A song the cache has no record of gets one with its
// facts, unless they need the tag library, whose texts the song columns would miss.
void CacheLoudness(SongCache& cache, const std::string& path, const FileStamp& stamp,
                   const Loudness& loudness) {
  if (cache.PutLoudness(path, stamp, loudness)) return;
  FileSongBytes bytes(path);
  if (!bytes.IsOpen()) return;
  const FactReading reading = ReadSongFacts(bytes);
  if (bytes.Failed() || reading.textsNeedTagLib) return;
  cache.Put(path, stamp, reading.facts);
  cache.PutLoudness(path, stamp, loudness);
}

// A song changed while it was measured is not cached.
void CacheMeasured(SongCache& cache, const std::vector<std::string>& paths,
                   const Measuring& measuring) {
  for (const std::size_t i : measuring.toMeasure) {
    const LoudnessMeasurement& result = measuring.results[i];
    if (!result.measured || !measuring.stamps[i] || StampOf(paths[i]) != measuring.stamps[i]) {
      continue;
    }
    CacheLoudness(cache, paths[i], *measuring.stamps[i], {result.integratedLufs, result.peak});
  }
}

void MeasureRest(const std::vector<std::string>& paths, Measuring& measuring,
                 std::stop_token stop) {
  std::vector<const std::string*> rest;
  for (const std::size_t i : measuring.toMeasure) rest.push_back(&paths[i]);
  auto found = MeasureList(rest, MeasuringThreads(rest.size()), &measuring.measured, stop);
  for (std::size_t k = 0; k < found.size(); ++k) {
    if (found[k]) measuring.results[measuring.toMeasure[k]] = std::move(*found[k]);
  }
}

}  // namespace

std::string LoudnessEndLine(const LoudnessCounts& counts) {
  std::string line = "The loudness of " + Songs(counts.evenedOut) + " was evened out";
  std::vector<std::string> rest;
  if (counts.heldByPeak > 0) {
    rest.push_back(std::to_string(counts.heldByPeak) + (counts.heldByPeak == 1
                                                            ? " was held back by its peak"
                                                            : " were held back by their peak"));
  }
  if (counts.notMeasured > 0) {
    rest.push_back(std::to_string(counts.notMeasured) + " could not be measured");
  }
  for (std::size_t i = 0; i < rest.size(); ++i) line += (i == 0 ? "; " : ", ") + rest[i];
  return line + ".";
}

LoudnessPart::LoudnessPart(const PartContext& context)
    : FormPart(context),
      evenOut_(context.settings.Bool(kGroup, kEvenOut)),
      targetLufs_(LoadTarget(context.settings)) {
  QMenu* menu = context.menu;
  menu->addSeparator()->setObjectName("N7");
  EvenOutTheLoudness1 = menu->addAction("Even out the &loudness");
  EvenOutTheLoudness1->setObjectName("EvenOutTheLoudness1");
  EvenOutTheLoudness1->setCheckable(true);
  EvenOutTheLoudness1->setChecked(evenOut_);
  connect(EvenOutTheLoudness1, &QAction::triggered, this,
          [this] { context_.host.RunHandler([this] { EvenOutTheLoudness1Click(); }); });

  LoudnessTarget1 = menu->addMenu("Loudness tar&get");
  LoudnessTarget1->setObjectName("LoudnessTarget1");
  auto* group = new QActionGroup(LoudnessTarget1);
  for (std::size_t i = 0; i < kLoudnessTargets.size(); ++i) {
    const double lufs = kLoudnessTargets[i];
    QAction* item = LoudnessTarget1->addAction(QString::fromUtf8(kTargetCaptions[i]));
    item->setObjectName(QString("LoudnessTarget%1").arg(std::lround(-lufs)));
    item->setCheckable(true);
    item->setChecked(lufs == targetLufs_);
    group->addAction(item);
    connect(item, &QAction::triggered, this,
            [this, lufs] { context_.host.RunHandler([this, lufs] { TargetClick(lufs); }); });
  }
}

void LoudnessPart::EvenOutTheLoudness1Click() {
  evenOut_ = EvenOutTheLoudness1->isChecked();
  Save();
}

void LoudnessPart::TargetClick(double lufs) {
  targetLufs_ = lufs;
  Save();
}

// The setting holds for this run even when it cannot be kept for the next.
void LoudnessPart::Save() {
  context_.settings.Save(kGroup, {{kEvenOut, evenOut_}, {kTarget, QString::number(targetLufs_)}},
                         "loudness settings");
}

bool LoudnessPart::BeforeCopy(const std::string&) {
  transform_.reset();
  outcomes_.clear();
  if (!evenOut_) return true;
  const std::vector<std::string> paths = PathsOf(context_.outputView->list());
  if (paths.empty()) return true;
  auto measurements = MeasureShowingProgress(paths);
  if (!measurements) return false;
  Plan(paths, *measurements);
  return true;
}

std::optional<std::vector<LoudnessMeasurement>> LoudnessPart::MeasureShowingProgress(
    const std::vector<std::string>& paths) {
  Measuring measuring;
  measuring.results.resize(paths.size());
  measuring.stamps.resize(paths.size());
  std::stop_source stop;

  QProgressDialog dialog(ToQt("Measuring the loudness of " + Songs(paths.size()) + "..."), "Stop",
                         0, static_cast<int>(paths.size()), context_.window);
  dialog.setObjectName("LoudnessProgress");
  dialog.setWindowTitle("Even out the loudness");
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setMinimumDuration(0);
  connect(&dialog, &QProgressDialog::canceled, &dialog, [&stop] { stop.request_stop(); });
  connect(&dialog, &QDialog::rejected, &dialog, [&stop] { stop.request_stop(); });
  QTimer tick;
  connect(&tick, &QTimer::timeout, &dialog,
          [&] { dialog.setValue(static_cast<int>(measuring.cached + measuring.measured)); });
  tick.start(100);
  dialog.show();

  WindowSongCache& songCache = context_.songCache;
  context_.host.RunBusy([&] {
    TakeFromCache(paths, songCache.cache(), measuring);
    MeasureRest(paths, measuring, stop.get_token());
    CacheMeasured(songCache.cache(), paths, measuring);
    songCache.Save();
  });
  if (stop.stop_requested()) return std::nullopt;
  return std::move(measuring.results);
}

void LoudnessPart::Plan(const std::vector<std::string>& paths,
                        const std::vector<LoudnessMeasurement>& measurements) {
  std::unordered_map<std::string, int> steps;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!measurements[i].measured) {
      outcomes_.push_back(Outcome::kNotMeasured);
      continue;
    }
    const GainPlan plan = PlanGain(measurements[i], targetLufs_);
    outcomes_.push_back(plan.heldByPeak ? Outcome::kHeldByPeak : Outcome::kEvenedOut);
    if (plan.steps != 0) steps[paths[i]] = plan.steps;
  }
  transform_ = std::make_shared<LoudnessTransform>(std::move(steps));
}

void LoudnessPart::SetUpCopy(CopySetup& setup) {
  if (transform_) setup.content->Add(transform_);
}

// Counts the songs that reached the stick, so that a stopped or failing job does not claim
// songs it left out.
void LoudnessPart::EndOfCopy(const CopyJob& job, CopyEndMessage& end) {
  if (!transform_) return;
  const std::vector<std::string> names = job.TargetNames();
  const std::vector<std::string> copied = job.CopiedNames();
  LoudnessCounts counts;
  std::size_t next = 0;  // copied names are a part of the target names, in the same order
  for (std::size_t i = 0; i < names.size() && i < outcomes_.size() && next < copied.size(); ++i) {
    if (names[i] != copied[next]) continue;
    ++next;
    switch (outcomes_[i]) {
      case Outcome::kEvenedOut:
        ++counts.evenedOut;
        break;
      case Outcome::kHeldByPeak:
        ++counts.heldByPeak;
        break;
      case Outcome::kNotMeasured:
        ++counts.notMeasured;
        break;
    }
  }
  transform_.reset();
  if (next == 0) return;
  end.text += "\n" + LoudnessEndLine(counts);
}

}  // namespace tunelot
