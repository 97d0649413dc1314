// Saving and loading the output list, as a list file or a playlist, and paths through the
// clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "app/form_tunelot.h"
#include "app/playlists_and_drops_part.h"
#include "exchange/clipboard_text.h"
#include "exchange/list_file.h"
#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "platform/path_style.h"
#include "playlists/playlist_format.h"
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

// The name as typed is kept, as for list files; the chosen filter or an M3U extension
// makes it a playlist.
bool SavesPlaylist(const QString& filterName, const std::string& path) {
  const std::string extension = AsciiLower(ExtensionPart(path));
  return filterName == kM3u8FilterName || extension == ".m3u8" || extension == ".m3u";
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

void TFormTunelot::Savelisttofile1Click() {
  QString filterName;
  FileDialogRequest request{kListOrM3u8Filter, lastSaveName_, true, &filterName};
  const std::optional<QString> chosen = services_.dialogs->SaveFile(request);
  if (!chosen) return;
  lastSaveName_ = *chosen;
  const std::string path = FromQt(*chosen);
  if (SavesPlaylist(filterName, path)) {
    playlistsAndDrops_->SavePlaylist(path);
  } else {
    WriteListFile(outputList_, path);
  }
}

void TFormTunelot::Loadlistfromfile1Click() {
  FileDialogRequest request{kListPlaylistOrAnyFilter, lastOpenName_, false};
  const std::optional<QString> chosen = services_.dialogs->OpenFile(request);
  if (!chosen) return;
  lastOpenName_ = *chosen;
  if (PlaylistFormatOf(FromQt(*chosen))) {
    playlistsAndDrops_->OpenPlaylist(FromQt(*chosen));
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
