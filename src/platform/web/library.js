// JavaScript the page's game links with. SDL's sound device reaches these two helpers only from
// its own JavaScript, which the link does not look into: the keep-alive below names them.
mergeInto(LibraryManager.library, {
  rl_web_keep_sdl_sound__deps: ['$autoResumeAudioContext', '$dynCall'],
  rl_web_keep_sdl_sound: function () {},
});
