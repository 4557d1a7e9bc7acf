/*
 * Registers the course screen under ScreenId::course.
 */
#include "course/screens/course_screens.h"

#include "course/screens/course_screen.h"
#include "shell/screens/screen_host.h"

namespace lk {

void registerCourseScreens(ScreenRegistry& registry) { registry.add<CourseScreen>(ScreenId::course); }

}  // namespace lk
