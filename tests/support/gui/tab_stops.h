#pragma once

#include <QList>
#include <QWidget>

#include "app/form_tunelot.h"
#include "widgets/directory_edit.h"

namespace tunelot::testing {

// The keyboard's stops in the main window's tab order: each path box's browse button right
// after the box.
inline QList<QWidget*> TabStops(TFormTunelot& form) {
  return {form.BitBtnSelect,
          form.fcShapeBtnUp,
          form.fcShapeBtnDown,
          form.BitBtnCopy,
          form.SaveTo->lineEdit(),
          form.SaveTo->browseButton(),
          form.AdvListView1,
          form.fcShapeBtnMoveToOutput,
          form.fcShapeBtnMoveToInput,
          form.ReadFrom->lineEdit(),
          form.ReadFrom->browseButton(),
          form.AdvListView2};
}

}  // namespace tunelot::testing
