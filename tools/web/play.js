// Plays the page by touch as a person would, one command a line, for looking at the game by eye:
//   node tools/web/play.js [SITE] [OUT_DIR] < plan.txt
//   tail -f cmds.txt | node tools/web/play.js      (step by step: append lines to cmds.txt)
// A fresh profile on a phone (390 x 844 CSS pixels, DPR 3; DPR=1 for a quicker picture), touch
// through CDP. Commands (CSS pixels from the page's top left; ms of wall time):
//   load [QUERY]            the page (again), e.g. `load virtual-clock`; `reload` keeps the query
//   tap X Y | tapc PATH     a tap at a point, or on the screens' control at PATH (main/safe/bt_lang)
//   hold X Y MS             a finger held still
//   drag X1 Y1 X2 Y2 MS     a straight drag
//   sweep MS [Y]            a player cutting: the finger down, sideways and over the rows, then up
//   shot NAME               OUT_DIR/NAME.png (the page as the phone shows it)
//   report [FIELD...]       the game's report (the fields named, or the states and the score)
//   wait MS | frames N      wall time, or the game's frames
//   back                    the browser's back button
// Every line printed starts with the wall seconds since the start and the game's frame count.
'use strict';
const fs = require('fs');
const path = require('path');
const readline = require('readline');
const { open, phone, report, frames, touch, control } = require('./browser');

const site = path.resolve(process.argv[2] || 'build-web/site');
const out = path.resolve(process.argv[3] || 'build-web/play');
fs.mkdirSync(out, { recursive: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const t0 = Date.now();
const fields = ['st_game', 'st_play', 'open_screens', 'bestStage', 'bestScore', 'leftObjNum', 'hp',
  'kit_overlay', 'interstitials_shown', 'rewarded_shown', 'offer_cards_shown', 'ads_play_seconds'];

async function main() {
  const s = await open(site, phone(Number(process.env.DPR || 3)));
  const { page, cdp, problems } = s;
  let query = '', seen = 0;
  const say = async (...what) => {
    const r = await report(page).catch(() => null);
    console.log(`[${((Date.now() - t0) / 1000).toFixed(1)}s f${r ? r.frames : '-'}]`, ...what);
    for (; seen < problems.length; seen++) console.log('   problem:', problems[seen]);
  };
  const moveFor = async (ms, at) => {
    const end = Date.now() + ms;
    for (let i = 0; Date.now() < end; i++) {
      await touch(cdp, 'touchMove', [at(i, 1 - (end - Date.now()) / ms)]);
      await sleep(16);
    }
  };
  const lines = readline.createInterface({ input: process.stdin });
  for await (const raw of lines) {
    const [cmd, ...a] = raw.trim().split(/\s+/);
    const n = a.map(Number);
    try {
      switch (cmd) {
        case undefined: case '': case '#': break;
        case 'load': query = a.join('&');  // falls through
        case 'reload':
          await page.goto(s.url + (query ? '?' + query : ''), { waitUntil: 'load' });
          await say('loaded', query);
          break;
        case 'tap':
          await touch(cdp, 'touchStart', [[n[0], n[1]]]);
          await sleep(80);
          await touch(cdp, 'touchEnd', []);
          await say('tap', n[0], n[1]);
          break;
        case 'tapc': {
          const c = await control(page, a[0]);
          if (!c) { await say('no control', a[0]); break; }
          const at = [c.x + c.w / 2, c.y + c.h / 2];
          await touch(cdp, 'touchStart', [at]);
          await sleep(80);
          await touch(cdp, 'touchEnd', []);
          await say('tap', a[0], 'at', at.map((v) => v.toFixed(0)).join(','));
          break;
        }
        case 'hold':
          await touch(cdp, 'touchStart', [[n[0], n[1]]]);
          await moveFor(n[2], () => [n[0], n[1]]);
          await touch(cdp, 'touchEnd', []);
          await say('held', ...n);
          break;
        case 'drag':
          await touch(cdp, 'touchStart', [[n[0], n[1]]]);
          await moveFor(n[4] || 500, (i, f) => [n[0] + (n[2] - n[0]) * f, n[1] + (n[3] - n[1]) * f]);
          await touch(cdp, 'touchEnd', []);
          await say('drag', ...n);
          break;
        case 'sweep': {
          const y = n[1] || 420;
          await touch(cdp, 'touchStart', [[195, y]]);
          await moveFor(n[0], (i) => [195 + 120 * Math.sin(i / 9), y + 50 * Math.sin(i / 23)]);
          await touch(cdp, 'touchEnd', []);
          await say('sweep', n[0]);
          break;
        }
        case 'shot':
          await page.screenshot({ path: path.join(out, a[0] + '.png') });
          await say('shot', a[0]);
          break;
        case 'report': {
          const r = await report(page);
          const pick = a.length ? a : fields;
          await say(JSON.stringify(r && Object.fromEntries(pick.map((k) => [k, r[k]]))));
          break;
        }
        case 'control': await say(a[0], JSON.stringify(await control(page, a[0]))); break;
        case 'wait': await sleep(n[0]); await say('waited', n[0]); break;
        case 'frames': await frames(page, n[0]); await say('frames', n[0]); break;
        case 'back': await page.goBack().catch(() => {}); await say('back'); break;
        case 'quit': await s.close(); return;
        default: await say('unknown command', raw);
      }
    } catch (e) {
      await say('error', raw, e.message);
    }
  }
  await s.close();
}

main().catch((e) => { console.error(e); process.exit(1); });
