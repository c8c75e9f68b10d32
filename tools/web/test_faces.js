// The CJK faces in headless Chromium, played by touch: node tools/web/test_faces.js [SITE_DIR]
// The language dialog's names with no face fetched, a change to Japanese on a slow network (the
// labels wait for the face, never showing boxes, and are whole once it is there), and a reload in
// Japanese (its faces come before the first frame), the page's own sideways note following the
// language each time. Exits non-zero with the failed checks listed.
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { open, phone, report, waitFor, frames, tap, settleKits, toPage, saved, checks } = require('./browser');

const site = path.resolve(process.argv[2] || 'build-web/site');

/// The sideways note's text in `lang` as tools/strings/page.txt writes it.
function turnText(lang) {
  const block = fs.readFileSync(path.join(__dirname, '..', 'strings', 'page.txt'), 'utf8').split('[turn_upright]')[1];
  return new RegExp('^' + lang + ' = (.*)$', 'm').exec(block)[1].trim();
}
/// The page's sideways note as it stands: its text and language.
const turnNote = (page) => page.evaluate(() => {
  const el = document.querySelector('#turn [data-text]');
  return { text: el.textContent, lang: el.lang };
});

async function main() {
  const { failures, check } = checks();
  // The logic on a phone's page at one device pixel a CSS pixel: a slow machine draws it faster.
  const s = await open(site, phone(1));
  const { page, cdp } = s;
  const tapGame = async (at) => tap(page, cdp, await toPage(page, at));
  const faceRequests = () => s.requests.filter((u) => u.includes('/faces/')).map((u) => u.split('/').pop());
  try {
    // The page's own fetches, not the offline worker's cache, are what these checks watch.
    await page.setBypassServiceWorker(true);
    // No CJK face may be fetched while the dialog is looked at: the names must come from the data.
    await page.setRequestInterception(true);
    let blockFaces = true;
    page.on('request', (r) => (blockFaces && r.url().includes('/faces/') ? r.abort() : r.continue()));
    await page.goto(s.url, { waitUntil: 'load' });

    await check('the language dialog writes all 13 names with no face fetched', async () => {
      await waitFor(page, 'the main screen', (r) => r.st_game === 'main' && r.taps && r.taps.bt_lang);
      await settleKits(page, cdp);
      await tapGame((await report(page)).taps.bt_lang);
      await waitFor(page, 'the language dialog', (r) => r.taps && r.taps.bt_lang12);
      const r = await frames(page, 3);
      for (let n = 0; n < 13; n++) assert.ok(r.taps['bt_lang' + n], `name ${n} is on the screen`);
      assert.equal(r.text_boxes, 0, 'no name is drawn as boxes');
      assert.equal(r.text_waiting, 0, 'no name waits for a face');
      assert.deepEqual(faceRequests(), [], 'no face was asked for');
    });

    await check('Japanese on a slow network: labels wait for the face, never boxes, whole once it is there', async () => {
      blockFaces = false;
      // About 40 KB a second: the face takes seconds, the labels are drawn meanwhile.
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions',
        { offline: false, latency: 300, downloadThroughput: 40 * 1024, uploadThroughput: 40 * 1024 });
      const before = await report(page);
      await tapGame(before.taps.bt_lang5);
      let sawWaiting = false, boxes = 0;
      const done = await waitFor(page, 'the Japanese faces', (r) => {
        if (r.language === 'ja') {
          sawWaiting = sawWaiting || r.text_waiting > 0;
          boxes = Math.max(boxes, r.text_boxes);
        }
        return r.language === 'ja' && r.faces_waiting === 0 && r.face_arrivals > before.face_arrivals;
      }, 3000);
      assert.ok(sawWaiting, 'the labels waited for the face');
      assert.equal(boxes, 0, 'no boxes while the face was on its way');
      // The frame after the one that took the face draws every label whole.
      const after = await waitFor(page, 'the frame after', (r) => r.frames > done.face_arrived_frame + 1, 10);
      assert.equal(after.text_boxes, 0, 'no boxes');
      assert.equal(after.text_waiting, 0, 'nothing waits');
      assert.ok(after.text_labels > 0, 'labels are drawn');
      assert.deepEqual(await turnNote(page), { text: turnText('ja'), lang: 'ja' }, 'the sideways note in Japanese');
      const got = faceRequests();
      assert.ok(got.includes('cjk-ja-Bold.otf'), `the Japanese face was fetched: ${got}`);
      assert.ok(!got.some((f) => f.endsWith('.ttc')), `the whole collection was not: ${got}`);
      await cdp.send('Network.emulateNetworkConditions',
        { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    });

    await check('a reload in Japanese on an English browser has its faces before the first frame', async () => {
      await saved(page, await report(page));
      s.requests.length = 0;
      await page.reload({ waitUntil: 'load' });
      // English from the browser at first; Japanese once the saved data is read, before the game runs.
      await page.waitForFunction(() => document.querySelector('#turn [data-text]').lang === 'ja');
      const first = await waitFor(page, 'the first frames', (r) => r.frames > 0 && r.text_labels > 0);
      assert.equal(first.language, 'ja', 'the stored choice is kept');
      assert.deepEqual(await turnNote(page), { text: turnText('ja'), lang: 'ja' }, 'the sideways note in Japanese');
      assert.equal(first.text_boxes, 0, 'no boxes');
      assert.equal(first.text_waiting, 0, 'nothing waits');
      const later = await waitFor(page, 'the main screen', (r) => r.st_game === 'main' && r.frames > first.frames + 5);
      assert.equal(later.text_boxes, 0, 'no boxes on the main screen');
      const got = faceRequests();
      assert.ok(got.includes('cjk-ja-Regular.otf') && got.includes('cjk-ja-Bold.otf'), `fetched: ${got}`);
      assert.ok(!got.some((f) => f.endsWith('.ttc')), `the whole collection was not: ${got}`);
    });
  } finally {
    await s.close();
  }
  if (failures.length) {
    console.log(`face tests: ${failures.length} failed`);
    process.exit(1);
  }
  console.log('face tests: all passed');
}

main().catch((e) => { console.error(e); process.exit(1); });
