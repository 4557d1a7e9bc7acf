// The course screen コース over small word lists and scripted histories: the
// units' states, today's minutes, the forecast, the settings in
// luminakey.ini, and a lesson from 開 始 through the word drill to the
// result and back.

#include <QProgressBar>
#include <QSpinBox>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtTest>
#include <memory>

#include "course/course_model.h"
#include "course/lesson.h"
#include "course/screens/course_screen.h"
#include "course/screens/course_screens.h"
#include "fakes/store_fixtures.h"
#include "practice/screens/practice_screens.h"
#include "practice/screens/t_original.h"
#include "progress/history_store.h"
#include "shell/screens/gui_test_support.h"
#include "shell/screens/options_store.h"

using lk::CourseScreen;
using lk::DrillMode;
using lk::ScreenId;
using lk::test::GuiHarness;

namespace {

// Enough real words of the vowels, か, き and こ for a lesson without
// pseudo-words; the rarer ones bring the units that stay locked (ー among them).
const char kWords[] =
    "愛\tあい\t1\n青\tあお\t2\n家\tいえ\t3\n上\tうえ\t4\n甥\tおい\t5\n顔\tかお\t6\n貝\tかい\t7\n烏賊\tいか\t8\n"
    "駅\tえき\t9\n秋\tあき\t10\n柿\tかき\t11\n恋\tこい\t12\n声\tこえ\t13\n息\tいき\t14\n丘\tおか\t15\n"
    "赤い\tあかい\t16\n機械\tきかい\t17\n過去\tかこ\t18\n此処\tここ\t19\n池\tいけ\t40\n靴\tくつ\t50\n"
    "ケーキ\tけーき\t60\n酒\tさけ\t70\n蛸\tたこ\t80\n";

lk::RunRecord runOn(DrillMode mode, lk::LocalDateTime started, int seconds) {
  lk::RunRecord r;
  r.mode = mode;
  r.started = started;
  r.seconds = seconds;
  r.units = {u"あ", u"い"};
  r.keys = {{100, u'a', u'a', 0, 0, true}, {400, u'i', u'i', 1, 0, true}};
  return r;
}

}  // namespace

class TstCourse : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<GuiHarness> h;
  std::vector<std::u16string> order;  // the fixture's introduction order

  std::filesystem::path db() const { return h->fakes.folder.root / lk::kHistoryFileName; }
  void addRuns(std::vector<lk::RunRecord> runs) {
    lk::HistoryStore::Status st;
    auto store = lk::HistoryStore::open(db(), st);
    QVERIFY(store);
    QCOMPARE(store->addRuns(runs), lk::HistoryStore::Status::Ok);
  }
  CourseScreen* course() const { return qobject_cast<CourseScreen*>(h->current()); }
  QPushButton* unitButton(std::size_t i) const { return h->find<QPushButton>(QStringLiteral("unit_%1").arg(i)); }
  QString stateOf(std::size_t i) const { return unitButton(i)->property("unitState").toString(); }
  std::size_t indexOf(std::u16string_view u) const {
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), u) - order.begin());
  }

  // Word runs (they include nothing) typing the first eight units: each
  // at 150 ms a key but order[7], whose time per key over the runs is `ms`.
  std::vector<lk::RunRecord> practice(const std::vector<int>& ms) const {
    std::vector<lk::RunRecord> out;
    for (int slow : ms) {
      lk::RunRecord r;
      r.mode = DrillMode::Word;
      r.units.assign(order.begin(), order.begin() + 8);
      std::int32_t t = 0;
      for (int n = 0; n < 4; ++n) {
        for (std::uint16_t u = 0; u < 8; ++u) {
          t += u == 7 ? slow : 150;
          r.keys.push_back({t, u'a', u'a', u, 0, true});
        }
      }
      out.push_back(std::move(r));
    }
    return out;
  }

 private slots:
  void init() {
    h = std::make_unique<GuiHarness>(
        std::initializer_list<GuiHarness::Registration>{lk::registerPracticeScreens, lk::registerCourseScreens});
    h->fakes.folder.write(lk::kCourseWordsFileName, kWords);
    h->fakes.clock.time = {2026, 12, 11, 18, 0, 0};
    h->fakes.random.sequence = {0.13, 0.71, 0.42, 0.88, 0.27, 0.59, 0.05, 0.94, 0.36, 0.66, 0.21};
    order = lk::prepareCourseWords(lk::parseWordList(kWords)).order;
  }
  void cleanup() { h.reset(); }

  // No history: the first lesson's eight units in, the one of them last in
  // (all at confidence 0) framed as the focus, the rest grey; ー shown as such.
  void firstLessonWithoutHistory() {
    h->open(ScreenId::course);
    QVERIFY(course());
    QCOMPARE(course()->course()->units.size(), order.size());
    QCOMPARE(h->textOf(QStringLiteral("included_l")), QStringLiteral("練習中の文字 8 / %1").arg(order.size()));
    for (std::size_t i = 0; i < order.size(); ++i) {
      const QString expected = i < 7 ? QStringLiteral("included") : i == 7 ? QStringLiteral("focus") : QStringLiteral("locked");
      QCOMPARE(stateOf(i), expected);
      QVERIFY2(unitButton(i)->toolTip().contains(i < 8 ? QStringLiteral("信頼度 0.00") : QStringLiteral("未開放")),
               qPrintable(unitButton(i)->toolTip()));
    }
    for (std::size_t i = 0; i < order.size(); ++i) QCOMPARE(unitButton(i)->property("framed").toBool(), i == 7);
    QCOMPARE(unitButton(8)->property("fill").toString(), unitButton(order.size() - 1)->property("fill").toString());
    QCOMPARE(unitButton(indexOf(u"-"))->text(), QStringLiteral("ー"));
    QCOMPARE(h->textOf(QStringLiteral("focus_l")), QStringLiteral("重点 ") + QString::fromStdU16String(order[7]));
    QVERIFY(!h->find<QLabel>(QStringLiteral("forecast_l"))->isVisible());
    QCOMPARE(h->textOf(QStringLiteral("today_l")), QStringLiteral("今日の練習 0分 / 15分"));
  }

  // Confidence colours and the focus follow the history: the slow unit is
  // the focus; a steady climb towards the target gives a forecast, an
  // erratic one none.
  void focusAndForecast() {
    struct Case {
      const char* name;
      std::vector<int> ms;
      bool forecast;
    } cases[] = {
        {"steady", {600, 577, 556, 536, 517, 500, 484, 469, 455, 441}, true},
        {"erratic", {600, 430, 600, 430, 600, 430, 600, 430, 600, 430}, false},
    };
    for (const Case& c : cases) {
      cleanup();
      init();
      addRuns(practice(c.ms));
      h->open(ScreenId::course);
      QVERIFY(course());
      QCOMPARE(stateOf(7), QStringLiteral("focus"));
      QCOMPARE(stateOf(6), QStringLiteral("included"));
      // Fast units are green, the slow one is not.
      QVERIFY(unitButton(6)->property("confidence").toDouble() > 1.0);
      QVERIFY(unitButton(7)->property("confidence").toDouble() < 1.0);
      QVERIFY(unitButton(6)->property("fill") != unitButton(7)->property("fill"));
      QVERIFY(unitButton(6)->property("fill") != unitButton(8)->property("fill"));
      auto* forecast = h->find<QLabel>(QStringLiteral("forecast_l"));
      QVERIFY2(forecast->isVisible() == c.forecast, c.name);
      if (c.forecast) QVERIFY2(QRegularExpression(QStringLiteral("^あと約\\d+回$")).match(forecast->text()).hasMatch(),
                               qPrintable(forecast->text()));
      // The focus's learning curve is shown at first: one point per run.
      auto* view = h->find<QChartView>(QStringLiteral("curve_v"));
      auto* series = view->chart()->findChild<QLineSeries*>(QStringLiteral("curve_series"));
      QVERIFY(series);
      QCOMPARE(series->count(), 10);
      QCOMPARE(series->at(9).y(), c.ms.back());
    }
  }

  // Clicking a unit shows its curve.
  void clickingAUnitShowsItsCurve() {
    addRuns(practice({500, 400}));
    h->open(ScreenId::course);
    QVERIFY(h->click(QStringLiteral("unit_3")));
    QCOMPARE(course()->curveUnit(), std::optional<std::size_t>{3});
    QCOMPARE(h->textOf(QStringLiteral("curve_l")), QStringLiteral("「%1」の1打鍵の時間").arg(QString::fromStdU16String(order[3])));
    auto* series = h->find<QChartView>(QStringLiteral("curve_v"))->chart()->findChild<QLineSeries*>(QStringLiteral("curve_series"));
    QCOMPARE(series->count(), 2);
    QCOMPARE(series->at(0).y(), 150.0);
  }

  // Today's runs of every mode count, yesterday's do not; a goal of 0 is no goal.
  void todaysMinutesAgainstTheGoal() {
    addRuns({runOn(DrillMode::Word, {2026, 12, 10, 23, 50, 0}, 900), runOn(DrillMode::Course, {2026, 12, 11, 8, 0, 0}, 300),
             runOn(DrillMode::Char, {2026, 12, 11, 9, 0, 0}, 60), runOn(DrillMode::Music, {2026, 12, 11, 17, 0, 0}, 90)});
    struct Case {
      int goal;
      QString text;
      bool bar;
    } cases[] = {{15, QStringLiteral("今日の練習 7分 / 15分"), true}, {0, QStringLiteral("今日の練習 7分"), false}};
    for (const Case& c : cases) {
      h->state.options.courseGoalMinutes = c.goal;
      h->open(ScreenId::course);
      QCOMPARE(h->textOf(QStringLiteral("today_l")), c.text);
      QCOMPARE(h->find<QProgressBar>(QStringLiteral("today_p"))->isVisible(), c.bar);
      if (c.bar) QCOMPARE(h->find<QProgressBar>(QStringLiteral("today_p"))->value(), 7);
      h->current()->close();
      h->settle();
    }
  }

  // The target and the goal are set on the screen and kept in luminakey.ini,
  // beside the options that were there; the confidences follow the target.
  void settingsGoToTheIniAndTheTargetRescales() {
    addRuns(practice({500, 400}));
    h->state.options.ghost = true;
    h->open(ScreenId::course);
    auto* target = h->find<QSpinBox>(QStringLiteral("target_s"));
    auto* goal = h->find<QSpinBox>(QStringLiteral("goal_s"));
    QCOMPARE(target->value(), 175);
    QCOMPARE(goal->value(), 15);
    QCOMPARE(goal->minimum(), 0);
    QCOMPARE(target->minimum(), 60);
    QCOMPARE(target->maximum(), 600);
    const double before = course()->course()->units[3].confidence;
    target->setValue(350);
    goal->setValue(30);
    QCOMPARE(course()->course()->units[3].confidence, before / 2);
    const lk::AppOptions saved = lk::loadOptions(h->fakes.folder.root);
    QCOMPARE(saved.courseTarget, 350);
    QCOMPARE(saved.courseGoalMinutes, 30);
    QVERIFY(saved.ghost);
    QCOMPARE(h->textOf(QStringLiteral("today_l")), QStringLiteral("今日の練習 0分 / 30分"));
    // Values a hand edit broke fall back to the defaults.
    h->fakes.folder.write(lk::kOptionsFileName, "[course]\ntarget=9999\ndailyGoalMinutes=abc\n");
    const lk::AppOptions broken = lk::loadOptions(h->fakes.folder.root);
    QCOMPARE(broken.courseTarget, 175);
    QCOMPARE(broken.courseGoalMinutes, 15);
  }

  // A store that cannot be read is said once and the first lesson stays
  // to practise; with no word list there is nothing to start.
  void unreadableStoreAndMissingWords() {
    addRuns(practice(std::vector<int>(80, 400)));
    QVERIFY(lk::test::damageMiddlePage(db()));
    h->open(ScreenId::course);
    QCOMPARE(h->fakes.messages.shown, std::vector<std::u16string>{u"記録ファイルが壊れています。"});
    QCOMPARE(h->textOf(QStringLiteral("included_l")), QStringLiteral("練習中の文字 8 / %1").arg(order.size()));
    QVERIFY(h->find<QPushButton>(QStringLiteral("start_b"))->isEnabled());
    h->current()->close();
    h->settle();

    cleanup();
    init();
    std::filesystem::remove(h->fakes.folder.root / lk::kCourseWordsFileName);
    h->open(ScreenId::course);
    QCOMPARE(h->fakes.messages.shown, std::vector<std::u16string>{u"コースの単語リストが見つかりません。"});
    QVERIFY(!h->find<QPushButton>(QStringLiteral("start_b"))->isEnabled());
    QVERIFY(!h->click(QStringLiteral("start_b")));
    QCOMPARE(h->currentId(), ScreenId::course);
  }

  // The training menu leads here; 開 始 runs the lesson in the word drill,
  // whose way back leads to the course again.
  void fromTheMenuToALessonAndBack() {
    h->open(ScreenId::t_menu);
    QVERIFY(h->click(QStringLiteral("course_b")));
    QCOMPARE(h->currentId(), ScreenId::course);
    QVERIFY(h->click(QStringLiteral("start_b")));
    QCOMPARE(h->currentId(), ScreenId::t_original);
    QCOMPARE(h->state.problems.title, std::u16string(u"コース"));
    QVERIFY(h->state.progress.courseRunning);
    QVERIFY(!h->state.problems.text.empty());
    QVERIFY(h->state.problems.text[0].find(u'（') != std::u16string::npos);
    QVERIFY(h->click(QStringLiteral("re_b")));
    QCOMPARE(h->currentId(), ScreenId::course);
    QVERIFY(h->click(QStringLiteral("re_b")));
    QCOMPARE(h->currentId(), ScreenId::t_menu);
  }

  // A lesson typed fast with no miss: kept as a course run, out of the
  // ranking; the result names the unit it brought in and leads back to the
  // course, which shows it included.
  void aQuickCleanLessonBringsInTheNextUnit() {
    h->open(ScreenId::course);
    QVERIFY(h->click(QStringLiteral("start_b")));
    auto* drill = qobject_cast<lk::WordDrillScreen*>(h->current());
    QVERIFY(drill);
    for (int i = 0; i < 4; ++i) drill->countdownTick();
    int keys = 0;
    while (drill->drill()->phase() != lk::WordDrill::Phase::Cleared && keys < 1000) {
      h->fakes.clock.ms += 100;
      h->type(QString(QChar(drill->drill()->remaining()[0])));
      ++keys;
    }
    QCOMPARE(h->state.result.missCount, 0);
    QVERIFY(keys > 0 && keys < 1000);
    QVERIFY(h->click(QStringLiteral("kekka_b")));
    QCOMPARE(h->currentId(), ScreenId::t_kekka);
    QCOMPARE(h->textOf(QStringLiteral("newunit_l")), QStringLiteral("新しい文字: ") + QString::fromStdU16String(order[8]));
    QVERIFY(h->find<QLabel>(QStringLiteral("newunit_l"))->isVisible());
    QVERIFY(!h->fakes.folder.exists("rank.dat"));
    QCOMPARE(h->textOf(QStringLiteral("Command1")), QStringLiteral("コースへ"));
    {
      lk::HistoryStore::Status st;
      auto store = lk::HistoryStore::open(db(), st, lk::HistoryStore::Mode::ReadOnly);
      QVERIFY(store);
      const auto runs = store->runs();
      QCOMPARE(runs.size(), std::size_t{1});
      QCOMPARE(runs[0].mode, DrillMode::Course);
    }
    QVERIFY(h->click(QStringLiteral("Command1")));
    QCOMPARE(h->currentId(), ScreenId::course);
    QCOMPARE(stateOf(8) == QStringLiteral("locked"), false);
    QCOMPARE(h->textOf(QStringLiteral("included_l")), QStringLiteral("練習中の文字 9 / %1").arg(order.size()));
    QCOMPARE(stateOf(9), QStringLiteral("locked"));
  }

  // A lesson that brings nothing in (a miss-laden one) shows no new unit;
  // a word drill from the menu still goes to the ranking and the menu.
  void otherRunsShowNoNewUnit() {
    h->open(ScreenId::t_menu);
    QVERIFY(h->click(QStringLiteral("tra1_b")));
    auto* drill = qobject_cast<lk::WordDrillScreen*>(h->current());
    QVERIFY(drill);
    QVERIFY(!h->state.progress.courseRunning);
    for (int i = 0; i < 4; ++i) drill->countdownTick();
    while (drill->drill()->phase() != lk::WordDrill::Phase::Cleared) {
      h->fakes.clock.ms += 100;
      h->type(QString(QChar(drill->drill()->remaining()[0])));
    }
    QVERIFY(h->click(QStringLiteral("kekka_b")));
    QVERIFY(!h->find<QLabel>(QStringLiteral("newunit_l"))->isVisible());
    QVERIFY(h->fakes.folder.exists("rank.dat"));
    QCOMPARE(h->textOf(QStringLiteral("Command1")), QStringLiteral("メニューへ"));
    QVERIFY(h->click(QStringLiteral("Command1")));
    QCOMPARE(h->currentId(), ScreenId::t_menu);
  }
};

QTEST_MAIN(TstCourse)
#include "tst_course.moc"
