#pragma once

#include <QHeaderView>
#include <QtTest>

#include "app/form_tunelot.h"
#include "widgets/eliding_label.h"

namespace tunelot::testing {

// What holds at every size of the main window: every control inside the client area, the
// two columns apart, each "Files" column spanning its list, the free-space label inside.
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
  for (FileListView* list : {form.AdvListView1, form.AdvListView2}) {
    QTRY_COMPARE(list->header()->sectionSize(0), list->viewport()->width());
  }
}

}  // namespace tunelot::testing
