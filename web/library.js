// JavaScript the program links (emcc --js-library).
mergeInto(LibraryManager.library, {
  // SDL's audio back end calls these two from its own JavaScript, which the linker cannot see;
  // calling this once from C++ brings them in.
  neatly_keep_sdl_audio_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  neatly_keep_sdl_audio_helpers: function () {},
});
