// Whole-process helpers of the benchmark, each ending once its window has been shown:
//   bare            an empty main window: what any Qt Widgets program pays to start;
//   window ENTRIES  Tunelot's main window after its input list took that many found songs
//                   as "Get files" takes them (insert and sort), printing the peak memory
//                   in MiB of the lists, their model and view and the operation itself.
//   op NAME TREE    Tunelot's main window after "Get files" on TREE, printing the seconds
//                   that one operation NAME takes through the window's handler, the events
//                   that it leaves behind included (see Operations below), and the longest
//                   time meanwhile that the window did not handle its events. With
//                   TUNELOT_BENCH_ACCESSIBLE set (under tools/with-accessibility) it first
//                   stands in for a screen reader: it listens to the bridge's events, waits
//                   for Qt's accessibility to become active (failing when it does not) and
//                   reads every row of both lists before the operation.
//                   drop_folder drops TREE on the empty input list; open_playlist opens a
//                   playlist of TREE's songs, written beside it, into the output list.
#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <map>

#include "actions/stick_writer.h"
#include "app/form_tunelot.h"
#include "app/playlists_and_drops_part.h"
#include "app/songs_part.h"
#include "exchange/list_file.h"
#include "lists/sorted_addition.h"
#include "peak_memory.h"
#include "platform/collation.h"
#include "platform/volume_space.h"
#include "playlists/playlist_file.h"
#include "song_names.h"
#include "widgets/dialogs.h"

namespace {

// Ends the event loop once the window has been painted for the first time, as Tunelot
// does with TUNELOT_QUIT_AFTER_SHOW.
class QuitAfterFirstPaint : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) QCoreApplication::exit(0);
    return false;
  }
};

int ShowAndQuit(QApplication& application, QWidget& window) {
  QuitAfterFirstPaint quit;
  window.installEventFilter(&quit);
  window.show();
  const int result = application.exec();
  window.removeEventFilter(&quit);
  return result;
}

int BareWindow(QApplication& application) {
  QMainWindow window;
  return ShowAndQuit(application, window);
}

// As the window does: the new paths and their order worked out, then taken at once.
void TakeFoundSongs(tunelot::FileList& input, std::size_t count) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < count; ++i) {
    found.push_back(tunelot::bench::SongPath("/home/user/Music", i));
  }
  tunelot::TakeSortedAddition(
      input, tunelot::PlanSortedAddition(input, std::move(found), tunelot::Collator()));
}

int FullWindow(QApplication& application, std::size_t entries) {
  tunelot::QtDialogs dialogs;
  tunelot::SystemStickWriter writer;
  tunelot::SystemSpaceQuery spaceQuery;
  tunelot::TFormTunelot form(tunelot::FormServices{&dialogs, &writer, &spaceQuery}, "0.0.0.0");
  TakeFoundSongs(form.inputList(), entries);
  const int result = ShowAndQuit(application, form);
  std::cout << tunelot::bench::PeakMebibytes() << "\n";
  return result;
}

// A drive with room for about 1,700 of the songs, for the random selection.
class FixedSpace : public tunelot::SpaceQuery {
 public:
  tunelot::VolumeSpace Query(const std::string&) override { return {10LL << 30, 20LL << 30}; }
};

constexpr std::size_t kMoved = 10'000;

void SelectSpread(tunelot::FileList& list, std::size_t count) {
  tunelot::UpdateBracket bracket(list);
  const std::size_t step = std::max<std::size_t>(1, list.Count() / count);
  for (std::size_t i = step / 2; i < list.Count(); i += step) list.SetSelected(i, true);
}

struct Operation {
  std::function<void(tunelot::TFormTunelot&)> prepare;
  std::function<void(tunelot::TFormTunelot&)> run;
  // Whether "Get files" fills the input list before the preparation.
  bool filled = true;
};

// The longest time between two ticks of a 5 ms timer: how long the window went without
// handling its events, so without repainting.
class StallWatch {
 public:
  StallWatch() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    last_ = std::chrono::steady_clock::now();
    timer_.start(5);
  }
  double LongestSeconds() {
    Tick();
    return longest_.count();
  }

 private:
  void Tick() {
    const auto now = std::chrono::steady_clock::now();
    longest_ = std::max(longest_, std::chrono::duration<double>(now - last_));
    last_ = now;
  }
  QTimer timer_;
  std::chrono::steady_clock::time_point last_;
  std::chrono::duration<double> longest_{0};
};

// Lets the window take the songs' facts as they are read, until every song is read.
void WaitForSongs(tunelot::TFormTunelot& form) {
  while (!form.songs().AllRead()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
}

QLineEdit* FindBox(tunelot::TFormTunelot& form) { return form.findChild<QLineEdit*>("EditFind"); }

std::string TreeOf(const tunelot::TFormTunelot& form) {
  return form.ReadFrom->text().toStdString();
}

// The file manager's drop of one path.
std::string UriListOf(const std::string& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded().toStdString() + "\r\n";
}

// A playlist of the tree's songs, written beside the tree.
std::string PlaylistBeside(const tunelot::TFormTunelot& form) {
  std::string tree = TreeOf(form);
  while (tree.size() > 1 && tree.back() == '/') tree.pop_back();
  return tree + ".m3u8";
}

// A list file of the tree's songs, written beside the tree.
std::string ListFileBeside(const tunelot::TFormTunelot& form) {
  return PlaylistBeside(form) + ".txt";
}

// Boxes as the program shows them, but the open dialog chooses the list file beside the
// tree at once.
class ListFileChoice : public tunelot::QtDialogs {
 public:
  std::optional<QString> OpenFile(const tunelot::FileDialogRequest&) override {
    return QString::fromStdString(file);
  }
  std::string file;
};

// The operations, each prepared untimed on a window whose input list holds the tree.
const std::map<std::string, Operation>& Operations() {
  using tunelot::TFormTunelot;
  static const std::map<std::string, Operation> operations = {
      {"move_out",
       {[](TFormTunelot& form) { SelectSpread(form.inputList(), kMoved); },
        [](TFormTunelot& form) { form.fcShapeBtnMoveToOutputClick(); }}},
      {"move_back",
       {[](TFormTunelot& form) {
          SelectSpread(form.inputList(), kMoved);
          form.fcShapeBtnMoveToOutputClick();
          form.outputList().SelectAll();
        },
        [](TFormTunelot& form) { form.fcShapeBtnMoveToInputClick(); }}},
      {"select_all",
       {[](TFormTunelot&) {}, [](TFormTunelot& form) { form.inputList().SelectAll(); }}},
      {"random_selection",
       {[](TFormTunelot& form) { form.SaveTo->setText("/"); },
        [](TFormTunelot& form) { form.RandomizeSelection1Click(); }}},
      {"shuffle",
       {[](TFormTunelot& form) {
          form.inputList().SelectAll();
          form.fcShapeBtnMoveToOutputClick();
        },
        [](TFormTunelot& form) { form.Randomize1Click(); }}},
      {"get_files",
       {[](TFormTunelot&) {}, [](TFormTunelot& form) { form.BitBtnSelectClick(); }, false}},
      {"drop_folder",
       {[](TFormTunelot&) {},
        [](TFormTunelot& form) {
          form.playlistsAndDrops().DropFiles(form.AdvListView1, UriListOf(TreeOf(form)));
        },
        false}},
      {"open_playlist",
       {[](TFormTunelot& form) {
          tunelot::WriteM3u8Playlist(tunelot::PathsOf(form.inputList()), PlaylistBeside(form));
          form.inputList().Clear();
        },
        [](TFormTunelot& form) {
          form.playlistsAndDrops().OpenPlaylist(PlaylistBeside(form),
                                                tunelot::PlaylistFormat::M3u8);
        }}},
      {"open_list",
       {[](TFormTunelot& form) {
          tunelot::WriteListFile(form.inputList(), ListFileBeside(form));
          form.inputList().Clear();
        },
        [](TFormTunelot& form) { form.Loadlistfromfile1Click(); }}},
      {"paste",
       {[](TFormTunelot& form) {
          form.Copy1Click();
          form.inputList().Clear();
        },
        [](TFormTunelot& form) { form.Paste1Click(); }}},
      {"read_songs", {[](TFormTunelot&) {}, [](TFormTunelot& form) { WaitForSongs(form); }}},
      {"find_keystroke",
       {[](TFormTunelot& form) {
          WaitForSongs(form);
          FindBox(form)->insert("mp");
          QCoreApplication::processEvents();
        },
        [](TFormTunelot& form) {
          FindBox(form)->insert("3");
          QCoreApplication::processEvents();
        }}},
  };
  return operations;
}

// Registers on a connection of its own to the accessibility bus for the events that a
// screen reader follows, and receives them, so that the bridge sends every event as it
// would with a screen reader running; without a listener it drops them.
class ScreenReaderStandIn : public QObject {
  Q_OBJECT

 public:
  bool Listen() {
    QDBusInterface launcher("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                            QDBusConnection::sessionBus());
    const QDBusReply<QString> address = launcher.call("GetAddress");
    if (!address.isValid()) return false;
    QDBusConnection bus = QDBusConnection::connectToBus(address.value(), "screen-reader");
    if (!bus.isConnected()) return false;
    QDBusInterface registry("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                            "org.a11y.atspi.Registry", bus);
    for (const char* event : {"object:", "focus:", "window:"}) {
      if (!registry.call("RegisterEvent", QString(event)).errorMessage().isEmpty()) return false;
    }
    for (const char* interface : {"org.a11y.atspi.Event.Object", "org.a11y.atspi.Event.Focus"}) {
      bus.connect(QString(), QString(), interface, QString(), this, SLOT(Heard(QDBusMessage)));
    }
    return true;
  }

 public slots:
  void Heard(const QDBusMessage&) {}
};

// Asks for the accessible object of every row of both lists, as a screen reader that has
// read the lists holds them: the bridge then has them all to keep up to date.
void WalkLikeAScreenReader(tunelot::TFormTunelot& form) {
  for (QWidget* view : std::initializer_list<QWidget*>{form.AdvListView1, form.AdvListView2}) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    for (int i = 0; i < list->childCount(); ++i) list->child(i);
  }
  QCoreApplication::processEvents();
}

bool WaitForAccessibility(QApplication& application) {
  QElapsedTimer waited;
  waited.start();
  while (!QAccessible::isActive() && waited.elapsed() < 20'000) {
    application.processEvents(QEventLoop::AllEvents, 50);
  }
  return QAccessible::isActive();
}

int TimeOperation(QApplication& application, const std::string& name, const std::string& tree) {
  const auto found = Operations().find(name);
  if (found == Operations().end()) return 2;
  ScreenReaderStandIn reader;
  const bool accessible = std::getenv("TUNELOT_BENCH_ACCESSIBLE") != nullptr;
  if (accessible && (!reader.Listen() || !WaitForAccessibility(application))) {
    std::cerr << "bench_gui_helper: the accessibility bridge did not become active\n";
    return 1;
  }
  ListFileChoice dialogs;
  tunelot::SystemStickWriter writer;
  FixedSpace space;
  tunelot::TFormTunelot form(tunelot::FormServices{&dialogs, &writer, &space}, "0.0.0.0");
  form.show();
  form.ReadFrom->setText(QString::fromStdString(tree));
  dialogs.file = ListFileBeside(form);
  if (found->second.filled) form.BitBtnSelectClick();
  found->second.prepare(form);
  application.processEvents();
  if (accessible) WalkLikeAScreenReader(form);
  StallWatch watch;
  const auto start = std::chrono::steady_clock::now();
  found->second.run(form);
  application.processEvents();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::cout << took.count() << " " << watch.LongestSeconds() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "bare") == 0) return BareWindow(application);
  if (argc == 3 && std::strcmp(argv[1], "window") == 0) {
    return FullWindow(application, std::strtoul(argv[2], nullptr, 10));
  }
  if (argc == 4 && std::strcmp(argv[1], "op") == 0) {
    return TimeOperation(application, argv[2], argv[3]);
  }
  std::cerr << "usage: bench_gui_helper bare | window ENTRIES | op NAME TREE\n";
  return 2;
}

#include "gui_helper.moc"
