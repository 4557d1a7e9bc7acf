#pragma once

// The course screen `course` (コース): every unit in the order the course
// brings them in (locked ones grey, included ones coloured by confidence,
// the focus framed), the target speed and the daily goal, today's minutes,
// the forecast for the focus, the learning curve of the unit clicked, and
// "開 始", which runs the next lesson in the word drill.

#include <optional>
#include <vector>

#include "course/course_model.h"
#include "shell/screens/screen.h"

class QChartView;
class QLabel;
class QProgressBar;
class QSpinBox;

namespace lk {

class CourseScreen : public Screen {
  Q_OBJECT

 public:
  explicit CourseScreen(ScreenHost& host);
  void load() override;

  // The state shown: the tracker's (AppState), or the first lesson's when
  // the store could not be read.
  const CourseState* course() const { return course_; }
  // The unit whose curve is shown (index into the course order).
  std::optional<std::size_t> curveUnit() const { return curveUnit_; }

 private:
  // Reads the course again (after a change of target) and shows it.
  void refresh();
  void showUnits();
  void showToday();
  void showCurve(std::size_t unit);
  void targetChanged(int kpm);
  void goalChanged(int minutes);
  void saveSettings();
  void startLesson();

  const CourseState* course_ = nullptr;
  std::optional<CourseState> firstLesson_;
  std::optional<std::size_t> curveUnit_;
  int minutesToday_ = 0;
  std::vector<QPushButton*> units_;
  QSpinBox* target_s_;
  QSpinBox* goal_s_;
  QLabel* today_l_;
  QProgressBar* today_p_;
  QLabel* included_l_;
  QLabel* focus_l_;
  QLabel* forecast_l_;
  QLabel* curve_l_;
  QChartView* curve_v_;
  QPushButton* start_b_;
};

}  // namespace lk
