/*
 * Opens an OpenAL device with its context and keeps the ids of the sources and buffers made on it,
 * so that the destructor can free whatever the callers did not. Both open functions end in
 * makeContext and hand out a shared_ptr, or null after a logged warning. The methods that touch
 * sources, buffers or rendering go through makeCurrent first, because OpenAL calls act on the
 * current context, which a file-level pointer remembers across outputs. Failures come back as 0 or
 * false rather than as exceptions. Only a loopback output renders samples into memory.
 */
#include "engine/audio/al_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include "engine/core/log.h"

namespace engine::audio_detail {
namespace {
ALCcontext* g_currentContext = nullptr;  // what we last made current, to skip redundant calls
}

std::shared_ptr<AlOutput> AlOutput::openDevice() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    logWarn("audio: no output device could be opened; running without sound");
    return nullptr;
  }
  // From here the shared_ptr owns the device, so the early return below closes it through the
  // destructor.
  std::shared_ptr<AlOutput> out(new AlOutput);
  out->device_ = device;
  const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};  // see makeContext
  if (!out->makeContext(attributes)) return nullptr;
  ALCint rate = 0;
  // The device settles its own mixing rate, so it is read back rather than assumed.
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  out->rate_ = rate;
  logDebug("audio: opened ", alcGetString(device, ALC_DEVICE_SPECIFIER), " at ", rate, " Hz");
  return out;
}

std::shared_ptr<AlOutput> AlOutput::openLoopback(int sampleRate) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    logWarn("audio: this OpenAL has no loopback device; running without sound");
    return nullptr;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  // Both entry points must be found before the device is opened; a device without the render
  // function could never deliver samples.
  ALCdevice* device = open && render ? open(nullptr) : nullptr;
  if (!device) {
    logWarn("audio: the loopback device could not be opened; running without sound");
    return nullptr;
  }
  std::shared_ptr<AlOutput> out(new AlOutput);
  out->device_ = device;
  out->loopback_ = true;
  out->rate_ = sampleRate;
  out->renderFn_ = reinterpret_cast<void*>(render);
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                               ALC_FREQUENCY, sampleRate, ALC_MAX_AUXILIARY_SENDS, 0, 0};
  if (!out->makeContext(attributes)) return nullptr;
  return out;
}

// Both kinds of output ask for no effect sends: nothing here uses effects, and OpenAL Soft keeps
// the sends' mixing state in every voice it makes up front (about 0.8 MB for its 256 voices).
bool AlOutput::makeContext(const int* attributes) {
  context_ = alcCreateContext(device_, attributes);
  if (!context_) {
    logWarn("audio: no OpenAL context (error ", alcGetError(device_), "); running without sound");
    return false;  // the destructor closes the device
  }
  makeCurrent();
  return true;
}

AlOutput::~AlOutput() {
  // OpenAL refuses to delete a buffer that a source still holds, so the sources are stopped,
  // emptied and deleted before the buffers. The context is made non-current before it is
  // destroyed, and the device closes last.
  if (context_) {
    makeCurrent();
    for (AlId s : sources_) {
      alSourceStop(s);
      alSourcei(s, AL_BUFFER, 0);
      alDeleteSources(1, &s);
    }
    for (AlId b : buffers_) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    // A later context may land at the same address; a leftover value here would make makeCurrent
    // skip a switch it needs.
    g_currentContext = nullptr;
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
}

void AlOutput::makeCurrent() {
  if (g_currentContext == context_) return;
  alcMakeContextCurrent(context_);
  g_currentContext = context_;
}

AlId AlOutput::newSource() {
  makeCurrent();
  // Clears any earlier error, so the check below speaks for this call alone.
  alGetError();
  ALuint s = 0;
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) return 0;
  sources_.insert(s);
  return s;
}

void AlOutput::deleteSource(AlId source) {
  // The erase doubles as the ownership check: 0, an unknown id or an id already deleted ends here
  // without touching OpenAL.
  if (!sources_.erase(source)) return;
  makeCurrent();
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(1, &source);
}

AlId AlOutput::newBuffer() {
  makeCurrent();
  alGetError();
  ALuint b = 0;
  alGenBuffers(1, &b);
  if (alGetError() != AL_NO_ERROR) return 0;
  buffers_.insert(b);
  return b;
}

AlId AlOutput::newBuffer(const int16_t* samples, int64_t frames, int channels, int rate) {
  const AlId b = newBuffer();
  // A buffer that could not take the samples is given back at once, so the caller sees either a
  // filled buffer or 0.
  if (b && !fillBuffer(b, samples, frames, channels, rate)) {
    deleteBuffer(b);
    return 0;
  }
  return b;
}

bool AlOutput::fillBuffer(AlId buffer, const int16_t* samples, int64_t frames, int channels, int rate) {
  makeCurrent();
  alGetError();
  // The size is in bytes: 1000 stereo frames are 1000 * 2 * 2 = 4000. Any channel count other than
  // 2 is labelled mono.
  alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples,
               static_cast<ALsizei>(frames * channels * static_cast<int64_t>(sizeof(int16_t))), rate);
  return alGetError() == AL_NO_ERROR;
}

void AlOutput::deleteBuffer(AlId buffer) {
  if (!buffers_.erase(buffer)) return;
  makeCurrent();
  alDeleteBuffers(1, &buffer);
}

void AlOutput::render(int64_t frames, std::vector<int16_t>& out) {
  if (!loopback_ || frames <= 0) return;
  makeCurrent();
  const size_t at = out.size();
  // Two samples per frame are added behind what is already there, so 735 frames grow the vector by
  // 1470 and earlier samples stay in place.
  out.resize(at + static_cast<size_t>(frames * 2));
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFn_)(device_, out.data() + at, static_cast<ALCsizei>(frames));
}

}  // namespace engine::audio_detail
