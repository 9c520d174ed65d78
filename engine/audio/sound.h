#pragma once
// A loaded sound: decoded whole into one OpenAL buffer (loadSound), or a stream that is decoded
// in chunks while it plays (loadStream). Handles are shared: whoever plays a sound keeps it
// alive until the play ends, so dropping or replacing a handle never frees what is playing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Audio;
namespace audio_detail {
class AlOutput;
}

class Sound {
 public:
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  const std::string& path() const { return path_; }  // as the caller gave it
  const std::filesystem::path& file() const { return file_; }  // resolved
  bool isStream() const { return stream_; }
  double durationMs() const { return durationMs_; }  // one pass, at pitch 1
  int sampleRate() const { return rate_; }
  int channels() const { return channels_; }

 private:
  friend class Audio;
  Sound() = default;

  std::string path_;
  std::filesystem::path file_;
  bool stream_ = false;
  double durationMs_ = 0;
  int rate_ = 0, channels_ = 0;
  unsigned int buffer_ = 0;  // whole sounds with an output
  std::weak_ptr<audio_detail::AlOutput> output_;
};

using SoundHandle = std::shared_ptr<const Sound>;

}  // namespace engine
