#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/stick_content.h"
#include "app/form_services.h"
#include "stick_order/target_naming.h"

class QMenu;
class QWidget;

namespace tunelot {

class Collator;
class CopyJob;
class WindowSongCache;
class DirectoryEdit;
class FileListView;
class SettingsStore;
struct CopyEndMessage;

// What the parts set up for a copy before the job starts.
struct CopySetup {
  CopyNaming naming;
  // What the stick holds of each song; parts add their steps in the order they were made.
  std::shared_ptr<StickContent> content = std::make_shared<StickContent>();
};

// What a part may ask of the window it belongs to.
class PartHost {
 public:
  // Runs a handler as the window runs its own: refused while long work runs, and an error
  // it does not handle goes to the error report.
  virtual void RunHandler(const std::function<void()>& handler) = 0;
  // Runs work off the window's thread while the window paints and refuses commands.
  virtual void RunBusy(const std::function<void()>& work) = 0;
  virtual bool IsBusy() const = 0;
  // Scans a folder for songs as Get files does; may run off the window's thread.
  virtual void ScanForSongs(const std::string& folderPath, std::vector<std::string>& found) = 0;
  // Adds paths to the input list as Get files does: no duplicates, in the list's order.
  virtual void AddToInputList(std::vector<std::string> found) = 0;
  virtual bool InputListSorted() const = 0;
  // What the parts set up for a copy that started now: the names and what the stick holds
  // of each song, for the fit of the list.
  virtual CopySetup CopySetupNow() = 0;
  // The "#EXTINF" line of a song whose tags were read: its length, artist and title.
  virtual std::optional<std::string> ExtinfLineOf(const std::string& path) const = 0;
  // The input list's word order, to put the songs of a folder in.
  virtual const Collator& WordOrder() const = 0;
  // The output path box has just taken a folder the user chose, from the stick list or
  // the folder picker: a copy checks that the folder is still on the device it is on now.
  virtual void RememberOutputFolder(bool fromStickList) = 0;
  virtual void RefreshStatusLine(FileListView* list) = 0;
  virtual void RefreshLabelSize() = 0;

 protected:
  ~PartHost() = default;
};

// What the form hands each part: the lists, the services, the settings and the menu it fills.
struct PartContext {
  PartHost& host;
  QWidget* window;
  FormServices services;
  SettingsStore& settings;
  FileListView* inputView;
  FileListView* outputView;
  DirectoryEdit* outputPathBox;
  // The menu the part adds its entries to, after those of the parts made before it.
  QMenu* menu;
  WindowSongCache& songCache;
};

// A feature of the main window beyond its own controls and commands. The form makes each
// part, owns it, and runs the copy's steps through every part in the order it made them.
// A part is gone before the window's lists are.
class FormPart : public QObject {
 public:
  explicit FormPart(const PartContext& context) : context_(context) {}

  // Before the job: false when the user declined, which ends the copy.
  virtual bool BeforeCopy(const std::string& /*outputPath*/) { return true; }
  virtual void SetUpCopy(CopySetup& /*setup*/) {}
  // The job has ended; what the part did joins the end message, so the user sees one box.
  virtual void EndOfCopy(const CopyJob& /*job*/, CopyEndMessage& /*end*/) {}
  // After the end message was shown.
  virtual void AfterCopy(const CopyJob& /*job*/, const std::string& /*outputPath*/,
                         const CopyEndMessage& /*end*/) {}
  // Long work off the window's thread has ended; the window takes commands again.
  virtual void WorkEnded() {}

 protected:
  PartContext context_;
};

}  // namespace tunelot
