#include "app/songs_part.h"

#include <QAccessible>
#include <QEvent>
#include <algorithm>
#include <functional>
#include <numeric>
#include "app/song_find_box.h"
#include "app/window_song_cache.h"

#include "lists/file_list.h"
#include "lists/list_watch.h"
#include "songs/playing_time.h"
#include "songs/song_columns.h"
#include "songs/taglib_song_reader.h"
#include "widgets/file_list_view.h"
#include "widgets/qt_text.h"

namespace tunelot {
namespace {

enum DisplayColumn { kTitle, kArtist, kAlbum, kLength, kDisplayColumns };

struct DisplayColumnLook {
  const char* caption;
  SideColumnRoom room;
};

// The album gives way first in a narrow list; the length is never squeezed.
constexpr DisplayColumnLook kLooks[kDisplayColumns] = {{"Title", {180, 80, false}},
                                                       {"Artist", {140, 60, false}},
                                                       {"Album", {140, 60, true}},
                                                       {"Length", {60, 60, false}}};

// Reads past this many songs are saved at once, so that a crash later does not lose them.
constexpr std::size_t kLargeRead = 5000;

}  // namespace

// One reading of songs off the window's thread; its batches come to the window's thread.
struct SongsPart::Reading {
  std::size_t unanswered = 0;
  std::vector<std::string> paths;
  std::unique_ptr<SongListReading> reading;
};

SongsPart::SongsPart(const PartContext& context, QLabel* inputStatus, QLabel* outputStatus)
    : FormPart(context),
      ownReader_(std::make_unique<TagLibSongReader>()),
      reader_(ownReader_.get()),
      inputStatus_(inputStatus),
      outputStatus_(outputStatus) {
  inputPlayingTime_ =
      CreatePlayingTimeLabel(inputStatus, "LabelPlayingTime1", "Input list playing time");
  outputPlayingTime_ =
      CreatePlayingTimeLabel(outputStatus, "LabelPlayingTime2", "Output list playing time");
  collectTimer_.setSingleShot(true);
  collectTimer_.setInterval(0);
  connect(&collectTimer_, &QTimer::timeout, this, &SongsPart::CollectUnread);
  playingTimeTimer_.setSingleShot(true);
  playingTimeTimer_.setInterval(0);
  connect(&playingTimeTimer_, &QTimer::timeout, this, &SongsPart::RefreshPlayingTimes);
  findBox_ = std::make_unique<SongFindBox>(
      context.window, context.inputView, [this](const std::string& path) {
        const auto found = songs_.find(path);
        if (found == songs_.end() || !found->second.read) return SongFindBox::Texts{};
        const SongFacts& facts = found->second.facts;
        return SongFindBox::Texts{facts.title, facts.artist, facts.album};
      });
  for (FileListView* view : {context.inputView, context.outputView}) {
    ListWatch::Callbacks callbacks;
    callbacks.entriesChanged = [this] {
      collectTimer_.start();
      playingTimeTimer_.start();
    };
    // A reorder changes no song, only the selection's place.
    callbacks.entriesReordered = callbacks.selectionChanged = [this] { playingTimeTimer_.start(); };
    watches_.push_back(std::make_unique<ListWatch>(view->list(), std::move(callbacks)));
    view->fileListModel().SetDisplayColumns(this);
    ColumnSort& sort = view == context.inputView ? inputSort_ : outputSort_;
    connect(view, &FileListView::displayHeaderClicked, this,
            [this, view, &sort](int column) { SortByColumn(view, sort, column); });
  }
}

// The window's views, which ask for the columns' texts, are gone by now. The readings stop
// before the records they fill go.
SongsPart::~SongsPart() {
  readings_.clear();
  SaveCache();
}

void SongsPart::SaveCache() { context_.songCache.Save(); }

int SongsPart::Count() const { return kDisplayColumns; }

QString SongsPart::Caption(int column) const { return kLooks[column].caption; }

SideColumnRoom SongsPart::Room(int column) const { return kLooks[column].room; }

std::optional<SongFacts> SongsPart::FactsOf(const std::string& path) const {
  const auto found = songs_.find(path);
  if (found == songs_.end() || !found->second.read) return std::nullopt;
  return found->second.facts;
}

std::optional<std::string> SongsPart::ExtinfLineOf(const std::string& path) const {
  const std::optional<SongFacts> facts = FactsOf(path);
  if (!facts || (facts->lengthMs <= 0 && facts->title.empty())) return std::nullopt;
  return ExtinfLine(path, *facts);
}

QStringList SongsPart::PrintDetails(const FileList& list) const {
  QStringList details;
  details.reserve(static_cast<qsizetype>(list.Count()));
  for (const Entry& entry : list.Entries()) {
    const std::optional<SongFacts> facts = FactsOf(entry.path);
    if (!facts) {
      details << QString();
      continue;
    }
    const std::string length = SongLengthText(facts->lengthMs);
    const std::string separator = facts->title.empty() || length.empty() ? "" : "  ";
    details << ToQt(facts->title + separator + length);
  }
  return details;
}

QString SongsPart::Text(const std::string& path, int column) const {
  const auto found = songs_.find(path);
  if (found == songs_.end() || !found->second.read) return {};
  const SongColumnTexts texts = ColumnTextsOf(path, found->second.facts);
  switch (column) {
    case kTitle:
      return ToQt(texts.title);
    case kArtist:
      return ToQt(texts.artist);
    case kAlbum:
      return ToQt(texts.album);
    default:
      return ToQt(texts.length);
  }
}

QLabel* SongsPart::CreatePlayingTimeLabel(QLabel* status, const char* name,
                                          const QString& accessibleName) {
  auto* label = new QLabel(status->parentWidget());
  label->setObjectName(name);
  label->setAccessibleName(accessibleName);
  label->setTextFormat(Qt::PlainText);
  label->show();
  status->installEventFilter(this);
  return label;
}

// The status lines grow with their texts and move with the window's edges.
bool SongsPart::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == inputStatus_ || watched == outputStatus_) &&
      (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
       event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
    PlaceLabels();
  }
  return FormPart::eventFilter(watched, event);
}

void SongsPart::PlaceLabels() {
  constexpr int kGap = 12;
  for (auto [status, label] :
       {std::pair(inputStatus_, inputPlayingTime_), std::pair(outputStatus_, outputPlayingTime_)}) {
    if (status.isNull() || label.isNull()) continue;
    label->adjustSize();
    label->move(status->geometry().right() + kGap, status->y());
    label->setVisible(status->isVisible() && !label->text().isEmpty());
  }
}

// Every path of the lists not read or being read yet is read, in the lists' order, so that
// the rows in sight at the top fill first.
void SongsPart::CollectUnread() {
  auto reading = std::make_unique<Reading>();
  for (FileListView* view : {context_.inputView, context_.outputView}) {
    for (const Entry& entry : view->list().Entries()) {
      if (songs_.try_emplace(entry.path).second) reading->paths.push_back(entry.path);
    }
  }
  if (reading->paths.empty()) return;
  reading->unanswered = reading->paths.size();
  Reading* target = reading.get();
  reading->reading = std::make_unique<SongListReading>(
      reading->paths, *reader_, &context_.songCache.cache(), [this, target](SongBatch&& batch) {
        auto shared = std::make_shared<SongBatch>(std::move(batch));
        QMetaObject::invokeMethod(
            this, [this, target, shared] { TakeBatch(target, *shared); }, Qt::QueuedConnection);
      });
  readings_.push_back(std::move(reading));
}

void SongsPart::TakeBatch(Reading* reading, const SongBatch& batch) {
  for (std::size_t i = 0; i < batch.facts.size(); ++i) {
    Song& song = songs_[reading->paths[batch.begin + i]];
    song.facts = batch.facts[i];
    song.read = true;
  }
  context_.inputView->fileListModel().DisplayTextsChanged();
  context_.outputView->fileListModel().DisplayTextsChanged();
  findBox_->TextsChanged();
  playingTimeTimer_.start();
  reading->unanswered -= std::min(reading->unanswered, batch.facts.size());
  if (reading->unanswered == 0) ReadingEnded(reading);
}

void SongsPart::ReadingEnded(Reading* reading) {
  const bool large = reading->paths.size() >= kLargeRead;
  reading->reading->Wait();
  std::erase_if(readings_, [reading](const auto& r) { return r.get() == reading; });
  if (large) SaveCache();
}

QString SongsPart::PlayingTimeOf(const FileList& list) const {
  std::vector<const SongFacts*> all;
  std::vector<const SongFacts*> selected;
  all.reserve(list.Count());
  for (const Entry& entry : list.Entries()) {
    const auto found = songs_.find(entry.path);
    const SongFacts* facts =
        found != songs_.end() && found->second.read ? &found->second.facts : nullptr;
    all.push_back(facts);
    if (entry.selected) selected.push_back(facts);
  }
  const std::string total = PlayingTimeText(TotalPlayingTime(all));
  if (selected.size() <= 1 || total.empty()) return ToQt(total);
  const std::string ofSelection = PlayingTimeText(TotalPlayingTime(selected));
  if (ofSelection.empty()) return ToQt(total);
  return ToQt(total + " (selected: " + ofSelection + ")");
}

void SongsPart::RefreshPlayingTimes() {
  inputPlayingTime_->setText(PlayingTimeOf(context_.inputView->list()));
  outputPlayingTime_->setText(PlayingTimeOf(context_.outputView->list()));
  PlaceLabels();
}

// As the header of the list's own column: the first click sorts up, each next one turns
// the order round. Songs not read yet, or without the column's text, come last.
void SongsPart::SortByColumn(FileListView* view, ColumnSort& sort, int column) {
  context_.host.RunHandler([&] {
    sort.ascending = sort.column == column ? !sort.ascending : true;
    sort.column = column;
    FileList& list = view->list();
    std::vector<std::string> keys;
    std::vector<std::uint32_t> lengths;
    keys.reserve(list.Count());
    for (const Entry& entry : list.Entries()) {
      const auto found = songs_.find(entry.path);
      const bool read = found != songs_.end() && found->second.read;
      lengths.push_back(read ? found->second.facts.lengthMs : 0);
      const QString text = column == kLength ? QString() : Text(entry.path, column);
      keys.push_back(text.isEmpty() ? std::string() : collator_.Key(FromQt(text)));
    }
    std::vector<std::size_t> order(list.Count());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto before = [&](std::size_t a, std::size_t b) {
      if (column == kLength) {
        if ((lengths[a] == 0) != (lengths[b] == 0)) return lengths[b] == 0;
        return sort.ascending ? lengths[a] < lengths[b] : lengths[b] < lengths[a];
      }
      if (keys[a].empty() != keys[b].empty()) return keys[b].empty();
      return sort.ascending ? keys[a] < keys[b] : keys[b] < keys[a];
    };
    std::stable_sort(order.begin(), order.end(), before);
    list.Reorder(order);
    view->sortHeader()->SetArrow(SortHeader::Arrow::None);
  });
}

}  // namespace tunelot
