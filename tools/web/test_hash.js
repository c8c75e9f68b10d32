// The page plays the same game as the desktop program: a seeded autoplay on frames of 1/60 s in
// headless Chromium reaches the state hashes the desktop program reaches with the same seed, at
// every frame listed. The page runs the window's path (the splash clip first), so the desktop
// runs with --splash, on the same 720 x 1280 pixels.
//   node tools/web/test_hash.js SITE_DIR [DESKTOP_PROGRAM]
'use strict';
const { execFileSync } = require('child_process');
const path = require('path');
const { open, phone, waitFor } = require('./browser');

const site = process.argv[2] || 'build-web/site';
const program = process.argv[3] || process.env.UNVEIL_DESKTOP_BIN || path.join(__dirname, '../../build/unveil');
// Drawing is what costs in headless Chromium on SwiftShader (a frame or two a second on a busy
// machine): the page runs 30 frames of the world per frame it shows, so 3000 take 100 draws.
const frames = Number(process.env.UNVEIL_WEB_HASH_FRAMES || 3000);
const perDraw = Number(process.env.UNVEIL_WEB_HASH_FRAMES_PER_DRAW || 30);
const checkpoints = [600, frames].filter((f, i, a) => a.indexOf(f) === i);
const seed = 5;

function desktop() {
  const out = execFileSync(program, ['--headless', '--splash', '--autoplay', '--autoplay-input', 'touch',
    '--seed', String(seed), '--frames', String(frames), '--hash-at', checkpoints.join(','), '--report'],
  { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' }, stdio: ['ignore', 'pipe', 'ignore'] });
  return JSON.parse(out.toString());
}

(async () => {
  const expected = desktop();
  // 360 x 640 CSS pixels at 2 device pixels each: the desktop's 720 x 1280 drawable.
  const s = await open(site, phone(2, 360, 640));
  try {
    const query = `?autoplay&autoplay-input=touch&seed=${seed}&virtual-clock&frames-per-draw=${perDraw}&frames=${frames}&hash-at=${checkpoints.join(',')}`;
    await s.page.goto(s.url + query, { waitUntil: 'load' });
    const r = await waitFor(s.page, `${frames} frames`, (x) => x.frames >= frames, frames + 600);
    let bad = 0;
    for (const f of checkpoints) {
      const page = r.state_hashes[String(f)], want = expected.state_hashes[String(f)];
      const same = page === want;
      if (!same) bad++;
      console.log(`web hash: frame ${f}: page ${page}, desktop ${want}${same ? '' : '  DIFFERENT'}`);
    }
    if (r.bestScore !== expected.bestScore) {
      bad++;
      console.log(`web hash: score: page ${r.bestScore}, desktop ${expected.bestScore}  DIFFERENT`);
    }
    if (s.problems.length) console.log(`web hash: page problems: ${s.problems.join('; ')}`);
    if (bad) throw new Error('the page and the desktop program played different games');
    console.log(`web hash: the page and the desktop agree at frames ${checkpoints.join(', ')}`);
  } finally {
    await s.close();
  }
})().catch((e) => { console.error(e.message || e); process.exit(1); });
