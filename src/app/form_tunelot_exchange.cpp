// Saving and loading the output list, as a list file or a playlist, and paths through the
// clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "actions/shown_name.h"
#include "app/form_tunelot.h"
#include "app/playlists_and_drops_part.h"
#include "app/songs_part.h"
#include "exchange/clipboard_text.h"
#include "exchange/list_file.h"
#include "platform/errors.h"
#include "playlists/list_or_playlist.h"
#include "playlists/playlist_file.h"
#include "playlists/playlist_paths.h"
#include "widgets/dialogs.h"
#include "widgets/qt_text.h"

namespace tunelot {
namespace {

constexpr char kM3u8FilterName[] = "M3U8 playlist";
constexpr char kListOrM3u8Filter[] = "Text Files|*.txt|M3U8 playlist|*.m3u8";
constexpr char kListPlaylistOrAnyFilter[] =
    "Text Files|*.txt|Playlists|*.m3u *.m3u8 *.pls *.xspf|All Files|*.*";
constexpr char kLoadFailed[] = "File could not be loaded.\r\n";
constexpr char kPasteFailed[] = "Invalid information to PASTE";

// The raw path bytes travel beside the text: names that are not UTF-8 would come back from
// the text with U+FFFD in them.
constexpr char kPathBytesFormat[] = "application/x-tunelot-paths";

// The dialog asked about replacing the name it returned, not the one with the extension
// added.
std::string ReplaceQuestion(const std::string& path) {
  return ShownName(path) + " already exists.\r\nDo you want to replace it?";
}

std::optional<std::string> ClipboardPathText(const QMimeData* data) {
  if (data == nullptr) return std::nullopt;
  if (data->hasFormat(kPathBytesFormat)) {
    const QByteArray bytes = data->data(kPathBytesFormat);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  if (data->hasText()) return FromQt(data->text());
  return std::nullopt;
}

}  // namespace

std::optional<std::string> TFormTunelot::ExtinfLineOf(const std::string& path) const {
  return songs_->ExtinfLineOf(path);
}

void TFormTunelot::Savelisttofile1Click() {
  QString filterName;
  FileDialogRequest request{kListOrM3u8Filter, lastSaveName_, true, &filterName};
  const std::optional<QString> chosen = services_.dialogs->SaveFile(request);
  if (!chosen) return;
  lastSaveName_ = *chosen;
  const SaveTarget target = ChooseSaveTarget(FromQt(*chosen), filterName == kM3u8FilterName);
  if (target.extended && IsPresentFile(target.path) &&
      !services_.dialogs->Confirm(ToQt(ReplaceQuestion(target.path)))) {
    return;
  }
  if (target.kind == SavedKind::Playlist) {
    WriteM3u8Playlist(PathsOf(outputList_), target.path,
                      [this](const std::string& path) { return ExtinfLineOf(path); });
  } else {
    AdvListView2->KeepShownWidths();
    WriteListFile(outputList_, target.path);
  }
}

void TFormTunelot::Loadlistfromfile1Click() {
  FileDialogRequest request{kListPlaylistOrAnyFilter, lastOpenName_, false};
  const std::optional<QString> chosen = services_.dialogs->OpenFile(request);
  if (!chosen) return;
  lastOpenName_ = *chosen;
  if (const auto format = OpenedPlaylistFormatOfFile(FromQt(*chosen))) {
    playlistsAndDrops_->OpenPlaylist(FromQt(*chosen), *format);
    return;
  }
  try {
    UpdateBracket bracket(outputList_);
    outputList_.Clear();
    ReadListFile(outputList_, FromQt(*chosen));
    outputList_.SetColumnCaption(0, "File");
  } catch (const ListFileError& error) {
    services_.dialogs->Error(kLoadFailed + QString::fromLocal8Bit(error.what()));
    return;
  }
  try {
    RefreshStatusLine(AdvListView2);
  } catch (const FileOpenError& error) {
    services_.dialogs->Error(kLoadFailed + QString::fromLocal8Bit(error.what()));
  }
}

void TFormTunelot::Copy1Click() {
  const std::string text = CopyText(inputList_);
  auto* data = new QMimeData;
  data->setText(ToQt(text));
  data->setData(kPathBytesFormat, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  QGuiApplication::clipboard()->setMimeData(data);
}

void TFormTunelot::Paste1Click() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  try {
    const std::optional<std::string> text = ClipboardPathText(data);
    if (text && PasteIntoList(outputList_, *text) > 0) AdvListView2->scrollToBottom();
    RefreshStatusLine(AdvListView2);
  } catch (const PasteError&) {
    services_.dialogs->Error(kPasteFailed);
  } catch (const FileOpenError&) {
    services_.dialogs->Error(kPasteFailed);
  }
}

}  // namespace tunelot
