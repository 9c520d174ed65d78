#include "engine/audio/sound.h"

#include "engine/audio/al_output.h"

namespace engine {

Sound::~Sound() {
  // Nothing plays this buffer any more: every play holds the handle until its source let go.
  if (auto out = output_.lock(); out && buffer_) out->deleteBuffer(buffer_);
}

}  // namespace engine
