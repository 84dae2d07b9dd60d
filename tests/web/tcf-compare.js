// The consent answer's TC string, as the desktop program encodes it in C++ and as the page
// encodes it with the framework's own library: both decoded with that library and compared field
// by field, for an accepted and a declined answer.
//   node tests/web/tcf-compare.js --desktop build/debug/app/streamer-career
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {spawn} = require('child_process');

const ROOT = path.join(__dirname, '..', '..');
const {encodeAnswer, parseDataFile, TCString} = require(path.join(ROOT, 'backends', 'web', 'tcf', 'consent-signal.js'));
const args = process.argv.slice(2);
const at = args.indexOf('--desktop');
const DESKTOP = at >= 0 ? args[at + 1] : path.join(ROOT, 'build', 'debug', 'app', 'streamer-career');

// One run of the program through its automation protocol: the consent form answered.
function answerOnDesktop(accept) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sc-tcf-'));
  const child = spawn(DESKTOP, ['--automation', '--headless', '--assets', path.join(ROOT, 'assets'),
                                '--prefs', path.join(dir, 'prefs.sqlite3')], {stdio: ['pipe', 'pipe', 'ignore']});
  let buffer = '';
  const waiting = [];
  child.stdout.on('data', (d) => {
    buffer += d;
    let nl;
    while ((nl = buffer.indexOf('\n')) >= 0) {
      const line = buffer.slice(0, nl);
      buffer = buffer.slice(nl + 1);
      waiting.shift()(JSON.parse(line));
    }
  });
  const ask = (r) => new Promise((resolve) => { waiting.push(resolve); child.stdin.write(JSON.stringify(r) + '\n'); });
  return (async () => {
    try {
      await ask({op: 'consent', region: 'eea'});
      const button = accept ? 'ConsentAcceptButton' : 'ConsentDeclineButton';
      // The form is on screen once its button is: the service draws it at its next step.
      for (let i = 0; i < 100 && !(await ask({op: 'get', target: button})).visible; ++i) await ask({op: 'wait', seconds: 0.1});
      const tap = await ask({op: 'tap', target: button});
      assert.ok(tap.ok && tap.hit, `${button} took no tap: ${JSON.stringify(tap)}`);
      await ask({op: 'wait', seconds: 2});
      return (await ask({op: 'consent'})).tcString;
    } finally {
      child.stdin.end();
      child.kill();
      fs.rmSync(dir, {recursive: true, force: true});
    }
  })();
}

const ids = (vector) => {
  const out = [];
  vector.forEach((on, id) => { if (on) out.push(id); });
  return out;
};
function fields(s) {
  const m = TCString.decode(s);
  return {
    version: m.version, created: m.created.getTime(), lastUpdated: m.lastUpdated.getTime(), cmpId: m.cmpId,
    cmpVersion: m.cmpVersion, consentScreen: m.consentScreen, consentLanguage: m.consentLanguage,
    vendorListVersion: m.vendorListVersion, policyVersion: m.policyVersion, isServiceSpecific: m.isServiceSpecific,
    useNonStandardTexts: m.useNonStandardTexts, purposeOneTreatment: m.purposeOneTreatment,
    publisherCountryCode: m.publisherCountryCode, specialFeatureOptins: ids(m.specialFeatureOptins),
    purposeConsents: ids(m.purposeConsents), purposeLegitimateInterests: ids(m.purposeLegitimateInterests),
    vendorConsents: ids(m.vendorConsents), vendorLegitimateInterests: ids(m.vendorLegitimateInterests),
    vendorsDisclosed: ids(m.vendorsDisclosed), publisherConsents: ids(m.publisherConsents),
    publisherLegitimateInterests: ids(m.publisherLegitimateInterests), numCustomPurposes: m.numCustomPurposes,
  };
}

(async () => {
  const list = parseDataFile(fs.readFileSync(path.join(ROOT, 'assets', 'ads', 'vendor-list.json'), 'utf8'));
  const consent = parseDataFile(fs.readFileSync(path.join(ROOT, 'assets', 'ads', 'network.json'), 'utf8')).consent;
  for (const accepted of [true, false]) {
    const desktop = await answerOnDesktop(accepted);
    assert.ok(desktop, 'the desktop program gave no TC string');
    const ours = fields(desktop);
    // The day the program answered is the page's too; every other field comes from the answer.
    const page = fields(encodeAnswer(list, {accepted, cmpId: consent.cmpId, cmpVersion: consent.cmpVersion,
                                             language: 'EN', nowMs: ours.created}));
    assert.equal(ours.created % 86400000, 0, 'dated to the day');
    for (const k of Object.keys(page)) assert.deepEqual(ours[k], page[k], `${accepted ? 'accepted' : 'declined'}: ${k}`);
    if (!accepted) assert.deepEqual(ours.purposeConsents, [], 'declined: every purpose refused');
    console.log(`${accepted ? 'accepted' : 'declined'}: ${desktop} matches the page's ${Object.keys(page).length} fields`);
  }
})().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
