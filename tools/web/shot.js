// A picture of the main screen on a phone in headless Chromium (390 x 844 CSS pixels at 3 device
// pixels each): node tools/web/shot.js [SITE_DIR] OUT.png [notch]
// "notch" gives the page a notched phone's insets (47 CSS pixels at the top, 34 at the foot) and
// draws where the status bar, the notch and the home indicator would be over the picture, so it
// shows what they leave clear.
'use strict';
const path = require('path');
const { open, waitFor, settleKits } = require('./browser');

const args = process.argv.slice(2);
const notch = args.includes('notch');
const rest = args.filter((a) => a !== 'notch');
const site = path.resolve(rest.length > 1 ? rest[0] : 'build-web/site');
const out = path.resolve(rest[rest.length - 1] || 'web.png');

(async () => {
  const s = await open(site);
  const { page, cdp } = s;
  try {
    if (notch) await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    await page.goto(s.url + '?seed=7', { waitUntil: 'load' });
    await waitFor(page, 'the main screen', (r) => r.st_game === 'main');
    // Offer cards hold the game's clock while they show: closed first, as a player would.
    await settleKits(page, cdp);
    await waitFor(page, 'the intro', (r) => r.scene_seconds >= 2.5, 600);
    if (notch) {
      await page.evaluate(() => {
        const d = document.createElement('div');
        d.innerHTML = '<div style="position:fixed;left:0;right:0;top:0;height:47px;background:rgba(0,0,0,0.55)"></div>' +
          '<div style="position:fixed;left:50%;top:0;width:126px;height:34px;margin-left:-63px;background:#000;border-radius:0 0 20px 20px"></div>' +
          '<div style="position:fixed;left:0;right:0;bottom:0;height:34px;background:rgba(0,0,0,0.35)"></div>' +
          '<div style="position:fixed;left:50%;bottom:9px;width:134px;height:5px;margin-left:-67px;background:#fff;border-radius:3px"></div>';
        document.body.appendChild(d);
      });
    }
    await page.screenshot({ path: out, clip: { x: 0, y: 0, width: 390, height: 844, scale: 0.5 } });
    if (s.problems.length) console.error(s.problems.join('\n'));
    console.log(out);
  } finally {
    await s.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
