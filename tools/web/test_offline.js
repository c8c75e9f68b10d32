// The page as an installed app, in headless Chromium: node tools/web/test_offline.js [SITE_DIR]
// Installable; after one visit it starts and plays by touch with no network, and keeps the run's
// progress; a new build takes over at the next launch and the old cache goes. Exits non-zero with
// the failed checks listed.
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { open, phone, waitFor, nextFrame, frames, touch, startRun, saved, checks } = require('./browser');

const built = path.resolve(process.argv[2] || 'build-web/site');

// What the offline worker holds: its build and the caches' names.
async function worker(page) {
  return page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    const ask = (sw) => new Promise((resolve) => {
      if (!sw) return resolve(null);
      const ch = new MessageChannel();
      navigator.serviceWorker.addEventListener('message', function on(e) {
        navigator.serviceWorker.removeEventListener('message', on);
        resolve(e.data.build);
      });
      // No timer: a busy machine's worker may answer late, and the protocol's guard ends a hang.
      sw.postMessage('build');
    });
    return {
      controller: await ask(navigator.serviceWorker.controller),
      waiting: !!(reg && reg.waiting),
      caches: await caches.keys(),
    };
  });
}

// Looks once a frame of the page until the worker passes `test`.
async function waitWorker(page, what, test, polls = 3000) {
  for (let i = 0; ; i++) {
    const w = await worker(page);
    if (test(w)) return w;
    if (i > polls) throw new Error(`no ${what} in ${polls} looks: ${JSON.stringify(w)}`);
    await nextFrame(page);
  }
}

const note = (what) => { if (process.env.UNVEIL_WEB_DEBUG) console.log(`     ... ${what}`); };
const buildOf = (dir) => /const BUILD = '([^']*)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];

async function main() {
  const { failures, check } = checks();
  // The site is served from a copy, so that a new build can be put in its place.
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'unveil-site-'));
  fs.cpSync(built, site, { recursive: true });
  // The logic on a phone's page at one device pixel a CSS pixel: a slow machine draws it faster.
  const s = await open(site, phone(1));
  let { page, cdp } = s;
  const first = buildOf(site);
  let online = async () => {};  // the network back, once it has gone
  try {
    await page.goto(s.url, { waitUntil: 'load' });

    await check('the page installs as an app', async () => {
      await waitFor(page, 'the main screen', (r) => r.st_game === 'main');
      await waitWorker(page, 'the offline worker', (w) => w.controller === first);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
    });

    await check('offline after one visit: it starts, a run by touch plays and keeps its progress', async () => {
      const port = s.server.address().port;
      online = async () => {
        await s.startServer();
        assert.equal(s.server.address().port, port, 'the same address again');
        await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      };
      await s.stopServer();
      s.problems.length = 0;
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      await page.reload({ waitUntil: 'load' });
      await waitFor(page, 'the main screen', (r) => r.st_game === 'main');
      assert.ok(await page.evaluate(() => Module.arguments.includes('--offline')), 'the game is told it is offline');
      note('started offline');
      await startRun(page, cdp);
      note('a run');
      // A drag over the tower, one step a frame.
      await touch(cdp, 'touchStart', [[195, 560]]);
      for (let i = 0; i <= 60; i++) {
        await touch(cdp, 'touchMove', [[195 + 150 * Math.sin(i / 6), 560 - 220 * Math.abs(Math.sin(i / 20))]]);
        await frames(page, 1);
      }
      await touch(cdp, 'touchEnd', []);
      note('dragged');
      // The run's cuts raise the best score, which the store keeps.
      const cut = await waitFor(page, 'blocks cut', (r) => r.bestScore > 0 && r.leftObjNum < r.totalObjNum);
      await saved(page, cut);
      note('saved');
      await page.reload({ waitUntil: 'load' });
      const again = await waitFor(page, 'the main screen', (r) => r.st_game === 'main');
      assert.ok(again.bestScore >= cut.bestScore, `the best score ${cut.bestScore} kept offline: ${again.bestScore}`);
      assert.deepEqual(s.problems, [], 'nothing was missing with no network');
    });

    await check('a new build takes over at the next launch and the old cache goes', async () => {
      await online();
      // The new build: another page and another worker.
      fs.appendFileSync(path.join(site, 'index.html'), '<!-- the next build -->\n');
      const next = first + 'n';
      const sw = path.join(site, 'sw.js');
      fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(`const BUILD = '${first}'`, `const BUILD = '${next}'`));
      // This launch still plays the build it started with; the new one waits.
      await page.reload({ waitUntil: 'load' });
      await waitFor(page, 'the program', (r) => r.frames > 0);
      const w = await waitWorker(page, 'the new worker installed', (x) => x.waiting);
      assert.equal(w.controller, first);
      // The next launch: the game closed, opened again.
      await page.close();
      ({ page, cdp } = await s.newPage());
      await page.goto(s.url, { waitUntil: 'load' });
      const n = await waitWorker(page, 'the new build', (x) => x.controller === next && x.caches.length === 1);
      assert.deepEqual(n.caches, ['unveil-' + next], 'only the new build\'s cache is left');
      assert.ok((await page.content()).includes('the next build'), 'the page is the new build\'s');
    });
  } finally {
    await s.close();
    fs.rmSync(site, { recursive: true, force: true });
  }
  if (failures.length) {
    console.log(`offline tests: ${failures.length} failed`);
    process.exit(1);
  }
  console.log('offline tests: all passed');
}

main().catch((e) => { console.error(e); process.exit(1); });
