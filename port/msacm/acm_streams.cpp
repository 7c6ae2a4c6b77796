// The entry points of "msacm32.dll". A stream handle is valid from acmStreamOpen to
// acmStreamClose; each stream is used by one thread at a time, as the manager requires.
#include <cstring>
#include <mutex>
#include <set>

#include "port/kernel/module_exports.h"
#include "port/msacm/acm_decoder.h"
#include "port/msacm/msacm.h"

// The object each stream handle points to; the handle is this pointer itself, and gStreams decides
// whether it is live.
struct PortAcmObject {
  AcmDecoder decoder;
};

namespace {

// The largest format block the manager knows: MS ADPCM with its seven coefficient pairs.
constexpr DWORD kLargestFormatBytes = 50;

// Guards only the set of live handles; a stream's decoder is used outside it, one thread per
// stream.
std::mutex gMutex;
// Holds each handle from a successful acmStreamOpen until acmStreamClose erases it.
std::set<HACMSTREAM> gStreams;

// A null handle, or one never opened or already closed, is refused by set lookup without reading
// its memory.
bool IsOpen(HACMSTREAM stream) {
  std::lock_guard lock(gMutex);
  return stream && gStreams.count(stream) != 0;
}

// PCM blocks may be handed over without cbSize, so it is read only for other tags: an MPEG Layer 3
// block with cbSize 12 gives 18 + 12 = 30 bytes.
int FormatBytes(const WAVEFORMATEX* f) {
  return static_cast<int>(sizeof(WAVEFORMATEX)) +
         (f->wFormatTag == WAVE_FORMAT_PCM ? 0 : f->cbSize);
}

}  // namespace

// Only the default driver (null) is accepted, and 16 bytes, the format without cbSize, is the
// smallest destination taken.
MMRESULT WINAPI acmFormatSuggest(HACMDRIVER driver, LPWAVEFORMATEX source,
                                 LPWAVEFORMATEX destination, DWORD destinationBytes, DWORD flags) {
  if (driver) return MMSYSERR_INVALHANDLE;
  if (!source || !destination || destinationBytes < 16) return MMSYSERR_INVALPARAM;
  if (flags & ~ACM_FORMATSUGGESTF_WFORMATTAG) return MMSYSERR_INVALFLAG;
  // Only PCM comes out: a destination tag of another kind cannot be met.
  if ((flags & ACM_FORMATSUGGESTF_WFORMATTAG) && destination->wFormatTag != WAVE_FORMAT_PCM)
    return ACMERR_NOTPOSSIBLE;
  WAVEFORMATEX suggested;
  if (!SuggestAcmDestination(*source, FormatBytes(source), &suggested)) return ACMERR_NOTPOSSIBLE;
  // A 16-byte destination has no room for the extra size.
  std::memcpy(destination, &suggested, destinationBytes < sizeof suggested ? 16 : sizeof suggested);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI acmStreamOpen(LPHACMSTREAM stream, HACMDRIVER driver, LPWAVEFORMATEX source,
                              LPWAVEFORMATEX destination, LPWAVEFILTER filter, DWORD_PTR callback,
                              DWORD_PTR, DWORD flags) {
  // Cleared first so that every failure below leaves the caller's handle null.
  if (stream) *stream = nullptr;
  if (driver) return MMSYSERR_INVALHANDLE;
  if (!stream || !source || !destination) return MMSYSERR_INVALPARAM;
  // Conversions run when asked, never in the background: no callback, no filters.
  if (flags & ~ACM_STREAMOPENF_NONREALTIME || filter || callback) return MMSYSERR_INVALFLAG;
  // Value-initialised, so the decoder's pointers start null before OpenAcmDecoder fills them.
  auto* made = new PortAcmObject{};
  if (!OpenAcmDecoder(&made->decoder, reinterpret_cast<const uint8_t*>(source), FormatBytes(source),
                      *destination)) {
    // A failed open frees the object before it was ever registered, so no handle escapes.
    delete made;
    return ACMERR_NOTPOSSIBLE;
  }
  // The lock is taken only for the insert; opening the decoder runs outside it.
  std::lock_guard lock(gMutex);
  gStreams.insert(made);
  *stream = made;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI acmStreamClose(HACMSTREAM stream, DWORD flags) {
  if (flags) return MMSYSERR_INVALFLAG;
  {
    std::lock_guard lock(gMutex);
    // Erasing under the lock means a second close of the same handle finds nothing and returns
    // MMSYSERR_INVALHANDLE.
    if (!stream || !gStreams.erase(stream)) return MMSYSERR_INVALHANDLE;
  }
  // Erased before it is freed, so IsOpen refuses the handle before its memory goes.
  CloseAcmDecoder(&stream->decoder);
  delete stream;
  return MMSYSERR_NOERROR;
}

// Only the global maximum format size, asked with a null object, is answered; `value` is checked
// before `object`.
MMRESULT WINAPI acmMetrics(HACMOBJ object, UINT metric, LPVOID value) {
  if (!value) return MMSYSERR_INVALPARAM;
  if (object) return MMSYSERR_INVALHANDLE;
  if (metric != ACM_METRIC_MAX_SIZE_FORMAT) return ACMERR_NOTPOSSIBLE;
  *static_cast<DWORD*>(value) = kLargestFormatBytes;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI acmStreamPrepareHeader(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD flags) {
  if (!IsOpen(stream)) return MMSYSERR_INVALHANDLE;
  if (!header || header->cbStruct < sizeof(ACMSTREAMHEADER) || !header->pbSrc || !header->pbDst)
    return MMSYSERR_INVALPARAM;
  if (flags) return MMSYSERR_INVALFLAG;
  // Assigned, not or-ed: preparing again also clears the DONE bit of an earlier conversion.
  header->fdwStatus = ACMSTREAMHEADER_STATUSF_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI acmStreamUnprepareHeader(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD flags) {
  if (!IsOpen(stream)) return MMSYSERR_INVALHANDLE;
  if (!header || header->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
  if (flags) return MMSYSERR_INVALFLAG;
  // Only the PREPARED bit is cleared; other status bits stay.
  if (!(header->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) return ACMERR_UNPREPARED;
  header->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI acmStreamConvert(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD flags) {
  if (!IsOpen(stream)) return MMSYSERR_INVALHANDLE;
  if (!header || header->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
  if (flags & ~(ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_START))
    return MMSYSERR_INVALFLAG;
  if (!(header->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) return ACMERR_UNPREPARED;
  // A failed restart converts nothing and leaves the header's used counts as they were.
  if ((flags & ACM_STREAMCONVERTF_START) && !RestartAcmDecoder(&stream->decoder))
    return MMSYSERR_NOMEM;
  // Whole blocks only, with or without the flag: this manager keeps no partial block.
  ConvertAcmBlocks(&stream->decoder, header->pbSrc, header->cbSrcLength, header->pbDst,
                   header->cbDstLength, &header->cbSrcLengthUsed, &header->cbDstLengthUsed);
  // DONE is set even when no whole block fitted and both used counts are zero.
  header->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI acmStreamSize(HACMSTREAM stream, DWORD inputBytes, LPDWORD outputBytes,
                              DWORD flags) {
  if (!IsOpen(stream)) return MMSYSERR_INVALHANDLE;
  if (!outputBytes) return MMSYSERR_INVALPARAM;
  // SOURCE is zero, so the whole flags value is compared; any combination with other bits is
  // refused.
  if (flags != ACM_STREAMSIZEF_SOURCE && flags != ACM_STREAMSIZEF_DESTINATION)
    return MMSYSERR_INVALFLAG;
  *outputBytes =
      AcmConvertedSize(stream->decoder, inputBytes, flags == ACM_STREAMSIZEF_DESTINATION);
  // A zero size is reported as not possible, with zero still written out.
  return *outputBytes ? MMSYSERR_NOERROR : ACMERR_NOTPOSSIBLE;
}

int PortOpenAcmStreamCount() {
  std::lock_guard lock(gMutex);
  return static_cast<int>(gStreams.size());
}

namespace {
// The eight entry points declared in msacm.h, looked up by name through Msacm32Exports.
const PortExport kMsacm32Exports[] = {
    PORT_EXPORT(acmFormatSuggest),       PORT_EXPORT(acmStreamOpen),
    PORT_EXPORT(acmStreamClose),         PORT_EXPORT(acmMetrics),
    PORT_EXPORT(acmStreamPrepareHeader), PORT_EXPORT(acmStreamUnprepareHeader),
    PORT_EXPORT(acmStreamConvert),       PORT_EXPORT(acmStreamSize),
};
}  // namespace

std::span<const PortExport> Msacm32Exports() { return kMsacm32Exports; }
