// Frame time in headless Chromium: 20 s of autoplay, timed at every requestAnimationFrame
// callback (the program's whole frame), and the processor time the whole browser spent a frame
// (all its processes: the page, the GPU process's SwiftShader, the compositor), which a machine
// busy with other work changes less than the wall clock. Prints one JSON line; SHOT=FILE.png also
// saves a picture.
// node tools/web/frames.js [SITE_DIR] [SECONDS]; DPR=1 for a screen of 1 device pixel per CSS
// pixel (3 otherwise), RENDER_SCALE=S to pass --render-scale S.
'use strict';
const fs = require('fs');
const path = require('path');
const { open, waitFor } = require('./browser');

const site = path.resolve(process.argv[2] || 'build-web/site');
const seconds = Number(process.argv[3] || 20);

function percentile(v, p) {
  const s = [...v].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(p * s.length))];
}

/// Processor milliseconds (user + system) that process `root` and everything under it have used.
function cpuMs(root) {
  const children = {}, used = {};
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      // The fields after the command's closing parenthesis: state ppid ... utime(14) stime(15).
      const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ').pop().split(' ');
      (children[f[1]] = children[f[1]] || []).push(pid);
      used[pid] = Number(f[11]) + Number(f[12]);
    } catch (e) { /* gone meanwhile */ }
  }
  let ticks = 0;
  const todo = [String(root)];
  while (todo.length) {
    const pid = todo.pop();
    ticks += used[pid] || 0;
    todo.push(...(children[pid] || []));
  }
  return ticks * 10;  // USER_HZ: 100 ticks a second
}

(async () => {
  const s = await open(site);
  const { page } = s;
  try {
    await page.evaluateOnNewDocument(() => {
      const raf = window.requestAnimationFrame.bind(window);
      window.__frames = { on: false, starts: [], work: [] };
      window.requestAnimationFrame = (cb) => raf((t) => {
        const f = window.__frames, t0 = performance.now();
        cb(t);
        if (f.on) { f.starts.push(t0); f.work.push(performance.now() - t0); }
      });
    });
    if (process.env.DPR) {
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: Number(process.env.DPR), isMobile: true, hasTouch: true });
    }
    const scale = process.env.RENDER_SCALE ? '&render-scale=' + process.env.RENDER_SCALE : '';
    await page.goto(s.url + '?autoplay&seed=1' + scale, { waitUntil: 'load' });
    await waitFor(page, 'a run', (r) => r.st_game === 'game');
    const pid = s.browser.process().pid;
    const cpu0 = cpuMs(pid);
    await page.evaluate(() => { window.__frames.on = true; });
    await new Promise((r) => setTimeout(r, seconds * 500));
    if (process.env.SHOT) {
      await page.screenshot({ path: process.env.SHOT, clip: { x: 0, y: 0, width: 390, height: 844, scale: 0.5 } });
    }
    await new Promise((r) => setTimeout(r, seconds * 500));
    const f = await page.evaluate(() => { window.__frames.on = false; return window.__frames; });
    const cpu = cpuMs(pid) - cpu0;
    const gaps = f.starts.slice(1).map((t, i) => t - f.starts[i]);
    const span = (f.starts[f.starts.length - 1] - f.starts[0]) / 1000;
    console.log(JSON.stringify({
      seconds: Number(span.toFixed(2)),
      frames: f.starts.length,
      fps: Number(((f.starts.length - 1) / span).toFixed(1)),
      p99_frame_interval_ms: Number(percentile(gaps, 0.99).toFixed(2)),
      median_frame_interval_ms: Number(percentile(gaps, 0.5).toFixed(2)),
      p99_frame_work_ms: Number(percentile(f.work, 0.99).toFixed(2)),
      median_frame_work_ms: Number(percentile(f.work, 0.5).toFixed(2)),
      mean_frame_ms: Number((1000 * span / (f.starts.length - 1)).toFixed(1)),
      cpu_ms_per_frame: Number((cpu / f.starts.length).toFixed(1)),
      problems: s.problems,
    }));
  } finally {
    await s.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
