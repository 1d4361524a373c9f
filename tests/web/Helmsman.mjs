// Sails a level's ship along its "Route/R1…" markers with the HUD's own wheel and lever, as a
// careful player would: one finger holds the wheel on its right-hand side and turns it round the
// centre, the lever is dragged along its track, and the stop button is tapped at the berth.
// It aims a little further along the line than the ship is, by where the ship is going, and
// eases the helm as the bow comes round.
import { slowness } from './TouchPlayer.mjs';

const WHEEL = 0;
const LEVER = 1;

const toRadians = (d) => (d * Math.PI) / 180;
const flatDistance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);

async function routePoints(player) {
  const points = [];
  for (let i = 1; ; ++i) {
    const found = await player.request({ cmd: 'find', path: `Route/R${i}` });
    if (!found.exists) return points;
    points.push(found.position);
  }
}

async function shipPath(player) {
  const { objects } = await player.request({ cmd: 'list' });
  const ship = objects.find((p) => !p.includes('/') && /^Player\d+\(Clone\)$/.test(p));
  if (!ship) throw new Error('the level has no ship');
  return ship;
}

// Where p's projection falls on a → b: 0 at a, 1 at b.
function along(a, b, p) {
  const dx = b[0] - a[0];
  const dz = b[2] - a[2];
  const length2 = dx * dx + dz * dz;
  return length2 > 0 ? ((p[0] - a[0]) * dx + (p[2] - a[2]) * dz) / length2 : 1;
}

// The point `distance` further along the line than p's projection on segment i.
function ahead(line, i, p, distance) {
  let t = Math.max(0, along(line[i], line[i + 1], p));
  for (; i + 1 < line.length; ++i, t = 0) {
    const a = line[i];
    const b = line[i + 1];
    const length = flatDistance(a, b);
    const left = (1 - t) * length;
    if (distance <= left || i + 2 === line.length) {
      const u = length > 0 ? Math.min(1, t + distance / length) : 1;
      return [a[0] + (b[0] - a[0]) * u, 0, a[2] + (b[2] - a[2]) * u];
    }
    distance -= left;
  }
  return line[line.length - 1];
}

class Helm {
  constructor(player) {
    this.player = player;
  }

  async take() {
    const rect = await this.player.widgetRect('HUD/Steer/Wheel');
    if (!rect) throw new Error('the HUD shows no steering wheel');
    this.centre = { x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 };
    this.radius = 0.4 * Math.min(rect.width, rect.height);
    const max = await this.player.request({ cmd: 'get', path: 'HUD/Steer/Wheel', component: 'SteeringWheel', field: 'maximumSteeringAngle' });
    this.maxAngle = max.ok ? max.value : 85;
    this.angle = 90;
    const at = this.around(this.angle);
    await this.player.down(WHEEL, at.x, at.y);
  }

  // Steering −1 … +1, as far as a finger kept right of the centre can turn the wheel.
  async steer(value) {
    const wanted = Math.max(-1, Math.min(1, value)) * this.maxAngle;
    this.angle = Math.max(5, Math.min(175, 90 + wanted));
    const at = this.around(this.angle);
    await this.player.move(WHEEL, at.x, at.y);
  }

  async release() {
    await this.player.up(WHEEL);
  }

  // Presses the lever's track at `value` (0 bottom, 1 top), drags there and lets go.
  async lever(value) {
    const r = await this.player.widgetRect('HUD/Drive/Throttle');
    if (!r) throw new Error('the HUD shows no throttle lever');
    const x = r.x + r.width / 2;
    // The press lands inside the track: on its very edge it may round to just outside.
    const inset = Math.min(4, r.height / 4);
    const at = Math.max(r.y + inset, Math.min(r.y + r.height - inset, r.y + r.height * (1 - value)));
    const beyond = value >= 1 ? r.y - r.height * 0.2 : value <= 0 ? r.y + r.height * 1.2 : at;
    await this.player.down(LEVER, x, at);
    await this.player.page.waitForTimeout(50);
    await this.player.move(LEVER, x, beyond);
    await this.player.page.waitForTimeout(50);
    await this.player.up(LEVER);
  }

  around(degreesFromUp) {
    const a = toRadians(degreesFromUp);
    return { x: this.centre.x + this.radius * Math.sin(a), y: this.centre.y - this.radius * Math.cos(a) };
  }
}

// Sails the route, parks and waits for the level to end. Returns what the run measured.
// At a few frames a second the game runs slower than real time (a frame counts at most 0.25 s),
// so a machine without a GPU needs many real minutes for the route.
export async function sailRoute(player, { onShot = async () => {}, timeoutMs = 900000 * Math.min(slowness, 2) } = {}) {
  const route = await routePoints(player);
  if (route.length < 2) throw new Error('the level has no route markers');
  const ship = await shipPath(player);
  const helm = new Helm(player);
  await helm.take();
  await helm.lever(1);
  const started = Date.now();
  const berth = route[route.length - 1];
  let last = null;
  let polls = 0;

  async function pose() {
    const found = await player.request({ cmd: 'find', path: ship });
    const now = Date.now();
    const p = { position: found.position, yaw: found.eulerAngles[1], at: now };
    let velocity = [0, 0, 0];
    let yawRate = 0;
    if (last && now > last.at) {
      const dt = (now - last.at) / 1000;
      velocity = [(p.position[0] - last.position[0]) / dt, 0, (p.position[2] - last.position[2]) / dt];
      yawRate = (((p.yaw - last.yaw + 540) % 360) - 180) / dt;
    }
    last = p;
    ++polls;
    return { ...p, velocity, yawRate };
  }

  async function steerFor(point, s) {
    const yaw = toRadians(s.yaw);
    const f = [Math.sin(yaw), 0, Math.cos(yaw)];
    const d = [point[0] - s.position[0], 0, point[2] - s.position[2]];
    let bearing = Math.atan2(d[0] * f[2] - d[2] * f[0], d[0] * f[0] + d[2] * f[2]);
    const v = s.velocity;
    if (Math.hypot(v[0], v[2]) > 1 && v[0] * f[0] + v[2] * f[2] > 0) {
      bearing = Math.atan2(d[0] * v[2] - d[2] * v[0], d[0] * v[0] + d[2] * v[2]);
    }
    await helm.steer((bearing * 180) / Math.PI / 35 - s.yawRate / 25);
  }

  async function follow(points, stop, lookAhead = 30) {
    const line = [(await pose()).position, ...points];
    let segment = 0;
    for (;;) {
      if (Date.now() - started > timeoutMs) throw new Error(`the ship was still sailing after ${timeoutMs / 1000} s at ${last.position}`);
      const s = await pose();
      if (await stop(s)) return;
      while (segment + 2 < line.length && along(line[segment], line[segment + 1], s.position) >= 1) ++segment;
      await steerFor(ahead(line, segment, s.position, lookAhead), s);
      await player.page.waitForTimeout(40);
    }
  }

  const over = async () => !!(await player.widgetRect('HUD/LevelComplete')) || !!(await player.widgetRect('HUD/LevelFailed/Panel/Home'));
  let shotTaken = false;
  await follow(route, async (s) => {
    if (!shotTaken && Date.now() - started > 20000) {
      shotTaken = true;
      await onShot('06-sailing');
    }
    return flatDistance(s.position, berth) < 70;
  });
  await helm.lever(0.62); // slow ahead for the approach
  // At the berth, or stopped short of it with the bow against the quay: either way, stop.
  let stillSince = null;
  await follow([berth], async (s) => {
    const speed = Math.hypot(s.velocity[0], s.velocity[2]);
    stillSince = speed < 0.3 ? stillSince ?? Date.now() : null;
    const distance = flatDistance(s.position, berth);
    return distance < 10 || (distance < 25 && stillSince !== null && Date.now() - stillSince > 1500) || (await over());
  });
  await player.tap('HUD/Drive/StopButton');
  // The tap is seen in the game's next frame, which on a slow machine may be a while off.
  let throttle = null;
  await player.waitFor(async () => {
    throttle = (await player.request({ cmd: 'axis', name: 'Vertical' })).value;
    return Math.abs(throttle) < 1e-3;
  }, `the stop button to stop the engine (the throttle is at ${throttle})`, 10000);
  await follow([berth], over);
  await helm.release();
  if (await player.widgetRect('HUD/LevelFailed/Panel/Home')) {
    await onShot('06-failed');
    const reason = await player.request({ cmd: 'get', path: 'HUD/LevelFailed/Panel/Reason', component: 'Text', field: 'text' });
    throw new Error(`the level failed instead of completing ("${reason.value}") with the ship at ${last.position}, ` +
      `${flatDistance(last.position, berth).toFixed(0)} m from the berth, after ${((Date.now() - started) / 1000).toFixed(0)} s`);
  }
  return { sailSeconds: (Date.now() - started) / 1000, helmUpdates: polls };
}
