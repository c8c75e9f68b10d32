// The web build in headless Chromium, played by touch: node tools/web/test.js [SITE_DIR]
// Exits non-zero with the failed checks listed.
//
// One check looks at the picture at a phone's 3 device pixels per CSS pixel; the others play on
// the same page at 1 (a small canvas, so a slow machine still draws several frames a second).
// Every wait is on the game's frames and state (browser.js), never on the wall clock.
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { open, phone, report, waitFor, frames, pointer, touch, tap, settleKits, startRun, saved } = require('./browser');

const site = path.resolve(process.argv[2] || 'build-web/site');
// A seeded run: the service kits' network answers every request the same way each time.
const seed = 'seed=7';

// Statistics of what the page shows, decoded by the browser from its own screenshot.
async function pixels(page) {
  const png = (await page.screenshot({ encoding: 'base64' }));
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < d.length; i += 4) {
      const k = ((d[i] >> 4) << 8) | ((d[i + 1] >> 4) << 4) | (d[i + 2] >> 4);
      counts.set(k, (counts.get(k) || 0) + 1);
    }
    const top = Math.max(...counts.values());
    return { colours: counts.size, topShare: top / (d.length / 4), width: c.width, height: c.height };
  }, png);
}

/// Loads the game's page (with `query`) and waits for the program's first frames.
async function load(s, query = '') {
  await s.page.goto(s.url + '?' + [seed, query].filter(Boolean).join('&'), { waitUntil: 'load' });
  return waitFor(s.page, 'the program', (r) => r.st_game !== undefined && r.frames > 0);
}

async function main() {
  const failures = [];
  const check = async (name, fn) => {
    try {
      await fn();
      console.log(`ok   ${name}`);
    } catch (e) {
      failures.push(name);
      console.log(`FAIL ${name}\n     ${e.message.split('\n').join('\n     ')}`);
    }
  };
  const s = await open(site, phone(3));
  const { page, cdp, problems } = s;
  try {
    await check('the main screen is drawn at the device\'s pixels', async () => {
      await load(s);
      await waitFor(page, 'the main screen', (r) => r.st_game === 'main');
      // The offer cards closed (they hold the game's clock while they show), the tower's intro
      // settles (scaled game seconds since the scene loaded).
      await settleKits(page, cdp);
      await waitFor(page, 'the intro', (r) => r.scene_seconds >= 1.5, 600);
      const canvas = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, dpr: devicePixelRatio,
          loading: getComputedStyle(document.getElementById('loading')).display,
          scrollable: document.documentElement.scrollHeight > innerHeight };
      });
      assert.equal(canvas.dpr, 3);
      assert.equal(canvas.cssH, 844, 'the canvas fills the screen\'s height');
      assert.equal(canvas.cssW, 390, 'the canvas fills a portrait screen\'s width');
      assert.equal(canvas.w, Math.round(canvas.cssW * canvas.dpr), 'canvas width in device pixels');
      assert.equal(canvas.h, Math.round(canvas.cssH * canvas.dpr), 'canvas height in device pixels');
      assert.equal(canvas.loading, 'none', 'the loading bar is gone');
      assert.equal(canvas.scrollable, false, 'the page does not scroll');
      const p = await pixels(page);
      assert.ok(p.colours >= 64, `a drawn scene has many colours, saw ${p.colours}`);
      assert.ok(p.topShare < 0.6, `no single colour covers most of the screen (${(p.topShare * 100).toFixed(0)} %)`);
    });

    // The rest plays on a small canvas.
    await page.setViewport(phone(1));

    let before;
    await check(`a ${pointer} tap starts a run`, async () => {
      await load(s);
      await waitFor(page, 'the main screen', (r) => r.st_game === 'main');
      before = await startRun(page, cdp);
    });

    let scored;
    await check(`a ${pointer} drag cuts blocks and the score rises`, async () => {
      // The run's score is the blocks it has cut.
      const score = (r) => r.totalObjNum - r.leftObjNum;
      await touch(cdp, 'touchStart', [[195, 560]]);
      let r = before;
      // One step of the finger a frame, sweeping sideways and up and down over the rows, until
      // blocks are cut.
      for (let i = 0; score(r) <= score(before); i++) {
        if (i > 600) throw new Error(`no block cut in ${i} steps; last report: ${JSON.stringify(r)}`);
        const x = 195 + 150 * Math.sin(i / 8), y = 560 - 220 * Math.abs(Math.sin(i / 30));
        await touch(cdp, 'touchMove', [[x, y]]);
        r = await frames(page, 1);
      }
      await touch(cdp, 'touchEnd', []);
      scored = await report(page);
      assert.ok(scored.bestScore > 0, `the best score counts the cut blocks: ${scored.bestScore}`);
    });

    await check('a cleared stage is kept across reloads', async () => {
      await saved(page, scored);
      // Clear stages quickly, as the program's --cheat-clear does on the desktop.
      const r0 = await load(s, 'cheat-clear=10');
      assert.ok(r0.bestScore >= scored.bestScore, `the score survived the reload: ${scored.bestScore} -> ${r0.bestScore}`);
      const cleared = await waitFor(page, 'a cleared stage', (r) => r.bestStage > r0.bestStage, 3000);
      await saved(page, cleared);
      const r1 = await load(s);
      assert.ok(r1.bestStage >= cleared.bestStage, `best stage ${cleared.bestStage} after a reload: ${r1.bestStage}`);
    });

    await check('the browser\'s back button is the game\'s back key', async () => {
      // On the main screen the back key asks whether to quit (an offer card on top would take it).
      await waitFor(page, 'the main screen', (r) => r.st_game === 'main');
      const r0 = await settleKits(page, cdp);
      await page.goBack();
      const r1 = await waitFor(page, 'a dialog', (r) => r.open_screens && JSON.stringify(r.open_screens) !== JSON.stringify(r0.open_screens), 300);
      assert.equal(page.url(), s.url + '?' + seed, 'still on the game\'s page');
      assert.notDeepEqual(r1.open_screens, r0.open_screens);
    });

    await check('a hidden page pauses the run', async () => {
      await load(s);
      await waitFor(page, 'the main screen', (r) => r.st_game === 'main');
      await startRun(page, cdp);
      await waitFor(page, 'the playing screen', (r) => r.open_screens.includes('game/unpause') && !r.open_screens.includes('game/pause'), 300);
      await page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { value: true, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await waitFor(page, 'the pause screen', (r) => r.open_screens.includes('game/pause'), 60);
    });

    await check('the CJK face is fetched only when asked for', async () => {
      const face = '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc';
      assert.deepEqual(s.requests.filter((u) => u.includes('/faces/')), [], 'not fetched for English');
      const size = await page.evaluate(async (file) => {
        if (!(await Module.fetchFace(file))) return -1;
        return Module.FS.stat(file).size;
      }, face);
      assert.equal(size, fs.statSync(path.join(site, 'faces', path.basename(face))).size);
    });

    await check('no console errors and no failed requests', async () => {
      assert.deepEqual(problems, []);
    });
  } finally {
    await s.close();
  }
  if (failures.length) {
    console.log(`web tests: ${failures.length} failed`);
    process.exit(1);
  }
  console.log('web tests: all passed');
}

main().catch((e) => { console.error(e); process.exit(1); });
