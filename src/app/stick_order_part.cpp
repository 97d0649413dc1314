#include "app/stick_order_part.h"

#include <QMenu>
#include <utility>

#include "actions/copy_job.h"
#include "app/settings_store.h"
#include "lists/file_list.h"
#include "platform/volume_space.h"
#include "stick_order/order_check.h"
#include "widgets/dialogs.h"
#include "widgets/directory_edit.h"
#include "widgets/file_list_view.h"
#include "widgets/qt_text.h"

namespace tunelot {
namespace {

constexpr char kGroup[] = "StickOrder";
constexpr char kNumberNames[] = "NumberFileNames";
constexpr char kDateInListOrder[] = "DateFilesInListOrder";

QAction* StickItem(QMenu* menu, const QString& caption, const char* name, bool checkable) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  action->setCheckable(checkable);
  return action;
}

}  // namespace

CopyNaming StickOrderPart::LoadNaming(const SettingsStore& settings) {
  return {settings.Bool(kGroup, kNumberNames), settings.Bool(kGroup, kDateInListOrder)};
}

StickOrderPart::StickOrderPart(const PartContext& context)
    : FormPart(context), naming_(LoadNaming(context.settings)) {
  QMenu* menu = context.menu;
  NumberTheFileNames1 = StickItem(menu, "&Number the file names", "NumberTheFileNames1", true);
  NumberTheFileNames1->setChecked(naming_.numberNames);
  DateFilesInListOrder1 =
      StickItem(menu, "&Date files in list order", "DateFilesInListOrder1", true);
  DateFilesInListOrder1->setChecked(naming_.dateInListOrder);
  N4 = menu->addSeparator();
  N4->setObjectName("N4");
  CheckOrderOnTheStick1 =
      StickItem(menu, "&Check order on the stick", "CheckOrderOnTheStick1", false);

  const std::pair<QAction*, void (StickOrderPart::*)()> items[] = {
      {NumberTheFileNames1, &StickOrderPart::NumberTheFileNames1Click},
      {DateFilesInListOrder1, &StickOrderPart::DateFilesInListOrder1Click},
      {CheckOrderOnTheStick1, &StickOrderPart::CheckOrderOnTheStick1Click},
  };
  for (const auto& [action, handler] : items) {
    connect(action, &QAction::triggered, this,
            [this, handler] { context_.host.RunHandler([this, handler] { (this->*handler)(); }); });
  }
}

// Numbered copies no longer write over files of the songs' own names.
void StickOrderPart::NumberTheFileNames1Click() {
  naming_.numberNames = NumberTheFileNames1->isChecked();
  SaveNaming();
  if (!context_.outputView->list().Empty()) context_.host.RefreshLabelSize();
}

void StickOrderPart::DateFilesInListOrder1Click() {
  naming_.dateInListOrder = DateFilesInListOrder1->isChecked();
  SaveNaming();
}

// The setting holds for this run even when it cannot be kept for the next.
void StickOrderPart::SaveNaming() {
  context_.settings.Save(
      kGroup, {{kNumberNames, naming_.numberNames}, {kDateInListOrder, naming_.dateInListOrder}},
      "copy settings");
}

// Checks the names the output list's files get in the output folder, as a copy would
// name them now, without copying. The folder is read off the window's thread.
void StickOrderPart::CheckOrderOnTheStick1Click() {
  const std::string outputPath = FromQt(context_.outputPathBox->text());
  if (const auto refusal = CopyRefusal(outputPath)) {
    context_.services.dialogs->Information(ToQt(*refusal));
    return;
  }
  CopySettings settings;
  settings.naming = naming_;
  settings.fileSystem = context_.services.spaceQuery->Query(outputPath).fileSystem;
  const CopyJob job(PathsOf(context_.outputView->list()), outputPath, settings);
  OrderReport report;
  context_.host.RunBusy([&] {
    report = CheckStickOrder(job.TargetFolder(), job.TargetNames(), settings.fileSystem);
  });
  context_.services.dialogs->Information(ToQt(report.text));
}

void StickOrderPart::SetUpCopy(CopySetup& setup) { setup.naming = naming_; }

void StickOrderPart::AfterCopy(const CopyJob& job, const std::string&, const CopyEndMessage&) {
  const std::vector<std::string> copied = job.CopiedNames();
  if (copied.empty()) return;
  std::optional<std::string> problem;
  context_.host.RunBusy(
      [&] { problem = StickOrderProblem(job.TargetFolder(), copied, job.FileSystem()); });
  if (problem) context_.services.dialogs->Information(ToQt(*problem));
}

}  // namespace tunelot
