#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tunelot {

class FileListObserver;
class FileListView;

// The find box above the input list: as the user types, the list shows only the entries
// whose path, title, artist or album hold every word typed. The list itself stays whole
// (its status line counts it all); its view hides the other rows, and an entry hidden is
// never selected, so that what the commands act on is what the user sees. Ctrl+F goes to
// the box, Esc in it clears it.
class SongFindBox : public QObject {
 public:
  struct Texts {
    std::string title;
    std::string artist;
    std::string album;
  };
  using TextsOf = std::function<Texts(const std::string& path)>;

  SongFindBox(QWidget* window, FileListView* view, TextsOf textsOf);
  ~SongFindBox() override;

  QLineEdit* edit() const { return edit_; }
  // Songs' texts were read: the entries shown may change.
  void TextsChanged();

 private:
  bool Searching() const;
  void Refilter();
  void KeepHiddenUnselected();
  const std::string& KeyOf(const std::string& path);
  QWidget* PathCaption() const;
  void Place();
  bool eventFilter(QObject* watched, QEvent* event) override;

  FileListView* view_;
  TextsOf textsOf_;
  QPointer<QLineEdit> edit_;
  QPointer<QLabel> note_;
  QTimer refilterTimer_;
  QTimer selectionTimer_;
  std::unique_ptr<FileListObserver> watch_;
  // The keys of the entries, made while something is typed and dropped when the box is
  // cleared, so that a list nobody searches holds no second copy of its texts.
  std::unordered_map<std::string, std::string> keys_;
  std::vector<char> hidden_;
};

}  // namespace tunelot
