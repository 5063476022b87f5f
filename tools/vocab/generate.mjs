// Writes the vocabulary files of data/ (Windows-1252, CR LF):
//   taglist.lst, attribute.lst, assistant.hlp, wordchange.lst, tips.lst
// from the npm element data and the hand-written lists beside this script.
// Run: npm install && node generate.mjs   (from tools/vocab)
import {readFileSync, writeFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import htmlTags from 'html-tags';
import {htmlVoidElements} from 'html-void-elements';
import {htmlElementAttributes} from 'html-element-attributes';
import {htmlEventAttributes} from 'html-event-attributes';

const here = dirname(fileURLToPath(import.meta.url));
const dataDir = join(here, '..', '..', 'data');
const readJson = (name) => JSON.parse(readFileSync(join(here, name), 'utf8'));

const legacy = readJson('legacy-html.json');
const wml = readJson('wml.json');
const help = readJson('help-de.json');
const script = readJson('javascript.json');
const metaNames = readJson('metatags.json');
const wordGroups = readJson('wordchange.json').groups;
const tips = readFileSync(join(here, 'tips-de.txt'), 'utf8').split(/\r?\n/).filter((l) => l.trim() !== '');

function fail(message) {
  console.error('generate: ' + message);
  process.exit(1);
}

// --- Windows-1252 output ---
const high = '€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ';
function cp1252(text, file) {
  const bytes = [];
  for (const ch of text) {
    const c = ch.codePointAt(0);
    if (c < 0x80 || (c >= 0xa0 && c <= 0xff)) bytes.push(c);
    else {
      const i = high.indexOf(ch);
      if (i < 0 || '\u0081\u008D\u008F\u0090\u009D'.includes(ch))
        fail(`${file}: character U+${c.toString(16)} has no Windows-1252 byte`);
      bytes.push(0x80 + i);
    }
  }
  return Buffer.from(bytes);
}
// Files are written only after every check has passed.
const pending = [];
function writeLines(name, lines) {
  for (const line of lines)
    if (/[\r\n]/.test(line)) fail(`${name}: line break inside a line`);
  pending.push([name, cp1252(lines.map((l) => l + '\r\n').join(''), name), lines.length]);
}

// --- the known tags ---
const classicEvents = ['onclick', 'ondblclick', 'onmousedown', 'onmouseup', 'onmouseover', 'onmousemove',
  'onmouseout', 'onkeypress', 'onkeydown', 'onkeyup'];
const globals = ['class', 'id', 'style', 'title', 'lang', 'xml:lang', 'dir', 'accesskey', 'tabindex', 'hidden',
  'contenteditable', 'draggable', 'spellcheck', 'translate'];
const headGlobals = ['id', 'lang', 'xml:lang', 'dir'];
const extraEvents = {
  a: ['onfocus', 'onblur'], area: ['onfocus', 'onblur'], button: ['onfocus', 'onblur'], label: ['onfocus', 'onblur'],
  body: ['onload', 'onunload'], frameset: ['onload', 'onunload'], form: ['onsubmit', 'onreset'],
  input: ['onfocus', 'onblur', 'onselect', 'onchange', 'oninput'], select: ['onfocus', 'onblur', 'onchange'],
  textarea: ['onfocus', 'onblur', 'onselect', 'onchange', 'oninput'], img: ['onload', 'onerror'],
};

const htmlNames = new Set([...htmlTags, ...Object.keys(legacy.elements)]);
const wmlNames = new Set(Object.keys(wml.elements));
const declarations = Object.keys(legacy.declarations);
const allNames = [...new Set([...declarations, ...htmlNames, ...wmlNames])].sort();

const unique = (list) => [...new Set(list)];
function attributesOf(tag) {
  if (tag in legacy.declarations) return legacy.declarations[tag];
  let list = [];
  if (htmlNames.has(tag)) {
    const own = unique([...(htmlElementAttributes[tag] ?? []), ...(legacy.extraAttributes[tag] ?? []),
      ...(wml.elements[tag] ?? [])]).sort();
    if (legacy.headElements.includes(tag)) list = [...own, ...headGlobals];
    else list = [...own, ...globals, ...classicEvents, ...(extraEvents[tag] ?? [])];
  } else {
    list = [...[...wml.elements[tag]].sort(), ...wml.common];
  }
  return unique(list);
}

// --- taglist.lst ---
const tagLines = allNames.map((t) => t.toUpperCase());
writeLines('taglist.lst', tagLines);

// --- attribute.lst ---
const voids = unique([...htmlVoidElements.filter((t) => htmlNames.has(t)), ...legacy.empty, ...wml.empty,
  ...declarations]).map((t) => t.toUpperCase()).sort();
const events = unique([
  'onload', 'onunload', 'onclick', 'ondblclick', 'onmousedown', 'onmouseup', 'onmouseover', 'onmousemove',
  'onmouseout', 'onfocus', 'onblur', 'onkeypress', 'onkeydown', 'onkeyup', 'onsubmit', 'onreset', 'onselect',
  'onchange', ...[...htmlEventAttributes].sort(), ...wml.events]);
if (events.length > 100) fail(`${events.length} event names, at most 100 fit`);

const attributeLines = ['<n-noclosetags-', ...voids, '<e-', '<s-events-', ...events, '<e-',
  '<m-metatags-', ...metaNames, '<e-'];
for (const tag of allNames) {
  const names = attributesOf(tag);
  for (const n of names)
    if (!/^[a-z][a-z0-9:_-]*$/.test(n)) fail(`attribute "${n}" of ${tag}`);
  attributeLines.push(`<t-${tag}- ` + names.map((n) => n + ', ').join('') + '<e-');
}
for (const [object, members] of Object.entries(script.objects)) {
  for (const m of members)
    if (!/^[#*+][A-Za-z_][A-Za-z0-9_]*$/.test(m)) fail(`member "${m}" of ${object}`);
  attributeLines.push(`<js-${object}- ` + members.map((m) => m + ', ').join('') + '<e-');
}
writeLines('attribute.lst', attributeLines);

// --- assistant.hlp ---
const helpLines = [];
for (const tag of allNames) {
  const text = help[tag];
  if (!text) fail(`no help text for ${tag}`);
  if (/<[eh]-/i.test(text)) fail(`help text of ${tag} holds a marker`);
  helpLines.push(`<h-${tag}- ${text} <e-`);
}
for (const tag of Object.keys(help))
  if (!allNames.includes(tag)) fail(`help text for the unknown tag ${tag}`);
writeLines('assistant.hlp', helpLines);

// --- wordchange.lst ---
const seenWords = new Map();
const wordLines = [];
wordGroups.forEach((group, i) => {
  if (group.length < 2) fail(`word group ${i + 1} has fewer than two words`);
  wordLines.push('<w-');
  for (const word of group) {
    if (/[ß,"]/.test(word) || word !== word.trim() || word === '') fail(`word "${word}"`);
    const key = word.toLowerCase();
    if (seenWords.has(key)) fail(`"${word}" stands in groups ${seenWords.get(key)} and ${i + 1}`);
    seenWords.set(key, i + 1);
    wordLines.push(word);
  }
  wordLines.push('<e-');
});
writeLines('wordchange.lst', wordLines);

// --- tips.lst ---
if (tips.length > 100) fail(`${tips.length} tips, at most 100 load`);
writeLines('tips.lst', tips);

// --- the first occurrence of every marker must be its own entry ---
const joined = (lines) => lines.map((l) => l + ' ').join('');
const attrText = joined(attributeLines).toUpperCase();
const helpText = joined(helpLines).toUpperCase();
const jsText = joined(attributeLines.filter((l) => l.startsWith('<js-'))).toUpperCase();
for (const tag of allNames) {
  const t = tag.toUpperCase();
  if (attrText.indexOf(`-${t}-`) !== attrText.indexOf(`<T-${t}-`) + 2) fail(`"-${t}-" occurs before its entry`);
  if (helpText.indexOf(`<H-${t}-`) < 0) fail(`help entry of ${t} not found`);
}
for (const object of Object.keys(script.objects)) {
  const o = object.toUpperCase();
  if (jsText.indexOf(`-${o}-`) !== jsText.indexOf(`<JS-${o}-`) + 3) fail(`"-${o}-" occurs before its object line`);
}
console.log(`${allNames.length} tags, ${voids.length} without end tag, ${events.length} events, ` +
  `${Object.keys(script.objects).length} script objects, ${wordGroups.length} word groups`);
for (const [name, bytes, count] of pending) {
  writeFileSync(join(dataDir, name), bytes);
  console.log(`${name}: ${count} lines`);
}
