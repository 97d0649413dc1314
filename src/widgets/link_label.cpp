#include "widgets/link_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace tunelot {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
  // An own role, so the colour holds whatever background the parent gives its children.
  QPalette blue = palette();
  blue.setColor(QPalette::Link, QColor(0, 0, 255));
  setPalette(blue);
  setForegroundRole(QPalette::Link);
  setTextFormat(Qt::PlainText);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
  const bool opens = event->modifiers() == Qt::NoModifier &&
                     (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                      event->key() == Qt::Key_Space);
  if (!opens) {
    QLabel::keyPressEvent(event);
    return;
  }
  event->accept();
  emit clicked();
}

// The focus shows as the style's focus frame round the address.
void LinkLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  QStyleOptionFocusRect frame;
  frame.initFrom(this);
  frame.backgroundColor = palette().color(backgroundRole());
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

LinkAccessible::LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

QString LinkAccessible::text(QAccessible::Text t) const {
  const auto* link = static_cast<const LinkLabel*>(widget());
  if (t == QAccessible::Name && link->accessibleName().isEmpty()) return link->text();
  return QAccessibleWidget::text(t);
}

QAccessible::State LinkAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.linked = true;
  return state;
}

QStringList LinkAccessible::actionNames() const { return {pressAction()}; }

void LinkAccessible::doAction(const QString& actionName) {
  if (actionName == pressAction()) static_cast<LinkLabel*>(widget())->Activate();
}

}  // namespace tunelot
