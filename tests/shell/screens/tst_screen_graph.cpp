// Every arrow of the screen graph from its real button: the screen is
// reached the way a user reaches it (drills from their menus), moved on the
// desktop, the button clicked; the target must open, at the old place where
// it takes the position. The common menu is on every screen but the editor
// choice and the version screen.

#include <QAbstractButton>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QtTest>
#include <functional>

#include "course/screens/course_screens.h"
#include "course/word_list.h"
#include "editors/screens/editor_screens.h"
#include "fakes/fake_midi.h"
#include "music/screens/music_screens.h"
#include "practice/screens/o_type.h"
#include "practice/screens/practice_screens.h"
#include "practice/screens/t_original.h"
#include "progress/screens/progress_screens.h"
#include "shell/screens/gui_test_support.h"

using lk::ScreenId;
using lk::test::GuiHarness;

namespace {

// Types the keys each screen asks for in label_q until it has none left.
void typeThrough(GuiHarness& h) {
  // Each pass types the whole text that label_q shows, then reads it again; the loop ends when the
  // label is gone or empty, and the count of 200 caps the passes for a screen that keeps asking.
  for (int guard = 0; guard < 200; ++guard) {
    auto* keys = h.find<QLabel>(QStringLiteral("label_q"));
    if (!keys || keys->text().isEmpty()) return;
    h.type(keys->text());
  }
}

// A drill that has come to its end, so that its result button shows.
void finishWordDrill(GuiHarness& h) {
  // The current screen must be a word drill; the countdown is advanced four times by hand before
  // every prompt is typed.
  auto* s = qobject_cast<lk::WordDrillScreen*>(h.current());
  for (int i = 0; i < 4; ++i) s->countdownTick();
  typeThrough(h);
}
// Ends a one-character drill by driving it with four countdown ticks and then sixty clock ticks,
// with no keys typed.
void finishOneCharDrill(GuiHarness& h) {
  auto* s = qobject_cast<lk::OneCharDrillScreen*>(h.current());
  for (int i = 0; i < 4; ++i) s->countdownTick();
  for (int i = 0; i < 60; ++i) s->clockTick();
}

// One edge of the screen graph: open `start`, click through `route` to reach `from`, run
// `prepare`, click `button` and expect `to`.
struct Arrow {
  ScreenId from;
  std::vector<const char*> route;  // buttons from `start` (opened directly) to `from`
  ScreenId start;
  const char* button;
  ScreenId to;
  // Runs on the `from` screen just before the click; it must leave that screen current, and null
  // means nothing to do.
  std::function<void(GuiHarness&)> prepare = nullptr;
};

// The table is rebuilt on each call, and the data rows store only an index into it, so entries
// must keep the same order from call to call. Routes that end in kekka_b from t_menu get special
// handling in the test.
std::vector<Arrow> arrows() {
  using S = ScreenId;
  return {
      {S::start, {}, S::start, "start_b", S::m_menu},
      {S::m_menu, {}, S::m_menu, "tra_b", S::t_menu},
      {S::m_menu, {}, S::m_menu, "midimenu_b", S::midi_menu},
      {S::m_menu, {}, S::m_menu, "set_b", S::settei},
      {S::m_menu, {}, S::m_menu, "ed_b", S::ed_select},
      {S::ed_select, {"ed_b"}, S::m_menu, "Command1", S::sakusei_a},
      {S::ed_select, {"ed_b"}, S::m_menu, "Command1", S::sakuseib,
       [](GuiHarness& h) { QTest::mouseClick(h.find<QAbstractButton>("edselect_o_1"), Qt::LeftButton); }},
      {S::ed_select, {"ed_b"}, S::m_menu, "Command2", S::m_menu},
      {S::t_menu, {}, S::t_menu, "tra1_b", S::t_original},
      {S::t_menu, {}, S::t_menu, "tra2_b", S::t_original},
      {S::t_menu, {}, S::t_menu, "tra3_b", S::t_original},
      {S::t_menu, {}, S::t_menu, "otype_b", S::o_type},
      {S::t_menu, {}, S::t_menu, "o_type2_b", S::o_type},
      {S::t_menu, {}, S::t_menu, "rank_b", S::ranking},
      {S::t_menu, {}, S::t_menu, "kiroku_b", S::bunseki},
      {S::t_menu, {}, S::t_menu, "re_b", S::m_menu},
      {S::t_menu, {}, S::t_menu, "text_b", S::text_practice},
      {S::text_practice, {"text_b"}, S::t_menu, "re_b", S::t_menu},
      {S::t_menu, {}, S::t_menu, "course_b", S::course},
      {S::course, {"course_b"}, S::t_menu, "re_b", S::t_menu},
      {S::course, {"course_b"}, S::t_menu, "start_b", S::t_original},
      {S::t_original, {"course_b", "start_b"}, S::t_menu, "re_b", S::course},
      {S::t_kekka, {"course_b", "start_b", "kekka_b"}, S::t_menu, "Command1", S::course, nullptr},
      {S::t_original, {"tra1_b"}, S::t_menu, "kekka_b", S::t_kekka, finishWordDrill},
      {S::t_original, {"tra1_b"}, S::t_menu, "re_b", S::t_menu},
      {S::t_kekka, {"tra1_b", "kekka_b"}, S::t_menu, "Command1", S::t_menu, nullptr},
      {S::t_kekka, {"tra1_b", "kekka_b"}, S::t_menu, "bunseki_b", S::bunseki, nullptr},
      {S::o_type, {"otype_b"}, S::t_menu, "kekka_b", S::o_kekka, finishOneCharDrill},
      {S::o_type, {"otype_b"}, S::t_menu, "re_b", S::t_menu},
      {S::o_kekka, {}, S::o_kekka, "Command1", S::t_menu},
      {S::o_kekka, {}, S::o_kekka, "bunseki_b", S::bunseki},
      {S::ranking, {"rank_b"}, S::t_menu, "re_b", S::t_menu},
      {S::midi_menu, {}, S::midi_menu, "m1_b", S::midi_tra},
      {S::midi_menu, {}, S::midi_menu, "m2_b", S::midi_tra},
      {S::midi_menu, {}, S::midi_menu, "m3_b", S::midi_tra},
      {S::midi_menu, {}, S::midi_menu, "re_b", S::m_menu},
      {S::midi_tra, {"m3_b"}, S::midi_menu, "kekka_b", S::midi_menu, typeThrough},
      {S::midi_tra, {"m3_b"}, S::midi_menu, "re_b", S::midi_menu},
      {S::midi_tra, {"m3_b"}, S::midi_menu, "bunseki_b", S::bunseki, typeThrough},
      {S::bunseki, {"kiroku_b"}, S::t_menu, "re_b", S::t_menu},
      {S::settei, {}, S::settei, "next_b", S::settei2},
      {S::settei, {}, S::settei, "set_b", S::m_menu},
      {S::settei, {}, S::settei, "re_b", S::m_menu},
      {S::settei2, {}, S::settei2, "prv_b", S::settei},
      {S::settei2, {}, S::settei2, "set_b", S::m_menu},
      {S::settei2, {}, S::settei2, "re_b", S::m_menu},
      {S::sakusei_a, {}, S::sakusei_a, "re_b", S::m_menu},
      {S::sakuseib, {}, S::sakuseib, "re_b", S::m_menu},
  };
}

}  // namespace

class ScreenGraphTest : public QObject {
  Q_OBJECT

 private slots:
  // Gives one row per arrow, named from screen, button and target, e.g. "t_menu re_b -> m_menu",
  // carrying the arrow's index.
  void everyArrowFromItsButton_data() {
    QTest::addColumn<int>("arrow");
    const auto all = arrows();
    for (int i = 0; i < int(all.size()); ++i) {
      const Arrow& a = all[i];
      QTest::addRow("%s %s -> %s", lk::screenInfo(a.from).name.data(), a.button, lk::screenInfo(a.to).name.data())
          << i;
    }
  }

  // Builds a fresh harness for each row, walks to the arrow's source screen, moves the window,
  // clicks the button, then checks the target screen, any messages shown and where the position
  // was stored.
  void everyArrowFromItsButton() {
    QFETCH(int, arrow);
    const Arrow a = arrows()[arrow];
    lk::test::FakeMidi midi;  // outlives the screens that close it
    GuiHarness h({lk::registerPracticeScreens, lk::registerMusicScreens, lk::registerEditorScreens,
                   lk::registerProgressScreens, lk::registerCourseScreens});
    h.fakes.midi = &midi;
    h.rewire();
    // Five tab-separated lines of three fields each are put in the fake folder under the course
    // word file name, so the course screen and the drill it starts have words to show.
    h.fakes.folder.write(lk::kCourseWordsFileName, "愛\tあい\t1\n青\tあお\t2\n家\tいえ\t3\n顔\tかお\t4\n駅\tえき\t5\n");
    h.open(a.start);
    // The result button only shows once the drill has ended, so every step but the last is
    // clicked, the drill is finished, and kekka_b is clicked. For example, route {"course_b",
    // "start_b", "kekka_b"} clicks course_b and start_b, finishes the drill, then clicks kekka_b.
    if (a.start == ScreenId::t_menu && !a.route.empty() && std::string_view(a.route.back()) == "kekka_b") {
      // t_kekka is reached through a finished drill
      for (std::size_t i = 0; i + 1 < a.route.size(); ++i) QVERIFY2(h.click(a.route[i]), a.route[i]);
      finishWordDrill(h);
      QVERIFY(h.click("kekka_b"));
    } else {
      // QVERIFY2 names the step whose button could not be clicked.
      for (const char* step : a.route) QVERIFY2(h.click(step), step);
    }
    QCOMPARE(h.currentId(), a.from);
    if (a.prepare) a.prepare(h);
    // Checked again because prepare may type or tick, and that must not move the harness off the
    // source screen.
    QCOMPARE(h.currentId(), a.from);

    // Arrows from the editor choice are held to a different rule for the stored position, checked
    // below.
    const bool choice = a.from == ScreenId::ed_select;
    // Takes the stored position, or a default QPoint when both left and top are zero.
    const QPoint before = h.state.position.left || h.state.position.top
                              ? QPoint(int(h.state.position.left), int(h.state.position.top))
                              : QPoint();
    // An arbitrary spot, unlike any default, so a stored position of 137,91 can only come from
    // this move; settle() lets the move be processed before the click.
    h.window()->move(137, 91);
    GuiHarness::settle();
    // Cleared so that only messages shown by the hand-over itself are counted.
    h.fakes.messages.shown.clear();
    QVERIFY2(h.click(a.button), "button missing, hidden or disabled");
    QCOMPARE(h.currentId(), a.to);
    // Only the result screen has something to say (the ranking).
    if (a.to != ScreenId::t_kekka) QVERIFY2(h.fakes.messages.shown.empty(), "the hand-over showed a message");
    if (choice) {
      // The editor choice leaves the stored position alone.
      QCOMPARE(QPoint(int(h.state.position.left), int(h.state.position.top)), before);
    } else {
      // Every other arrow must store the moved position; screens that take the position must also
      // open the window at that same spot.
      QCOMPARE(QPoint(int(h.state.position.left), int(h.state.position.top)), QPoint(137, 91));
      if (lk::screenInfo(a.to).takesPosition) QCOMPARE(h.window()->pos(), QPoint(137, 91));
    }
  }

  // One window for the whole walk: every screen is shown inside it, which
  // takes the screen's caption and size, never offers maximize, and gives
  // the keyboard focus to the new screen; the old screen is destroyed. The
  // options and version screens open as windows of their own over it.
  void oneWindowThroughAWalkOfTheGraph() {
    // Runs without the course screens, because the walk below never opens them.
    lk::test::FakeMidi midi;
    GuiHarness h({lk::registerPracticeScreens, lk::registerMusicScreens, lk::registerEditorScreens,
                 lk::registerProgressScreens});
    h.fakes.midi = &midi;
    h.rewire();
    QWidget* const window = h.window();
    // Counts visible top-level widgets, leaving out popup menus and tooltips so that only real
    // windows are compared.
    auto programWindows = [] {
      QList<QWidget*> shown;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu*>(w) && w->windowType() != Qt::ToolTip) shown << w;
      return shown;
    };
    // True when minimum and maximum size match, the maximize hint is off and the customize hint is
    // on.
    auto fixedWithoutMaximize = [](QWidget* w) {
      return w->minimumSize() == w->maximumSize() && !(w->windowFlags() & Qt::WindowMaximizeButtonHint) &&
             (w->windowFlags() & Qt::CustomizeWindowHint);
    };
    // Set by check() to each screen it sees; because it is a QPointer, it is null again only once
    // that screen has been destroyed.
    QPointer<lk::Screen> previous;
    auto check = [&](ScreenId id) {
      QCOMPARE(h.currentId(), id);
      lk::Screen* s = h.current();
      // On the first call nothing has been seen yet; on every later call this fails if the
      // previous screen still exists.
      QVERIFY(previous.isNull());
      previous = s;
      QCOMPARE(s->window(), window);
      QList<QWidget*> shown = programWindows();
      shown.removeOne(h.version());  // beside the window when it was opened
      QCOMPARE(shown, QList<QWidget*>{window});
      QCOMPARE(window->windowTitle(), s->windowTitle());
      QCOMPARE(window->size(), s->size());
      // The client area must have a fixed size and lie entirely inside the window.
      QVERIFY(s->client()->minimumSize() == s->client()->maximumSize());
      QVERIFY(window->rect().contains(QRect(s->client()->mapTo(window, QPoint()), s->client()->size())));
      const bool menuShown = s->menuWidget() && s->menuWidget()->isVisible();
      // The menu bar must be visible exactly when the screen table marks the screen as carrying
      // the common menu.
      QCOMPARE(menuShown, lk::screenInfo(id).commonMenu);
      QVERIFY(fixedWithoutMaximize(window));
      // QTRY_VERIFY waits for focus to reach the new screen; drill screens must take the focus
      // themselves rather than give it to a child.
      QTRY_VERIFY(QApplication::focusWidget() && s->contains(QApplication::focusWidget()));
      if (qobject_cast<lk::DrillScreen*>(s)) QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s));
    };
    auto go = [&](const char* button, ScreenId id) {
      QVERIFY2(h.click(QString::fromLatin1(button)), button);
      check(id);
    };

    // The window is activated and waited for so that the focus checks in check() have an active
    // window to look at.
    h.open(ScreenId::start);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    check(ScreenId::start);
    go("start_b", ScreenId::m_menu);
    go("tra_b", ScreenId::t_menu);
    go("tra1_b", ScreenId::t_original);
    finishWordDrill(h);
    go("kekka_b", ScreenId::t_kekka);
    go("Command1", ScreenId::t_menu);
    go("re_b", ScreenId::m_menu);
    go("midimenu_b", ScreenId::midi_menu);
    go("m1_b", ScreenId::midi_tra);
    go("re_b", ScreenId::midi_menu);
    go("re_b", ScreenId::m_menu);
    go("set_b", ScreenId::settei);
    go("next_b", ScreenId::settei2);
    go("re_b", ScreenId::m_menu);
    go("ed_b", ScreenId::ed_select);
    go("Command1", ScreenId::sakusei_a);
    go("re_b", ScreenId::m_menu);
    go("ed_b", ScreenId::ed_select);
    // Picking this option first makes the same Command1 button lead to sakuseib instead of
    // sakusei_a.
    QTest::mouseClick(h.find<QAbstractButton>("edselect_o_1"), Qt::LeftButton);
    go("Command1", ScreenId::sakuseib);
    go("re_b", ScreenId::m_menu);

    QVERIFY(h.triggerMenu("opt_m"));
    // The options screen is not the current screen, so it is fetched from the host.
    lk::Screen* options = h.host->optionsScreen();
    QVERIFY(options && options->isWindow() && options->isVisible());
    QCOMPARE(options->parentWidget(), window);  // comes up over the window, modal
    QVERIFY(options->isModal());
    QVERIFY(fixedWithoutMaximize(options));
    QTest::mouseClick(options->findChild<QAbstractButton*>("re_b"), Qt::LeftButton);
    // After the close has been processed, the host must no longer hold an options screen.
    h.settle();
    QVERIFY(!h.host->optionsScreen());
    // Compared by identity: the menu screen checked before the options opened must be the same
    // object, not a fresh copy.
    QCOMPARE(h.current(), previous.data());  // the menu stayed open below

    QVERIFY(h.triggerMenu("ver_m"));
    lk::Screen* ver = h.version();
    // Unlike the options screen, the version screen must not be modal.
    QVERIFY(ver && ver->isWindow() && ver->isVisible() && !ver->isModal());
    QCOMPARE(ver->windowTitle(), QStringLiteral("バージョン情報"));
    QVERIFY(fixedWithoutMaximize(ver));
    // Only the main window and the version window may be visible.
    QCOMPARE(programWindows().size(), 2);
    window->activateWindow();  // the click on the window below activates it
    QVERIFY(QTest::qWaitForWindowActive(window));
    go("tra_b", ScreenId::t_menu);  // the version screen stays beside the window
    // The same version window must still exist and still be shown after the main window changes
    // screen.
    QVERIFY(h.version() == ver && ver->isVisible());
  }

  // Every arrow of the graph starts at a screen of the table, and every
  // screen but the two that open over another one has at least one way out.
  void everyScreenHasAWayOut() {
    for (const lk::ScreenInfo& info : lk::screenTable()) {
      // These two are skipped because they are closed from their own buttons rather than by an
      // arrow of the table.
      if (info.id == ScreenId::ver || info.id == ScreenId::options) continue;
      bool found = false;
      // Only the source screen of each arrow is checked; the targets are not.
      for (const Arrow& a : arrows()) found = found || a.from == info.id;
      QVERIFY2(found, info.name.data());
    }
  }

  void commonMenuWhereTheScreenCarriesIt() {
    // Each screen gets its own harness and fake, so no state carries over from one screen to the
    // next.
    for (const lk::ScreenInfo& info : lk::screenTable()) {
      lk::test::FakeMidi midi;
      GuiHarness h({lk::registerPracticeScreens, lk::registerMusicScreens, lk::registerEditorScreens,
                   lk::registerProgressScreens, lk::registerCourseScreens});
      h.fakes.midi = &midi;
      h.rewire();
      // The version and options screens open over another screen, from its menu.
      const bool over = info.id == ScreenId::ver || info.id == ScreenId::options;
      // For ver and options the main menu screen is opened first, and the screen under test is
      // then raised from its menu.
      h.open(over ? ScreenId::m_menu : info.id);
      lk::Screen* s = over ? nullptr : h.current();
      if (info.id == ScreenId::ver) {
        QVERIFY(h.triggerMenu("ver_m"));
        s = h.version();
      } else if (info.id == ScreenId::options) {
        QVERIFY(h.triggerMenu("opt_m"));
        s = h.host->optionsScreen();
      }
      QVERIFY2(s, info.name.data());
      // The three common actions are looked up by object name anywhere under the screen.
      auto* opt = s->findChild<QAction*>(QStringLiteral("opt_m"));
      auto* ver = s->findChild<QAction*>(QStringLiteral("ver_m"));
      auto* end = s->findChild<QAction*>(QStringLiteral("end_m"));
      // All three must be present when the table says the screen carries the common menu, and all
      // three absent when it does not.
      QCOMPARE(opt != nullptr, info.commonMenu);
      QCOMPARE(ver != nullptr, info.commonMenu);
      QCOMPARE(end != nullptr, info.commonMenu);
      if (info.commonMenu) {
        const QList<QAction*> menus = s->menuBar()->actions();
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus[0]->text(), QStringLiteral("ﾒﾆｭｰ(&M)"));
        // Exactly one top menu, whose actions come in the order options, version, end.
        QCOMPARE(menus[0]->menu()->actions(), QList<QAction*>({opt, ver, end}));
        QCOMPARE(opt->text(), QStringLiteral("ｵﾌﾟｼｮﾝ"));
        QCOMPARE(ver->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
        QCOMPARE(end->text(), QStringLiteral("終了"));
      } else {
        // A screen without the common menu may have no menu widget at all, or a menu bar with no
        // actions.
        QVERIFY(!s->menuWidget() || s->menuBar()->actions().isEmpty());
      }
    }
  }
};

// Expands to the main() that creates the QApplication and runs every private slot of this class as
// a test.
QTEST_MAIN(ScreenGraphTest)
#include "tst_screen_graph.moc"
