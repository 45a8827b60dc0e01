// The unit tests under node: they see node's environment (the toolchain's runtime otherwise gives a
// program a fixed one of its own), and their .wasm is read from the disk beside the .js (node's
// fetch, which the runtime would try first, takes no file paths).
Module.wasmBinary = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  Object.keys(process.env).forEach(function (key) { ENV[key] = process.env[key]; });
});
