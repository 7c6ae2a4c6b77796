// The mixer's outputs: SDL audio (whatever driver SDL picks, its dummy driver on CI) and
// the manual output that tests advance by hand.
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "port/dsound/dsound.h"
#include "port/dsound/sound_mixer.h"

namespace {

constexpr DWORD kSdlRequestRate = 44100;
// A short period keeps the play cursor moving in small steps (about 12 ms).
constexpr Uint16 kSdlRequestFrames = 512;
// The mixing period the manual output reports for its write cursor.
constexpr DWORD kManualPeriodFrames = 512;

// Guards opening and closing. The SDL callback never takes it, so closing the device (which
// waits for the callback to return) cannot deadlock.
std::mutex gOutputMutex;
bool gManualWanted = false;
DWORD gManualRate = 44100;
int gOpenCount = 0;
bool gManualOpen = false;
SDL_AudioDeviceID gDevice = 0;
std::string gDriverName;
std::string gOpenFailure;  // why SDL's output did not open, empty once it did

void SDLCALL MixIntoSdlStream(void*, Uint8* stream, int length) {
  MixerMix(reinterpret_cast<int16_t*>(stream), length / 4);
}

// ALSA's library writes each error of its own to standard error: SDL's probe on a machine
// without a sound card wrote eight lines before the game's first. While SDL opens the output
// they are kept instead, the last for the reason the open failed. SDL brings the library in;
// the port only looks it up.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
char gAlsaLastError[256];

void KeepAlsaError(const char*, int, const char*, int error, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(gAlsaLastError, sizeof gAlsaLastError, format, args);
  va_end(args);
  if (error != 0) {
    const size_t used = std::strlen(gAlsaLastError);
    std::snprintf(gAlsaLastError + used, sizeof gAlsaLastError - used, ": %s",
                  std::strerror(error < 0 ? -error : error));
  }
}

// Keeps ALSA's errors (true) or lets the library write them again (false); nothing where
// ALSA is not loaded.
void KeepAlsaErrors(bool keep) {
  void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return;
  using SetHandler = int (*)(AlsaErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler")))
    set(keep ? &KeepAlsaError : nullptr);
  dlclose(library);  // only the count of the lookup: SDL keeps the library
}

// SDL's reason, and ALSA's last error where it kept one.
void NoteOpenFailure() {
  const char* error = SDL_GetError();
  gOpenFailure = error && error[0] ? error : "no reason given";
  if (gAlsaLastError[0] != '\0') gOpenFailure += std::string("; ALSA lib: ") + gAlsaLastError;
}

bool StartSdlDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    NoteOpenFailure();
    return false;
  }
  KeepAlsaErrors(true);  // where SDL loads ALSA itself, its audio start has just brought it in
  SDL_AudioSpec want = {};
  want.freq = kSdlRequestRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kSdlRequestFrames;
  want.callback = &MixIntoSdlStream;
  SDL_AudioSpec have = {};
  // Any rate and period are fine (the mixer resamples); the sample format and channels are
  // ours, SDL converts them when the device differs.
  gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (gDevice == 0) {
    NoteOpenFailure();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  MixerSetOutput(static_cast<DWORD>(have.freq), have.samples);
  const char* driver = SDL_GetCurrentAudioDriver();
  gDriverName = driver ? driver : "";
  SDL_PauseAudioDevice(gDevice, 0);
  return true;
}

bool OpenSdlOutput() {
  gAlsaLastError[0] = '\0';
  KeepAlsaErrors(true);
  const bool opened = StartSdlDevice();
  KeepAlsaErrors(false);
  return opened;
}

void CloseSdlOutput() {
  SDL_CloseAudioDevice(gDevice);
  gDevice = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

bool OpenSoundOutput() {
  std::lock_guard lock(gOutputMutex);
  if (gOpenCount > 0) {
    ++gOpenCount;
    return true;
  }
  gOpenFailure.clear();
  if (gManualWanted) {
    gManualOpen = true;
    gDriverName = "manual";
    MixerSetOutput(gManualRate, kManualPeriodFrames);
  } else if (!OpenSdlOutput()) {
    return false;
  }
  gOpenCount = 1;
  return true;
}

void CloseSoundOutput() {
  std::lock_guard lock(gOutputMutex);
  if (gOpenCount == 0 || --gOpenCount > 0) return;
  if (gManualOpen)
    gManualOpen = false;
  else
    CloseSdlOutput();
  MixerSetOutput(0, 0);
  gDriverName.clear();
}

void PortSetManualAudio(bool enabled, DWORD deviceRate) {
  std::lock_guard lock(gOutputMutex);
  gManualWanted = enabled;
  gManualRate = deviceRate ? deviceRate : 44100;
}

int PortAdvanceManualAudio(int frames, int16_t* out) {
  std::lock_guard lock(gOutputMutex);
  if (!gManualOpen || frames < 0) return -1;
  MixerMix(out, frames);
  return frames;
}

DWORD PortAudioDeviceRate() { return MixerOutputRate(); }

const char* PortAudioOpenFailure() {
  std::lock_guard lock(gOutputMutex);
  return gOpenFailure.c_str();
}

const char* PortAudioDriverName() {
  std::lock_guard lock(gOutputMutex);
  return gOpenCount > 0 ? gDriverName.c_str() : nullptr;
}
