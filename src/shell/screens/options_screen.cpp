/*
 * Edits AppOptions on a fixed-size client: five two-way choices, each a pair of radio buttons in a
 * button group with ids 0 and 1, and a spin box for the beat offset. load() copies the state's
 * options into the widgets, and store() copies them back. store() puts the new options in force at
 * once, then writes them to the data folder, and closes the screen only when that write succeeds.
 */
#include "shell/screens/options_screen.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>

#include "shell/app_state.h"
#include "shell/screens/options_store.h"
#include "shell/screens/picture_button.h"
#include "shell/screens/screen_host.h"
#include "shell/screens/screen_widgets.h"

namespace lk {

using ui::addLabel;

namespace {

constexpr int kWidth = 440;
constexpr int kHeight = 380;
constexpr int kTop = 64;
constexpr int kLineHeight = 40;

// Checks button 1 (the second caption) when second is true, else button 0; a group without that
// button is left as it is.
void check(QButtonGroup* group, bool second) {
  if (QAbstractButton* b = group->button(second ? 1 : 0)) b->setChecked(true);
}

// True only when the second button is checked; with nothing checked, checkedId is -1, which counts
// as the first.
bool secondChecked(const QButtonGroup* group) { return group->checkedId() == 1; }

}  // namespace

OptionsScreen::OptionsScreen(ScreenHost& host) : Screen(ScreenId::options, host) {
  setClientSize(kWidth, kHeight);
  QWidget* c = client();
  addLabel(c, QStringLiteral("option_l"), QStringLiteral("オプション"), QRect(16, 12, 300, 36), 18,
           Qt::AlignLeft | Qt::AlignVCenter, true);

  hantei_ = addChoice(0, QStringLiteral("hantei"), QStringLiteral("入力判定"), QStringLiteral("設定どおり"),
                      QStringLiteral("どの綴りでも"));
  // The first caption is On, so the stored flag is the negation of picking the second button.
  guide_ = addChoice(1, QStringLiteral("guide"), QStringLiteral("キーボードガイド"), QStringLiteral("On"),
                     QStringLiteral("Off"));
  layout_ = addChoice(2, QStringLiteral("layout"), QStringLiteral("キー配列"), QStringLiteral("JIS"),
                      QStringLiteral("US"));
  cue_ = addChoice(3, QStringLiteral("cue"), QStringLiteral("ミスの合図"), QStringLiteral("On"), QStringLiteral("Off"));
  ghost_ = addChoice(4, QStringLiteral("ghost"), QStringLiteral("ゴースト"), QStringLiteral("On"), QStringLiteral("Off"));

  // 演奏's shift of the beat against the keys, for a machine whose sound lags.
  const int offsetY = kTop + 5 * kLineHeight;
  QLabel* offset_l = addLabel(c, QStringLiteral("offset_l"), QStringLiteral("タイミング補正"), QRect(16, offsetY, 140, 28), 0,
                              Qt::AlignLeft | Qt::AlignVCenter, true);
  offset_n_ = new QSpinBox(c);
  offset_n_->setObjectName(QStringLiteral("offset_n"));
  // The range comes from the latency offset limits; the arrows move the value by 10 ms.
  offset_n_->setRange(kLatencyOffsetMinMs, kLatencyOffsetMaxMs);
  offset_n_->setSingleStep(10);
  offset_n_->setSuffix(QStringLiteral(" ms"));
  offset_n_->setAccessibleName(offset_l->text());
  // The spin box's inner line edit gets the same accessible name, so the caption also belongs to
  // the field that takes the typing.
  if (auto* edit = offset_n_->findChild<QLineEdit*>()) edit->setAccessibleName(offset_l->text());
  offset_n_->setGeometry(170, offsetY, 110, 28);
  offset_l->setBuddy(offset_n_);

  auto* set = ui::addButton(c, QStringLiteral("set_b"), QStringLiteral("変 更"), QRect(170, 320, 100, 34));
  connect(set, &QPushButton::clicked, this, &OptionsScreen::store);
  setDefaultButton(set);
  auto* back = makeBackButton(c);
  back->setGeometry(kWidth - 156, 318, 140, 38);
  connect(back, &QPushButton::clicked, this, &QWidget::close);
}

QButtonGroup* OptionsScreen::addChoice(int line, const QString& name, const QString& caption, const QString& first,
                                       const QString& second) {
  QWidget* c = client();
  const int y = kTop + line * kLineHeight;
  QLabel* label = addLabel(c, name + QStringLiteral("_l"), caption, QRect(16, y, 140, 28), 0,
                           Qt::AlignLeft | Qt::AlignVCenter, true);
  auto* group = new QButtonGroup(this);
  int x = 170;
  for (int i = 0; i < 2; ++i) {
    auto* option = new QRadioButton(i == 0 ? first : second, c);
    option->setObjectName(QStringLiteral("%1_o_%2").arg(name).arg(i));
    option->move(x, y + 2);
    option->resize(option->sizeHint());
    // The next button starts at least 80 pixels plus a 20-pixel gap further right: a first button
    // 50 wide puts the second at 270.
    x += std::max(option->width(), 80) + 20;
    group->addButton(option, i);
    // The caption's buddy is the first button, so the caption's shortcut moves focus to the
    // choice.
    if (i == 0) label->setBuddy(option);
  }
  return group;
}

void OptionsScreen::load() {
  const AppOptions& o = state().options;
  check(hantei_, o.flexibleRomaji);
  // The On/Off pairs put On first, so a false flag checks the second button.
  check(guide_, !o.keyboardGuide);
  check(layout_, o.layout == KeyboardLayout::Us);
  check(cue_, !o.missCue);
  check(ghost_, !o.ghost);
  offset_n_->setValue(o.latencyOffsetMs);
}

void OptionsScreen::store() {
  AppOptions& o = state().options;
  o.flexibleRomaji = secondChecked(hantei_);
  o.keyboardGuide = !secondChecked(guide_);
  o.layout = secondChecked(layout_) ? KeyboardLayout::Us : KeyboardLayout::Jis;
  o.missCue = !secondChecked(cue_);
  o.ghost = !secondChecked(ghost_);
  o.latencyOffsetMs = offset_n_->value();
  // The choices are in force for this run whether or not the file takes them.
  host().announceOptionsChanged();
  // On failure the screen stays open, so the learner sees the message with the chosen options
  // still on screen.
  if (!saveOptions(o, services().folder->dataFolder())) {
    services().messages->show(u"オプションの保存に失敗しました。現在の設定はアプリケーションを終了させると失われます。");
    return;
  }
  close();
}

}  // namespace lk
