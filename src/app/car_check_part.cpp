#include "app/car_check_part.h"

#include <QActionGroup>
#include <unordered_map>

#include "actions/copy_job.h"
#include "app/settings_store.h"
#include "app/stick_order_part.h"
#include "car_check/car_safe_copy.h"
#include "car_check/volume_check.h"
#include "lists/file_list.h"
#include "lists/text_rules.h"
#include "platform/slices.h"
#include "stick_order/folder_emptying.h"
#include "widgets/dialogs.h"
#include "widgets/directory_edit.h"
#include "widgets/file_list_view.h"
#include "widgets/qt_text.h"

namespace tunelot {
namespace {

constexpr char kGroup[] = "CarCheck";
constexpr char kPlayer[] = "Player";
constexpr char kCarSafeCopies[] = "CarSafeCopies";

constexpr char kNoSongs[] = "The output list holds no songs to check.";
constexpr char kCopyAnyway[] = "\n\nCopy anyway?";

FileListModel& ModelOf(FileListView* view) { return *static_cast<FileListModel*>(view->model()); }

}  // namespace

CarCheckSetting CarCheckPart::LoadSetting(const SettingsStore& settings) {
  CarCheckSetting setting;
  if (const auto profile = CarProfileOf(FromQt(settings.Text(kGroup, kPlayer)))) {
    setting.profile = *profile;
  }
  setting.carSafeCopies = settings.Bool(kGroup, kCarSafeCopies);
  return setting;
}

CarCheckPart::CarCheckPart(const PartContext& context)
    : FormPart(context), setting_(LoadSetting(context.settings)) {
  QMenu* menu = context.menu;
  menu->addSeparator();
  CarPlayer1 = menu->addMenu("Car &player");
  CarPlayer1->setObjectName("CarPlayer1");
  auto* players = new QActionGroup(CarPlayer1);
  for (const CarProfile& profile : CarProfiles()) {
    QAction* item = CarPlayer1->addAction(ToQt(std::string(profile.name)));
    item->setObjectName("CarPlayer_" + ToQt(std::string(profile.key)));
    item->setCheckable(true);
    item->setChecked(profile.key == setting_.profile.key);
    players->addAction(item);
    CarPlayerItems.push_back(item);
    connect(item, &QAction::triggered, this,
            [this] { context_.host.RunHandler([this] { CarPlayerClick(); }); });
  }
  CheckSongsForTheCar1 = menu->addAction("Check &songs for the car");
  CheckSongsForTheCar1->setObjectName("CheckSongsForTheCar1");
  connect(CheckSongsForTheCar1, &QAction::triggered, this,
          [this] { context_.host.RunHandler([this] { CheckSongsForTheCar1Click(); }); });
  CarSafeCopies1 = menu->addAction("Car-s&afe copies");
  CarSafeCopies1->setObjectName("CarSafeCopies1");
  CarSafeCopies1->setCheckable(true);
  CarSafeCopies1->setChecked(setting_.carSafeCopies);
  connect(CarSafeCopies1, &QAction::triggered, this,
          [this] { context_.host.RunHandler([this] { CarPlayerClick(); }); });
}

// The marks were for the player chosen before; the next check marks anew.
void CarCheckPart::CarPlayerClick() {
  for (std::size_t i = 0; i < CarPlayerItems.size(); ++i) {
    if (CarPlayerItems[i]->isChecked()) setting_.profile = CarProfiles()[i];
  }
  setting_.carSafeCopies = CarSafeCopies1->isChecked();
  ClearMarks();
  SaveSetting();
  // Car-safe copies take less room on the stick than the songs.
  if (!context_.outputView->list().Empty()) context_.host.RefreshLabelSize();
}

// The setting holds for this run even when it cannot be kept for the next.
void CarCheckPart::SaveSetting() {
  context_.settings.Save(kGroup,
                         {{kPlayer, ToQt(std::string(setting_.profile.key))},
                          {kCarSafeCopies, setting_.carSafeCopies}},
                         "car player setting");
}

// Without an output path the songs are checked on their own, without the stick.
void CarCheckPart::CheckSongsForTheCar1Click() {
  if (context_.outputView->list().Empty()) {
    context_.services.dialogs->Information(kNoSongs);
    return;
  }
  const Outcome outcome = Check(FromQt(context_.outputPathBox->text()));
  context_.services.dialogs->Information(
      ToQt(CarCheckText(outcome.result, setting_.profile, outcome.volumeProblem)));
}

bool CarCheckPart::BeforeCopy(const std::string& outputPath) {
  if (setting_.profile.key == DefaultCarProfile().key) return true;
  if (context_.outputView->list().Empty()) return true;
  const Outcome outcome = Check(outputPath);
  if (!outcome.HasProblem()) return true;
  return context_.services.dialogs->Confirm(
      ToQt(CarCheckText(outcome.result, setting_.profile, outcome.volumeProblem) + kCopyAnyway));
}

// The songs are read off the window's thread, which meanwhile paints and refuses commands.
CarCheckPart::Outcome CarCheckPart::Check(const std::string& outputPath) {
  const CarCheckRequest request = RequestFor(outputPath);
  Outcome outcome;
  context_.host.RunBusy([&] {
    outcome.result =
        CheckSongsForCar(request, reader_, nullptr, SliceThreads(request.songs.size()));
  });
  if (!IsBlank(outputPath)) {
    const VolumeSpace volume = context_.services.spaceQuery->Query(outputPath);
    outcome.volumeProblem = VolumeProblem(volume.fileSystem, {}, setting_.profile);
  }
  MarkSkippedSongs(request, outcome.result);
  return outcome;
}

// The songs under the names a copy gives them now, behind the files already in the
// output folder, which a copy leaves ahead of them.
CarCheckRequest CarCheckPart::RequestFor(const std::string& outputPath) const {
  const std::vector<std::string> sources = PathsOf(context_.outputView->list());
  const CopyJob job(sources, outputPath, kNativePathStyle,
                    StickOrderPart::LoadNaming(context_.settings));
  CarCheckRequest request;
  request.profile = setting_.profile;
  request.carSafeCopies = setting_.carSafeCopies;
  request.songs.reserve(sources.size());
  const std::vector<std::string> names = job.TargetNames();
  for (std::size_t i = 0; i < sources.size(); ++i) request.songs.push_back({sources[i], names[i]});
  if (!IsBlank(outputPath)) {
    request.filesAlreadyInFolder = FilesInFolder(job.TargetFolder(), sources).names.size();
  }
  return request;
}

void CarCheckPart::MarkSkippedSongs(const CarCheckRequest& request, const CarCheckResult& result) {
  std::unordered_map<std::string, std::string> marks;
  for (const SkippedSong& song : result.skipped) {
    marks.emplace(request.songs[song.index].source, "The car will skip it: " + song.reason);
  }
  ModelOf(context_.outputView).SetMarks(std::move(marks));
}

void CarCheckPart::ClearMarks() { ModelOf(context_.outputView).SetMarks({}); }

void CarCheckPart::SetUpCopy(CopySetup& setup) {
  if (setting_.carSafeCopies) {
    setup.content->Add(std::make_shared<CarSafeTransform>(setting_.profile, reader_));
  }
}

}  // namespace tunelot
