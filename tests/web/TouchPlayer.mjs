// A player's fingers on the game's canvas in a Playwright page: real touch events through the
// browser's input pipeline (Chromium's DevTools protocol), several fingers at once. The game's
// driver protocol only tells where things are; every input goes in as touches.
import { availableParallelism } from 'node:os';

// Waits are in real time, and the page plays in real time: on a machine of two or four cores,
// where Chromium paints WebGL without a GPU at a few frames a second, everything takes longer.
export const slowness = Number(process.env.TIDEWAY_WEB_SLOWNESS) || (availableParallelism() <= 4 ? 4 : 1);

export class TouchPlayer {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.fingers = new Map(); // id → {x, y} in CSS pixels
  }

  static async attach(page) {
    return new TouchPlayer(page, await page.context().newCDPSession(page));
  }

  // One request of the driver's protocol, answered by the game in the page.
  request(request) {
    return this.page.evaluate((r) => window.tidewayRequest(r), request);
  }

  async scene() {
    return (await this.request({ cmd: 'scene' })).scene;
  }

  // Where a widget is, in the page's CSS pixels (y down), or null when it is not showing.
  async widgetRect(path) {
    const found = await this.request({ cmd: 'find', path });
    if (!found.exists || !found.activeInHierarchy || !found.screenRect) return null;
    const canvas = await this.page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height, left: r.left, top: r.top };
    });
    const sx = canvas.cssWidth / canvas.width;
    const sy = canvas.cssHeight / canvas.height;
    const r = found.screenRect;
    return {
      x: canvas.left + r.x * sx,
      y: canvas.top + (canvas.height - r.y - r.height) * sy,
      width: r.width * sx,
      height: r.height * sy,
    };
  }

  async touches(type) {
    const touchPoints = [...this.fingers.entries()].map(([id, p]) => ({ id, x: p.x, y: p.y, radiusX: 6, radiusY: 6, force: 1 }));
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  async down(id, x, y) {
    this.fingers.set(id, { x, y });
    await this.touches('touchStart');
  }

  async move(id, x, y) {
    this.fingers.set(id, { x, y });
    await this.touches('touchMove');
  }

  async up(id) {
    const at = this.fingers.get(id);
    if (!at) return;
    // An end that names the lifted finger alone lifts just that one.
    this.fingers.delete(id);
    await this.cdp.send('Input.dispatchTouchEvent', {
      type: 'touchEnd',
      touchPoints: this.fingers.size === 0 ? [] : [{ id, x: at.x, y: at.y }],
    });
  }

  // A tap at the centre of a widget, once it shows; fails the test when it never does.
  async tap(path, { timeout = 15000, finger = 9 } = {}) {
    // Where it has come to rest: a widget that pops in or slides moves under a finger.
    let last = null;
    const rect = await this.waitFor(async () => {
      const now = await this.widgetRect(path);
      const same = now && last && ['x', 'y', 'width', 'height'].every((k) => Math.abs(now[k] - last[k]) < 0.5);
      last = now;
      return same ? now : null;
    }, `${path} to show and come to rest`, timeout);
    const x = rect.x + rect.width / 2;
    const y = rect.y + rect.height / 2;
    await this.down(finger, x, y);
    await this.page.waitForTimeout(120);
    await this.up(finger);
    return { x, y };
  }

  // Polls `check` until it gives something truthy; real time, since the page plays in it.
  async waitFor(check, what, timeout = 15000) {
    timeout *= slowness;
    const until = Date.now() + timeout;
    for (;;) {
      const value = await check();
      if (value) return value;
      if (Date.now() > until) throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
      await this.page.waitForTimeout(100);
    }
  }

  async waitForScene(name, timeout = 30000) {
    await this.waitFor(async () => (await this.scene()) === name, `scene ${name}`, timeout);
  }
}
