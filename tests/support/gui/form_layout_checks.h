#pragma once

#include <QHeaderView>
#include <QtTest>

#include "app/form_tunelot.h"
#include "widgets/eliding_label.h"

namespace tunelot::testing {

// The list's columns, the paths and the songs' columns beside them, end at its edge: all in
// sight, with nothing to scroll sideways and no gap after them.
inline void VerifyColumnsSpan(const QTreeView* list) {
  QTRY_COMPARE(list->header()->length(), list->viewport()->width());
  QVERIFY(list->header()->count() > 1);
  QVERIFY(!list->header()->isSectionHidden(1));
}

// What holds at every size of the main window: every control inside the client area, the
// two columns apart, each list's columns spanning it, the free-space label inside.
inline void VerifyLayoutHolds(TFormTunelot& form) {
  const QRect client = form.centralWidget()->rect();
  for (const QWidget* control :
       form.centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (control->isHidden() || control->size().isEmpty()) continue;
    QVERIFY2(client.contains(control->geometry()), qPrintable(control->objectName()));
  }
  QVERIFY(form.AdvListView1->geometry().right() < form.fcShapeBtnMoveToOutput->x());
  QVERIFY(form.fcShapeBtnMoveToOutput->geometry().right() < form.AdvListView2->x());
  QVERIFY(form.AdvListView2->geometry().right() < form.fcShapeBtnUp->x());
  QVERIFY(form.BitBtnSelect->geometry().right() < form.SaveTo->x());
  QVERIFY(form.LabelSize->x() > form.SaveTo->captionLabel()->geometry().right());
  for (const FileListView* list : {form.AdvListView1, form.AdvListView2}) {
    VerifyColumnsSpan(list);
  }
}

}  // namespace tunelot::testing
