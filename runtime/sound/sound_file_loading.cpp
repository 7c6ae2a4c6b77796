// Sound files into memory and into sound handles.
#include "runtime/sound/sound_file_loading.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/platform/core/log.h"
#include "runtime/platform/core/tracked_heap.h"
#include "runtime/platform/files/file_functions.h"
#include "runtime/sound/sound_converter.h"
#include "runtime/sound/sound_handles.h"
#include "runtime/sound/sound_system.h"
#include "runtime/sound/stream_sound.h"
#include "runtime/sound/stream_sound_source.h"

namespace {

// Size by seeking to the end and back, then one read of everything. The block holds what the
// read delivered.
int ReadAll(const StreamFunctionTable& f, FileHandle handle, void** data, int* size,
            const char* noMemoryFormat, const char* name) {
  // Seeking to the end (origin 2) lets Tell report the length, and seeking back to the start
  // (origin 0) means the single read below begins at offset 0 and covers the whole source.
  f.Seek(handle, 0, 2);
  int length = f.Tell(handle);
  f.Seek(handle, 0, 0);
  // A failed Tell gives a negative length, which is turned into 0 so the cast to size_t below
  // cannot become a huge allocation request.
  if (length < 0) length = 0;
  void* block = AllocTracked(static_cast<size_t>(length), __FILE__, __LINE__);
  if (!block) {
    LogPrintf(noMemoryFormat, name);
    return -1;
  }
  // With an element size of 1 the read returns a byte count, so a short read leaves *size smaller
  // than the block. The loop then yields until IdleCheck stops returning 0, and only after that is
  // the block handed back.
  const size_t got = f.Read(block, 1, static_cast<size_t>(length), handle);
  while (f.IdleCheck(handle) == 0) Sleep(0);
  *data = block;
  *size = static_cast<int>(got);
  // On success the caller owns the block and releases it with FreeTracked, as LoadSoundFile does.
  // On failure *data and *size are left as they were.
  return 0;
}

}  // namespace

int LoadWholeFile(const char* fileName, void** data, int* size) {
  const FileHandle file = OpenStreamFile(fileName, 0, 1, 0);
  if (file == 0) {
    LogPrintf("右記のファイルのオープンに失敗しました：%s", fileName);
    return -1;
  }
  const int result =
      ReadAll(*GetFileStreamFunctions(), file, data, size,
              "右記のファイルのロードに必要なメモリの確保に失敗しました：%s", fileName);
  // The file is closed whatever ReadAll returned, so a failed allocation does not leave it open.
  CloseStreamFile(file);
  return result;
}

// The message format is a bare "%s", so the fixed text is passed in the name argument. Because
// ReadAll seeks first, the stream's current position does not matter.
int ReadWholeStream(const DataStream* stream, void** data, int* size) {
  return ReadAll(stream->Functions, stream->Handle, data, size, "%s",
                 "ストリームの読み込みに必要なメモリの確保に失敗しました");
}

namespace {

// One line about a sound file: "右記の<what>は<said>：<name>", or of a file image (a null name)
// "<what>のイメージは<said>".
void LogSoundFileLine(const char* what, const char* said, const char* fileName) {
  if (fileName)
    LogPrintf("右記の%sは%s：%s", what, said, fileName);
  else
    LogPrintf("%sのイメージは%s", what, said);
}

// The damage an Ogg stream's line names (a SoundOggFault but SoundOggNotVorbis).
const char* OggDamage(int fault) {
  // Any fault value not listed here falls to the default text. SoundOggNotVorbis is handled by the
  // caller before this function is reached.
  switch (fault) {
    case SoundOggOpeningPageLost:
      return "開始ページの欠落";
    case SoundOggOpeningPagesRepeat:
      return "開始ページの重複";
    case SoundOggVorbisHeaders:
      return "Vorbis ヘッダーの破損か欠落";
    case SoundOggGranulePositions:
      return "パケットと合わないグラニュール位置";
    case SoundOggLostTooMuch:
      return "保持できる量を超えるページの欠落";
    default:
      return "開けないリンク";
  }
}

}  // namespace

void LogSoundRefusal(const SoundConverter* converter, const char* fileName) {
  SoundRefusal r;
  // When the converter reports no refusal, nothing is logged.
  if (!SoundConverterRefusal(converter, &r)) return;
  const WaveFormat& f = r.Format;
  const unsigned channels = f.nChannels;
  const unsigned rate = f.nSamplesPerSec;
  char said[256];
  // A WAV refusal prints the format tag as four hex digits, followed by the bits, channels and
  // rate taken from the refused format.
  if (r.Kind == SoundRefusalWaveFormat) {
    std::snprintf(
        said, sizeof said,
        "対応していない形式です（フォーマットタグ 0x%04X、%u ビット、%u チャンネル、%u Hz）",
        static_cast<unsigned>(f.wFormatTag), static_cast<unsigned>(f.wBitsPerSample), channels,
        rate);
    LogSoundFileLine("ＷＡＶファイル", said, fileName);
    return;
  }
  // Outside the WAV case, a Vorbis format refusal gives channels and rate. Otherwise the Ogg fault
  // decides the line: a codec line (a null codec is printed as unknown) or a damage line from
  // OggDamage.
  if (r.Kind == SoundRefusalVorbisFormat)
    std::snprintf(said, sizeof said, "対応していない形式の Ogg Vorbis です（%u チャンネル、%u Hz）",
                  channels, rate);
  else if (r.OggFault == SoundOggNotVorbis)
    std::snprintf(said, sizeof said, "対応していないコーデックの Ogg ストリームです（%s）",
                  r.Codec ? r.Codec : "不明なコーデック");
  else
    std::snprintf(said, sizeof said, "壊れた Ogg ストリームです（%s）", OggDamage(r.OggFault));
  LogSoundFileLine("音声ファイル", said, fileName);
}

// This must run while the converter is still set up. LoadNormalSound calls it before
// TerminateSoundConverter and logs the notes only after the buffers are filled.
SoundPlayNotes TakeSoundPlayNotes(const SoundConverter* converter) {
  SoundPlayNotes notes = {};
  notes.endsAtDamagedLink = SoundEndsAtDamagedLink(converter);
  notes.endsAtOtherFormat =
      SoundEndsAtLinkOfOtherFormat(converter, &notes.otherChannels, &notes.otherRate);
  notes.hasLostPages = SoundHasLostPages(converter);
  return notes;
}

void LogSoundPlayNotes(const SoundPlayNotes& notes, const char* fileName) {
  if (notes.endsAtDamagedLink)
    LogSoundFileLine("音声ファイル", "壊れたリンクの手前で終わります", fileName);
  if (notes.endsAtOtherFormat) {
    char said[256];
    std::snprintf(said, sizeof said, "形式の違うリンクの手前で終わります（%d チャンネル、%ld Hz）",
                  notes.otherChannels, notes.otherRate);
    LogSoundFileLine("音声ファイル", said, fileName);
  }
  if (notes.hasLostPages)
    LogSoundFileLine("音声ファイル", "欠けたページの間を無音で再生します", fileName);
}

namespace {

// The length limit uses integer seconds, pcmSize / nAvgBytesPerSec. For example, 16-bit stereo at
// 44100 Hz is 176400 bytes per second. A 181-second sound is 31928400 bytes, which gives 181 > 180
// and is streamed, while 180.9 seconds truncates to 180 and stays a normal sound.
constexpr int kLongestNormalSoundSeconds = 180;

// A new handle as a stream sound over the image of the named file (null: a file image).
int MakeStreamSoundFromMemory(int handle, const void* image, int size, int shareHandle,
                              const char* fileName) {
  // If adding the image fails, the handle is deleted, so the caller gets -1 and no half-made
  // handle is left. Priming happens only after the image was accepted.
  if (AddStreamSoundFileImage(fileName, image, size, 0, handle, shareHandle) != 0) {
    DeleteSoundHandle(handle);
    return -1;
  }
  PrimeStreamSound(handle);
  return handle;
}

// Copies the PCM into every buffer of the handle.
int FillNormalBuffers(SoundEntry* e, const void* pcm, int size) {
  // Each buffer is locked from offset 0 over size bytes. A lock can return two regions, and the
  // second one receives the PCM bytes that follow the first.
  for (int i = 0; i < e->bufferCount; ++i) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    // If a lock or unlock fails, buffers filled earlier stay filled. The caller deletes the whole
    // handle.
    if (LockSoundBufferObject(&e->buffers[i], 0, static_cast<DWORD>(size), &p1, &n1, &p2, &n2) !=
        0) {
      LogPrintf("サウンドデータの転送に失敗しました_1");
      return -1;
    }
    std::memcpy(p1, pcm, n1);
    if (p2 && n2) std::memcpy(p2, static_cast<const uint8_t*>(pcm) + n1, n2);
    if (UnlockSoundBufferObject(&e->buffers[i], p1, n1, p2, n2) != 0) {
      LogPrintf("サウンドデータの転送に失敗しました_2");
      return -1;
    }
  }
  return 0;
}

int LoadNormalSound(int handle, const void* image, int size, int bufferCount, int shareHandle,
                    const char* fileName) {
  MemoryStream* memory = OpenMemoryStream(image, size);
  SoundConverter converter;
  const DataStream stream = {*GetMemoryStreamFunctions(), reinterpret_cast<FileHandle>(memory)};
  // The refusal is logged only when the memory stream opened, because only then was the converter
  // set up. A null memory stream still reaches the shared failure path.
  if (!memory || SetupSoundConverter(&stream, &converter) != 0) {
    if (memory) {
      LogSoundRefusal(&converter, fileName);
      CloseMemoryStream(stream.Handle);
    }
    LogPrintf("音声ファイルのＰＣＭへの変換に失敗しました");
    DeleteSoundHandle(handle);
    return -1;
  }
  // The notes are read now because the converter is terminated two lines below, before it is known
  // whether buffers can be made.
  const SoundPlayNotes notes = TakeSoundPlayNotes(&converter);
  WaveFormat format;
  void* pcm = nullptr;
  int pcmSize = 0;
  const int decoded = DecodeWholeSound(&converter, &format, &pcm, &pcmSize);
  TerminateSoundConverter(&converter);
  // Only the stream wrapper is closed. The image remains the caller's, and the streaming fallback
  // below reads from it again.
  CloseMemoryStream(stream.Handle);
  if (decoded != 0) {
    LogPrintf("音声ファイルを格納するメモリ領域の確保に失敗しました");
    DeleteSoundHandle(handle);
    return -1;
  }

  // The || short-circuits, so a sound over the limit never tries to create buffers. Either way the
  // decoded PCM is freed and the sound is streamed from the original image.
  if (pcmSize / static_cast<int>(format.nAvgBytesPerSec) > kLongestNormalSoundSeconds ||
      CreateSoundBuffers(-1, &format, pcmSize, SoundKindNormal, bufferCount, handle) != 0) {
    // Too long to hold whole, or no buffers for it: streamed from the file image instead.
    FreeTracked(pcm);
    // The creation type is switched to StreamSourceImage only while this fallback stream sound is
    // made, then restored, so later loads keep the caller's setting.
    const int saved = gSoundSystem.creationType;
    gSoundSystem.creationType = StreamSourceImage;
    const int result = MakeStreamSoundFromMemory(handle, image, size, shareHandle, fileName);
    gSoundSystem.creationType = saved;
    return result;
  }

  SoundEntry* e = GetSoundEntry(handle);
  e->frequency = static_cast<int>(format.nSamplesPerSec);
  // The PCM reference count starts at 1. FreeSoundEntry decrements it and frees both the PCM and
  // the counter when it reaches 0.
  int* references = static_cast<int*>(AllocTracked(sizeof(int), __FILE__, __LINE__));
  if (!references) {
    FreeTracked(pcm);
    LogPrintf("サウンドデータの参照数を保存するメモリ領域の確保に失敗しました");
    DeleteSoundHandle(handle);
    return -1;
  }
  // The PCM and its counter are stored in the entry before filling, so if filling fails,
  // DeleteSoundHandle frees them through the reference count.
  e->format = format;
  e->pcmSize = pcmSize;
  e->pcmData = pcm;
  e->pcmReferences = references;
  *references = 1;
  if (FillNormalBuffers(e, pcm, pcmSize) != 0) {
    DeleteSoundHandle(handle);
    return -1;
  }
  // The play notes are logged only for a normal sound that succeeded. The streaming fallback
  // returns before this point.
  LogSoundPlayNotes(notes, fileName);
  return handle;
}

int LoadSoundFromMemoryLocked(const void* image, int size, int bufferCount, int shareHandle,
                              const char* fileName) {
  // -1 asks AddSoundData for any free slot.
  const int handle = AddSoundData(-1);
  if (handle == -1) return -1;
  // An image is held in memory whichever stream type is asked for.
  if (gSoundSystem.creationType != 0)
    return MakeStreamSoundFromMemory(handle, image, size, shareHandle, fileName);
  return LoadNormalSound(handle, image, size, bufferCount, shareHandle, fileName);
}

}  // namespace

int SetSoundCreateType(int type) {
  if (type < 0 || type > 3) return -1;
  gSoundSystem.creationType = type == 1 ? 0 : type;
  return 0;
}

int GetSoundCreateType() { return gSoundSystem.creationType; }

// The whole load runs under the sound lock. AddSoundData and CreateSoundBuffers enter it again,
// which the depth counter allows.
int LoadSoundFromMemory(const void* image, int size, int bufferCount, int shareHandle) {
  if (!IsSoundStarted() || bufferCount > kSoundBufferMax) return -1;
  EnterSoundLock();
  const int handle = LoadSoundFromMemoryLocked(image, size, bufferCount, shareHandle, nullptr);
  LeaveSoundLock();
  return handle;
}

// For a nonzero creation type, the file is opened directly as a stream sound of that type. For
// type 0 the file is read whole and goes through the image path with shareHandle -1, so the
// caller's shareHandle is not used on that path.
int LoadSoundFile(const char* fileName, int bufferCount, int shareHandle) {
  if (!IsSoundStarted()) return -1;
  if (bufferCount > kSoundBufferMax) bufferCount = kSoundBufferMax;
  EnterSoundLock();
  int handle = -1;
  const int type = gSoundSystem.creationType;
  if (type != 0) {
    handle = AddSoundData(-1);
    if (handle != -1) {
      if (AddStreamSoundFile(fileName, 0, handle, type, shareHandle) != 0) {
        DeleteSoundHandle(handle);
        handle = -1;
      } else {
        PrimeStreamSound(handle);
      }
    }
  } else {
    void* image = nullptr;
    int size = 0;
    if (LoadWholeFile(fileName, &image, &size) != 0) {
      LogPrintf("右記の音声ファイルのロードに失敗しました_1：%s", fileName);
    } else {
      handle = LoadSoundFromMemoryLocked(image, size, bufferCount, -1, fileName);
      if (handle == -1) LogPrintf("右記の音声ファイルのロードに失敗しました_2：%s", fileName);
      FreeTracked(image);
    }
  }
  LeaveSoundLock();
  return handle;
}
