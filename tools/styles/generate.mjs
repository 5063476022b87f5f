// Writes data/styles.lst, the property list of the CSS declaration dialog,
// from the sections in sections.json, checked against mdn-data's list of
// CSS properties. Run: npm install && node generate.mjs   (from tools/styles)
//
// styles.lst layout (Windows-1252, CR LF): one section a line,
//   header, entry, entry, ..., <e-
// An entry that holds a comma is written in double quotes.
import {readFileSync, writeFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {createRequire} from 'node:module';

const require = createRequire(import.meta.url);
const properties = require('mdn-data/css/properties.json');
const here = dirname(fileURLToPath(import.meta.url));
const {sections} = JSON.parse(readFileSync(join(here, 'sections.json'), 'utf8'));

function fail(message) {
  console.error('generate: ' + message);
  process.exit(1);
}

// mdn-data names an initial value in prose ("dependsOnUserAgent") or as the
// list of longhands for a shorthand: only a plain CSS value is offered.
function initialValue(name) {
  const initial = properties[name].initial;
  if (typeof initial !== 'string' || !/^[a-z0-9.%# -]+$/.test(initial) || initial === 'canvastext')
    return '';
  return initial;
}

const lines = [];
const headers = new Set();
for (const [header, entries] of sections) {
  if (headers.has(header)) fail(`section ${header} twice`);
  headers.add(header);
  const fields = [header];
  for (const entry of entries) {
    const colon = entry.indexOf(':');
    const name = colon < 0 ? entry : entry.slice(0, colon);
    const property = properties[name];
    if (!property) fail(`${header}: ${name} is no CSS property`);
    if (property.status === 'obsolete') fail(`${header}: ${name} is obsolete`);
    const value = colon < 0 ? initialValue(name) : entry.slice(colon + 1);
    const field = `${name}:${value}`;
    if (field.includes('"') || /[^\x20-\x7e]/.test(field)) fail(`${header}: ${field} cannot be written`);
    fields.push(field.includes(',') ? `"${field}"` : field);
  }
  fields.push('<e-');
  lines.push(fields.join(', '));
}
writeFileSync(join(here, '..', '..', 'data', 'styles.lst'), lines.map((l) => l + '\r\n').join(''), 'latin1');
console.log(`styles.lst: ${sections.length} sections`);
