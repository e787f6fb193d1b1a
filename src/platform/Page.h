// The few things that differ when the game runs inside a web page rather
// than as a program with windows of its own, as named hooks. The build
// links one of two files: platform/page/InPage.cpp in the browser build,
// platform/page/OnDesktop.cpp everywhere else; the rest of the code calls
// the hooks and has no `#ifdef` for the page.
#pragma once
#include <string>

namespace plat::page {

// Whether the game runs inside a web page: one canvas for its window, no
// threads, the browser's loop, its fonts and tune packed with the data.
bool InPage();

// Whether the page is on a touch screen, played with the on-screen buttons
// and its menu button rather than keys: the screens name those. Never on a
// desktop.
bool TouchScreen();

// A file of the user folder was written: in a page that folder lives in
// memory over the browser's storage, where it is carried now so that a
// reload finds it. Nothing on a desktop.
void UserFolderWritten();

// A file the game made for the player (a screenshot): a page offers it as
// a download, since a file inside the page is of no use to anyone. Nothing
// on a desktop, where the file is in the player's own folder.
void OfferDownload(const std::string& path);

// The page, not the canvas, goes fullscreen (the page enlarges the game and
// keeps it centred on black). Nothing on a desktop, whose window does it.
void ToggleFullscreen();

// Runs the loop: `step` until it returns false. On a desktop the step may
// wait for the next event; in a page the browser owns the loop and calls
// the step once an animation frame, never waiting, and this call does not
// return (main's objects stay where they are).
using LoopStep = bool (*)(void* self, bool mayWait);
void RunLoop(LoopStep step, void* self);

// In a page, said by the step: the next one is wanted in `ms` (what is due
// next, at most a frame's time away). The browser then calls it on a timer,
// not on each of its animation frames, which would make it compose a frame
// sixty times a second for a picture that changes twenty. Nothing on a
// desktop, where the step waits by itself.
void NextStepIn(int ms);

// Told when the page is hidden or shown again (a page, hidden, runs no
// frames, so the pause the window takes when it loses the focus is taken at
// once). Null takes the listener away. Never called on a desktop.
using HiddenListener = void (*)(void* self, bool hidden);
void ListenForHidden(HiddenListener listener, void* self);

// What the page's menu asks of the game about shared stages: the link of
// the stage the editor shows ("Share"), and keeping the stage a link
// brought among the player's own. Each answers one line for the page, "!"
// and why when it cannot. Set by main; a desktop has no such menu.
using PageQuestion = std::string (*)();
void AnswerStageLinks(PageQuestion share, PageQuestion keep);

}  // namespace plat::page
