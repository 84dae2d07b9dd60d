// The VAST network in the page: a test ad server on 127.0.0.1 answers the tags, the page fetches
// and reads them with the browser's own parser, plays the creative in a <video> over the canvas
// and sends every tracker.
'use strict';
const assert = require('assert/strict');
const {startAdServer} = require('./ad-server.js');

// The page's automation with frames run while real time passes: the page's requests and its
// video keep real time.
const driver = (g) => {
  const ok = async (request) => {
    const a = await g.ask(request);
    assert.equal(a.ok, true, `${JSON.stringify(request)}: ${JSON.stringify(a)}`);
    return a;
  };
  const until = (what, check, seconds = 15) =>
    g.until(what, async () => { await ok({op: 'wait', seconds: 0.1}); return check(); }, seconds);
  const money = async () => (await ok({op: 'statics'})).statics['Main.Money'];
  // A new game to the donations page, until its rewarded ad has come from the ad server.
  const toRewardedAd = async (seconds = 15) => {
    await ok({op: 'tap', target: 'NewGameButton'});
    await ok({op: 'type', target: 'ChannelNameInput', text: 'PixelQueen'});
    await ok({op: 'tap', target: 'StartGameButton'});
    await ok({op: 'wait', seconds: 5});
    await ok({op: 'tap', target: 'OpenDonationsButton'});
    await until('the rewarded ad to load from the ad server', async () => {
      const b = await g.get('RewardedAdButton');
      return b.visible && b.interactable;
    }, seconds);
  };
  return {ok, until, money, toRewardedAd};
};

module.exports = (test) => {

test('a rewarded ad from a VAST server plays in a <video> over the canvas, pays at its end, tracked in order', async (g, url) => {
  const server = await startAdServer();
  try {
    // The trackers in the order the page sends them. Those of one frame are separate requests, so
    // the ad server may take them in any order; on busy cores a late frame may send three at once.
    const sent = [];
    g.page.on('request', (r) => {
      if (r.url().startsWith(`${server.url}/track/`)) sent.push(new URL(r.url()).pathname.slice(7));
    });
    await g.open(`${url}?automation`);  // no frame, so no simulated ad, before the format goes to VAST
    const {ok, until, money, toRewardedAd} = driver(g);
    const video = () => g.page.evaluate(() => {
      const v = document.querySelector('video');
      if (!v || !v.isConnected) return null;
      const r = v.getBoundingClientRect();
      return {muted: v.muted, inline: v.hasAttribute('playsinline'), shown: getComputedStyle(v).display !== 'none',
              rect: [r.left, r.top, r.width, r.height], playing: !v.paused};
    });

    await ok({op: 'consent', region: 'other'});
    const set = await ok({op: 'ads', format: 'rewarded', network: 'vast',
                          tag: `${server.url}/vast/inline-2.0.xml?cb=[CACHEBUSTING]`});
    assert.equal(set.formats.rewarded.network, 'vast');
    await ok({op: 'wait', seconds: 0.5});
    await toRewardedAd();
    assert.equal(await money(), 1000);
    await ok({op: 'tap', target: 'RewardedAdButton'});
    await until('the ad to show', async () => (await ok({op: 'ads'})).showing === 'rewarded', 5);
    const showing = await ok({op: 'ads'});
    assert.equal(showing.network, 'vast');
    assert.equal(showing.media, `${server.url}/media/ad-300.mp4`);

    // Over the canvas, inside the phone's screen, clear of the close control; silent, as nobody
    // has touched the page yet.
    const v = await until('the video over the canvas', async () => { const s = await video(); return s && s.shown && s; });
    assert.equal(v.inline, true);
    assert.equal(v.muted, true);
    const [x, y, w, h] = v.rect;
    assert.ok(x >= 0 && y > 0 && w > 100 && h > 100 && x + w <= 390 && y + h <= 844, JSON.stringify(v.rect));
    const close = (await g.get('AdCloseButton')).rect;  // screen pixels from the bottom left, 3 a point
    assert.ok(y >= (844 * 3 - close[1]) / 3 - 1, 'the video leaves the close control free');
    // The player's first touch allows sound.
    await g.page.touchscreen.tap(x + w / 2, y + h / 2);
    await until('the sound to come on', async () => !(await video()).muted, 3);

    // The clip is shorter than its declared 15 s: it has played to its end when it ends.
    await until('the reward', async () => (await ok({op: 'ads'})).rewardEarned === true);
    await ok({op: 'wait', seconds: 1});
    assert.equal(await money(), 11000);
    await ok({op: 'tap', target: 'AdCloseButton'});
    await ok({op: 'wait', seconds: 0.5});
    assert.equal((await ok({op: 'ads'})).showing, null);
    assert.equal(await video(), null, 'the video leaves the page with the ad');

    const expected = ['impression', 'creativeView', 'start', 'unmute', 'firstQuartile', 'midpoint', 'thirdQuartile',
                      'complete'];
    await g.until('every tracker', async () => server.hits().length >= expected.length, 5);
    // Each reached the ad server once, and the page sent them in playing order.
    assert.deepEqual([...server.hits()].sort(), [...expected].sort());
    assert.deepEqual(sent, expected);
    // The tag's macros are filled in the page too.
    for (const r of server.requests.filter((q) => q.startsWith('/vast/'))) assert.match(r, /\?cb=\d{8}(&|$)/);
  } finally {
    server.close();
  }
});

test('the page reads VAST with the browser\'s own parser: a wrapped answer that is not XML is error 100, a pod plays its ads in order', async (g, url) => {
  const server = await startAdServer();
  try {
    await g.open(`${url}?automation`);  // no frame, so no simulated ad, before the format goes to VAST
    const {ok, until, money, toRewardedAd} = driver(g);
    await ok({op: 'consent', region: 'other'});
    await ok({op: 'ads', format: 'rewarded', network: 'vast', tag: `${server.url}/vast/wrapper-to-bad-xml.xml`});
    await until('the wrapper\'s error tracker', async () => server.requests.includes('/track/wx-error?code=100'));
    // The next try after the failed load comes from a pod.
    await ok({op: 'ads', format: 'rewarded', network: 'vast', tag: `${server.url}/vast/pod-4.1.xml`});
    const before = server.hits().length;
    await toRewardedAd(25);
    await ok({op: 'tap', target: 'RewardedAdButton'});
    await until('the ad to show', async () => (await ok({op: 'ads'})).showing === 'rewarded', 5);
    assert.equal((await ok({op: 'ads'})).media, `${server.url}/media/ad-360.mp4`);
    await until('the second ad of the pod, a WebM', async () =>
      (await ok({op: 'ads'})).media === `${server.url}/media/ad-360.webm`, 10);
    assert.equal((await ok({op: 'ads'})).rewardEarned, false);
    await until('the reward at the end of the third', async () => (await ok({op: 'ads'})).rewardEarned === true);
    await ok({op: 'wait', seconds: 1});
    assert.equal(await money(), 11000);
    await ok({op: 'tap', target: 'AdCloseButton'});
    await g.until('every tracker', async () => server.hits().length >= before + 3, 5);
    assert.deepEqual(server.hits().slice(before), ['pod1', 'pod2', 'pod3']);
  } finally {
    server.close();
  }
});

};
