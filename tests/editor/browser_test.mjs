// The level editor in a real browser: Playwright driving Debian's Chromium
// headless against the editor serving a fresh data folder.
//
//     node tests/editor/browser_test.mjs [BINARY]
//
// A designer's session (open level 3, paint ice and a stone, see a fault and
// its square, fix it, prove, preview, save, reload), undo and redo over the
// session, and a save refused until asked twice.
import { createRequire } from "node:module";
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync, rmSync, mkdirSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import assert from "node:assert/strict";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const require = createRequire(join(root, "tools/editor/package.json"));
let chromium;
try {
  ({ chromium } = require("playwright-core"));
} catch {
  console.log("playwright-core is not installed: run tools/install-deps.sh");
  process.exit(1);
}
const binary = process.argv[2] || join(root, "build/tidepool");
const STEP_MS = 20000;

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim();
}

async function startEditor(data) {
  const editor = spawn("python3", [join(root, "tools/editor/editor.py"), "--port", "0", "--data", data,
                                   "--binary", binary], { stdio: ["ignore", "pipe", "inherit"] });
  const address = await new Promise((done, fail) => {
    let text = "";
    editor.stdout.on("data", (chunk) => {
      text += chunk;
      const found = text.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (found) done(found[0]);
    });
    editor.on("exit", (code) => fail(new Error(`the editor ended (${code})`)));
  });
  return { editor, address };
}

const square = (page, row, col) => page.locator(`#board .square[data-row="${row}"][data-col="${col}"]`);

async function codeAt(page, row, col) { return Number(await square(page, row, col).getAttribute("data-code")); }

async function openLevel(page, address, n) {
  await page.goto(`${address}?level=${n}`);
  await page.waitForSelector("body[data-ready='1']", { timeout: STEP_MS });
}

// A mouse stroke from one square to another.
async function drag(page, from, to) {
  const a = await square(page, ...from).boundingBox(), b = await square(page, ...to).boundingBox();
  await page.mouse.move(a.x + a.width / 2, a.y + a.height / 2);
  await page.mouse.down();
  await page.mouse.move(b.x + b.width / 2, b.y + b.height / 2, { steps: 6 });
  await page.mouse.up();
}

// A finger stroke, as the touch screen delivers it.
async function touchStroke(page, from, to) {
  const cdp = await page.context().newCDPSession(page);
  const centre = async (at) => { const r = await square(page, ...at).boundingBox(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; };
  const a = await centre(from), b = await centre(to);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [a] });
  for (let i = 1; i <= 5; i++)
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: a.x + (b.x - a.x) * i / 5, y: a.y + (b.y - a.y) * i / 5 }] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

async function pick(page, code) { await page.click(`#palette .swatch[data-code="${code}"]`); }

async function faultCount(page, n) {
  await page.waitForSelector(`#faults[data-count="${n}"]`, { timeout: STEP_MS });
}

async function status(page, pattern) {
  await page.waitForFunction((p) => new RegExp(p).test(document.getElementById("status").textContent),
                             pattern.source, { timeout: STEP_MS });
}

const levelFile = (data, n) => join(data, "map", `episode1level${n}.txt`);
const tileMapOf = (data, n) => JSON.parse(readFileSync(levelFile(data, n), "utf8")).tileMap;

async function designersSession(page, address, data) {
  await openLevel(page, address, 3);
  await faultCount(page, 0);
  // Level 3's fourth row: 0 2 2 3 5 4 7 2 0.
  await pick(page, 11);
  await drag(page, [3, 1], [3, 2]);
  assert.equal(await codeAt(page, 3, 1), 11);
  assert.equal(await codeAt(page, 3, 2), 11);
  await pick(page, 34);
  await touchStroke(page, [4, 1], [4, 2]);
  assert.equal(await codeAt(page, 4, 1), 34, "a finger paints");
  assert.equal(await codeAt(page, 4, 2), 34);
  // Every square is drawn with the game's pictures.
  const pictures = await square(page, 3, 1).locator("img").evaluateAll((imgs) => imgs.map((i) => [i.src, i.naturalWidth]));
  assert.deepEqual(pictures.map(([src]) => src.split("/").pop()), ["cell_bg.png", "star_ice.png"]);
  assert.ok(pictures.every(([, w]) => w > 0), "the pictures load");
  await page.waitForFunction(() => [...document.querySelectorAll("#palette img")].every((i) => i.complete));
  const unseen = await page.locator("#palette .swatch").evaluateAll((swatches) => swatches
    .filter((s) => ![...s.querySelectorAll("img")].every((i) => i.naturalWidth > 0 && i.checkVisibility()))
    .map((s) => s.dataset.code));
  assert.deepEqual(unseen, [], "every code of the palette shows its pictures");

  // A portal entrance without its exit is a fault on its square.
  await pick(page, 1001);
  await drag(page, [1, 4], [1, 4]);
  await faultCount(page, 1);
  assert.match(await page.textContent("#faults"), /portal 1001 at \(4, 7\) has no exit 1002/);
  assert.ok(await square(page, 1, 4).evaluate((s) => s.classList.contains("fault")), "its square is marked");
  await pick(page, 1002);
  await drag(page, [1, 5], [1, 5]);
  await faultCount(page, 0);
  assert.equal(await page.locator("#board .square.fault").count(), 0);

  await page.fill("#seeds", "2");
  await page.click("#prove");
  await page.waitForSelector("#proof-table", { timeout: 60000 });
  const proof = await page.textContent("#proof-table");
  assert.match(proof, /judgecasual/);
  assert.match(proof, /Runs22/);
  assert.match(proof, /Win rate\d+%\d+%/);
  assert.match(await page.textContent("#suggested-targets"), /Suggested star targets: (\d+, \d+, \d+, \d+|no win)/);

  await page.click("#preview");
  await page.waitForSelector("#preview-image:not([hidden])", { timeout: 60000 });
  await page.waitForFunction(() => document.getElementById("preview-image").naturalWidth === 480);

  await page.click("#save");
  await status(page, /Saved map\/episode1level3\.txt\.$/);
  const saved = tileMapOf(data, 3);
  assert.deepEqual([saved[3][1], saved[3][2], saved[4][1], saved[4][2], saved[1][4], saved[1][5]],
                   [11, 11, 34, 34, 1001, 1002]);
  assert.deepEqual(JSON.parse(readFileSync(join(data, "map", "hand_drawn.json"), "utf8")).levels, [3]);

  await openLevel(page, address, 3);
  assert.equal(await codeAt(page, 3, 1), 11, "the saved level is what the page opens");
  assert.equal(await codeAt(page, 4, 2), 34);
  assert.equal(await codeAt(page, 1, 5), 1002);
}

async function undoAndRedo(page, address) {
  await openLevel(page, address, 5);
  const before = await codeAt(page, 4, 4);
  await pick(page, 34);
  await drag(page, [4, 4], [4, 4]);
  await page.fill("#moves", "7");
  await page.press("#moves", "Tab");
  // Another level opened in the same session is undone too.
  await page.selectOption("#level-number", "6");
  await page.click("#open");
  await page.waitForFunction(() => document.getElementById("status").textContent === "Level 6");
  await page.click("#undo");
  assert.equal(await page.inputValue("#level-number"), "5");
  assert.equal(await page.inputValue("#moves"), "7");
  await page.click("#undo");
  assert.notEqual(await page.inputValue("#moves"), "7");
  assert.equal(await codeAt(page, 4, 4), 34);
  await page.keyboard.press("Control+z");
  assert.equal(await codeAt(page, 4, 4), before);
  assert.ok(await page.isDisabled("#undo"), "nothing is left to undo");
  await page.keyboard.press("Control+y");
  assert.equal(await codeAt(page, 4, 4), 34);
  await page.click("#redo");
  assert.equal(await page.inputValue("#moves"), "7");
  await page.click("#redo");
  assert.equal(await page.inputValue("#level-number"), "6");
  assert.ok(await page.isDisabled("#redo"));
}

async function refusedSave(page, address, data) {
  await openLevel(page, address, 4);
  // A code outside the palette, typed in.
  await page.fill("#any-code", "1003");
  await page.click("#use-code");
  await drag(page, [2, 2], [2, 2]);
  await faultCount(page, 1);
  await page.click("#save");
  await status(page, /Not saved: the level has 1 fault\(s\): save again/);
  assert.ok(!existsSync(levelFile(data, 4)), "nothing is written");
  assert.equal(await page.textContent("#save"), "Save with faults");
  // A change between the two asks needs asking twice again.
  await pick(page, 34);
  await drag(page, [2, 3], [2, 3]);
  await page.waitForFunction(() => document.getElementById("save").textContent === "Save");
  await page.click("#save");
  await status(page, /Not saved/);
  assert.ok(!existsSync(levelFile(data, 4)));
  await page.click("#save");
  await status(page, /Saved map\/episode1level4\.txt with 1 fault\(s\)\./);
  assert.equal(tileMapOf(data, 4)[2][2], 1003);
}

// A number past the shipped levels (this folder's map data has one more)
// opens as a blank board and saves as a new file.
async function newLevel(page, address, data) {
  await openLevel(page, address, 121);
  assert.equal(await page.textContent("#status"), "Level 121");
  assert.equal(await page.locator('#board .square[data-code="2"]').count(), 81);
  await faultCount(page, 0);
  // A red gift that pays out two hammers: N x 100000 + K x 10000 + the gift's code.
  await page.selectOption("#gift-prop", { label: "hammer" });
  await page.fill("#gift-count", "2");
  await pick(page, 15);
  await drag(page, [0, 0], [0, 0]);
  assert.equal(await codeAt(page, 0, 0), 210015);
  const shown = () => square(page, 0, 0).locator("img").evaluateAll((imgs) => imgs.map((i) => i.src.split("/").pop()));
  assert.deepEqual(await shown(), ["cell_bg.png", "star_red_gift.png", "ICON_chuizi.png"]);
  await page.waitForFunction(() => document.querySelector('#board .square[data-row="0"][data-col="0"]').title
    === "code 210015: a gift of 2 hammer");
  await page.click("#save");
  await status(page, /Saved map\/episode1level121\.txt\.$/);
  assert.equal(tileMapOf(data, 121).flat().length, 81);
  assert.equal(tileMapOf(data, 121)[0][0], 210015);
}

async function main() {
  const data = mkdtempSync(join(tmpdir(), "tidepool-editor-test-"));
  mkdirSync(join(data, "map"));
  const mapdata = JSON.parse(readFileSync(join(root, "data/map/mapdata.json"), "utf8"));
  writeFileSync(join(data, "map/mapdata.json"), JSON.stringify({ ...mapdata, max_lv: mapdata.max_lv + 1 }));
  const { editor, address } = await startEditor(data);
  const browser = await chromium.launch({
    executablePath: chromiumPath(), headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
  let failed = false;
  try {
    for (const [name, test] of [["designer's session", designersSession], ["undo and redo", undoAndRedo],
                                ["refused save", refusedSave], ["new level", newLevel]]) {
      const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, hasTouch: true });
      const page = await context.newPage();
      const errors = [];
      page.on("pageerror", (e) => errors.push(e.message));
      try {
        await test(page, address, data);
        assert.deepEqual(errors, [], "the page raised no error");
        console.log(`ok: ${name}`);
      } catch (e) {
        failed = true;
        console.log(`FAILED: ${name}: ${e.stack}`);
        if (process.env.EDITOR_FAILURE_SHOT) await page.screenshot({ path: process.env.EDITOR_FAILURE_SHOT });
      }
      await context.close();
    }
  } finally {
    await browser.close();
    editor.kill();
    rmSync(data, { recursive: true, force: true });
  }
  process.exit(failed ? 1 : 0);
}

main();
