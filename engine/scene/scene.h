#pragma once
// Scene: one screen of the app. The scene manager makes it through its registered factory, gives
// it a view group already placed in the scenes layer (or the overlay layer), and calls its phases;
// see scene_manager.h for when each runs. A scene builds everything it shows inside view(), so
// removing the view when the scene is destroyed takes its objects and their listeners with it.
#include <memory>
#include <string>

#include "engine/core/record.h"
#include "engine/display/group.h"

namespace engine {

class SceneManager;

enum class ScenePhase { Will, Did };
inline const char* phaseName(ScenePhase p) { return p == ScenePhase::Will ? "will" : "did"; }

class Scene : public std::enable_shared_from_this<Scene> {
 public:
  Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  virtual ~Scene() = default;

  const GroupPtr& view() const { return view_; }
  // The full name it was registered under ("Scenes.landing").
  const std::string& sceneName() const { return name_; }
  SceneManager& manager() const { return *manager_; }
  bool isOverlay() const { return overlay_; }

 protected:
  friend class SceneManager;
  // Builds the view; called once per instance, with the parameters of the change that made it.
  virtual void create(const Record& params) { (void)params; }
  // Every time the scene is shown, with that change's parameters.
  virtual void show(ScenePhase phase, const Record& params) {
    (void)phase;
    (void)params;
  }
  virtual void hide(ScenePhase phase) { (void)phase; }
  // Just before the view is removed.
  virtual void destroy() {}

 private:
  GroupPtr view_;
  std::string name_;
  SceneManager* manager_ = nullptr;
  bool overlay_ = false;
};

using ScenePtr = std::shared_ptr<Scene>;

}  // namespace engine
