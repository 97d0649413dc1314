#pragma once

#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <vector>

namespace tunelot::testing {

// A menu bar with a menu of every kind of item, as the Stick menu has them.
struct MenuOfEveryKind {
  MenuOfEveryKind() {
    menu = window.menuBar()->addMenu("&Stick");
    command = menu->addAction("&Check order on the stick");
    command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    setting = menu->addAction("&Number the file names");
    setting->setCheckable(true);
    separator = menu->addSeparator();
    submenu = menu->addMenu("Playlist st&yle");
    auto* group = new QActionGroup(submenu);
    for (const char* caption : {"M3U8 (UTF-8)", "Car M3U"}) {
      QAction* style = submenu->addAction(caption);
      style->setCheckable(true);
      group->addAction(style);
      styles.push_back(style);
    }
    styles[1]->setChecked(true);
    auto* loose = new QActionGroup(menu);
    loose->setExclusive(false);
    nonExclusive = menu->addAction("Rock && Roll");
    nonExclusive->setCheckable(true);
    loose->addAction(nonExclusive);
  }

  QMainWindow window;
  QMenu* menu;
  QAction* command;
  QAction* setting;
  QAction* separator;
  QMenu* submenu;
  std::vector<QAction*> styles;
  QAction* nonExclusive;
};

}  // namespace tunelot::testing
