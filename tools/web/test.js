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
const {
  open, phone, report, waitFor, frames, pointer, touch, tap, settleKits, control, startRun, saved, checks,
} = require('./browser');

const site = path.resolve(process.argv[2] || 'build-web/site');
// A seeded run (the service kits' network answers every request the same way each time), with
// the renderer's GL error checks after every frame.
const seed = 'seed=7&gl-checks';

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
  const { failures, check } = checks();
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
          scrollable: document.documentElement.scrollHeight > innerHeight,
          attributes: Module.ctx.getContextAttributes() };
      });
      // The canvas is only the frame the game draws: no depth, alpha or multisampling of its
      // own for the browser to clear, blend or resolve, and nothing kept between frames.
      for (const a of ['depth', 'stencil', 'alpha', 'antialias', 'preserveDrawingBuffer']) {
        assert.equal(canvas.attributes[a], false, `the canvas's context has no ${a}`);
      }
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

    await check('the page comes compressed and its loading bar counts every file', async () => {
      const files = ['index.html', 'unveil.data.js', 'unveil.js', 'unveil.wasm', 'unveil.data'];
      for (const f of files) {
        const r = s.responses.find((x) => new URL(x.url).pathname === '/' + (f === 'index.html' ? '' : f));
        assert.ok(r, `${f} was fetched`);
        assert.equal(r.encoding, 'br', `${f} came as brotli`);
      }
      const bar = await page.evaluate(() => ({ sizes, arrived, fill: document.getElementById('fill').style.width }));
      assert.deepEqual(Object.keys(bar.sizes).sort(), files.slice(1).sort(), 'the bar waits for the code and the data');
      for (const f of Object.keys(bar.sizes)) {
        assert.equal(bar.sizes[f], fs.statSync(path.join(site, f)).size, `${f}: its size as built`);
        assert.equal(bar.arrived[f], bar.sizes[f], `${f}: every byte counted`);
      }
      assert.equal(bar.fill, '100%');
    });

    // The rest plays on a small canvas.
    await page.setViewport(phone(1));

    await check(`a ${pointer} tap starts a run`, async () => {
      await load(s);
      await waitFor(page, 'the main screen', (r) => r.st_game === 'main');
      await startRun(page, cdp);
    });

    let scored;
    await check(`a ${pointer} drag cuts blocks and the score rises`, async () => {
      // The run's score is the blocks it has cut (the tap that started it may have cut some).
      const score = (r) => r.totalObjNum - r.leftObjNum;
      const start = await report(page);
      await touch(cdp, 'touchStart', [[195, 420]]);
      // The finger sweeps sideways and up and down over the rows as fast as the page takes the
      // moves (the game counts real time: a held blade that cuts nothing loses the run in about
      // 10 s), looking at the score every few moves, until blocks are cut.
      let r = start;
      for (let i = 0; score(r) <= score(start); i++) {
        if (i > 800 || r.st_play !== 'play') throw new Error(`no block cut in ${i} moves; last report: ${JSON.stringify(r)}`);
        const x = 195 + 150 * Math.sin(i / 3), y = 420 + 90 * Math.sin(i / 7);
        await touch(cdp, 'touchMove', [[x, y]]);
        if (i % 4 === 3) r = await report(page);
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

    await check('the notch and the home indicator cover no control', async () => {
      // A notched phone: 47 CSS pixels of status bar at the top, 34 of home indicator at the foot.
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
      try {
        await load(s);
        // The device's safe area: the canvas (390 x 844 pixels here) less the insets.
        await waitFor(page, 'the safe area', (r) => r.st_game === 'main' && String(r.safe_area) === '0,34,390,763', 300);
        await settleKits(page, cdp);
        await waitFor(page, 'the intro', (r) => r.scene_seconds >= 1.5, 600);
        const inside = async (where) => {
          // Shown once the screen has come in (a frame or a few).
          let c = null;
          for (let i = 0; !(c = await control(page, where)); i++) {
            if (i > 120) throw new Error(`${where} is not shown; last report: ${JSON.stringify(await report(page))}`);
            await frames(page, 1);
          }
          assert.ok(c.y >= 47 && c.y + c.h <= 844 - 34, `${where} spans ${c.y.toFixed(1)}..${(c.y + c.h).toFixed(1)}, inside 47..810`);
        };
        for (const where of ['main/safe/top/best', 'main/safe/top/bt_vib', 'main/safe/top/bt_sound', 'main/safe/tx_version', 'main/safe/bt_lang']) {
          await inside(where);
        }
        await startRun(page, cdp);
        await waitFor(page, 'the playing screen', (r) => r.open_screens.includes('game/unpause'), 300);
        for (const where of ['game/unpause/bt_pause', 'game/hud/tx_score']) await inside(where);
      } finally {
        await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, bottom: 0, left: 0, right: 0 } });
      }
    });

    await check('a phone on its side asks to be turned upright; a desktop window keeps the column', async () => {
      const turn = () => page.evaluate(() => ({
        note: getComputedStyle(document.getElementById('turn')).display,
        text: document.getElementById('turn').textContent.trim(),
        canvas: getComputedStyle(document.getElementById('canvas')).visibility,
      }));
      // In a run, the phone turns on its side: the run pauses.
      await load(s);
      await waitFor(page, 'the main screen', (r) => r.st_game === 'main');
      await startRun(page, cdp);
      await waitFor(page, 'the playing screen', (r) => r.open_screens.includes('game/unpause') && !r.open_screens.includes('game/pause'), 300);
      await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
      await waitFor(page, 'the pause screen', (r) => r.open_screens.includes('game/pause'), 300);
      assert.deepEqual(await turn(), { note: 'flex', text: 'Turn your phone upright to play', canvas: 'hidden' });
      await page.setViewport(phone(1));
      await page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display === 'none');
      assert.equal((await turn()).canvas, 'visible');
      // A desktop browser's wide window: the portrait column, no note.
      await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false });
      await frames(page, 2);
      assert.equal((await turn()).note, 'none');
      const box = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
      assert.deepEqual([box.width, box.height, box.left], [405, 720, (1280 - 405) / 2], 'a 9:16 column in the middle');
      await page.setViewport(phone(1));
    });

    await check('QUIT on the tab\'s first page leaves a clear page that starts a new game', async () => {
      const first = await s.firstPage(s.url + '?' + seed + '&first', phone(1));
      try {
        const p = first.page;
        await waitFor(p, 'the main screen', (r) => r.st_game === 'main');
        await settleKits(p, first.cdp);
        await p.goBack();  // the back key asks whether to quit
        await waitFor(p, 'the quit dialog', (r) => r.open_screens.includes('quit'), 300);
        // The dialog pops in: its button is pressed once it stands still.
        let bt = null;
        for (let i = 0; ; i++) {
          const now = await control(p, 'quit/panel/bt_quit');
          if (now && JSON.stringify(now) === JSON.stringify(bt)) break;
          if (i > 120) throw new Error(`the QUIT button never stood still: ${JSON.stringify(now)}`);
          bt = now;
          await frames(p, 1);
        }
        await tap(p, first.cdp, [bt.x + bt.w / 2, bt.y + bt.h / 2]);
        await p.waitForFunction(() => document.documentElement.classList.contains('quit'));
        const bye = await p.evaluate(() => ({
          text: document.getElementById('bye').textContent.trim(),
          shown: getComputedStyle(document.getElementById('bye')).display,
          canvas: getComputedStyle(document.getElementById('canvas')).display,
        }));
        assert.deepEqual(bye, { text: 'Thanks for playing — tap to play again', shown: 'flex', canvas: 'none' });
        assert.ok(p.url().startsWith(s.url), `still on the game's page: ${p.url()}`);
        // A tap on it starts the game again.
        await Promise.all([p.waitForNavigation(), touch(first.cdp, 'touchStart', [[195, 420]]).then(() => touch(first.cdp, 'touchEnd', []))]);
        await waitFor(p, 'the main screen again', (r) => r.st_game === 'main');
      } finally {
        await first.page.close();
      }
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
