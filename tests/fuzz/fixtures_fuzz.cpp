// Shape tables: every fixture the reader accepts is put on a body in a running world.
#include "engine/display/group.h"
#include "engine/display/shapes.h"
#include "engine/files/json_text.h"
#include "engine/physics/physics_world.h"
#include "fuzz_support.h"

// Decodes the input as JSON, turns it into fixtures and gives each one its own box and body in a
// started physics world. The runtime is shared by all inputs in the process, so the boxes hang
// under one group that is removed at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& rt = fuzz::runtime();
  const auto record = engine::decodeJson(fuzz::text(data, size));
  if (!record) return 0;
  std::vector<engine::FixtureDef> fixtures;
  if (!engine::fixturesFromRecord(*record, fixtures)) return 0;
  auto& world = rt.service<engine::PhysicsWorld>();
  world.start();
  auto group = rt.stage().insert(engine::Group::create());
  for (const auto& fixture : fixtures) {
    auto box = group->insert(engine::Rect::create(40, 30));
    engine::BodyDef def;
    def.fixtures = {fixture};
    (void)world.addBody(box, def);
  }
  rt.advance(50);
  // Removed while the world is still running, so the next advance covers the time after the
  // bodies' boxes have gone.
  group->removeSelf();
  rt.advance(20);
  return 0;
}
