// The profile as glidwerk's window shows it, live: each snapshot arrives as
// a server-sent event; a ping every second says the window is still there.
'use strict';

const silentAfter = 2500; // ms without an event: glidwerk is gone
const byId = (id) => document.getElementById(id);
let source = null;
let lastHeard = 0;
let lastTry = 0;

function lines(parent, texts) {
  parent.replaceChildren(...texts.map((t) => {
    const div = document.createElement('div');
    div.textContent = t;
    return div;
  }));
}

function table(rows) {
  const width = Math.max(1, ...rows.map((r) => r.length));
  let afterGap = true;
  byId('ergebnis').replaceChildren(...rows.map((cells) => {
    const tr = document.createElement('tr');
    const blank = cells.length === 1 && cells[0] === '';
    // The row after a blank one heads its block.
    if (afterGap && cells.length > 1) tr.className = 'kopf';
    afterGap = blank;
    if (blank) tr.className = 'luecke';
    cells.forEach((text, i) => {
      const td = document.createElement('td');
      td.textContent = text;
      if (i === cells.length - 1 && cells.length < width) td.colSpan = width - i;
      tr.appendChild(td);
    });
    return tr;
  }));
}

function show(data) {
  lines(byId('jetzt'), data.now);
  byId('jetzt').classList.toggle('warnung', data.warning);
  lines(byId('meldung'), data.message);
  table(data.rows);
  byId('bild').innerHTML = data.svg; // made and escaped by glidwerk
  byId('simstatus').textContent = data.status;
  byId('netz').textContent = data.lan
    ? 'Diese Seite ist im lokalen Netz offen: jeder dort kann sie lesen.'
    : 'Diese Seite ist nur auf diesem Rechner erreichbar.';
  byId('stand').textContent = 'Stand ' + new Date().toLocaleTimeString('de-DE');
}

function connected(yes) {
  document.body.classList.toggle('getrennt', !yes);
  byId('verbindung').textContent = yes ? 'verbunden' : 'keine Verbindung';
}

function connect() {
  if (source) source.close();
  lastTry = Date.now();
  source = new EventSource('/events');
  source.onmessage = (e) => {
    lastHeard = Date.now();
    connected(true);
    show(JSON.parse(e.data));
  };
  source.addEventListener('ping', () => {
    lastHeard = Date.now();
    connected(true);
  });
  source.onerror = () => connected(false);
}

// The browser retries a dropped stream by itself, but not one refused or
// one that went silent: then a new one, every two seconds.
setInterval(() => {
  const now = Date.now();
  if (now - lastHeard > silentAfter) {
    connected(false);
    if (now - lastTry > 2000) connect();
  }
}, 500);
connect();
