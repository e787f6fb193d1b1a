// The program once the platform back-end is chosen: world, windows, the
// message loop, and the tear-down in reverse order.
#pragma once
#include <functional>

class TMainForm;

// 0 after the main window has closed; 1 when start-up failed (the reason has
// been shown in a message box).
// `started`, when given, runs once the main window has been made (the title
// is up) and before the message loop: the place to arm a demo.
int RunApplication(const std::function<void(TMainForm&)>& started = {});
