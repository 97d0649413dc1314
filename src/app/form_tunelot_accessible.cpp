// What a screen reader calls the main window's controls that show no text of their own,
// and what it is told unasked. Labels and buttons with text get no fixed name: Qt reads
// their text, as it changes.
#include <QHeaderView>
#include <QMenuBar>

#include "app/copy_announcements.h"
#include "app/form_tunelot.h"
#include "widgets/announcer.h"
#include "widgets/label_announcer.h"

namespace tunelot {
namespace {

// "&File" becomes "File menu".
QString MenuName(const QMenu& menu) { return QString(menu.title()).remove('&') + " menu"; }

// Names the menu and every submenu in it, whatever depth.
void NameMenus(const QList<QAction*>& items) {
  for (QAction* item : items) {
    if (QMenu* menu = item->menu()) {
      menu->setAccessibleName(MenuName(*menu));
      NameMenus(menu->actions());
    }
  }
}

// The list's hint stays what a screen reader tells of it; its name says which list it is.
void NameList(FileListView* list, const QString& name) {
  list->setAccessibleDescription(list->toolTip());
  list->setAccessibleName(name);
  list->header()->setAccessibleName(name + " columns");
}

}  // namespace

void TFormTunelot::NameForScreenReaders() {
  NameList(AdvListView1, "Input list");
  NameList(AdvListView2, "Output list");
  Gauge1->setAccessibleName(CopyAnnouncements::kGaugeName);
  menuBar()->setAccessibleName("Main menu");
  NameMenus(menuBar()->actions());
  PopupMenu1->setAccessibleName("Input list menu");
  PopupMenu2->setAccessibleName("Output list menu");
}

// A copy tells its course; the status lines and the free space are told once a command
// has changed them, not while long work is under way.
void TFormTunelot::AnnounceForScreenReaders() {
  announcer_ = new Announcer(this);
  copyAnnouncements_ = std::make_unique<CopyAnnouncements>(*announcer_, *Gauge1);
  labelAnnouncer_ = new LabelAnnouncer(
      *announcer_, {Label2, Label3, LabelSize}, [this] { return !busy_; }, this);
}

}  // namespace tunelot
