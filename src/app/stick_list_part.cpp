#include "app/stick_list_part.h"

#include <QToolButton>

#include "actions/copy_job.h"
#include "platform/volume_space.h"
#include "widgets/dialogs.h"
#include "widgets/directory_edit.h"
#include "widgets/qt_text.h"
#include "widgets/screen_cursor.h"
#include "widgets/udisks_client.h"

namespace tunelot {
namespace {

constexpr char kNoStickText[] = "No stick found";

QMenu* StickSubmenu(QMenu* parent, const QString& title, const char* name) {
  QMenu* menu = parent->addMenu(title);
  menu->setObjectName(name);
  return menu;
}

}  // namespace

StickListPart::StickListPart(const PartContext& context) : FormPart(context) {
  context.menu->addSeparator();
  OutputToStick1 = StickSubmenu(context.menu, "&Output to Stick", "OutputToStick1");
  RemoveSafely1 = StickSubmenu(context.menu, "&Remove Safely", "RemoveSafely1");
  SaveToMenu = new QMenu(context.window);
  SaveToMenu->setObjectName("SaveToMenu");
  SaveToMenu->setAccessibleName("Output folder choices");
  DirectoryEdit* box = context.outputPathBox;
  connect(OutputToStick1, &QMenu::aboutToShow, this,
          [this] { FillStickMenu(OutputToStick1, &StickListPart::ChooseStick); });
  connect(RemoveSafely1, &QMenu::aboutToShow, this,
          [this] { FillStickMenu(RemoveSafely1, &StickListPart::RemoveStickSafely); });
  connect(SaveToMenu, &QMenu::aboutToShow, this, [this, box] {
    FillStickMenu(SaveToMenu, &StickListPart::ChooseStick);
    SaveToMenu->addSeparator();
    connect(SaveToMenu->addAction("Other Folder..."), &QAction::triggered, box,
            &DirectoryEdit::Browse);
  });

  // The folder button offers the sticks when there are any, and otherwise works as before.
  disconnect(box->browseButton(), &QToolButton::clicked, box, nullptr);
  connect(box->browseButton(), &QToolButton::clicked, this,
          [this] { context_.host.RunHandler([this] { SaveToBrowseClick(); }); });
}

// One entry for each stick as it is now, with its free space read afresh.
void StickListPart::FillStickMenu(QMenu* menu, void (StickListPart::*onChoice)(const Stick&)) {
  menu->clear();
  UdisksClient* client = context_.services.sticks;
  const std::vector<Stick> sticks = client != nullptr ? client->sticks() : std::vector<Stick>{};
  for (const Stick& stick : sticks) {
    const VolumeSpace space = context_.services.spaceQuery->Query(stick.mountPoint);
    QAction* item = menu->addAction(ToQt(StickMenuText(stick, space, UserNumberSeparators())));
    connect(item, &QAction::triggered, this, [this, stick, onChoice] {
      context_.host.RunHandler([&] { (this->*onChoice)(stick); });
    });
  }
  if (sticks.empty()) menu->addAction(kNoStickText)->setEnabled(false);
}

void StickListPart::SaveToBrowseClick() {
  DirectoryEdit* box = context_.outputPathBox;
  if (context_.services.sticks == nullptr || context_.services.sticks->sticks().empty()) {
    box->Browse();
    return;
  }
  const QToolButton* button = box->browseButton();
  SaveToMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void StickListPart::ChooseStick(const Stick& stick) {
  context_.outputPathBox->setText(ToQt(stick.mountPoint));
  context_.host.RememberOutputFolder(true);
}

void StickListPart::AfterCopy(const CopyJob&, const std::string& outputPath,
                              const CopyEndMessage& end) {
  if (end.isError || context_.services.sticks == nullptr) return;
  const std::optional<Stick> stick = StickHolding(context_.services.sticks->sticks(), outputPath);
  if (stick && context_.services.dialogs->Confirm(kRemoveAfterCopyQuestion)) {
    RemoveStickSafely(*stick);
  }
}

void StickListPart::RemoveStickSafely(const Stick& stick) {
  if (context_.services.sticks == nullptr) return;
  SetScreenCursor(CursorShape::Hourglass);
  const std::optional<std::string> refusal = context_.services.sticks->RemoveSafely(stick);
  SetScreenCursor(CursorShape::Default);
  if (refusal) {
    context_.services.dialogs->Error(ToQt(*refusal));
  } else {
    context_.services.dialogs->Information(kStickRemovedMessage);
  }
}

}  // namespace tunelot
