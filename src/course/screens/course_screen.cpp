/*
 * Lays out the course screen at fixed positions and fills it from a look at the course each time
 * the screen loads or the target changes. refresh takes course_ from lookAtCourse, or from a
 * first-lesson state computed here when the store cannot be read, then redraws the unit grid,
 * today's minutes and the curve of the chosen unit. The spin boxes write their values into the
 * options and save them. The start button draws a lesson from course_ and hands over to the word
 * drill. course_ points into the tracker's state or into firstLesson_, so it is taken anew on
 * every refresh.
 */
#include "course/screens/course_screen.h"

#include <QPainter>
#include <QProgressBar>
#include <QSpinBox>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

#include "course/course_session.h"
#include "course/lesson.h"
#include "progress/run_keeping.h"
#include "shell/app_state.h"
#include "shell/screens/options_store.h"
#include "shell/screens/picture_button.h"
#include "shell/screens/screen_widgets.h"

namespace lk {

using ui::addLabel;
using ui::addPanel;
using ui::qs;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 530;
// The unit grid: 18 a row fits the whole kana of the word list in 7 rows.
constexpr int kColumns = 18;
// With 593 pixels across 18 columns, each cell is (594 / 18) - 1 = 32 wide plus a 1-pixel gap, and
// 18 × 33 - 1 fills the width exactly.
constexpr QRect kGrid(23, 68, 593, 212);
// Top of the daily goal spin box in minutes; load clamps the stored goal into 0..240.
constexpr int kGoalMax = 240;

const QString kNoWords = QStringLiteral("コースの単語リストが見つかりません。");

QString confidenceText(double c) { return QString::number(c, 'f', 2); }

// Red for a unit far from the target, through yellow, to green at it.
QColor confidenceColor(double confidence) {
  // Hue runs from 0 to a third of the circle, red to green, as confidence goes from 0 to 1: 0.5
  // gives 60°, yellow, and anything from 1 up stays green.
  const double c = std::clamp(confidence, 0.0, 1.0);
  return QColor::fromHsvF(static_cast<float>(c / 3.0), 0.55f, 0.95f);
}

// One unit of the grid, painted by hand: a style sheet each would cost
// the screen more than all the rest of it.
class UnitCell : public QPushButton {
 public:
  explicit UnitCell(QWidget* parent) : QPushButton(parent) {
    // Cells take no keyboard focus, so the start button keeps it.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
  }
  // Keeps the colours for paintEvent and also exposes the fill and whether the frame is thick as
  // dynamic properties.
  void setLook(const QColor& fill, const QColor& ink, const QColor& border, int borderWidth) {
    fill_ = fill;
    ink_ = ink;
    border_ = border;
    borderWidth_ = borderWidth;
    setProperty("fill", fill.name());
    setProperty("framed", borderWidth > 1);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Insetting by half the pen width keeps the 3-pixel focus frame inside the cell.
    const qreal half = borderWidth_ / 2.0;
    p.setPen(QPen(border_, borderWidth_));
    p.setBrush(fill_);
    p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 4, 4);
    p.setPen(ink_);
    p.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  QColor fill_ = Qt::white, ink_ = Qt::black, border_ = Qt::gray;
  int borderWidth_ = 1;
};

}  // namespace

// The spin boxes are connected only at the end, so the ranges set here cannot fire targetChanged
// or goalChanged.
CourseScreen::CourseScreen(ScreenHost& host) : Screen(ScreenId::course, host) {
  QWidget* c = client();
  c->setObjectName(QStringLiteral("client"));
  c->setStyleSheet(QStringLiteral("QWidget#client { background: #eef3f8; }"));
  setClientSize(kWidth, kHeight);

  addLabel(c, QStringLiteral("Label1"), QStringLiteral("コース"), QRect(24, 12, 300, 44), 22,
           Qt::AlignLeft | Qt::AlignVCenter, true);
  auto* re_b = makeBackButton(c);
  re_b->setGeometry(520, 14, 100, 40);
  connect(re_b, &QPushButton::clicked, this, [this] { handOver(ScreenId::t_menu); });

  // The white panel reaches 6 pixels beyond the cells left and right and 4 above and below.
  addPanel(c, QStringLiteral("units_panel"), kGrid.adjusted(-6, -4, 6, 4),
           QStringLiteral("background: #ffffff; border: 2px solid #9fb6cc; border-radius: 8px;"));

  addPanel(c, QStringLiteral("settings_panel"), QRect(20, 290, 280, 232),
           QStringLiteral("background: #ffffff; border: 2px solid #9fb6cc; border-radius: 10px;"));
  addLabel(c, QStringLiteral("target_caption"), QStringLiteral("目標速度"), QRect(32, 298, 100, 28), 12);
  target_s_ = new QSpinBox(c);
  target_s_->setObjectName(QStringLiteral("target_s"));
  target_s_->setGeometry(140, 298, 145, 28);
  target_s_->setRange(kCourseMinTarget, kCourseMaxTarget);
  target_s_->setSingleStep(5);
  target_s_->setSuffix(QStringLiteral(" 文字/分"));
  target_s_->setAccessibleName(QStringLiteral("目標速度"));
  // A typed number counts once it is whole, not on every digit.
  target_s_->setKeyboardTracking(false);
  addLabel(c, QStringLiteral("goal_caption"), QStringLiteral("1日の目標"), QRect(32, 332, 100, 28), 12);
  goal_s_ = new QSpinBox(c);
  goal_s_->setObjectName(QStringLiteral("goal_s"));
  goal_s_->setGeometry(140, 332, 145, 28);
  goal_s_->setRange(0, kGoalMax);
  goal_s_->setSingleStep(5);
  goal_s_->setSuffix(QStringLiteral(" 分"));
  // A goal of 0 shows as なし, and showToday then hides the goal bar.
  goal_s_->setSpecialValueText(QStringLiteral("なし"));
  goal_s_->setAccessibleName(QStringLiteral("1日の目標"));
  goal_s_->setKeyboardTracking(false);
  today_l_ = addLabel(c, QStringLiteral("today_l"), QString(), QRect(32, 366, 255, 26), 12);
  today_p_ = new QProgressBar(c);
  today_p_->setObjectName(QStringLiteral("today_p"));
  today_p_->setGeometry(32, 394, 253, 12);
  today_p_->setTextVisible(false);
  included_l_ = addLabel(c, QStringLiteral("included_l"), QString(), QRect(32, 412, 255, 26), 12);
  focus_l_ = addLabel(c, QStringLiteral("focus_l"), QString(), QRect(32, 438, 140, 28), 13,
                      Qt::AlignLeft | Qt::AlignVCenter, true);
  forecast_l_ = addLabel(c, QStringLiteral("forecast_l"), QString(), QRect(172, 438, 115, 28), 12,
                         Qt::AlignRight | Qt::AlignVCenter);
  // Hidden until lessonsLeft gives a forecast for the focus.
  forecast_l_->hide();
  start_b_ = new PictureButton(QStringLiteral("開 始"), c);
  start_b_->setObjectName(QStringLiteral("start_b"));
  start_b_->setGeometry(85, 472, 150, 42);
  static_cast<PictureButton*>(start_b_)->setColor(QColor(0xd0, 0x6a, 0x1f));
  connect(start_b_, &QPushButton::clicked, this, &CourseScreen::startLesson);

  curve_l_ = addLabel(c, QStringLiteral("curve_l"), QString(), QRect(312, 290, 308, 26), 12);
  curve_v_ = new QChartView(c);
  curve_v_->setObjectName(QStringLiteral("curve_v"));
  curve_v_->setGeometry(308, 316, 312, 206);
  curve_v_->setRenderHint(QPainter::Antialiasing);

  connect(target_s_, &QSpinBox::valueChanged, this, &CourseScreen::targetChanged);
  connect(goal_s_, &QSpinBox::valueChanged, this, &CourseScreen::goalChanged);
  setDefaultButton(start_b_);
  start_b_->setFocus();
}

void CourseScreen::load() {
  const AppOptions& o = state().options;
  {
    // The blockers keep setting the stored values from firing the handlers, which would save the
    // options and refresh again; refresh runs once, after.
    const QSignalBlocker a(target_s_), b(goal_s_);
    target_s_->setValue(o.courseTarget);
    goal_s_->setValue(std::clamp(o.courseGoalMinutes, 0, kGoalMax));
  }
  refresh();
}

void CourseScreen::refresh() {
  const CourseLook look = lookAtCourse(state());
  course_ = look.state;
  minutesToday_ = look.minutesToday;
  if (look.noWords) {
    if (services().messages) services().messages->show(kNoWords.toStdU16String());
  } else if (!course_) {
    // A store that cannot be read still leaves the first lesson to practise.
    if (services().messages)
      services().messages->show(historyStoreBroken(look.status) ? kHistoryBroken : kHistoryReadFailed);
    // Reaching here means the tracker exists, since noWords was false; computeCourse over no runs
    // gives the starting state, and firstLesson_ owns it so course_ can point at it.
    firstLesson_ = computeCourse({}, courseTracker(state())->words().order, state().options.courseTarget);
    course_ = &*firstLesson_;
  }
  // course_ is null here only when there is no word list.
  start_b_->setEnabled(course_ != nullptr);
  showUnits();
  showToday();
  // The curve stays on the unit last clicked, else the focus, else the first unit; an index past
  // the units makes showCurve do nothing.
  if (course_ && !course_->units.empty()) showCurve(curveUnit_.value_or(course_->focus.value_or(0)));
}

void CourseScreen::showUnits() {
  const std::size_t n = course_ ? course_->units.size() : 0;
  // Cells are made again only when the unit count changes; otherwise the existing cells are
  // restyled.
  if (units_.size() != n) {
    for (QPushButton* b : units_) delete b;
    units_.clear();
    const int rows = std::max<int>(1, static_cast<int>((n + kColumns - 1) / kColumns));
    const int cellW = (kGrid.width() + 1) / kColumns - 1;
    // Height falls below 28 only when the rows cannot fit the 212-pixel grid: 7 rows give min(28,
    // 29) = 28, 8 rows give 213 / 8 - 1 = 25.
    const int cellH = std::min(28, (kGrid.height() + 1) / rows - 1);
    QFont cellFont = font();
    cellFont.setPointSize(11);
    for (std::size_t i = 0; i < n; ++i) {
      auto* b = new UnitCell(client());
      b->setObjectName(QStringLiteral("unit_%1").arg(i));
      const int row = static_cast<int>(i) / kColumns, col = static_cast<int>(i) % kColumns;
      b->setGeometry(kGrid.x() + col * (cellW + 1), kGrid.y() + row * (cellH + 1), cellW, cellH);
      b->setFont(cellFont);
      // i is captured by value, so each cell shows its own unit's curve.
      connect(b, &QPushButton::clicked, this, [this, i] { showCurve(i); });
      b->show();
      units_.push_back(b);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const UnitProgress& u = course_->units[i];
    auto* b = static_cast<UnitCell*>(units_[i]);
    const QString label = qs(unitLabel(u.unit));
    b->setText(label);
    // Locked units are grey with a thin frame; included ones take their confidence colour, and the
    // focus gets a dark 3-pixel frame.
    if (!u.included) {
      b->setProperty("unitState", QStringLiteral("locked"));
      b->setLook(QColor(0xd9, 0xd9, 0xd9), QColor(0x9a, 0x9a, 0x9a), QColor(0xc4, 0xc4, 0xc4), 1);
      b->setToolTip(label + QStringLiteral(" 未開放"));
    } else {
      b->setProperty("unitState", u.focus ? QStringLiteral("focus") : QStringLiteral("included"));
      b->setLook(confidenceColor(u.confidence), QColor(0x20, 0x20, 0x20),
                 u.focus ? QColor(0x1d, 0x3f, 0x7a) : QColor(0x8a, 0xa0, 0xb4), u.focus ? 3 : 1);
      b->setToolTip(label + QStringLiteral(" 信頼度 ") + confidenceText(u.confidence));
    }
    b->setProperty("confidence", u.confidence);
    // The accessible name repeats the tooltip: the unit with 未開放 or its confidence.
    b->setAccessibleName(b->toolTip());
  }
  if (!course_) {
    included_l_->clear();
    focus_l_->clear();
    forecast_l_->hide();
    return;
  }
  included_l_->setText(QStringLiteral("練習中の文字 %1 / %2").arg(course_->includedCount).arg(n));
  if (course_->focus) {
    const UnitProgress& f = course_->units[*course_->focus];
    focus_l_->setText(QStringLiteral("重点 ") + qs(unitLabel(f.unit)));
    // The forecast goes by the focus unit and the current target speed.
    const auto left = lessonsLeft(f, state().options.courseTarget);
    // A poor fit says nothing worth showing.
    forecast_l_->setVisible(left.has_value());
    if (left) forecast_l_->setText(QStringLiteral("あと約%1回").arg(*left));
  } else {
    focus_l_->clear();
    forecast_l_->hide();
  }
}

void CourseScreen::showToday() {
  const int goal = state().options.courseGoalMinutes;
  QString text = QStringLiteral("今日の練習 %1分").arg(minutesToday_);
  if (goal > 0) text += QStringLiteral(" / %1分").arg(goal);
  today_l_->setText(text);
  today_p_->setVisible(goal > 0);
  if (goal > 0) {
    today_p_->setRange(0, goal);
    // The value is capped at the goal, so extra minutes show a full bar.
    today_p_->setValue(std::min(minutesToday_, goal));
  }
}

void CourseScreen::showCurve(std::size_t unit) {
  if (!course_ || unit >= course_->units.size()) return;
  curveUnit_ = unit;
  const UnitProgress& u = course_->units[unit];
  curve_l_->setText(QStringLiteral("「%1」の1打鍵の時間").arg(qs(unitLabel(u.unit))));
  // A new chart is built on every call rather than changing the old one.
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setMargins(QMargins(2, 2, 2, 2));
  auto* times = new QLineSeries;
  times->setObjectName(QStringLiteral("curve_series"));
  double top = 0;
  for (std::size_t i = 0; i < u.lessonMsPerKey.size(); ++i) {
    // Lesson numbers on the x axis start at 1.
    times->append(static_cast<double>(i + 1), u.lessonMsPerKey[i]);
    top = std::max(top, u.lessonMsPerKey[i]);
  }
  // Milliseconds per key from keys per minute: 175 gives 60000 / 175 ≈ 343 ms, and the clamp keeps
  // the divisor within 60..600.
  const double targetMs = 60000.0 / std::clamp(state().options.courseTarget, kCourseMinTarget, kCourseMaxTarget);
  // At least 2 lessons wide, so the target line and the x range never shrink to a single point.
  const double lessons = std::max<double>(2, static_cast<double>(u.lessonMsPerKey.size()));
  auto* target = new QLineSeries;
  target->setObjectName(QStringLiteral("target_series"));
  target->append(1, targetMs);
  target->append(lessons, targetMs);
  QPen dashed(QColor(0xd0, 0x6a, 0x1f));
  dashed.setStyle(Qt::DashLine);
  target->setPen(dashed);
  chart->addSeries(times);
  chart->addSeries(target);
  auto* xAxis = new QValueAxis;
  xAxis->setRange(1, lessons);
  xAxis->setLabelFormat(QStringLiteral("%d"));
  xAxis->setTitleText(QStringLiteral("回"));
  auto* yAxis = new QValueAxis;
  // The top rounds up to a multiple of 50 above 110 % of the highest value: a top of 400 against a
  // target of 343 gives 440, hence 450.
  yAxis->setRange(0, std::ceil(std::max(top, targetMs) * 1.1 / 50.0) * 50.0);
  yAxis->setLabelFormat(QStringLiteral("%d"));
  yAxis->setTitleText(QStringLiteral("ミリ秒/打鍵"));
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(yAxis, Qt::AlignLeft);
  for (QLineSeries* s : {times, target}) {
    s->attachAxis(xAxis);
    s->attachAxis(yAxis);
  }
  // setChart hands ownership of the old chart back instead of deleting it, so it is deleted once
  // the new one is in place.
  QChart* old = curve_v_->chart();
  curve_v_->setChart(chart);
  delete old;
}

void CourseScreen::targetChanged(int kpm) {
  state().options.courseTarget = kpm;
  saveSettings();
  // Every unit's confidence and the inclusions so far follow the target.
  refresh();
}

void CourseScreen::goalChanged(int minutes) {
  state().options.courseGoalMinutes = minutes;
  saveSettings();
  // Only today's label and bar depend on the goal.
  showToday();
}

void CourseScreen::saveSettings() {
  // A failed write keeps the value for this run; the options screen is where
  // a folder that cannot be written is reported.
  if (services().folder) saveOptions(state().options, services().folder->dataFolder());
}

void CourseScreen::startLesson() {
  CourseTracker* tracker = courseTracker(state());
  if (!course_ || !tracker) return;
  // Without a random service a zero-seeded SeededRandom is used, so the lesson is then the same
  // every time.
  SeededRandom fallback(0);
  Random& random = services().random ? *services().random : static_cast<Random&>(fallback);
  const std::vector<LessonWord> lesson = drawLesson(tracker->words(), *course_, random);
  // An empty draw, as when there is no focus, starts nothing.
  if (lesson.empty()) return;
  AppState& s = state();
  s.problems = lessonProblemSet(lesson);
  s.progress.courseNext = true;
  s.progress.ghostCourse = false;
  // newUnitAfterLesson names the unit a kept course run brought in.
  s.courseNewUnit = &newUnitAfterLesson;
  handOver(ScreenId::t_original);
}

}  // namespace lk
