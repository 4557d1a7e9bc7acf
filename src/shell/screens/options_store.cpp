/*
 * Reads and writes the AppOptions kept in an INI file inside a given folder, using QSettings in
 * INI format. loadOptions starts from a default-constructed AppOptions and replaces a field only
 * where the file holds a usable value. saveOptions writes every field and reports whether the
 * write reached the file. Both build the file path with iniPath, so they always address the same
 * file.
 */
#include "shell/screens/options_store.h"

#include <QSettings>
#include <QString>

namespace lk {

namespace {

QString iniPath(const std::filesystem::path& folder) {
  return QString::fromStdString((folder / kOptionsFileName).string());
}

}  // namespace

AppOptions loadOptions(const std::filesystem::path& folder) {
  AppOptions o;
  // A missing file gives QSettings no keys, so every value below keeps the default already in o.
  QSettings ini(iniPath(folder), QSettings::IniFormat);
  o.flexibleRomaji = ini.value(QStringLiteral("drill/flexibleRomaji"), o.flexibleRomaji).toBool();
  o.keyboardGuide = ini.value(QStringLiteral("drill/keyboardGuide"), o.keyboardGuide).toBool();
  o.missCue = ini.value(QStringLiteral("drill/missCue"), o.missCue).toBool();
  o.ghost = ini.value(QStringLiteral("drill/ghost"), o.ghost).toBool();
  // A value out of range is a hand edit gone wrong: the default, not a clamp.
  auto number = [&ini](const char* key, int fallback, int lo, int hi) {
    bool ok = false;
    // toInt clears ok for a missing key or for text such as "abc". A value such as target=9999
    // parses but fails the 60..600 range, so courseTarget keeps its default.
    const int v = ini.value(QLatin1String(key)).toInt(&ok);
    return ok && v >= lo && v <= hi ? v : fallback;
  };
  o.courseTarget = number("course/target", o.courseTarget, 60, 600);
  o.courseGoalMinutes = number("course/dailyGoalMinutes", o.courseGoalMinutes, 0, 1440);
  const QString layout = ini.value(QStringLiteral("keyboard/layout")).toString();
  // Only the exact text "us" selects the US layout; "jis", any other text or a missing key leaves
  // o.layout as constructed.
  if (layout == QStringLiteral("us")) o.layout = KeyboardLayout::Us;
  return o;
}

bool saveOptions(const AppOptions& o, const std::filesystem::path& folder) {
  QSettings ini(iniPath(folder), QSettings::IniFormat);
  ini.setValue(QStringLiteral("drill/flexibleRomaji"), o.flexibleRomaji);
  ini.setValue(QStringLiteral("drill/keyboardGuide"), o.keyboardGuide);
  ini.setValue(QStringLiteral("drill/missCue"), o.missCue);
  ini.setValue(QStringLiteral("drill/ghost"), o.ghost);
  ini.setValue(QStringLiteral("keyboard/layout"),
               o.layout == KeyboardLayout::Us ? QStringLiteral("us") : QStringLiteral("jis"));
  ini.setValue(QStringLiteral("course/target"), o.courseTarget);
  ini.setValue(QStringLiteral("course/dailyGoalMinutes"), o.courseGoalMinutes);
  // sync writes to disk at once, so the status checked next reflects this write; an access or
  // format error makes the function return false.
  ini.sync();
  return ini.status() == QSettings::NoError;
}

}  // namespace lk
