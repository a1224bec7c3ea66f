// The level editor's page: the level being edited is one JSON document, the
// same as its file; every change goes through `change()`, which records it
// for undo and asks the server for the level check's faults.
"use strict";

const COLUMNS = 9;
const ROWS = 9;
const TARGETS = 4;
const PLAIN = 2;
const FIRST_COLOUR_CODE = 3;
const CHECK_DELAY_MS = 120;
const GIFT_BASE = 10000;
const PROP_KIND_DIGIT = 10000;
const PROP_COUNT_DIGIT = 100000;

const $ = (id) => document.getElementById(id);
const state = {
  number: 0,
  doc: null,
  history: [],   // snapshots {number, text} of the whole session
  at: -1,
  chosen: 1,
  pictures: {},  // code -> {frames, random}
  palette: null,
  faults: [],
  saveArmed: false,
  stroke: null,
};

async function api(method, path, body) {
  const options = { method, headers: {} };
  if (body !== undefined) {
    options.body = JSON.stringify(body);
    options.headers["Content-Type"] = "application/json";
  }
  const response = await fetch(path, options);
  const kind = response.headers.get("Content-Type") || "";
  const data = kind.startsWith("application/json") ? await response.json() : await response.blob();
  return { status: response.status, data };
}

function say(text) { $("status").textContent = text; }

// --- history -----------------------------------------------------------

function snapshot() { return { number: state.number, text: JSON.stringify(state.doc) }; }

function record() {
  const shot = snapshot();
  const last = state.history[state.at];
  if (last && last.number === shot.number && last.text === shot.text) return;
  state.history.splice(state.at + 1);
  state.history.push(shot);
  state.at = state.history.length - 1;
  state.saveArmed = false;
  showHistory();
}

function restore(at) {
  state.at = at;
  const shot = state.history[at];
  state.number = shot.number;
  state.doc = JSON.parse(shot.text);
  state.saveArmed = false;
  $("level-number").value = String(shot.number);
  showAll();
  showHistory();
  checkSoon();
}

function undo() { if (state.at > 0) restore(state.at - 1); }
function redo() { if (state.at < state.history.length - 1) restore(state.at + 1); }

function showHistory() {
  $("undo").disabled = state.at <= 0;
  $("redo").disabled = state.at >= state.history.length - 1;
  $("save").classList.toggle("armed", state.saveArmed);
  $("save").textContent = state.saveArmed ? "Save with faults" : "Save";
}

// A finished change: drawn, recorded, checked.
function change() {
  showAll();
  record();
  checkSoon();
}

// --- the board -----------------------------------------------------------

function tileMap() { return state.doc.tileMap; }
function hasExtraRows() { return tileMap().length === ROWS + 2; }

function pictureOf(code) { return state.pictures[code] || { frames: [], random: false }; }

function frameImage(name) {
  const img = document.createElement("img");
  img.src = `/frames/${name}`;
  img.alt = "";
  if (name.startsWith("boss_")) img.className = "boss";
  else if (name.startsWith("zac_home_0")) img.className = "block";
  else if (name.startsWith("zac_home_1")) img.className = "plus";
  return img;
}

function drawSquare(square, code) {
  square.replaceChildren();
  square.dataset.code = String(code);
  const picture = pictureOf(code);
  picture.frames.forEach((name, i) => {
    const img = frameImage(name);
    if (i === picture.frames.length - 1 && name.startsWith("star_")) img.classList.add("piece");
    square.appendChild(img);
  });
  const row = Number(square.dataset.row);
  const keyExitRow = hasExtraRows() ? ROWS + 1 : ROWS - 1;
  if (code === 10 && row === keyExitRow) square.appendChild(frameImage(state.palette.key_exit));
  if (picture.prop) {
    const badge = frameImage(picture.prop.frame);
    badge.className = "prop";
    square.appendChild(badge);
  }
  square.classList.toggle("random", picture.random);
  square.title = `code ${code}` + (picture.prop ? `: a gift of ${picture.prop.count} ${picture.prop.name}` : "");
}

function showBoard() {
  const board = $("board");
  const rows = tileMap();
  if (board.children.length !== rows.length * COLUMNS) {
    board.replaceChildren();
    rows.forEach((row, r) => {
      for (let c = 0; c < COLUMNS; c++) {
        const square = document.createElement("div");
        square.className = "square";
        square.dataset.row = String(r);
        square.dataset.col = String(c);
        board.appendChild(square);
      }
    });
  }
  for (const square of board.children) {
    const r = Number(square.dataset.row), c = Number(square.dataset.col);
    square.classList.toggle("extra", hasExtraRows() && (r === 0 || r === ROWS + 1));
    const code = rows[r][c];
    if (square.dataset.code !== String(code) || !square.firstChild) drawSquare(square, code);
  }
  showFaultSquares();
  $("extra-rows").checked = hasExtraRows();
}

function squareAt(x, y) {
  const element = document.elementFromPoint(x, y);
  return element && element.closest ? element.closest("#board .square") : null;
}

// The code painted: the chosen one, carrying the gift's prop when a gift is chosen.
function paintedCode() {
  const kind = Number($("gift-prop").value), count = Math.max(1, intOf($("gift-count")) ?? 1);
  const base = state.chosen, picture = pictureOf(base);
  if (!kind || !picture.gift || base >= GIFT_BASE) return base;
  const code = count * PROP_COUNT_DIGIT + kind * PROP_KIND_DIGIT + base;
  // Shown at once; the check's reply brings the server's pictures for it.
  if (!state.pictures[code]) {
    const prop = state.palette.props.find((p) => p.kind === kind);
    state.pictures[code] = { ...picture, prop: { kind, count, name: prop.name, frame: prop.frame } };
  }
  return code;
}

function paint(square) {
  if (!square || !state.stroke) return;
  const r = Number(square.dataset.row), c = Number(square.dataset.col);
  const code = state.stroke.code;
  if (tileMap()[r][c] === code) return;
  tileMap()[r][c] = code;
  drawSquare(square, code);
  state.stroke.painted = true;
}

function startBoard() {
  const board = $("board");
  board.addEventListener("pointerdown", (e) => {
    e.preventDefault();
    state.stroke = { painted: false, code: paintedCode() };
    paint(squareAt(e.clientX, e.clientY));
  });
  // The stroke follows the pointer over the page, for a mouse and a finger alike.
  window.addEventListener("pointermove", (e) => { if (state.stroke) paint(squareAt(e.clientX, e.clientY)); });
  const end = () => {
    if (!state.stroke) return;
    const painted = state.stroke.painted;
    state.stroke = null;
    if (painted) change();
  };
  window.addEventListener("pointerup", end);
  window.addEventListener("pointercancel", end);
}

// --- faults --------------------------------------------------------------

let checkTimer = null;
let checkSerial = 0;

function checkSoon() {
  clearTimeout(checkTimer);
  checkTimer = setTimeout(checkNow, CHECK_DELAY_MS);
}

async function checkNow() {
  const serial = ++checkSerial;
  const { status, data } = await api("POST", "/api/check", { level: state.doc, number: state.number });
  if (serial !== checkSerial) return;
  if (status !== 200) { say(data.error || `check failed (${status})`); return; }
  let unseen = false;
  for (const [code, picture] of Object.entries(data.pictures)) {
    if (!state.pictures[code]) unseen = true;
    state.pictures[code] = picture;
  }
  state.faults = data.faults;
  if (unseen) { for (const s of $("board").children) delete s.dataset.code; showBoard(); }
  showFaults();
}

function showFaults() {
  const list = $("faults");
  list.replaceChildren();
  for (const fault of state.faults) {
    const item = document.createElement("li");
    item.textContent = fault.text;
    list.appendChild(item);
  }
  if (!state.faults.length) {
    const item = document.createElement("li");
    item.className = "none";
    item.textContent = "No faults.";
    list.appendChild(item);
  }
  $("fault-count").textContent = state.faults.length ? `(${state.faults.length})` : "";
  list.dataset.count = String(state.faults.length);
  showFaultSquares();
}

function showFaultSquares() {
  const marked = new Set();
  for (const fault of state.faults) for (const [r, c] of fault.cells) marked.add(`${r}_${c}`);
  for (const square of $("board").children)
    square.classList.toggle("fault", marked.has(`${square.dataset.row}_${square.dataset.col}`));
}

// --- the palette ---------------------------------------------------------

function choose(code) {
  state.chosen = code;
  for (const swatch of document.querySelectorAll("#palette .swatch"))
    swatch.classList.toggle("chosen", Number(swatch.dataset.code) === code);
  $("any-code").value = String(code);
}

function showPalette() {
  const palette = $("palette");
  for (const group of state.palette.groups) {
    const box = document.createElement("div");
    box.className = "group";
    const title = document.createElement("span");
    title.textContent = group.group;
    box.appendChild(title);
    for (const entry of group.codes) {
      const { code, name, ...picture } = entry;
      state.pictures[code] = picture;
      const swatch = document.createElement("button");
      swatch.className = "swatch" + (entry.random ? " random" : "");
      swatch.dataset.code = String(entry.code);
      swatch.title = `${entry.name} (${entry.code})`;
      swatch.setAttribute("aria-label", swatch.title);
      entry.frames.forEach((name, i) => {
        const img = frameImage(name);
        if (i === entry.frames.length - 1 && name.startsWith("star_")) img.classList.add("piece");
        swatch.appendChild(img);
      });
      swatch.addEventListener("click", () => choose(entry.code));
      box.appendChild(swatch);
    }
    palette.appendChild(box);
  }
}

// --- the level's values ----------------------------------------------------

const MODE_KEYS = { "Classic time": ["lasttime", "score"], "Classic boss": ["bossHp", "bossMove"] };

function intOf(input) {
  const v = Number.parseInt(input.value, 10);
  return Number.isFinite(v) ? v : null;
}

function setKey(key, value) {
  if (value === null || value === undefined) delete state.doc[key];
  else state.doc[key] = value;
}

function showValues() {
  const d = state.doc;
  $("moves").value = d.moveLimit ?? "";
  $("colours").value = d.numberOfColours ?? "";
  const mode = MODE_KEYS[d.gameModeName] || d.gameModeName === "Classic bomb" ? d.gameModeName : "";
  $("mode").value = mode;
  for (const el of document.querySelectorAll(".mode-time")) el.hidden = mode !== "Classic time";
  for (const el of document.querySelectorAll(".mode-boss")) el.hidden = mode !== "Classic boss";
  for (const key of ["lasttime", "score", "bossHp", "bossMove"]) $(key).value = d[key] ?? "";
  const targets = Array.isArray(d.scoreTargets) ? d.scoreTargets : [];
  for (let i = 0; i < TARGETS; i++) $(`target-${i}`).value = targets[i] ?? "";
  showTasks();
  showStartKind();
}

function showTasks() {
  const box = $("tasks");
  box.replaceChildren();
  const tasks = Array.isArray(state.doc.task) ? state.doc.task : [];
  tasks.forEach((task, i) => {
    const row = document.createElement("div");
    row.className = "task";
    const item = document.createElement("select");
    item.className = "task-item";
    for (const known of state.palette.task_items) {
      const option = document.createElement("option");
      option.value = String(known.item);
      option.textContent = `${known.name} (${known.item})`;
      item.appendChild(option);
    }
    if (![...item.options].some((o) => o.value === String(task.item))) {
      const option = document.createElement("option");
      option.value = String(task.item);
      option.textContent = `item ${task.item}`;
      item.appendChild(option);
    }
    item.value = String(task.item);
    const quantity = document.createElement("input");
    quantity.type = "number";
    quantity.className = "task-quantity";
    quantity.value = task.quantity ?? "";
    const remove = document.createElement("button");
    remove.textContent = "Remove";
    item.addEventListener("change", () => { task.item = Number(item.value); change(); });
    quantity.addEventListener("change", () => { task.quantity = intOf(quantity) ?? 0; change(); });
    remove.addEventListener("click", () => { tasks.splice(i, 1); change(); });
    row.append(item, quantity, remove);
    box.appendChild(row);
  });
  $("add-task").disabled = tasks.length >= state.palette.task_slots;
}

function startValues() {
  const targets = $("targets");
  for (let i = 0; i < TARGETS; i++) {
    const label = document.createElement("label");
    label.textContent = i < 3 ? `${i + 1} star${i ? "s" : ""} ` : "4th grade ";
    const input = document.createElement("input");
    input.type = "number";
    input.id = `target-${i}`;
    input.addEventListener("change", () => {
      const values = [];
      for (let j = 0; j < TARGETS; j++) {
        const v = intOf($(`target-${j}`));
        if (v === null) break;
        values.push(v);
      }
      setKey("scoreTargets", values.length ? values : null);
      change();
    });
    label.appendChild(input);
    targets.appendChild(label);
  }
  for (const [id, key] of [["moves", "moveLimit"], ["colours", "numberOfColours"], ["lasttime", "lasttime"],
                           ["score", "score"], ["bossHp", "bossHp"], ["bossMove", "bossMove"]])
    $(id).addEventListener("change", () => { setKey(key, intOf($(id))); change(); });
  $("mode").addEventListener("change", () => {
    for (const keys of Object.values(MODE_KEYS)) for (const key of keys) delete state.doc[key];
    setKey("gameModeName", $("mode").value || null);
    change();
  });
  $("add-task").addEventListener("click", () => {
    if (!Array.isArray(state.doc.task)) state.doc.task = [];
    state.doc.task.push({ item: state.palette.task_items[1].item, quantity: 10 });
    change();
  });
  $("extra-rows").addEventListener("change", () => {
    const rows = tileMap();
    if ($("extra-rows").checked && rows.length === ROWS) {
      rows.unshift(new Array(COLUMNS).fill(0));
      rows.push(new Array(COLUMNS).fill(0));
    } else if (!$("extra-rows").checked && rows.length === ROWS + 2) {
      rows.shift();
      rows.pop();
    }
    change();
  });
}

// --- random or fixed start ---------------------------------------------------

function colours() { return Math.min(Math.max(state.doc.numberOfColours ?? 6, 3), 6); }
function isFixedColour(code) { return code >= FIRST_COLOUR_CODE && code < FIRST_COLOUR_CODE + 6; }

// The start pattern's rule: squares with (x + y) mod 3 = 1 take colour 1 or
// 2, the others a colour from 3 up, so that no three in a line match.
function patternColour(x, y) {
  const n = colours();
  if ((x + y) % 3 === 1) return 1 + Math.floor(Math.random() * 2);
  return 3 + Math.floor(Math.random() * (n - 2));
}

function boardRows() {
  const rows = tileMap();
  const first = hasExtraRows() ? 1 : 0;
  return rows.slice(first, first + ROWS).map((row, i) => ({ row, y: ROWS - 1 - i }));
}

function showStartKind() {
  let random = 0, fixed = 0;
  for (const { row } of boardRows()) for (const v of row) { if (v === PLAIN) random++; else if (isFixedColour(v)) fixed++; }
  $("start-kind").textContent = random && fixed ? "mixed start" : fixed ? "fixed start" : "random start";
}

function startWith(fixed) {
  for (const { row, y } of boardRows())
    row.forEach((v, x) => {
      if (fixed && v === PLAIN) row[x] = FIRST_COLOUR_CODE - 1 + patternColour(x, y);
      if (!fixed && isFixedColour(v)) row[x] = PLAIN;
    });
  change();
}

// --- proving, previewing, playing, saving --------------------------------------

function busy(on) {
  for (const id of ["prove", "preview", "play", "save", "open"]) $(id).disabled = on;
}

async function prove() {
  busy(true);
  say("Proving...");
  const seeds = intOf($("seeds")) ?? 8;
  const { status, data } = await api("POST", "/api/prove", { level: state.doc, number: state.number, seeds });
  busy(false);
  if (status !== 200) { say(data.error); return; }
  say(`Proved over ${data.runs} seeds.`);
  const players = Object.entries(data.players);
  const rows = [["", ...players.map(([name]) => name)],
                ["Runs", ...players.map(([, p]) => p.runs)], ["Wins", ...players.map(([, p]) => p.wins)],
                ["Win rate", ...players.map(([, p]) => `${Math.round(p.win_rate * 100)}%`)],
                ["Moves used", ...players.map(([, p]) => p.moves_used)],
                ["Stars (wins)", ...players.map(([, p]) => p.stars)]];
  const table = document.createElement("table");
  table.id = "proof-table";
  for (const values of rows) {
    const tr = table.insertRow();
    for (const value of values) tr.insertCell().textContent = String(value);
  }
  const targets = document.createElement("p");
  targets.id = "suggested-targets";
  targets.textContent = "Suggested star targets: " + (data.star_targets ? data.star_targets.join(", ") : "no win to measure");
  $("proof").replaceChildren(table, targets);
  if (data.star_targets) {
    const use = document.createElement("button");
    use.id = "use-targets";
    use.textContent = "Use the suggested targets";
    use.addEventListener("click", () => { state.doc.scoreTargets = data.star_targets; change(); });
    $("proof").appendChild(use);
  }
}

async function preview() {
  busy(true);
  say("Drawing the first screen...");
  const { status, data } = await api("POST", "/api/preview", { level: state.doc, number: state.number });
  busy(false);
  if (status !== 200) { say(data.error); return; }
  const image = $("preview-image");
  if (image.src) URL.revokeObjectURL(image.src);
  image.src = URL.createObjectURL(data);
  image.hidden = false;
  say("The first screen, as the game draws it.");
}

async function play() {
  const { status, data } = await api("POST", "/api/play", { level: state.doc, number: state.number });
  say(status === 202 ? "The game's window is opening." : data.error);
}

async function save() {
  busy(true);
  const force = state.saveArmed ? "?force=1" : "";
  const { status, data } = await api("PUT", `/api/levels/${state.number}${force}`, state.doc);
  busy(false);
  if (status === 200) {
    state.saveArmed = false;
    say(`Saved ${data.file}` + (data.faults.length ? ` with ${data.faults.length} fault(s).` : "."));
  } else if (status === 409) {
    state.saveArmed = true;
    say(`Not saved: ${data.error}.`);
  } else {
    state.saveArmed = false;
    say(`Not saved: ${data.error}`);
  }
  showHistory();
}

// --- opening -----------------------------------------------------------------

// A level number without a file starts as a full board of random pieces.
function blankLevel() {
  return { moveLimit: 20, numberOfColours: 5, scoreTargets: [1000, 2000, 3000], task: [{ item: 3, quantity: 20 }],
           tileMap: Array.from({ length: ROWS }, () => new Array(COLUMNS).fill(PLAIN)) };
}

async function open(number) {
  let { status, data } = await api("GET", `/api/levels/${number}`);
  if (status === 404 && /has no file/.test(data.error)) [status, data] = [200, blankLevel()];
  if (status !== 200) { say(data.error); return; }
  if (!Array.isArray(data.tileMap)) data.tileMap = [];
  while (data.tileMap.length < ROWS) data.tileMap.push(new Array(COLUMNS).fill(0));
  state.number = number;
  state.doc = data;
  $("level-number").value = String(number);
  say(`Level ${number}`);
  change();
}

function showAll() {
  showBoard();
  showValues();
}

async function start() {
  state.palette = (await api("GET", "/api/palette")).data;
  const levels = (await api("GET", "/api/levels")).data;
  const select = $("level-number");
  for (let n = 1; n <= levels.last; n++) {
    const option = document.createElement("option");
    option.value = String(n);
    option.textContent = String(n) + (levels.levels.includes(n) ? "" : " (new)");
    select.appendChild(option);
  }
  $("colours").min = state.palette.colours[0];
  $("colours").max = state.palette.colours[1];
  $("seeds").max = state.palette.max_seeds;
  for (const prop of state.palette.props) {
    const option = document.createElement("option");
    option.value = String(prop.kind);
    option.textContent = prop.name;
    $("gift-prop").appendChild(option);
  }
  showPalette();
  startBoard();
  startValues();
  $("open").addEventListener("click", () => open(Number(select.value)));
  $("undo").addEventListener("click", undo);
  $("redo").addEventListener("click", redo);
  $("prove").addEventListener("click", prove);
  $("preview").addEventListener("click", preview);
  $("play").addEventListener("click", play);
  $("save").addEventListener("click", save);
  $("random-start").addEventListener("click", () => startWith(false));
  $("fixed-start").addEventListener("click", () => startWith(true));
  $("use-code").addEventListener("click", () => { const v = intOf($("any-code")); if (v !== null && v >= 0) choose(v); });
  window.addEventListener("keydown", (e) => {
    if (!(e.ctrlKey || e.metaKey) || e.target.tagName === "INPUT") return;
    if (e.key === "z" && !e.shiftKey) { e.preventDefault(); undo(); }
    if (e.key === "y" || (e.key === "Z" && e.shiftKey)) { e.preventDefault(); redo(); }
  });
  const wanted = Number(new URLSearchParams(location.search).get("level")) || levels.levels[0] || 1;
  choose(1);
  await open(wanted);
  document.body.dataset.ready = "1";
}

start();
