/*
 * Builds the scene of one race and keeps it in step as the stage moves. construct reads both
 * files, makes a group for each layer, lays the ground over them and lets initCoins turn the
 * placed pictures into sensors, flags and obstacles. From then on moveTo drives everything: it
 * shifts the stage, offsets the parallax groups and updates the ground, whose kPolygonGenerated
 * events come back through onChunk to wake the obstacles in that stretch. The steps find their
 * groups by name through layer(), which gives null for a name the files lack.
 */
#include "Classes/Games/Racing/Stage.h"

#include "Classes/Games/Racing/RacingTags.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/files/data_utils.h"
#include "engine/physics/physics_world.h"

namespace Classes::Games::Racing {

namespace {

constexpr char kFinishPicture[] = "Assets/Cars/Games/Racing/Ending.png";
constexpr float kFinishWidth = 259.8f, kFinishHeight = 283.8f;
constexpr float kFinishBarWidth = 30, kFinishBarHeight = 1000;
constexpr double kParallaxRise = 150;

// The hills band: a strip of the ground pattern under a block of the mode's sky colour.
constexpr float kBandWidth = 20000 * 1.7f, kBandHeight = 512 * 1.7f;
constexpr float kBandStripTop = 150, kBandOverlap = 2;

// The speed mode's patch strip along the bottom of the "pattern" pictures.
constexpr float kPatchHeight = 200, kPatchRise = 25 + 40;
constexpr char kPatchPicture[] = "Assets/Cars/Games/SpeedRacing/Road/patch-tropical.png";

// The stage carries the layer along, so the two offsets partly cancel and a rate near 1 looks far
// away. With the stage at x = -1050, "clouds" sits at 1050 / 1.05 = 1000 and appears to have moved
// only 50 to the left.
struct Parallax {
  const char* name;
  double xRate, yRate;  // the layer's x is −x / xRate; its y follows y × yRate back
};
constexpr Parallax kParallax[] = {{"clouds", 1.05, 0.95}, {"hills", 1.1, 0.93}, {"pattern", 1.25, 0.9}};

engine::PhysicsWorld& physics() { return engine::Runtime::current()->service<engine::PhysicsWorld>(); }

// Tags are compared without the extension, so an element named "coin.png" must end up as "coin".
std::string withoutPng(const std::string& name) {
  return name.ends_with(".png") ? name.substr(0, name.size() - 4) : name;
}

// Speed has no colour because construct never gives that mode a band. Without a default case,
// compilers can point out a mode added later.
const char* bandColour(RacingMode mode) {
  switch (mode) {
    case RacingMode::Hill: return "85c7ec";
    case RacingMode::Monster: return "00466e";
    case RacingMode::Racing: return "52c2cc";
    case RacingMode::Speed: break;
  }
  return nullptr;
}

// Half the size as centre fits objects placed by their top-left corner: a 40 by 40 coin gets its
// fixture centred on (20, 20). Position the object before calling this.
void addSensorBody(const engine::DisplayObjectPtr& o) {
  auto fixture = engine::FixtureDef::rectangle(o->width(), o->height(), {o->width() / 2, o->height() / 2});
  fixture.isSensor = true;
  engine::BodyDef def;
  def.type = "static";
  def.fixtures = {fixture};
  physics().addBody(o, def);
}

}  // namespace

StagePtr Stage::construct(int level, const std::string& baseFolder, const std::string& obstacleTable,
                          std::string* error) {
  return construct(level, baseFolder, loadObstacleShapes(obstacleTable), error);
}

StagePtr Stage::construct(int level, const std::string& baseFolder, const ObstacleShapes& shapes, std::string* error) {
  // Both files are read and checked whole first, so a refusal leaves nothing behind.
  const std::string parallaxPath = baseFolder + "Levels/paralax.json";
  const std::string levelPath = baseFolder + "Levels/" + std::to_string(level) + ".json";
  std::string why;
  auto parallax = readParallaxFile(parallaxPath, why);
  std::optional<LevelFile> file;
  if (parallax) file = readLevelFile(levelPath, why);
  if (!parallax || !file) {
    const std::string reason = (parallax ? levelPath : parallaxPath) + ": " + why;
    engine::logError("Stage: cannot build the race from ", reason);
    if (error) *error = reason;
    return nullptr;
  }

  auto stage = std::make_shared<Stage>();
  stage->base_ = baseFolder;
  stage->mode_ = modeOf(baseFolder);

  // The layer list: the parallax layers take the places of three placeholders at the head of the
  // level's own, one by one from the first; then the two front layers go at the very head.
  std::vector<LevelLayer> list = {{"clouds", {}}, {"hills", {}}, {"pattern", {}}};
  for (auto& l : file->layers) list.push_back(std::move(l));
  // Replacement goes by position, not by name: a parallax file with two layers leaves the empty
  // "pattern" placeholder, and a fourth layer would replace the level's own first one.
  for (size_t i = 0; i < parallax->size() && i < list.size(); ++i) list[i] = std::move((*parallax)[i]);
  list.insert(list.begin(), {{"fobsticles", {}}, {"carfobsticles", {}}});

  for (const auto& l : list) {
    auto group = stage->insert(engine::Group::create());
    group->setName(l.name);
    // A repeated name overwrites the entry, so layer() finds the later group while the earlier one
    // stays on display.
    stage->layers_[l.name] = group;
    if (l.name == "hills" && stage->mode_ != RacingMode::Speed) stage->addHillsBand(group);
    else stage->fillLayer(group, l);
  }

  LevelUtils::Points outline = LevelUtils::smooth_vertices_pow(file->outline, 2, 5);
  if (stage->mode_ == RacingMode::Speed) stage->addPatchStrip();
  stage->sensor_layer = stage->layer("sensors");

  stage->poly_layer = stage->insert(LevelPolygon::construct(baseFolder, outline, file->height));
  // The stage owns the ground and the ground owns this listener, so a strong pointer here would
  // form a cycle and the stage would never be freed.
  std::weak_ptr<Stage> weak = stage;
  stage->chunkListener_ = stage->poly_layer->addEventListener(kPolygonGenerated, [weak](const engine::Record& e) {
    if (auto s = weak.lock()) s->onChunk(e.value("x", 0.0), e.value("xmax", 0.0));
    return false;
  });
  stage->fobsticles = stage->layer("fobsticles");
  stage->carfobsticles = stage->layer("carfobsticles");

  // moveTo walks kParallax and parallax_ with one index, so a rate added without a slot for it
  // must not compile.
  static_assert(std::tuple_size_v<decltype(parallax_)> == std::size(kParallax));
  for (size_t i = 0; i < std::size(kParallax); ++i) stage->parallax_[i] = stage->layer(kParallax[i].name);

  stage->level_ = std::move(file->rest);
  // Needs poly_layer and fobsticles in place: the flags adjust the ground, and the obstacles are
  // built with the front layer.
  stage->initCoins(shapes);
  // The first chunk's event went out inside the ground's construct, before the stage listened.
  const double groundX = stage->poly_layer->x();
  stage->onChunk(groundX, groundX + stage->poly_layer->width());
  return stage;
}

engine::GroupPtr Stage::layer(const std::string& name) const {
  const auto it = layers_.find(name);
  return it == layers_.end() ? nullptr : it->second;
}

// A picture that cannot be drawn is left out of the group, so it is not counted in the coin total
// that initCoins takes from the number of children.
void Stage::fillLayer(const engine::GroupPtr& group, const LevelLayer& layer) {
  for (const auto& e : layer.elements) {
    const std::string tag = withoutPng(e.name);
    double f = 1;
    // Coins are drawn at twice the size in the file and end flags at four times, except in
    // "hills". Bodies are later sized from the drawn picture, so these factors also set how large
    // the contact area is.
    if (tag == "coin") f = 2;
    else if (tag == "endflag" && layer.name != "hills") f = 4;
    auto picture = engine::Image::create(e.src, static_cast<float>(e.width * f), static_cast<float>(e.height * f));
    if (!picture) {
      engine::logWarn("Stage: cannot draw \"", e.src, "\" of layer \"", layer.name, "\"; skipped");
      continue;
    }
    picture->setAnchor(0, 0);
    picture->setPosition(static_cast<float>(e.x), static_cast<float>(e.y));
    picture->setRotation(static_cast<float>(e.rotation));
    picture->setName(tag);
    picture->data()["myName"] = tag;
    group->insert(picture);
  }
}

void Stage::addHillsBand(const engine::GroupPtr& hills) {
  auto strip = hills->insert(engine::Rect::create(kBandWidth, kBandHeight));
  strip->setAnchor(0, 0);
  strip->setPosition(0, kBandStripTop);
  const std::string pattern = base_ + "Road/River/Pattern.png";
  if (!strip->setFillPicture(pattern, kBandHeight, kBandHeight)) engine::logWarn("Stage: no band picture ", pattern);

  auto block = hills->insert(engine::Rect::create(kBandWidth, kBandHeight));
  block->setAnchor(0, 0);
  // The block ends 2 below the strip's top, which hides the seam: its top is 150 + 2 - 870.4 =
  // -718.4 and its bottom 152, while the strip starts at 150.
  block->setPosition(0, kBandStripTop + kBandOverlap - kBandHeight);
  if (const auto rgb = engine::hexColor(bandColour(mode_)))
    block->setFillColor(static_cast<float>(rgb->r), static_cast<float>(rgb->g), static_cast<float>(rgb->b));
}

void Stage::addPatchStrip() {
  auto pattern = layer("pattern");
  if (!pattern || pattern->numChildren() == 0) return;  // nothing to lay it along
  const engine::DisplayObjectPtr first = pattern->child(0);
  // Measured before the strip is inserted, so the strip takes the width of the pictures alone.
  const float w = pattern->width();
  auto strip = pattern->insert(engine::Rect::create(w, kPatchHeight));
  strip->setAnchor(0, 0);
  // The strip's top lies 65 above the bottom of the first picture: one at y 100 and 400 high puts
  // it at 435.
  strip->setPosition(0, first->y() + first->height() - kPatchRise);
  const bool wide = w > kPatchHeight;
  if (!strip->setFillPicture(kPatchPicture, wide ? kPatchHeight : w, kPatchHeight))
    engine::logWarn("Stage: no patch picture ", kPatchPicture);
}

void Stage::initCoins(const ObstacleShapes& shapes) {
  if (auto coins = layer("coins")) {
    coins_ = static_cast<int>(coins->numChildren()) - 3;
    const std::vector<engine::DisplayObjectPtr> objects = coins->children();
    for (const auto& o : objects) {
      const std::string tag = o->data().value("myName", std::string());
      // The file gives a coin's bottom centre, and this turns it into the top-left corner. A 20 by
      // 20 coin at (100, 300) is drawn 40 by 40 and moves to (80, 260). It must come before
      // addSensorBody, and big coins are left where they are.
      if (tag == tags::kCoin) o->setPosition(o->x() - o->width() / 2, o->y() - o->height());
      addSensorBody(o);
      const float fx = o->x(), fy = o->y(), fw = o->width(), fh = o->height();
      if (tag == tags::kEndFlag) {
        poly_layer->setEndHouse(fx, fy);
        o->setVisible(false);
        auto bar = insert(engine::Rect::create(kFinishBarWidth, kFinishBarHeight));
        bar->setAnchor(0, 0);
        // The bar stands directly left of the flag and shares its bottom edge. A flag at (5000,
        // 400) that is 200 high gives a bar from x 4970 to 5000 and from y -400 to 600, so a car
        // high in the air still meets it.
        bar->setPosition(fx - kFinishBarWidth, fy + fh - kFinishBarHeight);
        bar->setVisible(false);
        setTag(*bar, tags::kEndFlag);
        addSensorBody(bar);
        finishBar = bar;
        if (auto picture = engine::Image::create(kFinishPicture, kFinishWidth, kFinishHeight)) {
          picture->setAnchor(0, 0);
          picture->setPosition(fx - fw / 2, fy + fh / 2 - kFinishHeight);
          insert(picture);
          finishPicture = picture;
        } else {
          engine::logWarn("Stage: cannot draw \"", kFinishPicture, "\"");
        }
      } else if (tag == tags::kStartFlag) {
        // The start point is 10 short of the flag's right edge, while the ground gets the edge
        // itself: a flag at x 100 and 80 wide gives 170 and 180. A level without the flag keeps
        // the default start point.
        start_ = {fx + fw - 10.0, fy};
        o->setVisible(false);
        poly_layer->ajust_start(fx + fw, fy);
      }
    }
  }
  springs = buildObstacles(layer("obsticles"), fobsticles, mode_, shapes);
  if (sensor_layer)
    for (const auto& o : sensor_layer->children()) {
      // The prefix keeps zones apart from other objects of the same name; "sinkhole" becomes
      // "ssinkhole", the value of tags::kSlowZone. Running this twice would add a second "s" and
      // break the match.
      o->data()["myName"] = "s" + o->data().value("myName", std::string());
      addSensorBody(o);
    }
}

// Runs for each generated stretch of ground. Raising carfobsticles last keeps it above fobsticles.
void Stage::onChunk(double x, double xmax) {
  wakeObstacles({layer("obsticles"), fobsticles}, x, xmax);
  if (fobsticles) fobsticles->toFront();
  if (carfobsticles) carfobsticles->toFront();
}

// Takes an absolute position, and the layer offsets are computed from it afresh, so repeated moves
// add up no rounding drift. At y = -200 "clouds" gets 190 - 150 = 40.
void Stage::moveTo(double x, double y) {
  setPosition(static_cast<float>(x), static_cast<float>(y));
  // The stage and its layers all start at (0, 0), so the layers' offsets are the stage's own
  // position scaled.
  for (size_t i = 0; i < std::size(kParallax); ++i)
    if (const auto& g = parallax_[i])
      g->setPosition(static_cast<float>(-x / kParallax[i].xRate),
                     static_cast<float>(-(y * kParallax[i].yRate) - kParallaxRise));
  if (poly_layer) poly_layer->update(x);
}

// The listener goes first, so nothing the ground does while cleaning can reach onChunk. poly_layer
// itself stays set.
void Stage::clean() {
  if (poly_layer) {
    poly_layer->removeEventListener(chunkListener_);
    poly_layer->clean();
  }
  level_ = engine::Record();
}

}  // namespace Classes::Games::Racing
