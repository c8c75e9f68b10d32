// Shared by the browser tests and the frame-time measurement: Debian's Chromium, headless, with
// WebGL 2 on SwiftShader, showing the built site as a phone would.
//
// Nothing here waits on the wall clock for a result: a check waits on the game's own frames and
// state (its report), so a slow or busy machine only makes it take longer. The only clock is a
// guard against a page that has stopped drawing altogether (a crash, a hung page), and it is long.
'use strict';
const os = require('os');
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve');

const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
// A page that draws no frame at all for this long has stopped (SwiftShader on two busy cores
// still draws a frame every second or so).
const stalledMs = Number(process.env.UNVEIL_WEB_STALL_SECONDS || 300) * 1000;

/// A phone held upright: 390 x 844 CSS pixels, `dpr` device pixels each, touch only.
function phone(dpr = 3, width = 390, height = 844) {
  return { width, height, deviceScaleFactor: dpr, isMobile: true, hasTouch: true };
}

async function open(site, viewport = phone()) {
  const server = await serve(site, 0);
  const port = server.address().port;
  const url = `http://127.0.0.1:${port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'unveil-chromium-'));
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--no-first-run', '--no-default-browser-check', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root has no sandbox
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile, args,
    protocolTimeout: stalledMs,
  });
  const problems = [], requests = [], responses = [];
  // Every page's console errors, failed requests and what it fetched.
  const watch = async (page, size) => {
    // Navigations and screenshots take what they take on a busy machine; only a stalled page fails.
    page.setDefaultTimeout(stalledMs);
    page.setDefaultNavigationTimeout(stalledMs);
    await page.setViewport(size);
    page.on('request', (r) => requests.push(r.url()));
    page.on('response', (r) => {
      responses.push({ url: r.url(), status: r.status(), encoding: r.headers()['content-encoding'] });
      if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`);
    });
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
      // The renderer's GL error checks (on in tests) report as warnings.
      else if (/GL error/.test(m.text())) problems.push(`console: ${m.text()}`);
    });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} ${r.failure() && r.failure().errorText}`));
    return { page, cdp: await page.target().createCDPSession() };
  };
  const { page, cdp } = await watch(await browser.newPage(), viewport);
  /// A new tab whose first page is `address` (no page before it in its history).
  const firstPage = async (address, size = viewport) => {
    const session = await browser.target().createCDPSession();
    const { targetId } = await session.send('Target.createTarget', { url: address });
    const target = await browser.waitForTarget((t) => t._targetId === targetId);
    return watch(await target.page(), size);
  };
  const out = { browser, page, cdp, url, problems, requests, responses, server };
  out.close = async () => {
    await browser.close();
    out.server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  /// Another page (tab) of the same browser, watched as the first.
  out.firstPage = firstPage;
  out.newPage = async (size = viewport) => watch(await browser.newPage(), size);
  // The network gone (nothing answers at the page's address) and back (the same address again).
  out.stopServer = () => new Promise((res) => { out.server.closeAllConnections(); out.server.close(() => res()); });
  out.startServer = async () => { out.server = await serve(site, port); };
  return out;
}

// The program's report (the same JSON as the desktop's --report) with the page's saves
// ({asked, covered}, read in the same moment), or null before it runs.
async function report(page) {
  return page.evaluate(() => {
    if (!window.Module || !Module.calledRun || !Module._unveil_web_report) return null;
    const r = JSON.parse(Module.UTF8ToString(Module._unveil_web_report()));
    if (Module.saves) r.saves = Module.saves();
    return r;
  });
}

/// Until the page's next animation frame (a poll of a fifth of a second while it has none).
async function nextFrame(page) {
  await page.evaluate(() => new Promise((done) => {
    requestAnimationFrame(() => done());
    setTimeout(done, 200);
  }));
}

/// Waits, once a frame, until the program's report passes `test`, and returns that report.
/// Fails when `frames` of the game's frames have gone by without it, or when the page has drawn
/// no frame for a long while (see stalledMs) -- never on a short timer.
async function waitFor(page, what, test, frames = 600) {
  let first = null, last = null, moved = Date.now(), r = null;
  for (;;) {
    r = await report(page);
    if (r && test(r)) return r;
    if (r) {
      if (first === null) first = r.frames;
      if (r.frames !== last) { last = r.frames; moved = Date.now(); }
      if (r.frames - first > frames) {
        throw new Error(`no ${what} in ${frames} frames; last report: ${JSON.stringify(r)}`);
      }
    }
    if (Date.now() - moved > stalledMs) {
      throw new Error(`the page drew no frame for ${stalledMs / 1000} s while waiting for ${what}; last report: ${JSON.stringify(r)}`);
    }
    await nextFrame(page);
  }
}

/// Until the game has drawn `n` more frames; returns the last report.
async function frames(page, n) {
  const r0 = await waitFor(page, 'the program', () => true);
  return waitFor(page, `${n} frames`, (r) => r.frames >= r0.frames + n, n + 1);
}

// The pointer the checks play with: touch (CDP touch events, as a phone sends them) or mouse.
// UNVEIL_WEB_POINTER=mouse plays by mouse.
const pointer = process.env.UNVEIL_WEB_POINTER || 'touch';
let last = [0, 0];
async function touch(cdp, type, points) {
  if (pointer === 'touch') {
    await cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(([x, y]) => ({ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 })),
    });
    return;
  }
  if (points.length) last = points[0];
  const mouse = { touchStart: 'mousePressed', touchMove: 'mouseMoved', touchEnd: 'mouseReleased' }[type];
  await cdp.send('Input.dispatchMouseEvent', {
    type: mouse, x: last[0], y: last[1], button: 'left', buttons: type === 'touchEnd' ? 0 : 1, clickCount: 1,
  });
}

/// A tap at CSS pixel `at`: the finger stays down until the game has drawn a frame.
async function tap(page, cdp, at) {
  await touch(cdp, 'touchStart', [at]);
  await frames(page, 1);
  await touch(cdp, 'touchEnd', []);
}

/// Closes the service kits' full-screen content (offer cards, an advertisement) as a player
/// would, by its close control, until the kits have settled: their network's clock past the
/// first answers, nothing on its way, and nothing new shown for a few frames.
async function settleKits(page, cdp) {
  let quiet = null;
  const r0 = await waitFor(page, 'the program', () => true);
  for (;;) {
    const r = await report(page);
    if (r.frames - r0.frames > 3000) throw new Error(`the service kits did not settle; last report: ${JSON.stringify(r)}`);
    if (r.kit_overlay && r.kit_close) {
      await tap(page, cdp, await toPage(page, r.kit_close));
      await waitFor(page, `${r.kit_overlay} closed`, (n) => n.kit_overlay !== r.kit_overlay || JSON.stringify(n.kit_close) !== JSON.stringify(r.kit_close), 300);
      quiet = null;
      continue;
    }
    if (r.net_pending > 0 || r.net_seconds < 3) {
      quiet = null;
    } else if (quiet === null) {
      quiet = r.frames;
    } else if (r.frames - quiet >= 3) {
      return r;
    }
    await frames(page, 1);
  }
}

/// A point of the game's pixels (origin at the canvas's bottom left) in the page's CSS pixels
/// (origin at its top left).
async function toPage(page, [x, y]) {
  return page.evaluate((px, py) => {
    const c = document.getElementById('canvas'), box = c.getBoundingClientRect();
    return [box.left + px * box.width / c.width, box.top + (c.height - py) * box.height / c.height];
  }, x, y);
}

/// Where the screens' control at `path` stands: {x, y, w, h} in CSS pixels from the page's top
/// left, or null when it is not shown.
async function control(page, where) {
  return page.evaluate((p) => {
    const r = JSON.parse(Module.ccall('unveil_web_control', 'string', ['string'], [p]));
    if (!r) return null;
    const c = document.getElementById('canvas'), box = c.getBoundingClientRect(), k = box.height / c.height;
    return { x: box.left + r[0] * k, y: box.top + (c.height - r[1] - r[3]) * k, w: r[2] * k, h: r[3] * k };
  }, where);
}

/// From the main screen, a tap outside every control starts a run. A tap while the main screen
/// is still coming in may fall on its animation: it is tried again.
async function startRun(page, cdp) {
  for (let i = 0; ; i++) {
    await settleKits(page, cdp);
    await tap(page, cdp, [195, 420]);
    try {
      return await waitFor(page, 'a run', (r) => r.st_game === 'game' && r.st_play === 'play', 120);
    } catch (e) {
      if (i === 2) throw e;
    }
  }
}

/// Waits until IndexedDB holds everything written before the report `r` was taken.
function saved(page, r) {
  return waitFor(page, 'the save', (n) => n.saves.covered >= r.saves.asked, 6000);
}

/// The checks of one script: `check(name, fn)` runs fn and prints "ok" or "FAIL" with the reason
/// (and its stack under UNVEIL_WEB_DEBUG); `failures` names the checks that failed.
function checks() {
  const failures = [];
  const check = async (name, fn) => {
    try {
      await fn();
      console.log(`ok   ${name}`);
    } catch (e) {
      failures.push(name);
      console.log(`FAIL ${name}\n     ${e.message.split('\n').join('\n     ')}`);
      if (process.env.UNVEIL_WEB_DEBUG) console.log(e.stack);
    }
  };
  return { failures, check };
}

module.exports = {
  checks, open, phone, report, nextFrame, waitFor, frames, pointer, touch, tap, settleKits, toPage, startRun, saved,
  control,
};
