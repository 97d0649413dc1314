#include "app/settings_carry_over.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace tunelot {
namespace {

struct OldGroup {
  const char* file;
  const char* group;
  const char* newGroup;
};

constexpr OldGroup kOldGroups[] = {
    {"stick-options.ini", "Copy", "StickOrder"},
    {"stick-playlist.ini", "StickPlaylist", "StickPlaylist"},
};

}  // namespace

void CarryOverOldSettings(const QString& configFolder, const QString& settingsFile) {
  if (QFileInfo::exists(settingsFile)) return;
  QDir().mkpath(QFileInfo(settingsFile).absolutePath());
  QSettings settings(settingsFile, QSettings::IniFormat);
  for (const OldGroup& old : kOldGroups) {
    const QString oldFile = configFolder + "/" + old.file;
    if (!QFileInfo::exists(oldFile)) continue;
    QSettings oldSettings(oldFile, QSettings::IniFormat);
    oldSettings.beginGroup(old.group);
    settings.beginGroup(old.newGroup);
    for (const QString& key : oldSettings.childKeys())
      settings.setValue(key, oldSettings.value(key));
    settings.endGroup();
  }
}

}  // namespace tunelot
