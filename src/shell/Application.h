// The program once the platform back-end is chosen: world, windows, the
// message loop, and the tear-down in reverse order.
#pragma once

// 0 after the main window has closed; 1 when start-up failed (the reason has
// been shown in a message box).
int RunApplication();
