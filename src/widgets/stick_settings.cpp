#include "widgets/stick_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <stdexcept>

namespace tunelot {
namespace {

constexpr const char* kGroup = "Copy";
constexpr const char* kNumberNames = "NumberFileNames";
constexpr const char* kDateInListOrder = "DateFilesInListOrder";

}  // namespace

QString DefaultStickSettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/stick-options.ini";
}

CopyNaming LoadStickSettings(const QString& file) {
  QSettings store(file, QSettings::IniFormat);
  store.beginGroup(kGroup);
  return {store.value(kNumberNames, false).toBool(), store.value(kDateInListOrder, false).toBool()};
}

void SaveStickSettings(const QString& file, const CopyNaming& naming) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  QSettings store(file, QSettings::IniFormat);
  store.beginGroup(kGroup);
  store.setValue(kNumberNames, naming.numberNames);
  store.setValue(kDateInListOrder, naming.dateInListOrder);
  store.endGroup();
  store.sync();
  if (store.status() != QSettings::NoError) {
    throw std::runtime_error("The copy settings could not be saved to " +
                             file.toLocal8Bit().toStdString());
  }
}

}  // namespace tunelot
