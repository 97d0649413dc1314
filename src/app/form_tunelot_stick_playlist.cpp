// The playlist a copy leaves on the stick, and its setting in the Stick menu.
#include <QActionGroup>

#include "actions/copy_job.h"
#include "app/form_tunelot.h"
#include "platform/errors.h"
#include "platform/path_style.h"
#include "playlists/stick_playlist.h"

namespace tunelot {
namespace {

QAction* StyleItem(QMenu* menu, QActionGroup* group, const QString& caption, const char* name) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  action->setCheckable(true);
  group->addAction(action);
  return action;
}

std::vector<std::string> CopiedTargets(const CopyJob& job) {
  std::vector<std::string> targets;
  targets.reserve(job.Count());
  for (std::size_t i = 0; i < job.Count(); ++i) targets.push_back(job.TargetPath(i));
  return targets;
}

std::string NonAsciiNotice(std::size_t count) {
  return "\r\n\r\n" + std::to_string(count) +
         " name(s) in the playlist are not plain ASCII and were written in UTF-8, which some "
         "car players cannot read.";
}

}  // namespace

void TFormTunelot::CreateStickPlaylistMenu() {
  stickPlaylist_ = LoadStickPlaylistSetting(DefaultStickPlaylistFile());
  Stick1->addSeparator();
  WritePlaylist1 = Stick1->addAction("&Write a playlist on the stick");
  WritePlaylist1->setObjectName("WritePlaylist1");
  WritePlaylist1->setCheckable(true);
  WritePlaylist1->setChecked(stickPlaylist_.enabled);
  PlaylistStyle1 = Stick1->addMenu("Playlist st&yle");
  PlaylistStyle1->setObjectName("PlaylistStyle1");
  auto* styles = new QActionGroup(PlaylistStyle1);
  PlaylistM3u81 = StyleItem(PlaylistStyle1, styles, "M3U8 (UTF-8)", "PlaylistM3u81");
  PlaylistCarM3u1 = StyleItem(PlaylistStyle1, styles, "Car M3U", "PlaylistCarM3u1");
  (stickPlaylist_.style == StickPlaylistStyle::M3u8 ? PlaylistM3u81 : PlaylistCarM3u1)
      ->setChecked(true);
  PlaylistStyle1->setEnabled(stickPlaylist_.enabled);
  for (QAction* action : {WritePlaylist1, PlaylistM3u81, PlaylistCarM3u1}) {
    connect(action, &QAction::triggered, this, [this] { Run([this] { StickPlaylistClick(); }); });
  }
}

void TFormTunelot::StickPlaylistClick() {
  stickPlaylist_.enabled = WritePlaylist1->isChecked();
  stickPlaylist_.style =
      PlaylistM3u81->isChecked() ? StickPlaylistStyle::M3u8 : StickPlaylistStyle::CarM3u;
  PlaylistStyle1->setEnabled(stickPlaylist_.enabled);
  SaveStickPlaylistSetting(DefaultStickPlaylistFile(), stickPlaylist_);
}

// Only a job that copied every file gets a playlist: after a failure the stick is likely
// full or gone, and a playlist naming songs that are not there would mislead the player.
// What happened joins the end message, so the user sees one box after the copy.
void TFormTunelot::WritePlaylistOnStick(const CopyJob& job, CopyEndMessage& end) {
  if (!stickPlaylist_.enabled || end.isError || closeRequested_ || job.Count() == 0) return;
  const std::vector<std::string> targets = CopiedTargets(job);
  try {
    WriteStickPlaylist(FolderPart(targets.front()), targets, stickPlaylist_.style);
  } catch (const IoError& error) {
    end.isError = true;
    end.text +=
        "\r\n\r\nThe playlist could not be written on the stick: " + std::string(error.what());
    return;
  }
  if (stickPlaylist_.style != StickPlaylistStyle::CarM3u) return;
  if (const std::size_t count = NonAsciiNameCount(targets)) end.text += NonAsciiNotice(count);
}

}  // namespace tunelot
