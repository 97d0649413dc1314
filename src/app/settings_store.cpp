#include "app/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tunelot {
namespace {

QVariant Stored(const QString& file, const char* group, const char* key, const QVariant& fallback) {
  QSettings store(file, QSettings::IniFormat);
  store.beginGroup(group);
  return store.value(key, fallback);
}

}  // namespace

SettingsStore::SettingsStore(QString file, SaveFailure onSaveFailure)
    : file_(std::move(file)), onSaveFailure_(std::move(onSaveFailure)) {}

QString SettingsStore::DefaultFile() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/tunelot.ini";
}

bool SettingsStore::Bool(const char* group, const char* key, bool fallback) const {
  return Stored(file_, group, key, fallback).toBool();
}

QString SettingsStore::Text(const char* group, const char* key, const QString& fallback) const {
  return Stored(file_, group, key, fallback).toString();
}

bool SettingsStore::Save(const char* group, Values values, const QString& what) {
  QDir().mkpath(QFileInfo(file_).absolutePath());
  QSettings store(file_, QSettings::IniFormat);
  store.beginGroup(group);
  for (const auto& [key, value] : values) store.setValue(key, value);
  store.endGroup();
  store.sync();
  if (store.status() == QSettings::NoError) return true;
  if (onSaveFailure_) onSaveFailure_("The " + what + " could not be saved to " + file_);
  return false;
}

}  // namespace tunelot
