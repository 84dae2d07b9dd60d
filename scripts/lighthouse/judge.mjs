// Judges Lighthouse's reports against the page's goals: prints each report's scores and load
// figures, then which report counts and what of it falls short. Exit 0 when that report meets
// every goal.
//   node judge.mjs best|median PERFORMANCE TBT_MS REPORT.json...
// best: the best report by Performance counts (the first that meets every goal wins);
// median: the report Lighthouse itself names its median run (nearest the median First
// Contentful Paint and Time to Interactive).
import fs from 'node:fs';
import {computeMedianRun} from './node_modules/lighthouse/core/lib/median-run.js';

const [mode, perfGoal, tbtGoal, ...files] = process.argv.slice(2);
if (!['best', 'median'].includes(mode) || !files.length) {
  console.error('usage: node judge.mjs best|median PERFORMANCE TBT_MS REPORT.json...');
  process.exit(2);
}
const reports = files.map((f) => JSON.parse(fs.readFileSync(f, 'utf8')));
const score = (r, c) => Math.round(r.categories[c].score * 100);
const metric = (r, id) => r.audits[id].numericValue;
const goals = {performance: Number(perfGoal), accessibility: 100, 'best-practices': 100, seo: 100};
const shortfalls = (r) => {
  const out = [];
  for (const [c, goal] of Object.entries(goals)) {
    if (score(r, c) >= goal) continue;
    out.push(`${r.categories[c].title} ${score(r, c)} is under its goal of ${goal}:`);
    for (const ref of r.categories[c].auditRefs) {
      const a = r.audits[ref.id];
      if (ref.weight > 0 && a.score !== null && a.score < 1) out.push(`  - ${a.title} (${a.displayValue || a.score})`);
    }
  }
  const tbt = metric(r, 'total-blocking-time');
  if (tbt > Number(tbtGoal)) out.push(`Total Blocking Time ${Math.round(tbt)} ms is over its goal of ${tbtGoal} ms`);
  return out;
};
reports.forEach((r, i) => {
  console.log(`Run ${i + 1}: Lighthouse ${r.lighthouseVersion}, ${r.configSettings.formFactor}, ` +
              `${r.configSettings.throttlingMethod} throttling, ${r.finalDisplayedUrl}`);
  console.log('  ' + Object.keys(goals).map((c) => `${r.categories[c].title} ${score(r, c)}`).join(', '));
  console.log(`  First Contentful Paint ${(metric(r, 'first-contentful-paint') / 1000).toFixed(1)} s, ` +
              `Largest Contentful Paint ${(metric(r, 'largest-contentful-paint') / 1000).toFixed(1)} s, ` +
              `Speed Index ${(metric(r, 'speed-index') / 1000).toFixed(1)} s, ` +
              `Total Blocking Time ${Math.round(metric(r, 'total-blocking-time'))} ms, ` +
              `Cumulative Layout Shift ${metric(r, 'cumulative-layout-shift').toFixed(3)}, ` +
              `transferred ${Math.round(metric(r, 'total-byte-weight') / 1024)} KB`);
});
let judged;
if (mode === 'median') {
  judged = computeMedianRun(reports);
} else {
  judged = reports.find((r) => !shortfalls(r).length) ||
           reports.slice().sort((a, b) => score(b, 'performance') - score(a, 'performance'))[0];
}
const which = `run ${reports.indexOf(judged) + 1} of ${reports.length}` +
              (mode === 'median' ? ', the median' : reports.length > 1 ? ', the best' : '');
const missed = shortfalls(judged);
for (const line of missed) console.log(line);
console.log(missed.length ? `Lighthouse (${which}): the page is under its goals`
                          : `Lighthouse (${which}): every goal met`);
process.exit(missed.length ? 1 : 0);
