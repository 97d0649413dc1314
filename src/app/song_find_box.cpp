#include "app/song_find_box.h"

#include <QKeyEvent>
#include <QShortcut>

#include "lists/file_list.h"
#include "lists/list_watch.h"
#include "songs/song_find.h"
#include "widgets/file_list_view.h"

namespace tunelot {
namespace {

constexpr int kNoteWidth = 110;
constexpr int kGap = 6;

}  // namespace

SongFindBox::SongFindBox(QWidget* window, FileListView* view, TextsOf textsOf)
    : view_(view), textsOf_(std::move(textsOf)) {
  QWidget* client = view->parentWidget();
  edit_ = new QLineEdit(client);
  edit_->setObjectName("EditFind");
  edit_->setAccessibleName("Find in input list");
  edit_->setPlaceholderText("Find (Ctrl+F)");
  edit_->setToolTip("Show only the songs whose path, title, artist or album hold these words");
  edit_->setClearButtonEnabled(true);
  // The window's Tab stops stay as they were; the keyboard reaches the box with Ctrl+F.
  edit_->setFocusPolicy(Qt::ClickFocus);
  edit_->installEventFilter(this);
  edit_->show();
  note_ = new QLabel(client);
  note_->setObjectName("LabelFindNote");
  note_->setAccessibleName("Songs shown");
  note_->setTextFormat(Qt::PlainText);
  note_->show();
  view->installEventFilter(this);
  Place();

  auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), window);
  connect(shortcut, &QShortcut::activated, this, [this] {
    edit_->setFocus(Qt::ShortcutFocusReason);
    edit_->selectAll();
  });
  // Typing is taken in as a whole once the user pauses, however long the list.
  refilterTimer_.setSingleShot(true);
  refilterTimer_.setInterval(0);
  connect(&refilterTimer_, &QTimer::timeout, this, &SongFindBox::Refilter);
  connect(edit_, &QLineEdit::textChanged, this, [this] { refilterTimer_.start(); });
  selectionTimer_.setSingleShot(true);
  selectionTimer_.setInterval(0);
  connect(&selectionTimer_, &QTimer::timeout, this, &SongFindBox::KeepHiddenUnselected);
  // A reset of the view shows every row again; a reorder keeps the rows hidden as they were,
  // now with other entries in them.
  ListWatch::Callbacks callbacks;
  callbacks.entriesChanged = [this] {
    hidden_.clear();
    if (Searching()) refilterTimer_.start();
  };
  callbacks.entriesReordered = [this] {
    if (Searching()) refilterTimer_.start();
  };
  callbacks.selectionChanged = [this] {
    if (Searching()) selectionTimer_.start();
  };
  watch_ = std::make_unique<ListWatch>(view->list(), std::move(callbacks));
}

SongFindBox::~SongFindBox() = default;

bool SongFindBox::Searching() const { return !edit_.isNull() && !edit_->text().isEmpty(); }

void SongFindBox::TextsChanged() {
  if (!Searching()) return;
  keys_.clear();
  refilterTimer_.start();
}

const std::string& SongFindBox::KeyOf(const std::string& path) {
  const auto found = keys_.find(path);
  if (found != keys_.end()) return found->second;
  const Texts texts = textsOf_(path);
  return keys_.emplace(path, FindKey(path, texts.title, texts.artist, texts.album)).first->second;
}

void SongFindBox::Refilter() {
  if (edit_.isNull()) return;
  const FindQuery query(edit_->text().toStdString());
  const std::vector<Entry>& entries = view_->list().Entries();
  if (query.Empty()) keys_.clear();
  std::vector<char> hidden(entries.size());
  std::size_t shown = 0;
  for (std::size_t row = 0; row < entries.size(); ++row) {
    hidden[row] = !query.Empty() && !query.Matches(KeyOf(entries[row].path));
    shown += hidden[row] == 0 ? 1 : 0;
  }
  hidden_.resize(entries.size());
  for (std::size_t row = 0; row < entries.size(); ++row) {
    if (hidden[row] != hidden_[row]) view_->setRowHidden(static_cast<int>(row), {}, hidden[row]);
  }
  hidden_ = std::move(hidden);
  note_->setText(query.Empty() ? QString()
                               : QString("%1 of %2 shown").arg(shown).arg(entries.size()));
  KeepHiddenUnselected();
  if (view_->currentIndex().isValid()) view_->scrollTo(view_->currentIndex());
}

// What the commands act on is what the user sees selected.
void SongFindBox::KeepHiddenUnselected() {
  FileList& list = view_->list();
  if (hidden_.size() != list.Count()) return;
  bool any = false;
  for (std::size_t row = 0; row < hidden_.size() && !any; ++row) {
    any = hidden_[row] != 0 && list.At(row).selected;
  }
  if (!any) return;
  UpdateBracket bracket(list);
  for (std::size_t row = 0; row < hidden_.size(); ++row) {
    if (hidden_[row] != 0 && list.At(row).selected) list.SetSelected(row, false);
  }
}

// The caption of the path box above the list, which the box stands beside.
QWidget* SongFindBox::PathCaption() const {
  for (QLabel* label : view_->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    QWidget* buddy = label->buddy();
    if (buddy == nullptr || buddy->parentWidget() == nullptr) continue;
    const QRect box = buddy->parentWidget()->geometry();
    if (buddy->parentWidget()->parentWidget() == view_->parentWidget() &&
        box.left() == view_->x() && box.bottom() < view_->y()) {
      return label;
    }
  }
  return nullptr;
}

void SongFindBox::Place() {
  if (edit_.isNull() || note_.isNull()) return;
  const QRect list = view_->geometry();
  const QWidget* caption = PathCaption();
  const int left = caption != nullptr ? caption->geometry().right() + 2 * kGap : list.left();
  const int width = std::max(list.right() - left - kNoteWidth - kGap, 60);
  edit_->setGeometry(left, 1, width, 21);
  note_->setGeometry(left + width + kGap, 1, kNoteWidth, 21);
}

bool SongFindBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
    Place();
  }
  if (event->type() == QEvent::KeyPress && watched == edit_ &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !edit_->text().isEmpty()) {
    edit_->clear();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tunelot
