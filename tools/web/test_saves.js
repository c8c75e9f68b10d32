// The browser's saves under kills: node tools/web/test_saves.js [SITE_DIR] [KILLS]
// Plays the page in headless Chromium on one profile, SIGKILLs the browser at random moments of
// play (a random number of frames in) and relaunches it on the same profile: whatever a finished
// save covered is never lost, nor a cleared stage it covered. Prints the save figures (bytes
// written to IndexedDB per minute of play, change-to-saved latency, the longest stretch of play
// lost to a kill) and writes them to saves.json beside the site. Every wait is on the page's
// frames and state.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve');
const { report, waitFor } = require('./browser');

const site = path.resolve(process.argv[2] || 'build-web/site');
const kills = Number(process.argv[3] || process.env.UNVEIL_SAVE_KILLS || 20);
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

let seed = 12345;
function random() {  // the test's own sequence, so a failing run can be repeated
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
}

async function launch(profile, url) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--no-first-run', '--no-default-browser-check', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args, protocolTimeout: 120000 });
  const page = await browser.newPage();
  // The logic needs no phone-sized picture: a small canvas draws fast on a busy machine.
  await page.setViewport({ width: 200, height: 360, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await page.goto(url, { waitUntil: 'load' });
  return { browser, page };
}

async function saveStats(page) {
  return page.evaluate(() => ({ bytes: Module.saveStats.bytes, saves: Module.saveStats.saves, full: Module.saveStats.full,
    failed: Module.saveStats.failed, inWorker: Module.saveStats.inWorker, latencies: Module.saveStats.latencies.slice(), now: performance.now() }));
}

function percentile(v, p) {
  if (!v.length) return 0;
  const s = v.slice().sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(p * s.length))];
}

(async () => {
  const server = await serve(site, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'unveil-saves-'));
  const failures = [];
  const latencies = [];
  let bytes = 0, playedMs = 0, worstLoss = 0, saves = 0, frames = 0, inWorker = 0;
  const losses = [];
  try {
    let known = { bestStage: 1, bestScore: 0 };  // what the profile must still hold
    for (let k = 0; k < kills; k++) {
      // Every other round clears stages quickly, so kills land near clears too.
      const url = base + (k % 2 ? '?cheat-clear=8' : '?autoplay&seed=' + (k + 1));
      const { browser, page } = await launch(profile, url);
      const first = await waitFor(page, 'the game', (r) => r.bestStage !== undefined && r.frames > 2, Infinity);
      if (first.bestStage < known.bestStage || first.bestScore < known.bestScore) {
        failures.push(`round ${k}: relaunched at stage ${first.bestStage} / score ${first.bestScore}, ` +
          `but stage ${known.bestStage} / score ${known.bestScore} had been saved`);
      }
      // Play a random number of frames, sampling what the page shows with the page's clock.
      const target = first.frames + 20 + Math.floor(random() * 160);
      const history = [];
      for (;;) {
        const r = await report(page);
        const t = await page.evaluate(() => performance.now());
        if (r) history.push({ t, stage: r.bestStage, score: r.bestScore, asked: r.saves.asked });
        if (r && r.frames >= target) { frames += r.frames - first.frames; break; }
        await new Promise((res) => setTimeout(res, 20));
      }
      const stats = await saveStats(page);
      const covered = (await report(page)).saves.covered;
      const killedAt = stats.now;
      bytes += stats.bytes;
      saves += stats.saves;
      inWorker += stats.inWorker || 0;
      playedMs += killedAt - history[0].t;
      latencies.push(...stats.latencies);
      browser.process().kill('SIGKILL');
      await new Promise((res) => browser.process().once('exit', res));
      // What must survive: everything the page showed before the last change a finished save covers.
      const due = history.filter((h) => h.asked <= covered).pop() || history[0];
      const { browser: b2, page: p2 } = await launch(profile, base);
      const back = await waitFor(p2, 'the relaunched game', (r) => r.bestStage !== undefined && r.frames > 2, Infinity);
      await b2.close();
      if (back.bestStage < due.stage) failures.push(`round ${k}: a cleared stage was lost: ${due.stage} -> ${back.bestStage}`);
      if (back.bestScore < due.score) failures.push(`round ${k}: score ${due.score}, saved ${Math.round(killedAt - due.t)} ms before the kill, came back as ${back.bestScore}`);
      // How far back the restored state goes: the first moment it showed more than was restored.
      const lost = history.find((h) => h.score > back.bestScore || h.stage > back.bestStage);
      if (lost) worstLoss = Math.max(worstLoss, killedAt - lost.t);
      losses.push(lost ? Math.round(killedAt - lost.t) : 0);
      known = { bestStage: back.bestStage, bestScore: back.bestScore };
      console.log(`saves: kill ${k + 1}/${kills}: stage ${back.bestStage}, score ${back.bestScore}` +
        (lost ? `, lost the last ${Math.round(killedAt - lost.t)} ms` : ', nothing lost'));
    }
  } finally {
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  const figures = {
    kills, saves, saves_in_worker: inWorker, bytes_per_minute: Math.round(bytes / (playedMs / 60000)),
    save_latency_ms: { p50: Math.round(percentile(latencies, 0.5)), p99: Math.round(percentile(latencies, 0.99)), max: Math.round(percentile(latencies, 1)) },
    worst_loss_ms: Math.round(worstLoss), loss_per_kill_ms: losses, played_s: Math.round(playedMs / 1000),
    frames_per_second: Math.round(10 * frames / (playedMs / 1000)) / 10,
  };
  // Every save's transaction ran in the page's save worker, never behind the game's frames.
  if (inWorker < saves) failures.push(`only ${inWorker} of ${saves} saves went through the save worker`);
  fs.writeFileSync(path.join(site, '..', 'saves.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log('saves: ' + JSON.stringify(figures));
  if (failures.length) {
    console.error('saves: FAILED\n  ' + failures.join('\n  '));
    process.exit(1);
  }
  console.log(`saves: ${kills} kills, nothing saved was lost`);
})().catch((e) => { console.error(e); process.exit(1); });
