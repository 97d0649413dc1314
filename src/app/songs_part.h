#pragma once

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/form_part.h"
#include "platform/collation.h"
#include "songs/song_facts.h"
#include "songs/song_list_reading.h"
#include "widgets/file_list_model.h"

namespace tunelot {

class FileList;
class FileListObserver;
class SongFindBox;
class SongReader;

// What the window shows of the songs in its lists: their title, artist, album and length
// in columns beside the path, read off the window's thread as the lists change, and each
// list's playing time beside its status line. The facts are kept here, one record a path,
// apart from the lists: the lists, their file, their clipboard text and what is saved from
// them stay as they are. The find box above the input list searches the paths and these
// facts. The facts read are kept in the song cache in the user's cache
// folder, so that the next start need not read the same files again.
class SongsPart : public FormPart, private DisplayColumns {
 public:
  // The playing time labels are placed beside the status lines and follow them.
  SongsPart(const PartContext& context, QLabel* inputStatus, QLabel* outputStatus);
  ~SongsPart() override;

  // The reader of songs read from now on; tests put a reader of their own here.
  void SetReader(const SongReader* reader) { reader_ = reader; }
  // The song's facts once its tags were read.
  std::optional<SongFacts> FactsOf(const std::string& path) const;
  // The "#EXTINF" line a playlist gives the song, only where its tags or audio told
  // something: a line of "-1" and the file name tells a player nothing.
  std::optional<std::string> ExtinfLineOf(const std::string& path) const;
  // Each entry's title and length, where its tags or audio told them, for the print's
  // column of details that the user may choose in the report options.
  QStringList PrintDetails(const FileList& list) const;
  // Whether every song in the lists has been read.
  bool AllRead() const { return readings_.empty() && !collectTimer_.isActive(); }
  // Writes the cache now when it holds songs not saved yet.
  void SaveCache();

 private:
  struct Song {
    SongFacts facts;
    bool read = false;
  };
  struct Reading;
  // The display column each list was last sorted by, and in which direction.
  struct ColumnSort {
    int column = -1;
    bool ascending = false;
  };

  int Count() const override;
  QString Caption(int column) const override;
  SideColumnRoom Room(int column) const override;
  QString Text(const std::string& path, int column) const override;

  QLabel* CreatePlayingTimeLabel(QLabel* status, const char* name, const QString& accessibleName);
  void CollectUnread();
  void TakeBatch(Reading* reading, const SongBatch& batch);
  void ReadingEnded(Reading* reading);
  void RefreshPlayingTimes();
  QString PlayingTimeOf(const FileList& list) const;
  void SortByColumn(FileListView* view, ColumnSort& sort, int column);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void PlaceLabels();

  std::unique_ptr<SongReader> ownReader_;
  const SongReader* reader_;
  std::unordered_map<std::string, Song> songs_;
  std::vector<std::unique_ptr<Reading>> readings_;
  std::vector<std::unique_ptr<FileListObserver>> watches_;
  std::unique_ptr<SongFindBox> findBox_;
  QTimer collectTimer_;
  QTimer playingTimeTimer_;
  // The window takes its controls down before its parts.
  QPointer<QWidget> inputStatus_;
  QPointer<QWidget> outputStatus_;
  QPointer<QLabel> inputPlayingTime_;
  QPointer<QLabel> outputPlayingTime_;
  ColumnSort inputSort_;
  ColumnSort outputSort_;
  Collator collator_;
};

}  // namespace tunelot
