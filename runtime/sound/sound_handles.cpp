/*
 * Keeps sound handle records in a handle table and makes and destroys their playback buffers.
 * AddSoundData reserves a record. CreateSoundBuffers then gives that record either static normal
 * buffers (one created, the rest duplicated from it) or one streaming ring buffer linked into the
 * system's stream list. DeleteSoundHandle hands stream sounds to registered stream operations when
 * they exist; otherwise it stops playback, unlinks the stream, releases the buffers and drops the
 * shared PCM reference. Record changes happen under the sound lock, and GetSoundEntry returns null
 * while no device is started, so these calls fail before start-up.
 */
#include "runtime/sound/sound_handles.h"

#include "runtime/platform/core/log.h"
#include "runtime/platform/core/tracked_heap.h"
#include "runtime/sound/sound_system.h"
#include "runtime/sound/sound_system_internal.h"

namespace {

void* gSoundSlots[HandleCapacity(HandleTypeSound)];
// While this is null, DeleteSoundHandle tears down stream records itself.
const StreamSoundOperations* gStreamOperations = nullptr;

constexpr DWORD kNormalBufferFlags = DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN |
                                     DSBCAPS_CTRLFREQUENCY | DSBCAPS_STATIC;
// For devices that refuse the first set: no frequency control and no global focus.
constexpr DWORD kNormalBufferFallbackFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_STATIC;
// Stream buffers add DSBCAPS_GETCURRENTPOSITION2 to every normal flag, DSBCAPS_STATIC included.
constexpr DWORD kStreamBufferFlags = DSBCAPS_GETCURRENTPOSITION2 | kNormalBufferFlags;

DSBUFFERDESC BufferDescription(DWORD flags, DWORD bytes, const WaveFormat* format) {
  DSBUFFERDESC desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = flags;
  desc.dwBufferBytes = bytes;
  desc.lpwfxFormat = const_cast<WaveFormat*>(format);
  return desc;
}

int CreateNormalBuffers(SoundEntry* entry, const WaveFormat* format, int bytes, int count) {
  // count must be 1 to kSoundBufferMax and bytes must be positive; otherwise nothing is created.
  if (count < 1 || count > kSoundBufferMax || bytes <= 0) return -1;
  DSBUFFERDESC desc = BufferDescription(kNormalBufferFlags, static_cast<DWORD>(bytes), format);
  if (CreateSoundBufferObject(&entry->buffers[0], &desc) != 0) {
    desc.dwFlags = kNormalBufferFallbackFlags;
    if (CreateSoundBufferObject(&entry->buffers[0], &desc) != 0) {
      WriteLogText("DirectSoundBuffer の作成に失敗しました\n");
      return -1;
    }
  }
  // Duplication stops at the first failure, and bufferCount records how many exist. For example,
  // asking for 4 when the third duplicate fails still succeeds with 2 buffers.
  int made = 1;
  while (made < count && DuplicateSoundBufferObject(&entry->buffers[made], &entry->buffers[0]) == 0)
    ++made;
  entry->bufferCount = made;
  entry->kind = SoundKindNormal;
  // Plays rotate from the last selected buffer, so the first play takes buffer 0.
  entry->currentBuffer = made - 1;
  return 0;
}

int CreateStreamBuffer(SoundEntry* entry, const WaveFormat* format, int handle) {
  const DWORD block = format->nBlockAlign;
  // The ring holds one second, rounded up to whole blocks. With 100 bytes per second and a block
  // of 6, (100+5)/6*6 gives 102. A zero block alignment gives a size of 0.
  const DWORD ringSize = block ? (format->nAvgBytesPerSec + block - 1) / block * block : 0;
  DSBUFFERDESC desc = BufferDescription(kStreamBufferFlags, ringSize, format);
  if (CreateSoundBufferObject(&entry->buffers[0], &desc) != 0) {
    // Reaching -1 requires the fatal handler to return.
    SoundFatalError("ストリーム風サウンドバッファの作成に失敗しました",
                    "a streaming sound buffer could not be created");
    return -1;
  }
  entry->bufferCount = 1;
  entry->kind = SoundKindStream;
  entry->currentBuffer = 0;
  // The node stays linked until DeleteSoundHandle unlinks it, or the stream operations remove the
  // handle.
  LinkHandleNode(&gSoundSystem.streamListHead, &entry->stream.listNode, handle, entry);
  return 0;
}

// Releases the buffers and the shared PCM of a record, then the record itself.
void FreeSoundEntry(SoundEntry* entry, int handle) {
  // Every slot of the buffer array is released, not only the first bufferCount.
  for (SoundBufferRecord& b : entry->buffers) ReleaseSoundBufferObject(&b);
  entry->bufferCount = 0;
  // The shared PCM and its counter are freed only when the last reference goes.
  if (entry->pcmReferences && --*entry->pcmReferences <= 0) {
    FreeTracked(entry->pcmData);
    FreeTracked(entry->pcmReferences);
  }
  entry->pcmData = nullptr;
  entry->pcmReferences = nullptr;
  // The handle is released last because entry points into its record.
  ReleaseHandle(&SoundHandles, handle);
}

}  // namespace

HandleTable SoundHandles = MakeHandleTable(HandleTypeSound, gSoundSlots);

SoundEntry* GetSoundEntry(int handle) {
  if (!gSoundSystem.device) return nullptr;
  return static_cast<SoundEntry*>(GetHandleRecord(&SoundHandles, handle));
}

void SetStreamSoundOperations(const StreamSoundOperations* operations) {
  gStreamOperations = operations;
}
const StreamSoundOperations* GetStreamSoundOperations() { return gStreamOperations; }

int AddSoundData(int handle) {
  EnterSoundLock();
  // A handle of -1 takes any free slot; any other value asks for exactly that handle.
  const int made =
      handle == -1 ? AllocHandle(&SoundHandles, sizeof(SoundEntry), __FILE__, __LINE__)
                   : AllocHandleAt(&SoundHandles, handle, sizeof(SoundEntry), __FILE__, __LINE__);
  LeaveSoundLock();
  return made;
}

int CreateSoundBuffers(int sourceHandle, const WaveFormat* format, int bytes, int kind, int count,
                       int handle) {
  // Only fresh buffers are made here; nothing copies another sound's buffers.
  if (sourceHandle != -1 || !format) return -1;
  EnterSoundLock();
  SoundEntry* entry = GetSoundEntry(handle);
  int result = -1;
  // A handle that has buffers keeps them: making more would lose the ones it has.
  if (entry && entry->bufferCount == 0) {
    if (kind == SoundKindStream)
      result = CreateStreamBuffer(entry, format, handle);
    else if (kind == SoundKindNormal)
      result = CreateNormalBuffers(entry, format, bytes, count);
  }
  LeaveSoundLock();
  return result;
}

// The second parameter is ignored. When stream operations provide remove, they do the whole
// teardown and their result is returned.
int DeleteSoundHandle(int handle, int) {
  EnterSoundLock();
  SoundEntry* entry = GetSoundEntry(handle);
  if (!entry) {
    LeaveSoundLock();
    return -1;
  }
  int result = 0;
  if (entry->kind == SoundKindStream && gStreamOperations && gStreamOperations->remove) {
    result = gStreamOperations->remove(handle);
  } else {
    if (entry->kind == SoundKindStream) {
      StopSoundBufferObject(&entry->buffers[0]);
      UnlinkHandleNode(&entry->stream.listNode);
    } else if (entry->buffers[0].valid) {
      StopSoundHandle(handle);
    }
    FreeSoundEntry(entry, handle);
  }
  LeaveSoundLock();
  return result;
}

int DeleteAllSounds(int) {
  if (!gSoundSystem.device) return -1;
  EnterSoundLock();
  // Slots are scanned up to the table's endIndex; HandleOfSlot gives -1 for an empty slot.
  for (int slot = 0; slot < SoundHandles.endIndex; ++slot) {
    const int handle = HandleOfSlot(&SoundHandles, slot);
    if (handle != -1) DeleteSoundHandle(handle);
  }
  LeaveSoundLock();
  return 0;
}
