// The browser build in headless Chromium, driven through the DevTools protocol over a WebSocket
// client of its own below (node's http upgrade: no npm package, any node from 18 on). The page is served from 127.0.0.1 only, by a server that stops
// with the test (and on its own after a time limit).
//   node browser_test.mjs BUILD_WEB_DIR OUT_DIR [NATIVE_GAME]
// Checks: the start-up reaches the main menu; a held arrow key and a held touch on the gas raise
// the speed; the browser's motion sensor tilts the car; a save survives a reload; a seeded
// headless run prints the same JSON as the native build. Saves screenshots of the main menu,
// the garage and races in two locations into OUT_DIR.
import { spawn, execFileSync } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import { createServer, request } from 'node:http';
import { mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, normalize, extname, resolve } from 'node:path';

const [root, outDir, nativeGame] = process.argv.slice(2).map((p) => (p ? resolve(p) : p));
if (!root || !outDir) {
  console.error('usage: node browser_test.mjs BUILD_WEB_DIR OUT_DIR [NATIVE_GAME]');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
const kLimitMs = 400000; // the whole test, browser and server included
// The page's size in CSS pixels. SwiftShader draws on the CPU: a small page keeps the races quick
// (RUSHLANE_WEB_SIZE=1280x720 for pictures at the game's own size).
const [kWidth, kHeight] = (process.env.RUSHLANE_WEB_SIZE || '640x360').split('x').map(Number);
const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png' };

// Files from the build folder only, on the loopback interface only.
const server = createServer((req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  const file = join(root, path);
  let ok = file.startsWith(root + '/');
  try { ok = ok && statSync(file).isFile(); } catch { ok = false; }
  if (!ok || req.method !== 'GET') { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
  res.end(readFileSync(file));
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/rushlane.html`;

const profile = mkdtempSync(join(tmpdir(), 'rushlane-chromium-'));
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--mute-audio', '--autoplay-policy=no-user-gesture-required',
  `--user-data-dir=${profile}`, '--remote-debugging-port=0', `--window-size=${kWidth},${kHeight}`, '--use-gl=angle',
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  // Nothing but the test's server is reachable (the link check opens a store address).
  '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1', 'about:blank'];
// Chromium's sandbox does not start for root; only then does it run without.
if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');
// Its own process group: all of its processes end with it, and their processor time is summed.
const browser = spawn(process.env.CHROMIUM || 'chromium', flags, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
let failures = 0;
// Processor seconds of the browser's processes so far (those alive and those they have collected).
function browserCpuSeconds() {
  let ticks = 0;
  for (const pid of readdirSync('/proc').filter((d) => /^[0-9]+$/.test(d))) {
    try {
      const f = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      // After the name: state ppid pgrp ... utime(14) stime(15) cutime(16) cstime(17).
      if (Number(f[2]) === browser.pid) ticks += Number(f[11]) + Number(f[12]) + Number(f[13]) + Number(f[14]);
    } catch {}
  }
  return ticks / 100; // USER_HZ
}
let stopping = false;
let ws = null;
function stopAll(code) {
  if (stopping) return;
  stopping = true;
  if (ws) ws.close();
  console.log(`browser test: the browser used ${browserCpuSeconds().toFixed(1)} s of processor time`);
  server.close();
  const done = () => {
    try { rmSync(profile, { recursive: true, force: true }); } catch {}
    process.exit(code);
  };
  // Waits for the browser's end, so that its processes are gone (and counted) when this ends.
  if (browser.exitCode !== null || browser.signalCode !== null) done();
  browser.on('exit', done);
  try { process.kill(-browser.pid, 'SIGTERM'); } catch {}
  setTimeout(() => { try { process.kill(-browser.pid, 'SIGKILL'); } catch {} }, 3000);
}
setTimeout(() => { console.error('browser test: over the time limit'); stopAll(1); }, kLimitMs);

const wsUrl = await new Promise((ok, fail) => {
  let text = '';
  browser.stderr.on('data', (d) => {
    text += d;
    const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
    if (m) ok(m[1]);
  });
  browser.on('exit', (c) => fail(new Error(`chromium ended (${c}): ${text}`)));
});

// The WebSocket protocol as far as the DevTools connection needs it: text messages both ways (this
// side's frames masked, the browser's possibly split into fragments), pings answered, no extensions.
class DevToolsSocket {
  constructor(socket, head) {
    this.socket = socket;
    this.chunks = [];
    this.size = 0;
    this.fragments = [];
    this.onmessage = null;
    this.onclose = null;
    socket.setNoDelay(true);
    socket.on('data', (d) => this.receive(d));
    socket.on('error', () => {});
    socket.on('close', () => { if (this.onclose) this.onclose(); });
    // What came with the handshake's answer is read once the caller has set its handlers.
    if (head.length) setImmediate(() => this.receive(head));
  }
  static connect(url) {
    const { hostname, port, pathname } = new URL(url);
    const key = randomBytes(16).toString('base64');
    const accept = createHash('sha1').update(key + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');
    return new Promise((ok, fail) => {
      const req = request({ host: hostname, port, path: pathname, headers: {
        Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13', 'Sec-WebSocket-Key': key } });
      req.on('error', fail);
      req.on('response', (res) => fail(new Error(`the browser refused the DevTools connection (HTTP ${res.statusCode})`)));
      req.on('upgrade', (res, socket, head) => {
        if (res.headers['sec-websocket-accept'] === accept) { ok(new DevToolsSocket(socket, head)); return; }
        socket.destroy();
        fail(new Error('the browser answered the DevTools connection with a wrong Sec-WebSocket-Accept'));
      });
      req.end();
    });
  }
  send(text) { this.frame(0x1, Buffer.from(text, 'utf8')); }
  close() {
    this.onclose = null;
    this.socket.destroy();
  }
  frame(opcode, payload) {
    const n = payload.length;
    const head = n < 126 ? Buffer.alloc(2) : n < 65536 ? Buffer.alloc(4) : Buffer.alloc(10);
    head[0] = 0x80 | opcode;
    if (n < 126) head[1] = 0x80 | n;
    else if (n < 65536) { head[1] = 0x80 | 126; head.writeUInt16BE(n, 2); }
    else { head[1] = 0x80 | 127; head.writeBigUInt64BE(BigInt(n), 2); }
    const mask = randomBytes(4);
    const body = Buffer.alloc(n);
    for (let i = 0; i < n; i++) body[i] = payload[i] ^ mask[i & 3];
    this.socket.write(Buffer.concat([head, mask, body]));
  }
  receive(data) {
    this.chunks.push(data);
    this.size += data.length;
    for (;;) {
      // The frame's header: at most 14 bytes, copied alone (a screenshot's message is megabytes).
      if (this.size < 2) return;
      const h = Buffer.concat(this.chunks, Math.min(this.size, 14));
      const short = h[1] & 0x7f;
      const masked = (h[1] & 0x80) !== 0;
      const lengthBytes = short === 126 ? 2 : short === 127 ? 8 : 0;
      const headSize = 2 + lengthBytes + (masked ? 4 : 0);
      if (this.size < headSize) return;
      const n = short === 126 ? h.readUInt16BE(2) : short === 127 ? Number(h.readBigUInt64BE(2)) : short;
      if (this.size < headSize + n) return;
      const all = Buffer.concat(this.chunks, this.size);
      let payload = all.subarray(headSize, headSize + n);
      if (masked) {
        const mask = all.subarray(2 + lengthBytes, headSize);
        payload = Buffer.from(payload.map((b, i) => b ^ mask[i & 3]));
      }
      const rest = all.subarray(headSize + n);
      this.chunks = rest.length ? [rest] : [];
      this.size = rest.length;
      this.handle(h[0] & 0x80, h[0] & 0x0f, payload);
    }
  }
  handle(fin, opcode, payload) {
    if (opcode === 0x8) { this.socket.end(); return; }
    if (opcode === 0x9) { this.frame(0xa, payload); return; }
    if (opcode === 0xa) return;
    this.fragments.push(payload);
    if (!fin) return;
    const text = Buffer.concat(this.fragments).toString('utf8');
    this.fragments = [];
    if (this.onmessage) this.onmessage({ data: text });
  }
}

// The DevTools protocol: one socket, one page session.
ws = await DevToolsSocket.connect(wsUrl);
ws.onclose = () => { console.error('browser test: the browser closed its DevTools connection'); stopAll(1); };
let nextId = 1;
const pending = new Map();
const listeners = [];
ws.onmessage = (e) => {
  const m = JSON.parse(e.data);
  if (m.id && pending.has(m.id)) {
    const { ok, fail } = pending.get(m.id);
    pending.delete(m.id);
    if (m.error) fail(new Error(JSON.stringify(m.error))); else ok(m.result);
  } else if (m.method) {
    for (const l of listeners) l(m);
  }
};
function send(method, params = {}, sessionId) {
  const id = nextId++;
  ws.send(JSON.stringify({ id, method, params, sessionId }));
  return new Promise((ok, fail) => pending.set(id, { ok, fail }));
}
const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
const page = (method, params) => send(method, params, sessionId);
let consoleLines = [];
listeners.push((m) => {
  if (m.sessionId !== sessionId) return;
  if (m.method === 'Runtime.consoleAPICalled') consoleLines.push(m.params.args.map((a) => a.value ?? '').join(' '));
  if (m.method === 'Runtime.exceptionThrown') consoleLines.push('exception: ' + JSON.stringify(m.params.exceptionDetails.exception?.description));
});
await page('Page.enable');
await page('Runtime.enable');
await page('Emulation.setDeviceMetricsOverride', { width: kWidth, height: kHeight, deviceScaleFactor: 1, mobile: false });

// The checks of input and state need no big picture: they run on a smaller page (SwiftShader
// draws every pixel on the processor).
const kSmall = { width: 320, height: 180 };
async function pageSize({ width, height }, extra = {}) {
  await page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false, ...extra });
}
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
async function evaluate(expression) {
  const r = await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
  return r.result.value;
}
async function waitFor(expression, ms, what) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const v = await evaluate(`(function(){ try { return ${expression}; } catch (e) { return undefined; } })()`);
    if (v !== undefined && v !== null && v !== false) return v;
    await sleep(100);
  }
  const state = await evaluate('document.visibilityState + ", focus " + document.hasFocus()').catch(() => '?');
  throw new Error(`timed out waiting for ${what} (page ${state})\n${consoleLines.slice(-20).join('\n')}`);
}
// Opens the page with the game's options in the address and `files` written into its file system
// before the game starts (scripts for the scripted player).
async function open(options, files = {}) {
  consoleLines = [];
  const q = new URLSearchParams(options).toString().replace(/=(&|$)/g, '$1');
  const { identifier } = await page('Page.addScriptToEvaluateOnNewDocument',
    { source: `window.rushlaneFiles = ${JSON.stringify(files)};` });
  await page('Page.navigate', { url: q ? `${base}?${q}` : base });
  await waitFor('document.readyState === "complete"', 20000, 'the page');
  await page('Page.removeScriptToEvaluateOnNewDocument', { identifier });
}
const finished = (ms = 120000) =>
  waitFor('Module.rushlaneExitCode !== undefined ? {code: Module.rushlaneExitCode} : undefined', ms, 'the game to finish');
async function screenshot(name) {
  const { data } = await page('Page.captureScreenshot', { format: 'png' });
  writeFileSync(join(outDir, name), Buffer.from(data, 'base64'));
}
// RUSHLANE_WEB_ONLY=text runs only the checks whose names hold it (while working on one).
const only = process.env.RUSHLANE_WEB_ONLY;
async function check(name, body) {
  if (only && !name.includes(only)) return;
  const t0 = Date.now();
  try {
    await body();
    console.log(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failures++;
    console.log(`FAIL ${name}: ${e.message}`);
  }
}
function expect(cond, what) { if (!cond) throw new Error(what); }
const lastJson = () => {
  for (let i = consoleLines.length - 1; i >= 0; i--) if (consoleLines[i].startsWith('{')) return JSON.parse(consoleLines[i]);
  return null;
};

// Waits until the game runs its frames (SDL listens for keys and touches from then on).
const running = () => waitFor('Module.calledRun && Module.canvas.width > 0', 30000, 'the game to start').then(() => sleep(300));
const dropWallClock = (j) => { delete j.startupSeconds; delete j.wallSeconds; return j; };
const raceRun = (extra = {}) => ({ level: 'suburb', seed: '5', 'fixed-frames': '', frames: '240', json: '', ...extra });

// The scripted player's lines: "at SECONDS VERB ARGS".
await check('the start-up reaches the main menu', async () => {
  await open({ 'fixed-frames': '', script: '/tmp/menu.script' }, { '/tmp/menu.script': 'at 4.5 expect scene menu\nat 4.6 quit\n' });
  const { code } = await finished();
  expect(code === 0, `exit code ${code}: ${consoleLines.slice(-5).join(' | ')}`);
  await screenshot('web-menu.png');
});

await check('Play leads to the garage', async () => {
  await open({ 'fixed-frames': '', script: '/tmp/garage.script' },
    { '/tmp/garage.script': 'at 4.6 tap Button_Play\nat 7 expect scene carselect_new\nat 7.1 quit\n' });
  const { code } = await finished();
  expect(code === 0, `exit code ${code}: ${consoleLines.slice(-5).join(' | ')}`);
  await screenshot('web-garage.png');
});

// Without input the car stands; a held arrow key or a finger on the gas zone drives it.
await check('a held Up key and a held touch on the gas zone raise the speed', async () => {
  const speeds = {};
  await pageSize(kSmall);
  for (const how of ['none', 'key', 'touch']) {
    await open(raceRun({ drive: 'off' }));
    await running();
    if (how === 'key')
      await page('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'ArrowUp', code: 'ArrowUp', windowsVirtualKeyCode: 38 });
    if (how === 'touch') {
      await page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
      // The gas zone: 85 % across, 15 % up from the bottom.
      await page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 0.85 * kSmall.width, y: 0.85 * kSmall.height, id: 1 }] });
    }
    await finished(90000).catch((e) => { throw new Error(`${how}: ${e.message}`); });
    speeds[how] = lastJson()?.race?.car?.speed;
    if (how === 'key') await page('Input.dispatchKeyEvent', { type: 'keyUp', key: 'ArrowUp', code: 'ArrowUp', windowsVirtualKeyCode: 38 });
    if (how === 'touch') {
      await page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await page('Emulation.setTouchEmulationEnabled', { enabled: false });
    }
  }
  await pageSize({ width: kWidth, height: kHeight });
  expect(typeof speeds.none === 'number', `no speed in the run's JSON: ${consoleLines.slice(-3).join(' | ')}`);
  expect(speeds.key > speeds.none + 5 && speeds.touch > speeds.none + 5, `speeds ${JSON.stringify(speeds)}`);
});

// The browser's sensors (accelerometer) feed its device motion events, which steer the car.
await check('the device motion sensor tilts the car', async () => {
  const xs = {};
  for (const side of [-1, 1]) {
    await pageSize(kSmall, { mobile: true, screenOrientation: { type: 'landscapePrimary', angle: 90 } });
    for (const type of ['accelerometer', 'linear-acceleration', 'gyroscope'])
      await page('Emulation.setSensorOverrideEnabled', { enabled: true, type });
    // Held in landscape, one side dipped: gravity leans into the device's y axis.
    await page('Emulation.setSensorOverrideReadings', { type: 'accelerometer', reading: { xyz: { x: 3.0 * side, y: 4.0 * side, z: 8.0 } } });
    await page('Emulation.setSensorOverrideReadings', { type: 'linear-acceleration', reading: { xyz: { x: 0, y: 0, z: 0 } } });
    await page('Emulation.setSensorOverrideReadings', { type: 'gyroscope', reading: { xyz: { x: 0, y: 0, z: 0 } } });
    await open(raceRun({ drive: 'hold' }));
    await finished();
    xs[side] = lastJson()?.race?.car?.x;
    for (const type of ['accelerometer', 'linear-acceleration', 'gyroscope'])
      await page('Emulation.setSensorOverrideEnabled', { enabled: false, type });
  }
  await pageSize({ width: kWidth, height: kHeight });
  expect(typeof xs[1] === 'number' && Math.abs(xs[1] - xs[-1]) > 0.5 && Math.sign(xs[1]) !== Math.sign(xs[-1]),
    `car x with the device dipped one way and the other: ${JSON.stringify(xs)}`);
});

// The saves live in IndexedDB: what one visit saves, the next one reads.
await check('a save survives a reload of the page', async () => {
  await page('Storage.clearDataForOrigin', { origin: new URL(base).origin, storageTypes: 'indexeddb' });
  const prefs = '/home/web_user/.local/share/Rushlane/prefs';
  await open({ headless: '', start: '', seconds: '1', prefs, script: '/tmp/cash.script' },
    { '/tmp/cash.script': 'at 0.5 cash 4321\n' });
  await finished();
  await waitFor('Module.rushlaneSaves && Module.rushlaneSaves.stored > 0 && !Module.rushlaneSaves.running', 10000,
    'the save to reach IndexedDB');
  await open({ headless: '', start: '', seconds: '1', json: '', prefs });
  await finished();
  const cash = lastJson()?.garage?.cash;
  expect(cash === 4321, `cash after the reload: ${cash}`);
});

await check('a seeded headless run prints the same JSON as the native build', async () => {
  const args = ['--headless', '--seed', '7', '--seconds', '10', '--json'];
  await open({ headless: '', seed: '7', seconds: '10', json: '' });
  const { code } = await finished();
  expect(code === 0, `exit code ${code}`);
  const web = dropWallClock(lastJson());
  if (!nativeGame) { console.log('     (no native build given: the JSON is not compared)'); return; }
  const native = dropWallClock(JSON.parse(execFileSync(nativeGame, args, { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } }).toString()));
  expect(JSON.stringify(web) === JSON.stringify(native), `browser:\n${JSON.stringify(web)}\nnative:\n${JSON.stringify(native)}`);
});

await check('the canvas follows the device pixel ratio', async () => {
  await page('Emulation.setDeviceMetricsOverride', { width: kWidth, height: kHeight, deviceScaleFactor: 2, mobile: false });
  await open({ level: 'suburb', frames: '30', json: '' });
  await finished();
  await page('Emulation.setDeviceMetricsOverride', { width: kWidth, height: kHeight, deviceScaleFactor: 1, mobile: false });
  const j = lastJson();
  expect(j && j.width === 2 * kWidth && j.height === 2 * kHeight, `drawing size ${j && j.width}x${j && j.height}`);
});

// A lost WebGL context (a phone reclaiming the GPU) comes back with everything made anew.
await check('drawing goes on after the WebGL context was lost', async () => {
  await pageSize(kSmall);
  await open(raceRun({ drive: 'hold', level: 'night' }));
  await running();
  await evaluate(`(function () {
    var ext = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
    ext.loseContext();
    setTimeout(function () { ext.restoreContext(); }, 500);
  })()`);
  await finished();
  expect(consoleLines.some((l) => l.includes('WebGL context was lost')), 'the loss was not noticed');
  expect(consoleLines.some((l) => l.includes('renderers were made anew')), `not restored: ${consoleLines.slice(-5).join(' | ')}`);
  const { data } = await page('Page.captureScreenshot', { format: 'png' });
  await pageSize({ width: kWidth, height: kHeight });
  // A black page is a kilobyte of PNG; a drawn road is tens.
  expect(data.length > 10000, `the picture after the restore is nearly empty (${data.length} bytes of base64)`);
});

await check('races in the snow and at night', async () => {
  for (const level of ['snow', 'night']) {
    await open(raceRun({ drive: 'autopilot', mode: 'relax', seed: '2', level, frames: '240' }));
    const { code } = await finished();
    expect(code === 0, `${level}: exit code ${code}`);
    await screenshot(`web-race-${level}.png`);
  }
});

// Only with RUSHLANE_WEB_MEASURE=1 (scripts/web_frame_times.sh): a real-time race at the page's
// size, its frame times printed as the game reports them.
if (process.env.RUSHLANE_WEB_MEASURE)
  await check('frame times', async () => {
    await open({ level: 'suburb', seed: '5', frames: '300', drive: 'hold', json: '' });
    await finished(300000);
    console.log(`frame times: ${JSON.stringify(lastJson())}`);
  });

// Links open in a new tab, under the same checks as on the desktop.
await check('a link opens in a new tab', async () => {
  const opened = [];
  listeners.push((m) => {
    if ((m.method === 'Target.targetCreated' || m.method === 'Target.targetInfoChanged') && m.params.targetInfo.type === 'page')
      opened.push(m.params.targetInfo.url);
  });
  await send('Target.setDiscoverTargets', { discover: true });
  await open({});
  await running();
  // Real clicks on More Games until the menu is there: browsers open new tabs only on the heels
  // of the player's touch.
  const at = { x: 0.741 * kWidth, y: 0.843 * kHeight, button: 'left', clickCount: 1 };
  const linkOpened = () => opened.some((u) => u.startsWith('https://')) && consoleLines.some((l) => l.includes('Links: opening'));
  for (let i = 0; i < 30 && !linkOpened(); i++) {
    await page('Input.dispatchMouseEvent', { type: 'mousePressed', ...at });
    await page('Input.dispatchMouseEvent', { type: 'mouseReleased', ...at });
    for (let k = 0; k < 10 && !linkOpened(); k++) await sleep(100);
  }
  expect(consoleLines.some((l) => l.includes('Links: opening https://')), `no link opened: ${consoleLines.slice(-5).join(' | ')}`);
  expect(opened.some((u) => u.startsWith('https://')), `no new tab with the address (${opened.join(', ')})`);
  // The new tab hid the game's page (which paused): back to it.
  await send('Target.setDiscoverTargets', { discover: false });
  for (const { targetId: id, type } of (await send('Target.getTargets')).targetInfos)
    if (type === 'page' && id !== targetId) await send('Target.closeTarget', { targetId: id });
  await page('Page.bringToFront');
});

console.log(failures ? `browser test: ${failures} failed` : 'browser test: all passed');
stopAll(failures ? 1 : 0);
