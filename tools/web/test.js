// The web build in headless Chromium, played by touch: node tools/web/test.js [SITE_DIR]
// Exits non-zero with the failed checks listed.
'use strict';
const assert = require('assert/strict');
const path = require('path');
const { open, report, waitFor } = require('./browser');

const site = path.resolve(process.argv[2] || 'build-web/site');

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

// The pointer the checks play with: touch (CDP touch events, as a phone sends them) or mouse.
// UNVEIL_WEB_POINTER=mouse plays by mouse.
const pointer = process.env.UNVEIL_WEB_POINTER || 'touch';
let last = [0, 0];
/// Closes the service kits' full-screen content (an offer card, an advertisement) as a player
/// would, by its close control, for `ms`: the offer cards come a second or so after each load.
async function closeKits(page, cdp, ms = 4000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const r = await report(page);
    if (r.kit_overlay && r.kit_close) {
      // The game's pixels have their origin at the bottom left; the page's at the top left.
      const { h, dpr } = await page.evaluate(() => ({ h: document.getElementById('canvas').height, dpr: devicePixelRatio }));
      const at = [r.kit_close[0] / dpr, (h - r.kit_close[1]) / dpr];
      await touch(cdp, 'touchStart', [at]);
      await sleep(80);
      await touch(cdp, 'touchEnd', []);
      await sleep(400);
      continue;
    }
    await sleep(200);
  }
}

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
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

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
  const s = await open(site);
  const { page, cdp, problems } = s;
  try {
    await page.goto(s.url, { waitUntil: 'load' });

    await check('the main screen is drawn at the device\'s pixels', async () => {
      await waitFor(page, 'the main screen', (r) => r.st_game === 'main' && r.frames !== 0);
      await sleep(1500);  // the tower's intro settles
      const canvas = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, dpr: devicePixelRatio,
          loading: getComputedStyle(document.getElementById('loading')).display,
          scrollable: document.documentElement.scrollHeight > innerHeight };
      });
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

    let before;
    await check(`a ${pointer} tap starts a run`, async () => {
      before = await report(page);
      // A tap while the main screen is still coming in may fall on its animation: tap again.
      for (let i = 0; ; i++) {
        await closeKits(page, cdp);
        await touch(cdp, 'touchStart', [[195, 420]]);
        await sleep(80);
        await touch(cdp, 'touchEnd', []);
        try {
          await waitFor(page, 'a run', (r) => r.st_game === 'game' && r.st_play === 'play', 5000);
          break;
        } catch (e) {
          if (i === 2) throw e;
        }
      }
    });

    await check(`a ${pointer} drag cuts blocks and the score rises`, async () => {
      await sleep(1000);
      const start = await report(page);
      await touch(cdp, 'touchStart', [[195, 560]]);
      for (let i = 0; i <= 200; i++) {
        const x = 195 + 150 * Math.sin(i / 8), y = 560 - 220 * Math.abs(Math.sin(i / 30));
        await touch(cdp, 'touchMove', [[x, y]]);
        await sleep(25);
      }
      await touch(cdp, 'touchEnd', []);
      // The run's score is the blocks it has cut.
      const score = (r) => r.totalObjNum - r.leftObjNum;
      const after = await waitFor(page, 'blocks cut', (r) => score(r) > score(before) && r.frames !== start.frames, 15000);
      assert.ok(score(after) > score(before), `score ${score(before)} -> ${score(after)}`);
    });

    let cleared;
    await check('a cleared stage is kept across reloads', async () => {
      const scored = (await report(page)).bestScore;
      await page.waitForFunction(() => !Module.saving(), { timeout: 10000 });
      // Clear stages quickly, as the program's --cheat-clear does on the desktop.
      await page.goto(s.url + '?cheat-clear=10', { waitUntil: 'load' });
      const r0 = await waitFor(page, 'the program', (r) => r.st_game !== undefined);
      assert.equal(r0.bestScore, scored, 'the score survived the first reload');
      cleared = await waitFor(page, 'a cleared stage', (r) => r.bestStage > r0.bestStage, 60000);
      await page.waitForFunction(() => !Module.saving(), { timeout: 10000 });
      await page.goto(s.url, { waitUntil: 'load' });
      const r1 = await waitFor(page, 'the main screen', (r) => r.st_game === 'main');
      assert.ok(r1.bestStage >= cleared.bestStage, `best stage ${cleared.bestStage} after a reload: ${r1.bestStage}`);
    });

    await check('the browser\'s back button is the game\'s back key', async () => {
      // On the main screen the back key asks whether to quit (an offer card on top would take it).
      await closeKits(page, cdp);
      const r0 = await report(page);
      await page.goBack();
      const r1 = await waitFor(page, 'a dialog', (r) => r.open_screens && JSON.stringify(r.open_screens) !== JSON.stringify(r0.open_screens), 10000);
      assert.equal(page.url(), s.url, 'still on the game\'s page');
      assert.notDeepEqual(r1.open_screens, r0.open_screens);
    });

    await check('a hidden page pauses the run', async () => {
      await page.goto(s.url, { waitUntil: 'load' });
      await waitFor(page, 'the main screen', (r) => r.st_game === 'main');
      for (let i = 0; ; i++) {
        await closeKits(page, cdp);
        await touch(cdp, 'touchStart', [[195, 420]]);
        await sleep(80);
        await touch(cdp, 'touchEnd', []);
        try {
          await waitFor(page, 'a run', (r) => r.st_game === 'game', 5000);
          break;
        } catch (e) {
          if (i === 2) throw e;
        }
      }
      await sleep(500);
      const shown = await report(page);
      await page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { value: true, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await sleep(300);
      const paused = await report(page);
      assert.notDeepEqual(paused.open_screens, shown.open_screens, 'the pause screen opened');
    });

    await check('the CJK face is fetched only when asked for', async () => {
      const face = '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc';
      assert.deepEqual(s.requests.filter((u) => u.includes('/faces/')), [], 'not fetched for English');
      const size = await page.evaluate(async (file) => {
        if (!(await Module.fetchFace(file))) return -1;
        return Module.FS.stat(file).size;
      }, face);
      assert.equal(size, require('fs').statSync(path.join(site, 'faces', path.basename(face))).size);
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
