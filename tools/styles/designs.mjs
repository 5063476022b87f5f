// Writes the eight ready-made style sheets data/defstyle1.css .. defstyle8.css
// and their preview pictures data/defstyle1.svg .. defstyle8.svg from one
// table of designs, so that a picture always shows its sheet's colours.
// Run: node designs.mjs   (from tools/styles; needs no packages)
import {writeFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const dataDir = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'data');

// page: background, text; head: heading colour, heading band (or none);
// link, hover; font; centred: headings and text centred; rule: border colour.
const designs = [
  {name: 'Morvane (blau/grau)', page: '#e8ebf0', text: '#2b2f36', head: '#ffffff', band: '#3a5a8c', link: '#1f4e9a',
    hover: '#6b7a90', font: 'Verdana, Arial, sans-serif', rule: '#9aa7b8'},
  {name: 'bunt und zentriert', page: '#fff8e1', text: '#4a2c6b', head: '#d81b60', band: null, link: '#00897b',
    hover: '#f57c00', font: '"Comic Sans MS", "Trebuchet MS", sans-serif', rule: '#7cb342', centred: true},
  {name: 'cool', page: '#eef7fa', text: '#164b5c', head: '#0b7a99', band: null, link: '#0097a7', hover: '#5e35b1',
    font: '"Trebuchet MS", Tahoma, sans-serif', rule: '#80cbd8'},
  {name: 'rot/gelb', page: '#fff3b0', text: '#5c1a10', head: '#ffe066', band: '#b3261e', link: '#b3261e',
    hover: '#e65100', font: 'Georgia, "Times New Roman", serif', rule: '#d84315'},
  {name: 'schwarz/weiss', page: '#ffffff', text: '#000000', head: '#000000', band: null, link: '#000000',
    hover: '#555555', font: 'Arial, Helvetica, sans-serif', rule: '#000000'},
  {name: 'Papier (beige/braun)', page: '#f5ecd9', text: '#4e3b24', head: '#6d4c2a', band: null, link: '#8b5a2b',
    hover: '#a0522d', font: '"Palatino Linotype", "Book Antiqua", Palatino, serif', rule: '#c8b08a'},
  {name: 'Nacht (schwarz/gelb)', page: '#101010', text: '#e8e8e8', head: '#ffd600', band: null, link: '#ffd600',
    hover: '#ffffff', font: 'Verdana, Arial, sans-serif', rule: '#ffd600'},
  {name: 'grün/weiss', page: '#ffffff', text: '#1b3d1f', head: '#ffffff', band: '#2e7d32', link: '#2e7d32',
    hover: '#66bb6a', font: 'Tahoma, Verdana, sans-serif', rule: '#a5d6a7'},
];

function css(d, n) {
  const align = d.centred ? 'center' : 'left';
  const heading = d.band
    ? `  color: ${d.head};\n  background-color: ${d.band};\n  padding: 6px 10px;`
    : `  color: ${d.head};\n  border-bottom: 2px solid ${d.rule};\n  padding-bottom: 4px;`;
  return `/* KUV HTML Editor: Design ${n}, ${d.name.replace(/ü/g, 'ue')} */

body {
  background-color: ${d.page};
  color: ${d.text};
  font-family: ${d.font};
  font-size: 11pt;
  line-height: 1.5;
  margin: 20px 40px;
  text-align: ${align};
}

h1, h2, h3 {
${heading}
  font-weight: bold;
  text-align: ${align};
}

h1 { font-size: 20pt; }
h2 { font-size: 16pt; }
h3 { font-size: 13pt; }

a:link, a:visited {
  color: ${d.link};
  text-decoration: none;
  font-weight: bold;
}

a:hover, a:active {
  color: ${d.hover};
  text-decoration: underline;
}

table {
  border-collapse: collapse;
  ${d.centred ? 'margin: 0 auto;' : 'margin: 0;'}
}

td, th {
  border: 1px solid ${d.rule};
  padding: 4px 8px;
  vertical-align: top;
}

th {
  color: ${d.band ? d.head : d.page};
  background-color: ${d.band || d.head};
}

hr {
  border: 0;
  border-top: 1px solid ${d.rule};
}

img {
  border: 0;
}
`;
}

// A small page drawn in the design's colours: a heading, text lines, a link,
// a table row.
function svg(d) {
  const w = 204, h = 160;
  const x = (width) => (d.centred ? (w - width) / 2 : 14);
  const head = d.band
    ? `<rect x="0" y="10" width="${w}" height="26" fill="${d.band}"/>`
    : `<rect x="${x(176)}" y="34" width="176" height="2" fill="${d.rule}"/>`;
  const lines = [150, 170, 130, 160, 110].map((len, i) =>
    `<rect x="${x(len)}" y="${50 + i * 11}" width="${len}" height="5" rx="2" fill="${d.text}" opacity="0.75"/>`).join('');
  const cells = [0, 1, 2].map((i) =>
    `<rect x="${x(150) + i * 50}" y="116" width="50" height="16" fill="${i === 0 ? d.band || d.head : d.page}" stroke="${d.rule}"/>`).join('');
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">
<rect width="${w}" height="${h}" fill="${d.page}"/>
${head}
<text x="${d.centred ? w / 2 : 14}" y="29" font-family="sans-serif" font-size="15" font-weight="bold" fill="${d.head}"${d.centred ? ' text-anchor="middle"' : ''}>Überschrift</text>
${lines}
<text x="${d.centred ? w / 2 : 14}" y="110" font-family="sans-serif" font-size="10" font-weight="bold" fill="${d.link}"${d.centred ? ' text-anchor="middle"' : ''}>Ein Link</text>
${cells}
<text x="${d.centred ? w / 2 : 14}" y="150" font-family="sans-serif" font-size="9" fill="${d.text}"${d.centred ? ' text-anchor="middle"' : ''}>${d.name.replace('&', '&amp;')}</text>
</svg>
`;
}

designs.forEach((d, i) => {
  const n = i + 1;
  // The sheets are plain ASCII, so they suit a page in any encoding.
  writeFileSync(join(dataDir, `defstyle${n}.css`), css(d, n).replace(/\n/g, '\r\n'), 'utf8');
  writeFileSync(join(dataDir, `defstyle${n}.svg`), svg(d), 'utf8');
});
console.log(`designs: ${designs.length}`);
