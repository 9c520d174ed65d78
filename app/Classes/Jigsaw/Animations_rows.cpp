// The catalogue's rows: every entry of Classes.Jigsaw.Animations beside pop and
// randomGroundShake, one row each (see Animations_catalogue.h for how a row reads).
#include <string>

#include "Classes/Jigsaw/Animations_catalogue.h"

namespace Classes::Jigsaw::Animations::catalogue {

namespace {

// --- values ---
Value X(double d = 0) {
  // Offset from the x captured at the call, not from where the object is now: with x0 = 200, X(30)
  // is 230 throughout the animation.
  Value v(d);
  v.x0 = 1;
  return v;
}
// The same for y, where a negative offset is upward: Y(-50) lies 50 units above the start.
Value Y(double d = 0) {
  Value v(d);
  v.y0 = 1;
  return v;
}
// k·W + c, k·H + c, k·w + c, k·h + c.
Value atW(double k, double c = 0) {
  // An absolute coordinate with no x0 in it: atW(1, 30) on a visible width of 480 is 510, just
  // past the right edge.
  Value v(c);
  v.W = static_cast<float>(k);
  return v;
}
Value atH(double k, double c = 0) {
  Value v(c);
  v.H = static_cast<float>(k);
  return v;
}
Value ofW(double k, double c = 0) {
  // Also absolute, scaled by the object's own width: ofW(-1.5, -100) at w = 100 is -250, off to
  // the left.
  Value v(c);
  v.w = static_cast<float>(k);
  return v;
}
Value ofH(double k, double c = 0) {
  Value v(c);
  v.h = static_cast<float>(k);
  return v;
}
// k times the property's value at the jump.
Value now(double k) {
  // Lets a jump build on the present state: now(-1) on a horizontal scale of 1.5 gives -1.5, a
  // mirror image of the same size.
  Value v;
  v.cur = static_cast<float>(k);
  return v;
}
// The step's draw i.
Value drawn(int i) {
  // The index counts within the draws of the link that uses it, so a step with drawn(i) must list
  // at least i + 1 ranges.
  Value v;
  v.draw = i;
  return v;
}

// --- targets ---
Targets x(Value v) { return {{"x", v}}; }
Targets y(Value v) { return {{"y", v}}; }
Targets r(Value v) { return {{"rotation", v}}; }
Targets sx(Value v) { return {{"xScale", v}}; }
Targets sy(Value v) { return {{"yScale", v}}; }
Targets s(Value v) { return sx(v) + sy(v); }
// Corner 1 top-left, 2 bottom-left, 3 bottom-right, 4 top-right; right and down are positive.
Targets corner(int n, Value dx, Value dy) {
  // Corner 3 with (0, -60) becomes y3 = -60, which lifts the bottom-right corner by 60 units. The
  // offsets are relative to the undistorted shape, so (0, 0) restores the corner.
  const std::string k = std::to_string(n);
  return {{"x" + k, dx}, {"y" + k, dy}};
}
Targets blur(Value size, Value sigma) { return {{"fill.effect.blurSize", size}, {"fill.effect.sigma", sigma}}; }

// --- tweens, steps and rows ---
Tween tw(double time, const char* curve, Targets to) { return Tween{.to = std::move(to), .time = time, .curve = curve}; }
// Replaces the tween's delay instead of adding to it, so the last after() applied wins.
Tween after(double ms, Tween t) {
  t.after = ms;
  return t;
}
// On a chain step the mark counts only in a row with DelayAt::Marked; on the other tweens it
// counts in any row.
Tween withD(Tween t) {
  t.d = true;
  return t;
}
Tween clearing(Tween t) {
  // One such tween in a row also stops the end of the chain from clearing the flag, so it has to
  // be the one that should end the busy time.
  t.clears = true;
  return t;
}
// A step with no targets and no duration: D.
Tween pause(double ms) { return after(ms, Tween{}); }
// A rise and its fall, delayed by the rise's duration.
std::vector<Tween> hop(Tween rise, Tween fall) { return {rise, after(rise.time, std::move(fall))}; }

Link step(Tween t, std::vector<Tween> beside = {}, std::vector<std::pair<int, int>> draws = {}) {
  // The draws belong to the link, so the tweens beside the step read the same numbers as the step.
  return Link{.step = std::move(t), .draws = std::move(draws), .beside = std::move(beside)};
}
Link jump(Targets to, std::vector<Tween> beside = {}, int replaces = 0) {
  // The tween here only carries targets; its time and curve are not used for a jump. A non-zero
  // replaces must match the slot of an earlier move.
  return Link{.step = Tween{.to = std::move(to)}, .jump = true, .replaces = replaces, .beside = std::move(beside)};
}

Row row(std::string name, DelayAt delay, std::vector<Link> chain, std::vector<Tween> atCall = {}) {
  // Rows start out unguarded and with their anchor untouched; the wrappers below change that.
  return Row{.name = std::move(name), .delay = delay, .chain = std::move(chain), .atCall = std::move(atCall)};
}
Row guarded(Row r) {
  r.guarded = true;
  return r;
}
Row bottomAnchored(Row r) {
  r.bottomAnchor = true;
  return r;
}
Row named(std::string name, Row r) {
  r.name = std::move(name);
  return r;
}

// Joins two track lists, as submarine1 and ufo1 do with their scale and path tracks.
std::vector<Tween> operator+(std::vector<Tween> a, const std::vector<Tween>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// --- shared chains ---
std::vector<Link> wobble() {
  // Each of the four tilting steps draws its own angle, so the swings differ: draws of 7 and then
  // 9 tilt to 7 and then -9. The fifth step has no draw and settles at rotation 0 and scale 1,
  // 1000 ms after the first began.
  const std::vector<std::pair<int, int>> angle{{5, 10}};
  const char* q = "outQuad";
  return {step(tw(200, q, r(drawn(0)) + s(1.04)), {}, angle), step(tw(200, q, r(-drawn(0)) + s(1.14)), {}, angle),
          step(tw(200, q, r(drawn(0)) + sx(1.14) + sy(1.04)), {}, angle),
          step(tw(200, q, r(-drawn(0)) + sx(1.04) + sy(1.14)), {}, angle), step(tw(200, q, r(0) + s(1)))};
}
std::vector<Link> hopUp() {
  // Up 60 units while growing to 1.2, then a bouncing fall to the start, 2100 ms in all.
  return {step(tw(1500, "outExpo", y(Y(-60)) + s(1.2))), step(tw(600, "outBounce", y(Y()) + s(1)))};
}
// Rotation alone on the default curve, as (duration, angle) pairs.
std::vector<Link> turns(std::initializer_list<std::pair<double, double>> list) {
  std::vector<Link> out;
  // The empty curve name selects the default curve. The last pair should have angle 0, because
  // nothing else levels the object.
  for (const auto& [ms, angle] : list) out.push_back(step(tw(ms, "", r(angle))));
  return out;
}
// Steps of one duration alternating between two curves over one property set.
std::vector<Link> bounce(int n, double ms, const char* up, const char* down, Targets (*prop)(Value), double peak) {
  std::vector<Link> out;
  // Even steps go to the peak and odd ones back to 1, so n must be even for the object to end at
  // its normal scale. With n = 6 it swells three times.
  for (int i = 0; i < n; ++i) out.push_back(i % 2 == 0 ? step(tw(ms, up, prop(peak))) : step(tw(ms, down, prop(1))));
  return out;
}
// The scale track of the ufo and the submarine: down to 0.4 and back over 3000 ms each.
std::vector<Tween> shrinkAndGrow() {
  return {tw(3000, "outExpo", s(0.4)), after(3000, tw(3000, "outExpo", s(1)))};
}
// Four path steps of 1000 outExpo, 1000 ms apart; the last clears the flag.
std::vector<Tween> path(Targets a, Targets b, Targets c) {
  // The path ends and clears the flag 4000 ms after the call, while the scale track beside it runs
  // until 6000 ms.
  return {tw(1000, "outExpo", std::move(a)), after(1000, tw(1000, "outExpo", std::move(b))),
          after(2000, tw(1000, "outExpo", std::move(c))), clearing(after(3000, tw(1000, "outExpo", x(X()) + y(Y()))))};
}

std::vector<Row> build() {
  using enum DelayAt;
  // Symbolic like any Value: the table is built once, and home resolves to the position captured
  // by each call.
  const auto home = x(X()) + y(Y());
  std::vector<Row> t;

  // The numbered shakes, the head-shake and the nod: all guarded.
  t.push_back(row("shake1", FirstStep, wobble()));
  {
    const char* b = "outBack";
    // Rises 50 units, then stays 40 above the start while the tilt swings through -4, 7, -6 and 4
    // to 0. The last step waits 200 ms before it comes down, which makes 2925 ms in all.
    t.push_back(row("shake2", FirstStep,
                    {step(tw(625, b, s(1.05) + y(Y(-50)))), step(tw(375, b, s(1.1) + r(-4) + y(Y(-40)))),
                     step(tw(250, b, s(1.1) + r(7) + y(Y(-40)))), step(tw(375, b, s(1.05) + r(-6) + y(Y(-40)))),
                     step(tw(300, b, s(1.1) + r(4) + y(Y(-40)))), step(tw(300, b, s(1.05) + r(0) + y(Y(-40)))),
                     step(after(200, tw(500, b, s(1) + r(0) + y(Y()))))}));
  }
  // Nine turns of uneven length, 1410 ms together, the last one back to 0.
  t.push_back(row("shake3", FirstStep,
                  turns({{200, 20}, {150, -13}, {190, 11}, {120, -20}, {150, 17}, {100, -15}, {150, 17}, {100, -15},
                         {250, 0}})));
  {
    const char* e = "outExpo";
    // The same figure twice, mirrored the second time: tilt one way, leap 30 units aside and 40 up
    // at 0.75 while tilting the other way, then settle home. Each half takes 1980 ms.
    t.push_back(row("shake4", None,
                    {step(tw(315, e, r(-30))), step(tw(315, e, r(30) + x(X(30)) + y(Y(-40)) + s(0.75))),
                     step(tw(1350, e, r(0) + home + s(1))), step(tw(315, e, r(30))),
                     step(tw(315, e, r(-30) + x(X(-30)) + y(Y(-40)) + s(0.75))), step(tw(1350, e, r(0) + home + s(1)))}));
  }
  // Two tracks started together; track B, created after A, sets the scale while both run.
  t.push_back(row("shake5", Marked,
                  {step(withD(tw(600, "outQuad", r(360) + s(1.02))),
                        {withD(tw(300, "outQuad", s(1.3))), withD(after(300, tw(300, "outQuad", s(1))))}),
                   jump(r(0))}));
  // The height is absolute, minus half the object's own height, so it does not depend on where the
  // object started. The jump drops the -350 degrees while the object is up there; without it the
  // fall would unwind almost a full turn.
  t.push_back(row("shake6", FirstStep,
                  {step(tw(1200, "outExpo", y(ofH(-0.5)) + r(-350) + s(0.6))), jump(r(0)),
                   step(tw(1500, "outBounce", home + r(0) + s(1)))}));
  t.push_back(row("shake7", None, hopUp()));
  {
    const char* e = "outExpo";
    // dx counts from the captured x, not from the previous drive, so drive(1000, 0, ...) is the
    // way home. The hop runs beside the drive and levels the tilt made by the step before. In the
    // 1500 ms drive it lands after 750 + 500 = 1250 ms, before the drive ends.
    auto drive = [e](double ms, double dx, double rise, double fall) {
      return step(tw(ms, e, x(X(dx))), hop(tw(rise, e, y(Y(-50)) + r(0)), tw(fall, e, y(Y()) + r(0))));
    };
    t.push_back(row("shake8", None,
                    {step(tw(500, e, r(-30))), drive(1000, 150, 500, 500), step(after(400, tw(500, e, r(30)))),
                     drive(1500, -150, 750, 500), step(tw(500, e, r(0))), drive(1000, 0, 500, 500)}));
    // Two leaps to opposite sides, each shrinking to 0.5 and returning home, with 400 ms of rest
    // before every step but the first; 3200 ms in all.
    t.push_back(row("shake9", None,
                    {step(tw(400, e, s(0.5) + r(30) + x(X(100)) + y(Y(-70)))),
                     step(after(400, tw(600, e, s(1) + r(0) + home))),
                     step(after(400, tw(400, e, s(0.5) + r(-30) + x(X(-100)) + y(Y(-70))))),
                     step(after(400, tw(600, e, s(1) + r(0) + home)))}));
    std::vector<Link> drives;
    // The further from the start, the smaller: the third drive ends at x0 + 150 with scale 0.7.
    // The last pair, offset 0 and scale 1, restores the object. Each hop takes 900 of the drive's
    // 1200 ms, so it has landed before the next begins.
    for (const auto& [dx, scale] : {std::pair{60.0, 0.9}, {120.0, 0.8}, {150.0, 0.7}, {120.0, 0.8}, {60.0, 0.9}, {0.0, 1.0}})
      drives.push_back(step(tw(1200, e, x(X(dx)) + s(scale)), hop(tw(450, e, y(Y(-50))), tw(450, "inExpo", y(Y())))));
    t.push_back(row("shake10", None, drives));
  }
  // Leaves upward by its own height plus 200, so h = 100 means y0 - 300. It then jumps to the
  // bottom edge of the visible area and, after 1000 ms, rises home from below.
  t.push_back(row("shake11", None,
                  {step(tw(2000, "inExpo", y(Y() + ofH(-1, -200)))), jump(y(atH(1))),
                   step(after(1000, tw(2000, "outExpo", y(Y()))))}));
  // Shrinks for 3000 ms, holds for 700 and bounces back in 600. shake14 keeps the same timing but
  // grows to 2.
  t.push_back(row("shake12", None, {step(tw(3000, "linear", s(0.3))), step(after(700, tw(600, "outBounce", s(1))))}));
  {
    std::vector<Link> growths;
    // Each hop lands lower than the one before, 40, 80 and then 120 units below the start, as the
    // object grows. It stays at 120 through the pause until the hop of the last step brings y
    // back.
    for (const auto& [scale, low] : {std::pair{1.1, 40.0}, {1.2, 80.0}, {1.3, 120.0}})
      growths.push_back(step(tw(1800, "outExpo", s(scale)),
                             hop(tw(675, "outExpo", y(Y(-25))), tw(675, "inExpo", y(Y(low))))));
    // Takes 700 ms plus the default duration, because the tween without targets still runs its
    // time.
    growths.push_back(step(pause(700)));
    growths.push_back(step(tw(1800, "outExpo", x(X()) + s(1)),
                           hop(tw(675, "outExpo", y(Y(-50))), tw(675, "inExpo", y(Y())))));
    t.push_back(row("shake13", None, growths));
  }
  t.push_back(row("shake14", None, {step(tw(3000, "linear", s(2))), step(after(700, tw(600, "outBounce", s(1))))}));
  {
    // Six clock steps; each hops to a point drawn when the step is created (home for the last).
    std::vector<Link> clock;
    // The clock steps have no targets and only keep time; the hops do the moving. Rise and fall
    // share one pair of draws: 40 and 10 give a rise to (x0 + 40, y0 - 40) and a landing at (x0 +
    // 40, y0 + 10).
    for (int i = 0; i < 5; ++i)
      clock.push_back(step(tw(1200, "outExpo", {}),
                           hop(tw(450, "outExpo", x(X() + drawn(0)) + y(Y(-50) + drawn(1))),
                               tw(450, "inExpo", x(X() + drawn(0)) + y(Y() + drawn(1)))),
                           {{-100, 100}, {-30, 50}}));
    clock.push_back(step(tw(1200, "outExpo", {}), hop(tw(450, "outExpo", x(X()) + y(Y(-50))), tw(450, "inExpo", home))));
    t.push_back(row("shake15", None, clock));
  }
  // shake3 at 0.35 of its durations and about half its angles: its 200 ms to 20 degrees becomes 70
  // ms to 10 degrees.
  t.push_back(row("shake_no", FirstStep,
                  turns({{70, 10}, {52.5, -6}, {66.5, 5}, {42, -10}, {52.5, 8}, {35, -7}, {52.5, 8}, {35, -7},
                         {87.5, 0}})));
  {
    std::vector<Link> nods;
    // The delay is marked on each rise, so it is waited three times: with a delay of 100 the nods
    // take 3 × 650 = 1950 ms.
    for (int i = 0; i < 3; ++i) {
      nods.push_back(step(withD(tw(400, "outSine", y(Y(-15)) + s(1)))));
      nods.push_back(step(tw(150, "inSine", y(Y()) + s(1))));
    }
    t.push_back(row("panYes", Marked, nods));
  }
  // Reaches only the rows added so far, so its place matters: a row moved below it loses the guard
  // unless it is wrapped in guarded().
  for (auto& entry : t) entry.guarded = true;

  // The vehicles: all unguarded but car1, car2 and taxi1.
  t.push_back(row("airplane1", FirstStep,
                  {step(tw(1500, "inBack", x(atW(1, 30)) + sx(2))), jump(x(ofW(-3, -100)) + sx(2)),
                   step(after(800, tw(1500, "outBack", x(X()) + sx(1))))}));
  // Flies out past the right edge at double size and comes back from the left, growing from 0.01.
  // The scale changes at the jump, while the object is out of the visible area.
  t.push_back(row("airplane2", FirstStep,
                  {step(tw(1000, "inSine", x(atW(1, 30)) + s(2))), jump(x(ofW(-1.25)) + s(0.01)),
                   step(after(800, tw(2000, "outSine", x(X()) + s(1))))}));
  t.push_back(row("ambulance1", FirstStep,
                  {step(tw(1000, "inSine", x(atW(1, 30)))), jump(x(ofW(-1.5, -100))),
                   step(after(800, tw(3000, "inOutBounce", x(X()))))}));
  // Has no jump: it leaves to the left and returns from the same side.
  t.push_back(row("ambulance2", FirstStep,
                  {step(tw(2000, "inBounce", x(ofW(-1, -100)))), step(after(800, tw(2000, "inBounce", x(X()))))}));
  // Wrapped by hand, since the loop that guards the shakes has already run.
  t.push_back(guarded(row("car1", FirstStep, wobble())));
  t.push_back(guarded(row("car2", None, hopUp())));
  // Mirrors twice, taking the scale from 1.5 to -1.5 for the way left and back to 1.5. Without the
  // second mirror the final step to scale 1 would squeeze the picture through zero width.
  t.push_back(row("fire-engine1", FirstStep,
                  {step(tw(1000, "inSine", s(1.5))), step(after(200, tw(1500, "", x(X(100))))), jump(sx(now(-1))),
                   step(after(200, tw(1000, "", x(X(-100))))), jump(sx(now(-1))),
                   step(after(1000, tw(1000, "", x(X()) + s(1))))}));
  // The delay comes before each of the six steps: 4800 ms without one, 5400 ms with a delay of
  // 100.
  t.push_back(row("fire-engine2", EveryStep,
                  {step(tw(1000, "inSine", s(1.2))), step(tw(700, "inSine", r(20))), step(tw(700, "inSine", r(0))),
                   step(tw(700, "inSine", r(20))), step(tw(700, "inSine", r(0))), step(tw(1000, "inSine", s(1)))}));
  // The bob's and the sway's later delays count from the call, without the entry's delay.
  t.push_back(row("hot-air-balloon1", Marked,
                  {step(withD(tw(3500, "inSine", x(atW(1) + ofW(-0.5))))), jump(x(ofW(-2)) + y(Y())),
                   step(withD(tw(3500, "inSine", home)))},
                  {withD(tw(1000, "outSine", y(Y(30)))), after(1000, tw(1000, "inSine", y(Y(-20)))),
                   after(2000, tw(1000, "outSine", y(Y(20))))}));
  // Drifts out to the upper right and never travels back: after the pause the jump puts it home at
  // once. The jump also resets the rotation, since the sway ends at -5.
  t.push_back(row("hot-air-balloon2", Marked,
                  {step(withD(tw(6000, "inSine", x(atW(1) + ofW(-0.5)) + y(atH(-0.5))))), step(pause(1000)),
                   jump(r(0) + home)},
                  {withD(tw(1500, "outSine", r(5))), after(1500, tw(1500, "inSine", r(-5))),
                   after(3000, tw(1500, "outSine", r(3))), after(4500, tw(1500, "inSine", r(-5)))}));
  t.push_back(row("police1", FirstStep,
                  {step(tw(3000, "inSine", x(ofW(-2)) + y(atH(0.2)))), jump(x(atW(1)) + y(atH(-0.65))),
                   step(after(300, tw(2000, "outSine", home)))}));
  t.push_back(row("police2", EveryStep, bounce(6, 1000, "outSine", "inSine", s, 1.05)));
  // The heights -400 and -20 are plain coordinates, not offsets from y0, so they are the same
  // wherever the rocket stood.
  t.push_back(row("rocket1", FirstStep,
                  {step(tw(1000, "inSine", x(atW(1, 30)) + y(-400) + s(2))), jump(x(ofW(-1.25)) + y(-20) + s(0.01)),
                   step(after(800, tw(2000, "outSine", home + s(1))))}));
  // The move lasts 4500 ms and the bobbing track 4000. The jump home is needed for x, y and the
  // tilt, as neither track returns to the start.
  t.push_back(row("rocket2", Marked, {step(withD(tw(4500, "inSine", x(atW(0.5))))), step(pause(1000)), jump(r(0) + home)},
                  {withD(tw(1000, "outSine", y(Y(-30)) + r(10))), after(1000, tw(1000, "inSine", y(Y(20)) + r(0))),
                   after(2000, tw(1000, "outSine", y(Y(-20)) + r(10))), after(3000, tw(1000, "inSine", y(Y(20)) + r(0)))}));
  // Anchored at the bottom, the stretch to 1.1 grows upward and the lower edge stays on its line.
  t.push_back(bottomAnchored(row("schoolbus1", None, bounce(6, 500, "inQuart", "outQuart", sy, 1.1))));
  // The corner tracks fake perspective. While leaving, the left corners close in by 50 each, so
  // the left side is 100 units shorter. The jump, out of view, clears them and narrows the right
  // side by 60 at each corner instead, and the tween beside it opens that side again by 200 + 2300
  // = 2500 ms.
  t.push_back(row("schoolbus2", Marked,
                  {step(withD(tw(2500, "inSine", x(ofW(-2)) + y(Y(30)) + s(0.5)))),
                   jump(x(atW(1)) + y(Y()) + s(0.25) + corner(1, 0, 0) + corner(2, 0, 0) + corner(3, 0, -60) +
                            corner(4, 0, 60),
                        {after(200, tw(2300, "outCubic", corner(3, 0, 0) + corner(4, 0, 0)))}),
                   step(withD(tw(2500, "outCubic", home + s(1))))},
                  {withD(tw(2200, "inSine", corner(1, 0, 50) + corner(2, 0, -50)))}));
  t.push_back(row("scooter1", FirstStep, {step(tw(1000, "outBack", r(-40))), step(after(500, tw(2000, "outElastic", r(0))))}));
  // The tilt of -30 is held through both drives and taken back by the last step. Three of the
  // steps are marked, so a delay is waited three times.
  t.push_back(row("scooter2", Marked,
                  {step(withD(tw(500, "outBack", r(-30)))), step(withD(tw(2000, "inSine", x(atW(1))))), jump(x(ofW(-2))),
                   step(after(500, tw(2000, "inSine", x(X())))), step(withD(tw(500, "outBack", r(0))))}));
  t.push_back(row("ship1", FirstStep,
                  {step(tw(3000, "linear", x(ofW(-2)))), jump(x(atW(1) + ofW(-0.5))),
                   step(after(500, tw(3000, "outQuad", x(X()))))}));
  {
    const char* c = "outCubic";
    // With no delay the rocking chain ends at 6000 ms and clears the flag, while the move home,
    // started at 3300, runs until 6300. The third and fourth steps share the angle 5, which holds
    // the tilt for a second.
    t.push_back(row("ship2", Marked,
                    {step(withD(tw(1000, c, r(5)))), step(tw(1000, c, r(-5))), step(tw(1000, c, r(5))),
                     step(tw(1000, c, r(5))), step(tw(1000, c, r(-5))), step(tw(1000, c, r(0)))},
                    {withD(tw(3000, "linear", x(X(150)) + y(Y(-30)) + s(0.8))),
                     after(3300, tw(3000, "linear", home + s(1)))}));
  }
  // The chain is empty and ends during the call; the tracks do all the work, and the last path
  // step clears the flag.
  t.push_back(row("submarine1", None, {},
                  shrinkAndGrow() + path(x(X(-100)) + y(Y(-10)), x(X()) + y(Y(-70)), x(X(100)) + y(Y(30)))));
  // The first jump turns the picture round and nudges x by a quarter of its width from where it
  // is: with w = 100, from -100 to -75. It returns mirrored, overshoots the start by 150, and the
  // second jump turns it back before the final step, so the scale never tweens through zero.
  t.push_back(row("submarine2", Marked,
                  {step(tw(2000, "inSine", x(ofW(-1)) + s(0.85))),
                   jump(sx(-0.85) + x(now(1) + ofW(0.25)),
                        {after(1500, tw(1000, "inCubic", corner(1, 0, 0) + corner(2, 0, 0)))}),
                   step(tw(2500, "inCubic", x(X(150)) + sx(-1) + sy(1))), jump(sx(1)),
                   step(tw(500, "outCubic", home + s(1)))},
                  {withD(tw(2000, "inSine", corner(1, 150, 40) + corner(2, 150, -40)))}));
  // Needs its own guard for the same reason as car1.
  t.push_back(guarded(named("taxi1", row("", FirstStep, wobble()))));
  t.push_back(row("taxi2", None,
                  {step(tw(1000, "outCubic", y(Y(-40)) + s(1.1))), step(tw(500, "inSine", r(-10))),
                   step(tw(500, "inSine", r(10))), step(tw(500, "inSine", r(-10))), step(tw(500, "inSine", r(10))),
                   step(tw(500, "inSine", r(0) + y(Y()) + s(1)))}));
  t.push_back(named("tractor1", row("", EveryStep, bounce(6, 1000, "outSine", "inSine", s, 1.05))));
  t.push_back(named("tractor2", bottomAnchored(row("", None, bounce(6, 500, "inQuart", "outQuart", sy, 1.1)))));
  t.push_back(row("train1", None, {step(tw(3000, "inQuad", x(X(200)))), step(after(1000, tw(2000, "inQuad", x(X()))))}));
  {
    // The second move, made at the jump, takes x over from the first.
    std::vector<Link> bounces = bounce(4, 500, "inQuart", "outQuart", sy, 1.1);
    bounces.push_back(jump(x(atW(1)), {tw(3000, "", x(X()))}, 1));
    auto more = bounce(4, 500, "inQuart", "outQuart", sy, 1.1);
    // Waiting 1000 ms makes the second group end after 1000 + 4 × 500 = 3000 ms, together with the
    // second move.
    more[0].step.after = 1000;
    bounces.insert(bounces.end(), more.begin(), more.end());
    Tween move = tw(3000, "", x(-650));
    // Must equal the replaces number of the jump above. The handle is stored at the call, well
    // before the chain gets to the jump.
    move.slot = 1;
    t.push_back(bottomAnchored(row("train2", None, bounces, {move})));
  }
  // The third point gives only y, so the ufo climbs straight up at x0 - 100, where the second
  // point left it.
  t.push_back(row("ufo1", None, {},
                  shrinkAndGrow() + path(x(X(100)) + y(Y(-70)), x(X(-100)) + y(Y(-10)), y(Y(-100)))));
  {
    Tween on = tw(1500, "outExpo", blur(60, 140));
    on.putsBlur = true;
    // Created at the jump, it waits 1500 ms and fades the blur for 500, ending level with the last
    // step's 2000 ms. Its completion then removes the effect and clears the flag, so the chain's
    // end does neither.
    Tween off = after(1500, tw(500, "outExpo", blur(1, 1)));
    off.takesBlurOff = off.clears = true;
    t.push_back(row("ufo2", None,
                    {step(tw(1500, "outExpo", y(Y(-600)) + sy(2)), {on}), jump(y(atH(1)), {off}),
                     step(tw(2000, "outExpo", y(Y()) + sy(1)))}));
  }
  return t;
}

}  // namespace

const std::vector<Row>& rows() {
  // Built on the first call and kept for the life of the program, which callers holding references
  // to rows depend on.
  static const std::vector<Row> table = build();
  return table;
}

const std::vector<std::pair<std::string, std::string>>& aliases() {
  // The second name of each pair must be the name of a row, because the lookup table copies that
  // row's entry under the alias.
  static const std::vector<std::pair<std::string, std::string>> list{{"shake_correct", "shake1"},
                                                                     {"shake_incorrect", "shake2"}};
  return list;
}

}  // namespace Classes::Jigsaw::Animations::catalogue
