#pragma once

#include <QAccessibleWidget>
#include <QLabel>

namespace tunelot {

// A label shown as a link, blue and underlined under a hand cursor, that tells of a click.
// Tab reaches it and Enter or Space opens it, as a click does; screen readers see a link.
class LinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

  // What a click does.
  void Activate() { emit clicked(); }

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

class LinkAccessible : public QAccessibleWidget {
 public:
  explicit LinkAccessible(LinkLabel* link);

  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
};

}  // namespace tunelot
