#pragma once

// The course screens: the course `course` (コース).

namespace lk {

class ScreenRegistry;

void registerCourseScreens(ScreenRegistry& registry);

}  // namespace lk
