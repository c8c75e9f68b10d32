// Shared by the browser tests and the frame-time measurement: Debian's Chromium, headless, with
// WebGL 2 on SwiftShader, showing the built site as a phone would.
'use strict';
const os = require('os');
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve');

const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

async function open(site) {
  const server = await serve(site, 0);
  const port = server.address().port;
  const url = `http://127.0.0.1:${port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'unveil-chromium-'));
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--no-first-run', '--no-default-browser-check', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root has no sandbox
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile, args,
    protocolTimeout: 120000,
  });
  const page = await browser.newPage();
  // A phone held upright: 390 x 844 CSS pixels at 3 device pixels each, touch only.
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const problems = [], requests = [];
  page.on('request', (r) => requests.push(r.url()));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} ${r.failure() && r.failure().errorText}`));
  page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
  const cdp = await page.target().createCDPSession();
  const out = { browser, page, cdp, url, problems, requests, server };
  out.close = async () => {
    await browser.close();
    out.server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  // The network gone (nothing answers at the page's address) and back (the same address again).
  out.stopServer = () => new Promise((res) => { out.server.closeAllConnections(); out.server.close(() => res()); });
  out.startServer = async () => { out.server = await serve(site, port); };
  return out;
}

// The program's report (the same JSON as the desktop's --report), or null before it runs.
async function report(page) {
  return page.evaluate(() => {
    if (!window.Module || !Module.calledRun || !Module._unveil_web_report) return null;
    return JSON.parse(Module.UTF8ToString(Module._unveil_web_report()));
  });
}

async function waitFor(page, what, test, timeoutMs = 60000) {
  const t0 = Date.now();
  for (;;) {
    const r = await report(page);
    if (r && test(r)) return r;
    if (Date.now() - t0 > timeoutMs) throw new Error(`timed out waiting for ${what}; last report: ${JSON.stringify(r)}`);
    await new Promise((res) => setTimeout(res, 100));
  }
}

/// The report `n` of the program's frames after the one `from` (a report) was made in.
async function waitFrames(page, from, n) {
  return waitFor(page, `${n} frames`, (r) => r.frames >= from.frames + n, 120000);
}

/// A tap by touch at `at`, in the game's screen pixels (origin at the bottom left), as a phone
/// sends it; resolves when the program has run a frame with the finger down and one after.
async function tapGame(page, cdp, at) {
  const { h, dpr } = await page.evaluate(() => ({ h: document.getElementById('canvas').height, dpr: devicePixelRatio }));
  const p = { x: at[0] / dpr, y: (h - at[1]) / dpr, id: 1, radiusX: 4, radiusY: 4, force: 1 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [p] });
  await waitFrames(page, await report(page), 2);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await waitFrames(page, await report(page), 2);
}

/// Closes the service kits' full-screen content (offer cards come soon after a load) by its
/// close control, until `quiet` frames have passed with none.
async function closeKitsByFrames(page, cdp, quiet = 40) {
  let since = await report(page);
  for (;;) {
    const r = await report(page);
    if (r.kit_overlay && r.kit_close) {
      await tapGame(page, cdp, r.kit_close);
      since = await report(page);
      continue;
    }
    if (r.frames >= since.frames + quiet) return;
    await new Promise((res) => setTimeout(res, 100));
  }
}

module.exports = { open, report, waitFor, waitFrames, tapGame, closeKitsByFrames };
