// The page's start-up, before the game's main: the game's options from the address
// (?level=night&seed=3 is "--level night --seed 3"; a key without a value is a flag), where its data
// is, and the saves read back from IndexedDB (the game starts once they are in).
Module.arguments = Module.arguments || (function () {
  var args = [];
  if (typeof location === 'undefined') return args;
  new URLSearchParams(location.search).forEach(function (value, key) {
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
})();
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.RUSHLANE_DATA = '/data';
  // Files a test page puts in place before the game starts (scripts for the scripted player).
  var files = typeof window !== 'undefined' && window.rushlaneFiles;
  if (files) {
    Object.keys(files).forEach(function (path) {
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')) || '/');
      FS.writeFile(path, files[path]);
    });
  }
  // The saves (the preferences store under $HOME/.local/share) live in IndexedDB.
  var saves = '/home/web_user/.local/share';
  FS.mkdirTree(saves);
  FS.mount(IDBFS, {}, saves);
  addRunDependency('rushlane-saves');
  FS.syncfs(true, function (error) {
    if (error) err('rushlane: the saves could not be read from the browser (' + error + '); starting without them');
    removeRunDependency('rushlane-saves');
  });
});
