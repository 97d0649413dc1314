// The Stick menu and the copy settings it holds.
#include <QMenuBar>
#include <stdexcept>

#include "app/form_tunelot.h"
#include "widgets/dialogs.h"
#include "widgets/stick_settings.h"

namespace tunelot {
namespace {

// Adds the action to the menu, which owns it, and names it so it can be found by object name.
QAction* StickItem(QMenu* menu, const QString& caption, const char* name, bool checkable) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  action->setCheckable(checkable);
  return action;
}

}  // namespace

// A settings file named in the services takes the place of the default one; the settings load
// before the items are made so their check marks start from the saved values.
void TFormTunelot::CreateStickMenu() {
  stickSettingsFile_ = services_.stickSettingsFile != nullptr
                           ? QString::fromLocal8Bit(services_.stickSettingsFile)
                           : DefaultStickSettingsFile();
  copyNaming_ = LoadStickSettings(stickSettingsFile_);
  // Stick1 is made here, and CreateParts hands it to the stick parts, so this must run first or
  // they get a null menu.
  Stick1 = menuBar()->addMenu("&Stick");
  Stick1->setObjectName("Stick1");
  NumberTheFileNames1 = StickItem(Stick1, "&Number the file names", "NumberTheFileNames1", true);
  NumberTheFileNames1->setChecked(copyNaming_.numberNames);
  DateFilesInListOrder1 =
      StickItem(Stick1, "&Date files in list order", "DateFilesInListOrder1", true);
  DateFilesInListOrder1->setChecked(copyNaming_.dateInListOrder);
  // The separator keeps the two checkable naming settings apart from the order check command.
  N4 = Stick1->addSeparator();
  N4->setObjectName("N4");
  CheckOrderOnTheStick1 =
      StickItem(Stick1, "&Check order on the stick", "CheckOrderOnTheStick1", false);

  const std::pair<QAction*, void (TFormTunelot::*)()> items[] = {
      {NumberTheFileNames1, &TFormTunelot::NumberTheFileNames1Click},
      {DateFilesInListOrder1, &TFormTunelot::DateFilesInListOrder1Click},
      {CheckOrderOnTheStick1, &TFormTunelot::CheckOrderOnTheStick1Click},
  };
  // Each handler runs through Run, and the pointer to member picks which Click method the lambda
  // calls.
  for (const auto& [action, handler] : items) {
    connect(action, &QAction::triggered, this,
            [this, handler] { Run([this, handler] { (this->*handler)(); }); });
  }
}

// Qt has already toggled the check mark when triggered fires, so the field copies the new state.
void TFormTunelot::NumberTheFileNames1Click() {
  copyNaming_.numberNames = NumberTheFileNames1->isChecked();
  SaveCopyNaming();
}

void TFormTunelot::DateFilesInListOrder1Click() {
  copyNaming_.dateInListOrder = DateFilesInListOrder1->isChecked();
  SaveCopyNaming();
}

// The setting holds for this run even when it cannot be kept for the next.
void TFormTunelot::SaveCopyNaming() {
  // Only std::runtime_error is caught and shown; copyNaming_ keeps the new value either way.
  try {
    SaveStickSettings(stickSettingsFile_, copyNaming_);
  } catch (const std::runtime_error& error) {
    services_.dialogs->Error(QString::fromLocal8Bit(error.what()));
  }
}

}  // namespace tunelot
