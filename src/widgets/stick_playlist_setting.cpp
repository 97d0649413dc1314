#include "widgets/stick_playlist_setting.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <stdexcept>

namespace tunelot {
namespace {

constexpr char kGroup[] = "StickPlaylist";
constexpr char kCarStyle[] = "CarM3u";
constexpr char kM3u8Style[] = "M3u8";

}  // namespace

QString DefaultStickPlaylistFile() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
         "/stick-playlist.ini";
}

StickPlaylistSetting LoadStickPlaylistSetting(const QString& file) {
  QSettings store(file, QSettings::IniFormat);
  store.beginGroup(kGroup);
  StickPlaylistSetting setting;
  setting.enabled = store.value("Write", false).toBool();
  setting.style = store.value("Style").toString() == kM3u8Style ? StickPlaylistStyle::M3u8
                                                                : StickPlaylistStyle::CarM3u;
  return setting;
}

void SaveStickPlaylistSetting(const QString& file, const StickPlaylistSetting& setting) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  QSettings store(file, QSettings::IniFormat);
  store.beginGroup(kGroup);
  store.setValue("Write", setting.enabled);
  store.setValue("Style", setting.style == StickPlaylistStyle::M3u8 ? kM3u8Style : kCarStyle);
  store.endGroup();
  store.sync();
  if (store.status() != QSettings::NoError) {
    throw std::runtime_error("The playlist setting could not be saved to " +
                             file.toLocal8Bit().toStdString());
  }
}

}  // namespace tunelot
