// The browser side of the host's screens: draws what the server sends and
// sends back what the person does. Every text is set as text, never as HTML.
'use strict';
(function () {
  const token = new URLSearchParams(location.search).get('token') || '';
  const ROW = 22;
  let session = null;
  const nodes = new Map();      // control id -> {el, slots, k, data}
  const windows = new Map();    // form id -> {win, body, overlay, data}
  let stack = [];
  let dialogs = [];
  let popup = null;
  let lastMouse = {x: 40, y: 40};
  let chain = Promise.resolve();

  const $ = (id) => document.getElementById(id);
  function status(text) { $('status').textContent = text; }

  function post(ev) {
    if (!session) return;
    const body = JSON.stringify(ev);
    chain = chain.then(() => fetch('/event?token=' + encodeURIComponent(token) + '&session=' + encodeURIComponent(session),
      {method: 'POST', headers: {'Content-Type': 'application/json'}, body}).catch(() => status('The host did not answer.')));
  }

  // "&Novo" shows N underlined; "&&" is a plain "&".
  function caption(el, text) {
    el.textContent = '';
    text = text || '';
    for (let i = 0; i < text.length; i++) {
      if (text[i] === '&' && i + 1 < text.length) {
        i++;
        if (text[i] === '&') { el.append('&'); continue; }
        const u = document.createElement('u');
        u.textContent = text[i];
        el.append(u);
      } else {
        el.append(text[i]);
      }
    }
  }
  const plain = (text) => (text || '').replace(/&(.)/g, '$1');

  // ------------------------------------------------------------- elements
  function slots(el) {
    const s = {};
    for (const name of ['top', 'mid', 'bottom']) { s[name] = document.createElement('div'); s[name].className = 'slot-' + name; }
    for (const name of ['left', 'center', 'right']) { s[name] = document.createElement('div'); s[name].className = 'slot-' + name; }
    for (const name of ['client', 'flow', 'abs']) { s[name] = document.createElement('div'); s[name].className = 'slot-' + name; }
    s.center.append(s.client, s.abs, s.flow);
    s.mid.append(s.left, s.center, s.right);
    el.append(s.top, s.mid, s.bottom);
    return s;
  }

  function create(c) {
    let el, s = null;
    switch (c.k) {
      case 'form': el = document.createElement('div'); el.className = 'box'; s = slots(el); break;
      case 'panel': case 'sheet': el = document.createElement('div'); el.className = 'box panel'; s = slots(el); break;
      case 'toolbar': el = document.createElement('div'); el.className = 'box toolbar'; s = slots(el); break;
      case 'group': {
        el = document.createElement('fieldset'); el.className = 'box group';
        el.append(document.createElement('legend'));
        s = slots(el); break;
      }
      case 'pages': {
        el = document.createElement('div'); el.className = 'box pages';
        const tabs = document.createElement('div'); tabs.className = 'tabs';
        const body = document.createElement('div'); body.className = 'pbody';
        el.append(tabs, body);
        s = {tabs, body}; break;
      }
      case 'button': {
        el = document.createElement('button'); el.type = 'button';
        el.addEventListener('click', (e) => { e.preventDefault(); post({k: 'click', id: c.id}); });
        break;
      }
      case 'edit': {
        el = document.createElement('input'); el.type = 'text';
        el.addEventListener('mousedown', () => post({k: 'focus', id: c.id}));
        break;
      }
      case 'memo': {
        el = document.createElement('textarea');
        el.addEventListener('mousedown', () => post({k: 'focus', id: c.id}));
        break;
      }
      case 'check': case 'radio': {
        el = document.createElement('label'); el.className = 'check';
        const box = document.createElement('input'); box.type = c.k === 'check' ? 'checkbox' : 'radio';
        const text = document.createElement('span');
        el.append(box, text);
        el.addEventListener('click', (e) => { e.preventDefault(); post({k: 'click', id: c.id}); });
        break;
      }
      case 'radiogroup': {
        el = document.createElement('fieldset'); el.className = 'group radiogroup';
        el.append(document.createElement('legend'));
        break;
      }
      case 'combo': case 'list': {
        el = document.createElement('select');
        if (c.k === 'list') el.size = 6;
        el.addEventListener('change', () => post({k: 'choose', id: c.id, index: el.selectedIndex}));
        if (c.k === 'list') el.addEventListener('dblclick', () => post({k: 'dblclick', id: c.id}));
        el.addEventListener('mousedown', () => post({k: 'focus', id: c.id}));
        break;
      }
      case 'grid': el = gridElement(c); break;
      case 'nav': el = document.createElement('span'); el.className = 'toolbar'; break;
      case 'listview': {
        el = document.createElement('div'); el.className = 'grid listview';
        el.append(document.createElement('table'));
        el.addEventListener('mousedown', (e) => {
          const tr = e.target.closest('tr');
          if (tr && tr.dataset.index !== undefined) post({k: 'choose', id: c.id, index: tr.dataset.index | 0});
        });
        el.addEventListener('dblclick', () => post({k: 'dblclick', id: c.id}));
        break;
      }
      case 'vgrid': {
        el = document.createElement('div'); el.className = 'grid vgrid';
        el.append(document.createElement('table'));
        el.addEventListener('mousedown', () => post({k: 'focus', id: c.id}));
        break;
      }
      case 'label': {
        el = document.createElement('span');
        el.addEventListener('click', () => { const n = nodes.get(el.dataset.for | 0); if (n) post({k: 'focus', id: n.data.id}); });
        break;
      }
      case 'bevel': el = document.createElement('hr'); el.className = 'bevel'; break;
      case 'sep': el = document.createElement('span'); el.className = 'sep'; break;
      case 'image': el = document.createElement('span'); el.className = 'image'; break;
      default: el = document.createElement('span');
    }
    el.classList.add('ctl', c.k);
    el.dataset.id = c.id;
    if (c.n) el.dataset.name = c.n;
    el.addEventListener('contextmenu', (e) => {
      const n = nodes.get(c.id);
      if (!n || !n.data.menu) return;
      e.preventDefault(); e.stopPropagation();
      lastMouse = {x: e.clientX, y: e.clientY};
      post({k: 'popup', id: c.id});
    });
    return {el, slots: s, k: c.k, data: c};
  }

  function gridElement(c) {
    const el = document.createElement('div'); el.className = 'grid'; el.tabIndex = 0;
    const table = document.createElement('table');
    const head = document.createElement('thead'); const body = document.createElement('tbody');
    table.append(head, body); el.append(table);
    el.addEventListener('mousedown', (e) => {
      const td = e.target.closest('td'); const th = e.target.closest('th');
      if (th) { post({k: 'title', id: c.id, col: th.cellIndex}); return; }
      if (!td || td.parentNode.dataset.row === undefined) { post({k: 'focus', id: c.id}); return; }
      post({k: 'row', id: c.id, row: td.parentNode.dataset.row | 0, col: td.cellIndex, shift: e.ctrlKey ? 4 : 0});
    });
    el.addEventListener('dblclick', (e) => {
      const td = e.target.closest('td');
      if (td && td.parentNode.dataset.row !== undefined)
        post({k: 'dblrow', id: c.id, row: td.parentNode.dataset.row | 0, col: td.cellIndex});
    });
    let pending = false;
    el.addEventListener('scroll', () => {
      if (pending) return;
      pending = true;
      requestAnimationFrame(() => { pending = false; askWindow(c.id, false); });
    });
    return el;
  }

  // Asks for the rows around the visible part when those shown do not cover it.
  function askWindow(id, force) {
    const n = nodes.get(id); if (!n) return;
    const d = n.data, el = n.el;
    const visible = Math.max(1, Math.ceil(el.clientHeight / ROW));
    const top = Math.floor(Math.max(0, el.scrollTop - 24) / ROW) + 1;
    const have = d.rows ? d.rows.length : 0;
    if (!force && top >= d.first && top + visible <= d.first + have) return;
    if (!force && top + visible > d.count && d.first + have > d.count) return;
    post({k: 'scroll', id, first: Math.max(1, top - 10), count: visible + 20});
  }

  function place(n, c) {
    const parent = nodes.get(c.p);
    const el = n.el;
    let host;
    if (!parent) { const w = windows.get(c.id); host = w ? w.body : null; }
    else if (parent.k === 'pages') host = parent.slots.body;
    else if (parent.slots) host = parent.slots[{top: 'top', bottom: 'bottom', left: 'left', right: 'right', client: 'client',
      abs: 'abs', flow: 'flow'}[c.d] || 'flow'];
    if (!host) return;
    el.dataset.o = c.o || 0;
    if (el.parentNode !== host) host.append(el);
    // Keep the order the layout gave.
    const kids = Array.from(host.children).sort((a, b) => (a.dataset.o | 0) - (b.dataset.o | 0));
    kids.forEach((k, i) => { if (host.children[i] !== k) host.insertBefore(k, host.children[i]); });
    el.classList.toggle('block', !!c.b);
    el.style.width = el.style.height = el.style.left = el.style.top = '';
    if (c.d === 'abs') {
      el.style.left = c.x + 'px'; el.style.top = c.y + 'px';
      if (c.w > 0) el.style.width = c.w + 'px';
      if (c.h > 0 && n.k !== 'label' && n.k !== 'edit') el.style.height = c.h + 'px';
      let bottom = 0;
      for (const k of host.children) bottom = Math.max(bottom, k.offsetTop + Math.max(k.offsetHeight, 24));
      host.style.height = (bottom + 4) + 'px';
    } else if (c.d === 'top' || c.d === 'bottom') {
      if (c.h > 0 && n.k !== 'panel' && n.k !== 'toolbar') el.style.height = c.h + 'px';
    } else if (c.d === 'left' || c.d === 'right') {
      if (c.w > 0) el.style.width = c.w + 'px';
    } else if (c.d === 'flow') {
      if (c.w > 0 && ['edit', 'combo', 'button', 'memo', 'list'].includes(n.k)) el.style.width = c.w + 'px';
      if (c.h > 40 && ['grid', 'memo', 'list', 'vgrid'].includes(n.k)) el.style.height = c.h + 'px';
    }
  }

  function apply(c) {
    let n = nodes.get(c.id);
    if (!n || n.k !== c.k) {
      if (n) n.el.remove();
      n = create(c);
      nodes.set(c.id, n);
    }
    const old = n.data; n.data = c;
    const el = n.el;
    place(n, c);
    el.hidden = !c.vis;
    el.title = c.hint || '';
    const off = !c.en;
    el.classList.toggle('disabled', off);
    switch (c.k) {
      case 'button': caption(el, c.cap); el.disabled = off; el.classList.toggle('down', !!c.down); break;
      case 'label': caption(el, c.cap); if (c.for) el.dataset.for = c.for; break;
      case 'group': caption(el.firstChild, c.cap); break;
      case 'edit': case 'memo':
        if (el.value !== c.t) el.value = c.t;
        el.readOnly = true;  // every key goes through the screen; the text shown is the screen's
        el.classList.toggle('ro', !!c.ro);
        if (c.k === 'edit') { el.type = c.pw ? 'password' : 'text'; el.classList.toggle('right', !!c.right); }
        el.disabled = off;
        break;
      case 'check': case 'radio':
        el.firstChild.checked = c.state === 1; el.firstChild.indeterminate = c.state === 2;
        el.firstChild.disabled = off; caption(el.lastChild, c.cap); break;
      case 'radiogroup': {
        caption(el.firstChild, c.cap);
        while (el.children.length > 1) el.lastChild.remove();
        c.items.forEach((text, i) => {
          const l = document.createElement('label'); const r = document.createElement('input');
          r.type = 'radio'; r.checked = i === c.idx; r.disabled = off;
          const s = document.createElement('span'); caption(s, text);
          l.append(r, s);
          l.addEventListener('click', (e) => { e.preventDefault(); post({k: 'choose', id: c.id, index: i}); });
          el.append(l);
        });
        break;
      }
      case 'combo': case 'list': {
        if (!old || JSON.stringify(old.items) !== JSON.stringify(c.items) || el.options.length !== c.items.length) {
          el.textContent = '';
          c.items.forEach((text) => { const o = document.createElement('option'); o.textContent = text; el.append(o); });
        }
        el.selectedIndex = c.idx;
        el.disabled = off;
        break;
      }
      case 'pages': {
        el.firstChild.textContent = '';
        c.tabs.forEach((t, i) => {
          if (!t.vis) return;
          const b = document.createElement('button'); b.type = 'button'; caption(b, t.cap);
          b.classList.toggle('active', t.id === c.active);
          b.addEventListener('click', () => post({k: 'page', id: c.id, index: i}));
          el.firstChild.append(b);
        });
        break;
      }
      case 'grid': drawGrid(n); break;
      case 'nav': {
        el.textContent = '';
        ['|<', '<', '>', '>|', '+', '\u2212', '\u270e', '\u2713', '\u2717', '\u21bb'].forEach((label, i) => {
          if (!(c.buttons & (1 << i))) return;
          const b = document.createElement('button'); b.type = 'button'; b.className = 'ctl'; b.textContent = label;
          b.disabled = off;
          b.addEventListener('click', () => post({k: 'nav', id: c.id, button: i}));
          el.append(b);
        });
        break;
      }
      case 'listview': {
        const table = el.firstChild; table.textContent = '';
        if (c.cols.length) {
          const tr = document.createElement('tr');
          for (const h of c.cols) { const th = document.createElement('th'); th.textContent = h; tr.append(th); }
          table.append(tr);
        }
        c.rows.forEach((row, i) => {
          const tr = document.createElement('tr'); tr.dataset.index = i;
          if (i === c.idx) tr.className = 'cur';
          for (const text of row) { const td = document.createElement('td'); td.textContent = text; tr.append(td); }
          table.append(tr);
        });
        break;
      }
      case 'vgrid': {
        const table = el.firstChild; table.textContent = '';
        for (const r of c.rows) {
          if (!r.vis) continue;
          const tr = document.createElement('tr'); const a = document.createElement('td'); a.textContent = r.cap;
          a.style.paddingLeft = (6 + 14 * r.lv) + 'px';
          tr.append(a);
          if (r.cat) { a.className = 'cat'; a.colSpan = 2; } else { const b = document.createElement('td'); b.textContent = r.val; tr.append(b); }
          table.append(tr);
        }
        break;
      }
      case 'image': {
        el.textContent = '';
        if (c.src) { const img = document.createElement('img'); img.src = c.src; img.alt = c.n; el.append(img); }
        el.classList.toggle('empty', !c.src);
        break;
      }
      case 'other': el.textContent = c.cap || ''; break;
      default: break;
    }
  }

  function drawGrid(n) {
    const c = n.data, el = n.el;
    const head = el.firstChild.tHead, body = el.firstChild.tBodies[0];
    head.textContent = '';
    if (c.titles) {
      const tr = document.createElement('tr');
      for (const col of c.cols) {
        const th = document.createElement('th'); th.textContent = col.cap;
        if (col.w > 0) th.style.width = col.w + 'px';
        if (col.hide) th.hidden = true;
        tr.append(th);
      }
      head.append(tr);
    }
    body.textContent = '';
    const spacer = (rows) => {
      const tr = document.createElement('tr'); const td = document.createElement('td');
      td.colSpan = Math.max(1, c.cols.length); td.style.height = (rows * ROW) + 'px'; td.style.border = '0';
      tr.append(td); return tr;
    };
    if (c.first > 1) body.append(spacer(c.first - 1));
    c.rows.forEach((row, i) => {
      const tr = document.createElement('tr'); tr.dataset.row = c.first + i;
      if (c.first + i === c.cur) tr.className = 'cur';
      row.forEach((text, j) => {
        const td = document.createElement('td'); td.textContent = text;
        if (c.cols[j] && c.cols[j].hide) td.hidden = true;
        if (j === c.col) td.classList.add('sel');
        tr.append(td);
      });
      body.append(tr);
    });
    const after = c.count - (c.first - 1) - c.rows.length;
    if (after > 0) body.append(spacer(after));
  }

  // A cell editor of the page, for F2 in a grid that may be edited.
  function editCell(n) {
    const c = n.data;
    if (c.ro || !c.cur) return;
    const tr = n.el.querySelector('tr.cur'); if (!tr) return;
    const td = tr.children[c.col || 0]; if (!td) return;
    const input = document.createElement('input'); input.value = td.textContent;
    td.textContent = ''; td.append(input); input.focus(); input.select();
    input.addEventListener('keydown', (e) => {
      e.stopPropagation();
      if (e.key === 'Enter') { post({k: 'cell', id: c.id, row: c.cur, col: c.col || 0, text: input.value}); }
      if (e.key === 'Enter' || e.key === 'Escape') { e.preventDefault(); drawGrid(n); }
    });
  }

  // --------------------------------------------------------------- windows
  function windowFor(f) {
    let w = windows.get(f.id);
    if (w) return w;
    const win = document.createElement('section'); win.className = 'window';
    const title = document.createElement('div'); title.className = 'wtitle';
    const cap = document.createElement('span');
    const close = document.createElement('button'); close.type = 'button'; close.textContent = '\u00d7'; close.title = 'Close';
    close.addEventListener('click', () => post({k: 'closeform', id: f.id}));
    title.append(cap, close);
    const body = document.createElement('div'); body.className = 'wbody';
    win.append(title, body);
    const overlay = document.createElement('div'); overlay.className = 'overlay';
    const n = windows.size;
    win.style.left = (20 + 24 * n) + 'px'; win.style.top = (16 + 24 * n) + 'px';
    w = {win, body, cap, overlay, data: f};
    windows.set(f.id, w);
    $('desk').append(win);
    return w;
  }

  function applyForm(f) {
    const w = windowFor(f);
    w.data = f;
    w.cap.textContent = f.cap;
    w.win.hidden = !f.vis;
    w.win.classList.toggle('inactive', !f.active);
    if (f.w > 0) w.win.style.width = Math.min(f.w, $('desk').clientWidth - 40) + 'px';
  }

  function restack() {
    let z = 10;
    for (const w of windows.values()) { w.overlay.remove(); w.win.style.zIndex = 1; }
    for (const id of stack) {
      const w = windows.get(id); if (!w) continue;
      if (w.data.modal) { w.overlay.style.zIndex = z++; $('desk').append(w.overlay); }
      w.win.style.zIndex = z++;
    }
  }

  function focusModel() {
    if (dialogs.length) return;
    const top = windows.get(stack[stack.length - 1]);
    document.querySelectorAll('.focused').forEach((e) => e.classList.remove('focused'));
    if (!top) return;
    const n = nodes.get(top.data.focus);
    if (n) { n.el.classList.add('focused'); if (document.activeElement !== n.el) n.el.focus({preventScroll: false}); }
  }

  // --------------------------------------------------------------- dialogs
  function showDialog(d) {
    const back = document.createElement('div'); back.className = 'dialogback';
    const box = document.createElement('div'); box.className = 'dialog'; box.setAttribute('role', 'dialog');
    box.dataset.kind = d.kind;
    const title = document.createElement('div'); title.className = 'dtitle'; title.textContent = d.cap || '';
    const text = document.createElement('div'); text.className = 'dtext'; text.textContent = (d.text || '').replace(/\r\n?/g, '\n');
    box.append(title, text);
    if (d.file) {
      const a = document.createElement('a'); a.textContent = d.file; a.target = '_blank';
      a.href = '/download?token=' + encodeURIComponent(token) + '&session=' + encodeURIComponent(session) +
               '&name=' + encodeURIComponent(d.file);
      const p = document.createElement('div'); p.className = 'dtext'; p.append(a);
      box.append(p);
    }
    let input = null;
    if (d.input !== undefined) { input = document.createElement('input'); input.value = d.input; box.append(input); }
    const buttons = document.createElement('div'); buttons.className = 'dbuttons';
    const answer = (r) => { post({k: 'answer', dialog: d.dialog, r, value: input ? input.value : ''}); back.remove(); };
    d.buttons.forEach((b) => {
      const e = document.createElement('button'); e.type = 'button'; caption(e, b.cap); e.dataset.r = b.r;
      e.addEventListener('click', () => answer(b.r));
      buttons.append(e);
    });
    box.append(buttons);
    box.addEventListener('keydown', (e) => {
      e.stopPropagation();
      if (e.key === 'Enter') { e.preventDefault(); answer(d.buttons[0].r); }
      if (e.key === 'Escape') {
        const cancel = d.buttons.find((b) => b.r === 2) || d.buttons.find((b) => b.r === 7);
        if (cancel) { e.preventDefault(); answer(cancel.r); }
      }
    });
    back.append(box);
    document.body.append(back);
    dialogs.push({id: d.dialog, back});
    (input || buttons.firstChild).focus();
  }

  function showPopup(p) {
    closePopup();
    popup = document.createElement('div'); popup.className = 'popup';
    const add = (items, path, into) => items.forEach((it, i) => {
      if (!it.vis) return;
      if (it.cap === '-') { into.append(document.createElement('hr')); return; }
      const e = document.createElement('div'); e.className = 'item' + (it.en ? '' : ' off');
      const t = document.createElement('span'); caption(t, (it.chk ? '\u2713 ' : '') + it.cap);
      const sc = document.createElement('span'); sc.className = 'sc'; sc.textContent = it.sc;
      e.append(t, sc);
      if (it.sub) { add(it.sub, path.concat(i), into); return; }
      e.addEventListener('click', () => { closePopup(); post({k: 'menu', id: p.id, path: path.concat(i)}); });
      into.append(e);
    });
    add(p.items, [], popup);
    popup.style.left = lastMouse.x + 'px'; popup.style.top = lastMouse.y + 'px';
    document.body.append(popup);
  }
  function closePopup() { if (popup) { popup.remove(); popup = null; } }
  document.addEventListener('mousedown', (e) => { if (popup && !popup.contains(e.target)) closePopup(); lastMouse = {x: e.clientX, y: e.clientY}; });

  // ------------------------------------------------------------------ keys
  const named = {Enter: 13, Tab: 9, Escape: 27, Backspace: 8, Delete: 46, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39,
    ArrowDown: 40, Home: 36, End: 35, PageUp: 33, PageDown: 34, Insert: 45};
  document.addEventListener('keydown', (e) => {
    if (dialogs.length || !stack.length) return;
    if (popup) { if (e.key === 'Escape') closePopup(); return; }
    if (e.target.closest && e.target.closest('.grid td input')) return;
    const shift = (e.shiftKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.ctrlKey ? 4 : 0);
    let vk = named[e.key] || 0;
    if (/^F([1-9]|1[0-2])$/.test(e.key)) vk = 111 + parseInt(e.key.slice(1), 10);
    if (vk === 113 && !shift) {  // F2: edit the current cell of a grid
      const top = windows.get(stack[stack.length - 1]);
      const n = top && nodes.get(top.data.focus);
      if (n && n.k === 'grid') { e.preventDefault(); editCell(n); return; }
    }
    if (!vk && e.key.length === 1 && !e.ctrlKey && !e.altKey) {
      e.preventDefault();
      post({k: 'type', text: e.key});
      return;
    }
    if (!vk && e.key.length === 1) vk = e.key.toUpperCase().charCodeAt(0);
    if (!vk || vk > 254) return;
    e.preventDefault();
    post({k: 'key', vk, shift});
  }, true);
  document.addEventListener('paste', (e) => {
    if (dialogs.length || !stack.length) return;
    e.preventDefault();
    const text = (e.clipboardData || window.clipboardData).getData('text');
    if (text) post({k: 'type', text});
  });

  // -------------------------------------------------------------- messages
  function handle(m) {
    switch (m.t) {
      case 'hello': {
        session = m.session;
        document.title = m.title;
        const menu = $('menu'); menu.textContent = '';
        for (const e of m.menu) {
          const b = document.createElement('button'); b.type = 'button'; b.textContent = e.cap; b.dataset.entry = e.id;
          b.addEventListener('click', () => post({k: 'run', entry: e.id}));
          menu.append(b);
        }
        status('');
        break;
      }
      case 'running':
        document.querySelectorAll('#menu button').forEach((b) => { if (b.dataset.entry === m.entry) b.classList.toggle('running', m.on); });
        break;
      case 'update': {
        for (const f of m.forms) applyForm(f);
        for (const c of m.controls) apply(c);
        for (const id of m.gone) {
          const n = nodes.get(id); if (n) { n.el.remove(); nodes.delete(id); }
          const w = windows.get(id); if (w) { w.win.remove(); w.overlay.remove(); windows.delete(id); }
        }
        stack = m.stack;
        for (const [id, w] of windows) if (!stack.includes(id)) w.win.hidden = true;
        restack();
        for (const c of m.controls) if (c.k === 'grid') askWindow(c.id, false);
        focusModel();
        break;
      }
      case 'dialog': showDialog(m); break;
      case 'dialogdone': {
        const i = dialogs.findIndex((d) => d.id === m.dialog);
        if (i >= 0) { dialogs[i].back.remove(); dialogs.splice(i, 1); }
        focusModel();
        break;
      }
      case 'popup': showPopup(m); break;
      case 'download': {
        const a = document.createElement('a');
        a.href = '/download?token=' + encodeURIComponent(token) + '&session=' + encodeURIComponent(session) +
                 '&name=' + encodeURIComponent(m.name);
        a.textContent = m.name; a.download = m.name; a.target = '_blank';
        $('downloads').append(a);
        break;
      }
      case 'refused': status(m.why); setTimeout(() => status(''), 4000); break;
      default: break;
    }
  }

  const events = new EventSource('/events?token=' + encodeURIComponent(token));
  events.onmessage = (e) => { try { handle(JSON.parse(e.data)); } catch (err) { status(String(err)); } };
  events.onerror = () => { events.close(); status('The session has ended. Reload the page for a new one.'); };
})();
