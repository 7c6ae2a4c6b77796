// Adding sources to stream sounds: from a DataStream, a file or a file image in memory. The
// first source makes a handle a stream sound with a ring buffer of its own or a shared one.
#include <climits>
#include <cstring>

#include "runtime/platform/core/log.h"
#include "runtime/platform/core/tracked_heap.h"
#include "runtime/platform/files/file_functions.h"
#include "runtime/sound/sound_file_loading.h"
#include "runtime/sound/sound_system.h"
#include "runtime/sound/stream_sound.h"
#include "runtime/sound/stream_sound_internal.h"

namespace {

// Undoes a source that was set up but not added.
void DiscardSource(StreamSoundSource* source) {
  // Released in dependency order: the converter reads through ownStream, and ownStream is a memory
  // stream over the image, so the image goes last.
  TerminateSoundConverter(&source->converter);
  if (source->ownStream.Handle) source->ownStream.Functions.Close(source->ownStream.Handle);
  source->ownStream.Handle = 0;
  FreeTracked(source->image);
  source->image = nullptr;
}

// Type 2: the whole stream into memory, decoded from there. `fileName` (null: none) names the
// file in the log.
int OpenImageSource(StreamSoundSource* source, const DataStream* stream, const char* fileName) {
  // On failure nothing has been opened yet, so there is nothing to discard.
  if (ReadWholeStream(stream, &source->image, &source->imageSize) != 0) {
    LogPrintf("音声データの読み込みに失敗しました");
    return -1;
  }
  MemoryStream* memory = OpenMemoryStream(source->image, source->imageSize);
  if (memory) {
    source->ownStream.Functions = *GetMemoryStreamFunctions();
    source->ownStream.Handle = reinterpret_cast<FileHandle>(memory);
    // On success the source keeps the image, the memory stream over it and the converter; they are
    // released only by DiscardSource or later teardown.
    if (SetupSoundConverter(&source->ownStream, &source->converter) == 0) return 0;
    LogSoundRefusal(&source->converter, fileName);
  }
  // Covers both failures: the memory stream could not be made (Handle is still 0 from the caller's
  // memset), or the converter refused the data.
  DiscardSource(source);
  LogPrintf("音声データのオープンに失敗しました");
  return -1;
}

// The first source gives the handle its format and its ring buffer.
int BecomeStreamSound(int handle, SoundEntry* e, int shareHandle) {
  StreamSoundState& s = e->stream;
  const WaveFormat& f = e->format;
  // A handle named as its own share partner is treated as having no partner.
  SoundEntry* owner = shareHandle == handle ? nullptr : GetSoundEntry(shareHandle);
  // The ring is shared only with a stream sound that owns its ring (bufferOwner -1, so sharers
  // never chain) and has exactly the same format; otherwise the handle silently gets a ring of its
  // own.
  if (owner && owner->kind == SoundKindStream && owner->stream.bufferOwner == -1 &&
      SameWaveFormat(owner->format, f)) {
    e->kind = SoundKindStream;
    e->bufferCount = 1;
    LinkHandleNode(&gSoundSystem.streamListHead, &s.listNode, handle, e);
    s.bufferOwner = shareHandle;
    ++owner->stream.users;
  } else {
    // One second of audio. For example, 44100 Hz stereo 16-bit gives nAvgBytesPerSec 176400 with
    // nBlockAlign 4, already a whole number of frames.
    const int ringSize = RoundUpToBlocks(f.nAvgBytesPerSec, f.nBlockAlign);
    if (CreateSoundBuffers(-1, &f, ringSize, SoundKindStream, 1, handle) != 0) return -1;
    s.bufferOwner = -1;
  }
  // Set for sharers too; the formats match, so this equals the owner's ring size.
  s.ringSize = RoundUpToBlocks(f.nAvgBytesPerSec, f.nBlockAlign);
  e->frequency = static_cast<int>(f.nSamplesPerSec);
  s.users = 0;
  s.currentUser = -1;
  s.deletePending = 0;
  s.writeOffset = -800;
  s.refillThreshold = -1;
  return 0;
}

int AddSreamSoundLocked(const DataStream* stream, int repeatCount, int handle, int type,
                        int* keepsStream, int shareHandle, const char* fileName) {
  SoundEntry* e = GetSoundEntry(handle);
  if (!e || !stream) return -1;
  StreamSoundState& s = e->stream;
  // A normal sound never takes sources, whether or not it has any yet.
  if (e->kind != SoundKindStream && (s.sourceCount > 0 || e->bufferCount > 0)) {
    WriteLogText("ストリーム風サウンドではないサウンドデータが渡されました in AddSreamSound\n");
    return -1;
  }
  // These checks apply only when the handle already has sources; the first source is never refused
  // here.
  if (s.sourceCount > 0) {
    SoundBufferRecord* ring = ClaimStreamBuffer(handle, e, false);
    DWORD status = 0;
    // Only a successful status read that reports playing refuses the add; a failed status read
    // lets it through.
    if (ring && GetSoundBufferStatus(ring, &status) == 0 && (status & DSBSTATUS_PLAYING)) {
      WriteLogText("既に再生中のストリームサウンドデータにデータを追加しようとしました\n");
      return -1;
    }
    if (s.sourceCount >= kStreamSourceMax) {
      WriteLogText("ストリーム風サウンドの制御データ領域がいっぱいです\n");
      return -1;
    }
  }

  const int index = s.sourceCount;
  StreamSoundSource* source = &s.sources[index];
  // The slot is zeroed so DiscardSource finds no stream or image to release on an early failure.
  std::memset(source, 0, sizeof *source);
  // Any type other than StreamSourceStream is treated as an image.
  source->type = type == StreamSourceStream ? StreamSourceStream : StreamSourceImage;
  source->endFrame = -1;
  // The caller's stream is rewound, so the source starts from byte 0 whatever the caller had read.
  stream->Functions.Seek(stream->Handle, 0, 0);

  if (source->type == StreamSourceImage) {
    if (OpenImageSource(source, stream, fileName) != 0) return -1;
    *keepsStream = 1;
  } else {
    // Type 3: the converter reads the caller's stream directly, so the caller must leave it open.
    if (SetupSoundConverter(stream, &source->converter) != 0) {
      LogSoundRefusal(&source->converter, fileName);
      LogPrintf("音声データのオープンに失敗しました");
      return -1;
    }
    *keepsStream = 0;
  }

  WaveFormat format;
  GetSoundConverterFormat(&source->converter, &format);
  // The first source fixes the handle's format, and every later source must match it exactly.
  if (index == 0) {
    e->format = format;
    if (BecomeStreamSound(handle, e, shareHandle) != 0) {
      // sourceCount has not been raised yet, so the slot stays free for the next add.
      DiscardSource(source);
      return -1;
    }
  } else if (!SameWaveFormat(format, e->format)) {
    DiscardSource(source);
    LogPrintf("フォーマットの違う音声データは同時に使うことは出来ません");
    return -1;
  }

  // Kept in a byte: forever stays forever, and a count beyond the byte is capped.
  source->repeatCount =
      static_cast<int8_t>(repeatCount < 0 ? -1 : (repeatCount > 127 ? 127 : repeatCount));
  // Cleared here; only the file and file-image entry points set it to 1, after the add succeeds.
  s.openedFlags[index] = 0;
  // Raised only after every check has passed, so a failed add leaves the count unchanged.
  s.sourceCount = index + 1;
  // Recomputed over all sources. For example, sources of 88200 and 44100 bytes with nBlockAlign 4
  // give 22050 + 11025 = 33075 frames; a 64-bit sum is capped at INT_MAX.
  long long frames = 0;
  for (int i = 0; i < s.sourceCount; ++i)
    frames += GetSoundConverterSize(&s.sources[i].converter) / e->format.nBlockAlign;
  s.totalFrames = frames > INT_MAX ? INT_MAX : static_cast<int>(frames);
  LogSoundPlayNotes(TakeSoundPlayNotes(&source->converter), fileName);
  return 0;
}

// AddSreamSound with the name of the file the stream reads (null: none), for the log.
int AddSource(const DataStream* stream, int repeatCount, int handle, int type, int* keepsStream,
              int shareHandle, const char* fileName) {
  InstallStreamSoundOperations();
  // A local value, so callers may pass a null keepsStream.
  int keeps = 0;
  const int result = WithSoundLock(AddSreamSoundLocked, stream, repeatCount, handle, type, &keeps,
                                   shareHandle, fileName);
  if (keepsStream) *keepsStream = keeps;
  return result;
}

}  // namespace

int AddSreamSound(const DataStream* stream, int repeatCount, int handle, int type, int* keepsStream,
                  int shareHandle) {
  return AddSource(stream, repeatCount, handle, type, keepsStream, shareHandle, nullptr);
}

int AddStreamSoundFile(const char* fileName, int repeatCount, int handle, int type,
                       int shareHandle) {
  if (!IsSoundStarted()) return -1;
  const FileHandle file = OpenStreamFile(fileName, 0, 1, 0);
  if (file == 0) {
    LogPrintf("右記のＷＡＶファイルのロードに失敗しました：%s ", fileName);
    return -1;
  }
  const DataStream stream = {*GetFileStreamFunctions(), file};
  int keepsStream = 0;
  // The lock is recursive and held across AddSource and the flag write, so sourceCount - 1 is
  // still the source just added.
  EnterSoundLock();
  if (AddSource(&stream, repeatCount, handle, type, &keepsStream, shareHandle, fileName) != 0) {
    LeaveSoundLock();
    // Closed on any failure, type 3 included, because no source took the file.
    CloseStreamFile(file);
    LogPrintf("右記のＷＡＶファイルのセットアップに失敗しました：%s ", fileName);
    return -1;
  }
  // Type 2 has read the file into memory, so the file is closed; type 3 keeps reading it while
  // playing, so it stays open.
  if (keepsStream) CloseStreamFile(file);
  SoundEntry* e = GetSoundEntry(handle);
  e->stream.openedFlags[e->stream.sourceCount - 1] = 1;
  LeaveSoundLock();
  return 0;
}

int AddStreamSoundMemory(const void* image, int size, int repeatCount, int handle, int type,
                         int shareHandle) {
  (void)type;  // an image already in memory is always held as one
  // The type is ignored, so this always adds an image source.
  return AddStreamSoundFileImage(nullptr, image, size, repeatCount, handle, shareHandle);
}

int AddStreamSoundFileImage(const char* fileName, const void* image, int size, int repeatCount,
                            int handle, int shareHandle) {
  if (!IsSoundStarted()) return -1;
  MemoryStream* memory = OpenMemoryStream(image, size);
  if (!memory) {
    WriteLogText("ＷＡＶファイルのストリームイメージハンドルの作成に失敗しました \n");
    return -1;
  }
  const DataStream stream = {*GetMemoryStreamFunctions(), reinterpret_cast<FileHandle>(memory)};
  int keepsStream = 0;
  EnterSoundLock();
  // Always an image source, so keepsStream comes back 1 and the memory stream over the caller's
  // image is closed at once.
  if (AddSource(&stream, repeatCount, handle, StreamSourceImage, &keepsStream, shareHandle,
                fileName) != 0) {
    LeaveSoundLock();
    CloseMemoryStream(stream.Handle);
    WriteLogText("ＷＡＶファイルのストリームイメージのセットアップに失敗しました \n");
    return -1;
  }
  if (keepsStream) CloseMemoryStream(stream.Handle);
  SoundEntry* e = GetSoundEntry(handle);
  e->stream.openedFlags[e->stream.sourceCount - 1] = 1;
  LeaveSoundLock();
  return 0;
}
