// JavaScript the browser build links in: SDL2, built here rather than as
// Emscripten's port, calls these runtime helpers from its own JavaScript,
// which the linker does not see; naming them as dependencies keeps them in.
mergeInto(LibraryManager.library, {
  yz_sdl_runtime__deps: ['$autoResumeAudioContext', '$dynCall'],
  yz_sdl_runtime: function () {},
});
