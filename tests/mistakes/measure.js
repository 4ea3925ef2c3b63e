// The corpus's measures for the current build (see measure.sh): for each case, the checker's
// json report on the broken file, against what cases.tsv says a person would say.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const [program, dir, verbose] = [process.argv[2], process.argv[3], process.argv[4] === '-v'];
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'mistakes-'));

// Runs the checker on `bytes` as t.def in the work folder.
function run(bytes, args) {
  fs.writeFileSync(path.join(work, 't.def'), bytes);
  const result = spawnSync(program, [...args, 't.def'], { cwd: work, input: '', maxBuffer: 1 << 26 });
  return { out: result.stdout, err: result.stderr, status: result.status };
}
const report = (bytes, more = []) => JSON.parse(run(bytes, ['--check', '--format=json', ...more]).out.toString());
const sound = (bytes) => run(bytes, ['--check', '-w']).status === 0;
// What a sound file means: its listing and pages, and what the check counts.
const meaning = (bytes) => run(bytes, []).out.toString() + JSON.stringify(
  (({ statements, events, variables }) => ({ statements, events, variables }))(report(bytes)));

// Applies every fix-it of the report, the last first, leaving out those that overlap another.
function applied(bytes, diagnostics) {
  const edits = [];
  for (const d of diagnostics) for (const f of d.fixits || []) edits.push(f);
  edits.sort((a, b) => b.offset - a.offset);
  let result = Buffer.from(bytes);
  let limit = Infinity;
  for (const e of edits) {
    if (e.offset + e.length > limit) continue;
    result = Buffer.concat([result.subarray(0, e.offset), Buffer.from(e.replacement, 'utf8'),
                            result.subarray(e.offset + e.length)]);
    limit = e.offset;
  }
  return result;
}

const lines = fs.readFileSync(path.join(dir, 'cases.tsv'), 'utf8').split('\n');
const counts = { cases: 0, caret: 0, words: 0, firstFixIt: 0, withFixIts: 0, meant: 0, otherMeaning: 0,
                 extra: 0, spurious: 0, multi: 0, multiAll: 0 };
const misses = { caret: [], words: [], firstFixIt: [], notMeant: [], otherMeaning: [], spurious: [], missed: [] };
for (const line of lines) {
  if (line === '' || line.startsWith('#')) continue;
  const [stem, place, words, real] = line.split('\t');
  const bad = fs.readFileSync(path.join(dir, stem + '.bad.def'));
  const good = fs.readFileSync(path.join(dir, stem + '.good.def'));
  counts.cases++;
  const errors = report(bad).diagnostics.filter((d) => d.severity === 'error');
  const first = errors[0];
  if (first && `${first.line}:${first.column}` === place) counts.caret++; else misses.caret.push(`${stem} ${first ? first.line + ':' + first.column : '-'} (${place})`);
  const message = first ? first.message.toLowerCase() : '';
  if (words.split('|').every((w) => message.includes(w.toLowerCase()))) counts.words++; else misses.words.push(`${stem}: ${first ? first.message : '-'}`);
  if (first && first.fixits) counts.firstFixIt++; else misses.firstFixIt.push(stem);
  const all = report(bad, ['--max-errors=20']).diagnostics;
  const found = all.filter((d) => d.severity === 'error').length;
  counts.extra += Math.max(0, found - 1);
  const spurious = Math.max(0, found - Number(real));
  counts.spurious += spurious;
  if (spurious > 0) misses.spurious.push(`${stem}: ${found} errors for ${real}`);
  if (Number(real) > 1) {
    counts.multi++;
    if (found >= Number(real)) counts.multiAll++; else misses.missed.push(`${stem}: ${found} of ${real}`);
  }
  if (!all.some((d) => d.fixits)) continue;
  counts.withFixIts++;
  const mended = applied(bad, all);
  if (mended.equals(good) || (sound(mended) && meaning(mended) === meaning(good))) {
    counts.meant++;
  } else {
    misses.notMeant.push(stem);
    if (sound(mended)) {
      counts.otherMeaning++;
      misses.otherMeaning.push(stem);
    }
  }
}
fs.rmSync(work, { recursive: true, force: true });

const percent = (n, of) => (of === 0 ? '-' : `${Math.round((100 * n) / of)}%`) + ` (${n} of ${of})`;
console.log(`| measure (json, --check), ${counts.cases} cases | now |`);
console.log('|---|---|');
console.log(`| the caret where a person would look | ${percent(counts.caret, counts.cases)} |`);
console.log(`| the message names the real problem | ${percent(counts.words, counts.cases)} |`);
console.log(`| the first diagnostic carries a fix-it | ${percent(counts.firstFixIt, counts.cases)} |`);
console.log(`| fix-its that give the file that was meant | ${percent(counts.meant, counts.withFixIts)} |`);
console.log(`| fix-its that give a sound file that means something else | ${percent(counts.otherMeaning, counts.withFixIts)} |`);
console.log(`| extra errors under --max-errors=20 that are spurious follow-ons | ${percent(counts.spurious, counts.extra)} |`);
console.log(`| multi-fault files with every fault reported | ${percent(counts.multiAll, counts.multi)} |`);
if (verbose) {
  for (const [name, list] of Object.entries(misses)) {
    if (list.length === 0) continue;
    console.log(`\n${name}:`);
    for (const entry of list) console.log(`  ${entry}`);
  }
}
