#pragma once

#include <QAction>
#include <QMenu>

#include "app/form_part.h"
#include "playlists/stick_playlist.h"

namespace tunelot {

// "Write a playlist on the stick": whether a copy leaves a playlist, and in which style.
struct StickPlaylistSetting {
  bool enabled = false;
  // Car units are what the stick is for, so their plain style comes first.
  StickPlaylistStyle style = StickPlaylistStyle::CarM3u;

  bool operator==(const StickPlaylistSetting&) const = default;
};

// The playlist a copy leaves on the stick, and its setting in the Stick menu.
class StickPlaylistPart : public FormPart {
 public:
  explicit StickPlaylistPart(const PartContext& context);

  // The setting as the store holds it; the defaults where it holds none.
  static StickPlaylistSetting LoadSetting(const SettingsStore& settings);

  QAction* WritePlaylist1;
  QMenu* PlaylistStyle1;
  QAction* PlaylistM3u81;
  QAction* PlaylistCarM3u1;

  void StickPlaylistClick();

  void EndOfCopy(const CopyJob& job, CopyEndMessage& end) override;

 private:
  StickPlaylistSetting setting_;
};

}  // namespace tunelot
