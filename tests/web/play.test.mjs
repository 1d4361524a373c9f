// The browser build played as a phone player plays it: Debian's Chromium in a 20:9 landscape
// touch viewport at a device pixel ratio of 3, taps and drags only. From a fresh install the
// road goes splash → menu → garage → level selection → Level1, which is sailed along its route
// and parked; then the page is reloaded, a tab is closed mid-level and a second tab commits,
// and nothing committed may be lost. Screenshots go to tests/web/artifacts/.
//
//   node play.test.mjs            (the build in ../../build/web/site; make web-test builds it)
//   TIDEWAY_SITE=dir TIDEWAY_CHROMIUM=/path/to/chromium node play.test.mjs
import { mkdirSync, existsSync, writeFileSync } from 'node:fs';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startServer } from '../../web/serve.mjs';
import { TouchPlayer, slowness } from './TouchPlayer.mjs';
import { sailRoute } from './Helmsman.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.TIDEWAY_SITE ?? join(here, '..', '..', 'build', 'web', 'site'));
const artifacts = join(here, 'artifacts');
mkdirSync(artifacts, { recursive: true });

function findChromium() {
  if (process.env.TIDEWAY_CHROMIUM) return process.env.TIDEWAY_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (dir && existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error('no chromium on PATH; install Debian\'s chromium or set TIDEWAY_CHROMIUM');
}

const results = [];
const figures = {};
async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push({ name, ok: true, ms: Date.now() - started });
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push({ name, ok: false, error: e.stack ?? String(e) });
    console.log(`FAIL ${name}\n${e.stack ?? e}`);
  }
}
function expect(condition, message) {
  if (!condition) throw new Error(message);
}

const server = await startServer(site, 0);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: findChromium(),
  // WebGL 2 without a GPU comes from SwiftShader; the rest keeps Chromium off the network.
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
});
// One context: its IndexedDB is the phone's storage, kept across reloads and tabs.
const context = await browser.newContext({
  viewport: { width: 800, height: 360 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
});
const consoleLines = [];

async function openGame(name) {
  const page = await context.newPage();
  page.on('console', (m) => consoleLines.push(`[${name}] ${m.text()}`));
  page.on('pageerror', (e) => consoleLines.push(`[${name}] page error: ${e.message}`));
  const navigated = Date.now();
  await page.goto(origin + '/');
  await page.waitForFunction(() => window.tidewayReady || window.tidewayFailed, null, { timeout: 60000 * slowness });
  const failed = await page.evaluate(() => window.tidewayFailed);
  expect(!failed, `the game did not start: ${failed}`);
  // The first frame the player can touch: the splash's own frame has run.
  await page.waitForFunction(() => window.tidewayRequest({ cmd: 'stats' }).drawCalls > 0, null, { timeout: 30000 * slowness });
  const player = await TouchPlayer.attach(page);
  return { page, player, startMs: Date.now() - navigated };
}

const shot = (page, name) => page.screenshot({ path: join(artifacts, `${name}.png`) });
const prefsOf = async (player) => (await player.request({ cmd: 'prefs' })).prefs;

let game;
let payout = 0;
await check('a fresh install reaches Level1 by taps and completes it', async () => {
  game = await openGame('first');
  figures.firstFrameMs = game.startMs;
  const { page, player } = game;
  await shot(page, '01-splash');
  await player.tap('Splash/PrivacyPopUp/Card/Accept');
  await player.waitForScene('Menu');
  // Low quality, as a player on a slow phone would pick: it keeps the drawing buffer at the
  // page's own size, which a machine without a GPU can draw at a sailing frame rate.
  await player.waitFor(() => player.widgetRect('MenuCanvas/TapToContinue'), 'the menu to open', 20000);
  await player.tap('MenuCanvas/SettingsBtn');
  await page.waitForTimeout(800);
  await player.tap('MenuCanvas/Settings/Card/LowBtn');
  // Each tap is seen in the game's next frames, which a slow machine draws seconds apart.
  await player.waitFor(async () => (await prefsOf(player)).Quality === 0, 'the low-quality switch to store Quality 0');
  await player.waitFor(() => page.evaluate(() => document.getElementById('canvas').width === 800),
    'the drawing buffer to shrink to the page\'s own size at low quality');
  await player.tap('MenuCanvas/Settings/Card/Close');
  await player.waitFor(async () => !(await player.widgetRect('MenuCanvas/Settings')), 'the settings page to close');
  await player.tap('MenuCanvas/TapToContinue', { timeout: 20000 });
  await shot(page, '02-menu-tapped');
  await player.waitForScene('ShipSelection');
  await page.waitForTimeout(800);
  await shot(page, '03-garage');
  await player.tap('GarageCanvas/Unlocked/Play');
  await player.waitForScene('LevelSelection');
  await page.waitForTimeout(1500);
  await player.tap('LevelSelectionCanvas/Tabs/Level1/Open');
  await page.waitForTimeout(1300);
  await shot(page, '04-level-card');
  await player.tap('LevelSelectionCanvas/PopUp/Play');
  await player.waitForScene('Level1', 60000);
  await page.waitForTimeout(1500);
  await shot(page, '05-level1');

  const before = await prefsOf(player);
  const sailed = await sailRoute(player, { onShot: (n) => shot(page, n) });
  figures.level1 = sailed;
  await player.waitFor(() => player.widgetRect('HUD/LevelComplete/Panel/Home'), 'the complete screen', 30000);
  await page.waitForTimeout(9000 * slowness); // the stars and both counts
  await shot(page, '07-complete');
  const after = await prefsOf(player);
  payout = (after.TotalCoins ?? 0) - (before.TotalCoins ?? 0);
  expect(payout > 0, `the level paid nothing: coins ${before.TotalCoins} → ${after.TotalCoins}`);
  expect(after.TotalLevelUnlocked === 1, `TotalLevelUnlocked is ${after.TotalLevelUnlocked}, not 1`);
  expect(await page.evaluate(() => Module.tideway.saves.settled()), 'a commit failed to reach IndexedDB');
});

let kept;
await check('a reload keeps the coins and the progress', async () => {
  expect(game, 'no game to reload');
  const committed = await prefsOf(game.player);
  const navigated = Date.now();
  await game.page.reload();
  await game.page.waitForFunction(() => window.tidewayReady || window.tidewayFailed, null, { timeout: 60000 * slowness });
  figures.reloadStartMs = Date.now() - navigated;
  kept = await prefsOf(game.player);
  for (const key of ['TotalCoins', 'TotalLevelUnlocked', 'TruckID']) {
    expect(kept[key] === committed[key], `${key} was ${committed[key]} before the reload and is ${kept[key]} after`);
  }
  await shot(game.page, '08-after-reload');
  // A bad request is answered with an error, as natively, and the game runs on.
  const bad = await game.player.request({ cmd: 'find' });
  expect(bad.ok === false && /path/.test(bad.error), `a request without a path was answered ${JSON.stringify(bad)}`);
  expect((await game.player.scene()) === 'Startup' || (await game.player.scene()) === 'Menu', 'the game stopped after a bad request');
});

await check('closing the tab mid-level and a second tab lose no committed value', async () => {
  // Mid-level in one tab: a commit, then the tab is closed with the level running.
  const a = await openGame('mid-level');
  await a.player.tap('Splash/PrivacyPopUp/Card/Accept').catch(() => {}); // shown only on a first start
  // The level needs the captain's voice, which the page fetches after the game starts.
  await a.page.waitForFunction(() => window.tidewayVoices > 0, null, { timeout: 30000 * slowness });
  const loaded = await a.player.request({ cmd: 'load', level: 1 });
  expect(loaded.ok && loaded.scene === 'Level1', `level 1 did not load: ${JSON.stringify(loaded)}`);
  await a.page.waitForTimeout(1000);
  await a.player.request({ cmd: 'prefs', set: { WebTestMidLevel: 17 } });
  await a.page.evaluate(() => Module.tideway.saves.settled());
  await a.page.close({ runBeforeUnload: false });

  // Two tabs at once: each commits a key of its own after both have started, and one sets
  // the other's coins; the later tab must not write its stale copy over the earlier one.
  const b = await openGame('tab-b');
  const c = await openGame('tab-c');
  await b.player.request({ cmd: 'prefs', set: { WebTestTabB: 1, TotalCoins: (kept?.TotalCoins ?? 0) + 5 } });
  await b.page.evaluate(() => Module.tideway.saves.settled());
  await c.player.request({ cmd: 'prefs', set: { WebTestTabC: 2 } });
  await c.page.evaluate(() => Module.tideway.saves.settled());
  const seenByC = await prefsOf(c.player);
  expect(seenByC.TotalCoins === (kept?.TotalCoins ?? 0) + 5, `the second tab shows coins ${seenByC.TotalCoins}, not the first tab's commit`);
  await b.page.close();
  await c.page.close();

  const d = await openGame('after');
  const last = await prefsOf(d.player);
  const want = { WebTestMidLevel: 17, WebTestTabB: 1, WebTestTabC: 2, TotalCoins: (kept?.TotalCoins ?? 0) + 5, TotalLevelUnlocked: 1 };
  for (const [key, value] of Object.entries(want)) {
    expect(last[key] === value, `${key} is ${last[key]}, not ${value}`);
  }
  await d.page.close();
});

await check('a damaged scene file is refused naming the file, line and column, as natively', async () => {
  const { page, player } = await openGame('damaged');
  // Scenes load once the page has fetched the captain's voice.
  await page.waitForFunction(() => window.tidewayVoices > 0, null, { timeout: 30000 * slowness });
  const answer = await page.evaluate(() => {
    Module.FS.writeFile('/tideway/content/scenes/Level2.json', '{"objects": [\n  {"name": "Quay",, }\n]}\n');
    return window.tidewayRequest({ cmd: 'load', scene: 'Level2' });
  });
  expect(answer.ok === false, `the damaged scene was entered: ${JSON.stringify(answer)}`);
  expect(/\/tideway\/content\/scenes\/Level2\.json: syntax error at line 2, column \d+/.test(answer.error),
    `the refusal does not name the place: ${answer.error}`);
  expect((await player.scene()) !== 'Level2', 'the game entered the damaged scene');
  await page.close();
});

await check('the page in portrait asks for a turn; its assets come compressed', async () => {
  const page = await context.newPage();
  await page.setViewportSize({ width: 360, height: 800 });
  await page.goto(origin + '/');
  await page.waitForFunction(() => window.tidewayReady, null, { timeout: 60000 * slowness });
  const hint = await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display);
  expect(hint === 'flex', `the turn-your-phone hint is "${hint}" in portrait`);
  await shot(page, '09-portrait-hint');
  const encoding = await page.evaluate(async () => {
    const r = await fetch('tideway.wasm', { cache: 'no-store' });
    return r.headers.get('content-encoding');
  });
  expect(encoding === 'br' || encoding === 'gzip', `tideway.wasm came with content-encoding ${encoding}`);
  await page.close();
});

writeFileSync(join(artifacts, 'console.log'), consoleLines.join('\n') + '\n');
writeFileSync(join(artifacts, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
console.log('figures:', JSON.stringify(figures));
await browser.close();
server.close();
const failed = results.filter((r) => !r.ok);
console.log(`${results.length - failed.length} of ${results.length} web checks passed`);
process.exit(failed.length === 0 ? 0 : 1);
