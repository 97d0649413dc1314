#pragma once

#include <QAccessibleWidget>
#include <QWidget>

namespace tunelot {

// A horizontal progress bar, black on white, with its percentage in the middle. Screen
// readers see a progress bar with its value and hear each change of it.
class Gauge : public QWidget {
  Q_OBJECT

 public:
  explicit Gauge(QWidget* parent = nullptr);

  int minValue() const { return min_; }
  int maxValue() const { return max_; }
  int progress() const { return progress_; }
  void setMinValue(int value);
  void setMaxValue(int value);
  void setProgress(int value);
  void addProgress(int step) { setProgress(progress_ + step); }
  // The whole percentage done, 0 when the bounds are equal.
  int percentDone() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void TellValue();

  int min_ = 0;
  int max_ = 100;
  int progress_ = 0;
};

// The gauge as screen readers see it: a progress bar whose value is the gauge's position
// between its bounds, read out as the percentage it shows.
class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit GaugeAccessible(Gauge* gauge);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;

  QVariant currentValue() const override;
  void setCurrentValue(const QVariant& value) override;
  QVariant maximumValue() const override;
  QVariant minimumValue() const override;
  QVariant minimumStepSize() const override;

 private:
  const Gauge& gauge() const { return *static_cast<const Gauge*>(widget()); }
};

}  // namespace tunelot
