#include "widgets/gauge.h"

#include <QAccessible>
#include <QPainter>
#include <algorithm>

namespace tunelot {

Gauge::Gauge(QWidget* parent) : QWidget(parent) {}

void Gauge::setMinValue(int value) {
  if (value == min_) return;
  min_ = value;
  update();
  TellValue();
}

void Gauge::setMaxValue(int value) {
  if (value == max_) return;
  max_ = value;
  update();
  TellValue();
}

void Gauge::setProgress(int value) {
  if (value == progress_) return;
  progress_ = value;
  update();
  TellValue();
}

// New bounds change the share done as a new position does.
void Gauge::TellValue() {
  QAccessibleValueChangeEvent event(this, progress_);
  QAccessible::updateAccessibility(&event);
}

int Gauge::percentDone() const {
  if (max_ <= min_) return 0;
  const long long done = std::clamp(progress_, min_, max_) - static_cast<long long>(min_);
  return static_cast<int>(done * 100 / (static_cast<long long>(max_) - min_));
}

void Gauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect inner = rect().adjusted(1, 1, -1, -1);
  painter.fillRect(rect(), Qt::white);
  const int filled = inner.width() * percentDone() / 100;
  const QRect done(inner.left(), inner.top(), filled, inner.height());
  painter.fillRect(done, Qt::black);
  painter.setPen(Qt::black);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const QString text = QString::number(percentDone()) + "%";
  // The text reads black on white and white on the filled share.
  painter.setClipRect(done);
  painter.setPen(Qt::white);
  painter.drawText(inner, Qt::AlignCenter, text);
  painter.setClipRect(QRect(done.right() + 1, inner.top(), inner.width() - filled, inner.height()));
  painter.setPen(Qt::black);
  painter.drawText(inner, Qt::AlignCenter, text);
}

GaugeAccessible::GaugeAccessible(Gauge* gauge)
    : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

void* GaugeAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString GaugeAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Value) return QString::number(gauge().percentDone()) + "%";
  return QAccessibleWidget::text(t);
}

QAccessible::State GaugeAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = true;
  return state;
}

QVariant GaugeAccessible::currentValue() const { return gauge().progress(); }

void GaugeAccessible::setCurrentValue(const QVariant&) {}

QVariant GaugeAccessible::maximumValue() const { return gauge().maxValue(); }

QVariant GaugeAccessible::minimumValue() const { return gauge().minValue(); }

QVariant GaugeAccessible::minimumStepSize() const { return 1; }

}  // namespace tunelot
