#pragma once

#include <QString>
#include <optional>

#include "playlists/stick_playlist.h"

namespace tunelot {

// "Write a playlist on the stick": whether a copy leaves a playlist, and in which style.
struct StickPlaylistSetting {
  bool enabled = false;
  // Car units are what the stick is for, so their plain style comes first.
  StickPlaylistStyle style = StickPlaylistStyle::CarM3u;

  bool operator==(const StickPlaylistSetting&) const = default;
};

// The file in the user's config folder that keeps the setting between runs.
QString DefaultStickPlaylistFile();

// The setting stored in `file`; the defaults where it holds none.
StickPlaylistSetting LoadStickPlaylistSetting(const QString& file);
// Throws std::runtime_error when the file cannot be written.
void SaveStickPlaylistSetting(const QString& file, const StickPlaylistSetting& setting);

}  // namespace tunelot
