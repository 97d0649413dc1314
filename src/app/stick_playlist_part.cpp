#include "app/stick_playlist_part.h"

#include <QActionGroup>

#include "actions/copy_job.h"
#include "app/settings_store.h"
#include "platform/errors.h"
#include "platform/path_style.h"
#include "stick_order/stick_playlist_lines.h"

namespace tunelot {
namespace {

constexpr char kGroup[] = "StickPlaylist";
constexpr char kWrite[] = "Write";
constexpr char kStyle[] = "Style";
constexpr char kCarStyle[] = "CarM3u";
constexpr char kM3u8Style[] = "M3u8";

QAction* StyleItem(QMenu* menu, QActionGroup* group, const QString& caption, const char* name) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  action->setCheckable(true);
  group->addAction(action);
  return action;
}

std::string NonAsciiNotice(std::size_t count) {
  return "\r\n\r\n" + std::to_string(count) +
         " name(s) in the playlist are not plain ASCII and were written in UTF-8, which some "
         "car players cannot read.";
}

}  // namespace

StickPlaylistSetting StickPlaylistPart::LoadSetting(const SettingsStore& settings) {
  StickPlaylistSetting setting;
  setting.enabled = settings.Bool(kGroup, kWrite);
  setting.style = settings.Text(kGroup, kStyle) == kM3u8Style ? StickPlaylistStyle::M3u8
                                                              : StickPlaylistStyle::CarM3u;
  return setting;
}

StickPlaylistPart::StickPlaylistPart(const PartContext& context)
    : FormPart(context), setting_(LoadSetting(context.settings)) {
  QMenu* menu = context.menu;
  menu->addSeparator();
  WritePlaylist1 = menu->addAction("&Write a playlist on the stick");
  WritePlaylist1->setObjectName("WritePlaylist1");
  WritePlaylist1->setCheckable(true);
  WritePlaylist1->setChecked(setting_.enabled);
  PlaylistStyle1 = menu->addMenu("Playlist st&yle");
  PlaylistStyle1->setObjectName("PlaylistStyle1");
  auto* styles = new QActionGroup(PlaylistStyle1);
  PlaylistM3u81 = StyleItem(PlaylistStyle1, styles, "M3U8 (UTF-8)", "PlaylistM3u81");
  PlaylistCarM3u1 = StyleItem(PlaylistStyle1, styles, "Car M3U", "PlaylistCarM3u1");
  (setting_.style == StickPlaylistStyle::M3u8 ? PlaylistM3u81 : PlaylistCarM3u1)->setChecked(true);
  PlaylistStyle1->setEnabled(setting_.enabled);
  for (QAction* action : {WritePlaylist1, PlaylistM3u81, PlaylistCarM3u1}) {
    connect(action, &QAction::triggered, this,
            [this] { context_.host.RunHandler([this] { StickPlaylistClick(); }); });
  }
}

// The setting holds for this run even when it cannot be kept for the next.
void StickPlaylistPart::StickPlaylistClick() {
  setting_.enabled = WritePlaylist1->isChecked();
  setting_.style =
      PlaylistM3u81->isChecked() ? StickPlaylistStyle::M3u8 : StickPlaylistStyle::CarM3u;
  PlaylistStyle1->setEnabled(setting_.enabled);
  context_.settings.Save(
      kGroup,
      {{kWrite, setting_.enabled},
       {kStyle, setting_.style == StickPlaylistStyle::M3u8 ? kM3u8Style : kCarStyle}},
      "playlist setting");
}

// A job with failed or damaged files gets no playlist: the stick is likely full, gone or
// failing, and a playlist naming songs that are not there would mislead the player. A
// stopped job's playlist lists the songs copied so far. What happened joins the end
// message, so the user sees one box after the copy.
void StickPlaylistPart::EndOfCopy(const CopyJob& job, CopyEndMessage& end) {
  const std::vector<std::string> copied = job.CopiedNames();
  if (!setting_.enabled || end.isError || copied.empty()) return;
  std::vector<std::string> extinf;
  for (const std::string& source : job.CopiedSources()) {
    extinf.push_back(context_.host.ExtinfLineOf(source).value_or(std::string()));
  }
  const StickPlaylistLines playlist = LinesForStickPlaylist(copied, setting_.style, extinf);
  std::string path;
  try {
    path = WriteStickPlaylist(job.TargetFolder(), playlist.lines, setting_.style);
  } catch (const IoError& error) {
    end.isError = true;
    end.text +=
        "\r\n\r\nThe playlist could not be written on the stick: " + std::string(error.what());
    return;
  }
  if (job.Stopped()) {
    end.text +=
        "\r\n" + StoppedPlaylistNote(FileNamePart(path), copied.size() - playlist.leftOut.size());
  }
  if (const auto note = LeftOutNote(playlist.leftOut)) end.text += "\r\n\r\n" + *note;
  if (setting_.style != StickPlaylistStyle::CarM3u) return;
  if (const auto notice = NonAsciiNameCount(playlist.lines)) end.text += NonAsciiNotice(notice);
}

}  // namespace tunelot
