// Sound decoders: every sound file is read through a SoundConverter, which delivers PCM bytes
// on request, moves to a sample frame and reports its output format and total size. Set-up
// tries the decoders in a fixed order on a DataStream and keeps the first that accepts it.
#pragma once

#include <cstdint>

#include "port/win32.h"
#include "runtime/platform/files/data_stream.h"
#include "runtime/sound/wave_format.h"

// Field by field: the record's bytes are never compared as a block.
bool SameWaveFormat(const WaveFormat& a, const WaveFormat& b);

enum SoundConverterKind {
  SoundConverterPcmWav = 0,
  SoundConverterAcm = 1,
  SoundConverterVorbis = 2,
  SoundConverterMemoryPcm = 3,
};

// Bits of the decoder mask: a set bit keeps that decoder out of the chain.
enum SoundDecoderBit {
  SoundDecoderPcmWav = 1 << 0,
  SoundDecoderAcmWav = 1 << 1,
  SoundDecoderVorbis = 1 << 2,
  SoundDecoderAcmMp3 = 1 << 3,
  SoundDecoderFilterGraphMp3 = 1 << 4,
};

struct OggVorbis_File;

// Conversion through the audio compression manager: one stream for the converter's life, which
// a move back starts again at the start of the data, so that what the manager remembers of
// the stream (the kinds of frames it told of leaving out) lasts as long as the sound.
struct AcmConverterArea {
  WaveFormat* SourceFormat;  // tracked block: the fmt chunk, or the built MP3 format
  HACMSTREAM Stream;
  uint8_t* Coded;  // all of the coded data, a tracked block
  int CodedSize;
  int SourceOffset;  // of the stream in the coded data
  int TotalFrames;   // -1 when not counted
  int Restart;       // the next conversion starts the stream again
};

struct VorbisHole;
struct VorbisLinkPages;
struct VorbisSeekPoint;

// What is wrong with an Ogg stream that the Vorbis decoder refused.
enum SoundOggFault {
  SoundOggNotVorbis = 1,       // its first link carries no Vorbis stream
  SoundOggOpeningPageLost,     // its first page does not open a stream (missing, cut or failing
                               // its check)
  SoundOggOpeningPagesRepeat,  // its opening pages open a stream twice, or more than 16 streams
  SoundOggVorbisHeaders,       // its Vorbis headers do not decode, or end before all three
  SoundOggGranulePositions,    // its granule positions are not what its packets give
  SoundOggLostTooMuch,         // its gaps claim more than its pages could have held
  SoundOggUnopened,            // the Vorbis file reader does not open it
};

// Why set-up refused a stream, for the caller's one line naming the file.
enum SoundRefusalKind {
  SoundRefusalNone = 0,      // not refused, or for no reason the line names (the stream is none
                             // of the kinds below; the MPEG decoders log their own)
  SoundRefusalWaveFormat,    // a whole RIFF WAVE of a format no decoder takes (Format)
  SoundRefusalVorbisFormat,  // Ogg Vorbis of channels or a rate no buffer plays (Format)
  SoundRefusalOgg,           // an Ogg stream whose first link that holds sound cannot play
};

struct SoundRefusal {
  int Kind;  // SoundRefusalKind
  WaveFormat Format;
  int OggFault;       // SoundOggFault, of SoundRefusalOgg
  const char* Codec;  // SoundOggNotVorbis: what its first packet names; null when unknown
};

struct VorbisConverterArea {
  int Opened;
  OggVorbis_File* File;  // the reader's state, a tracked block
  int SampleWidth;       // bytes per sample delivered
  int Seekable;          // the reader knows the links' lengths: the sound ends at their sum
  int StreamEnd;  // the reader sees the stream up to here (a damaged link begins); -1 all of it
  int EndsAtDamagedLink;
  int EndsAtOtherFormat;  // the sound ends before link PlayedLinks, of other channels or rate
  // What the pages tell of each of the reader's links, a tracked block; the links up to
  // PlayedLinks play (those before the first that holds sound play nothing).
  VorbisLinkPages* Links;
  int PlayedLinks;
  VorbisHole* Holes;  // the pages lost in the links that play, in stream order; a tracked block
  int HoleCount;
  // Where moves in the links without gaps start the reader, each link's in stream order (its
  // range in Links); a tracked block.
  VorbisSeekPoint* Points;
  int64_t SilenceLeft;  // frames of a lost page's silence still to deliver
  // The sound of a link's last page taken up after a gap, decoded by the runtime, still to
  // deliver after the silence (a tracked block, or null).
  uint8_t* Tail;
  int TailSize;
  int TailOffset;
};

// PCM decoded whole by the filter graph: a tracked block that the graph's thread fills while
// the set-up waits, then read from memory.
struct MemoryPcmConverterArea {
  uint8_t* Pcm;  // null once a growth failed: the decode then fails
  int64_t Capacity;
  int64_t Size;
  int Offset;  // read offset
};

// The converter holds a copy of the caller's stream; the caller keeps the stream open while
// the converter is valid. A valid converter must stay where it is: the Vorbis reader keeps
// its address.
struct SoundConverter {
  int Valid;
  int AtEnd;  // a read found no more data
  int Kind;
  DataStream Stream;
  int FmtPosition;
  int FmtSize;
  int DataPosition;
  int DataSize;
  WaveFormat OutputFormat;
  AcmConverterArea Acm;
  VorbisConverterArea Vorbis;
  MemoryPcmConverterArea MemoryPcm;
  uint8_t* Block;  // one decoder step's output
  int BlockSize;
  int BlockFill;    // decoded bytes still waiting in the block
  int BlockOffset;  // where they start
  int Position;     // output bytes delivered so far
  int RewindPoint;
  int VorbisVariant;
  // After a refused set-up, why. A stream refused for a reason (a RIFF WAVE, an Ogg stream)
  // is not offered to the MPEG decoders.
  SoundRefusal Refusal;
};

// 0 when a decoder accepted the stream (read from its start), else -1.
int SetupSoundConverter(const DataStream* stream, SoundConverter* converter);
// After a refused set-up: whether a reason is known (a WAV of a format no decoder takes, an
// Ogg stream the Vorbis decoder cannot play), and that reason, for the caller's line naming
// the file.
bool SoundConverterRefusal(const SoundConverter* converter, SoundRefusal* refusal);
// Copies up to `bytes` of PCM; the count copied, 0 at the end, -1 when not valid.
int ReadSoundConverter(SoundConverter* converter, void* buffer, int bytes);
// Moves the output to frame x block align. A move of less than 16 bytes is skipped unless a
// read has already found the end. 0, or -1 when not valid.
int SeekSoundConverter(SoundConverter* converter, int frame);
// Total PCM bytes, or -1 when not valid.
int GetSoundConverterSize(SoundConverter* converter);
// Whether the sound ends early, before a damaged link of a chained Ogg Vorbis file.
bool SoundEndsAtDamagedLink(const SoundConverter* converter);
// Whether the sound ends early, before a link of a chained Ogg Vorbis file whose channels or
// rate are not the first link's, and that link's.
bool SoundEndsAtLinkOfOtherFormat(const SoundConverter* converter, int* channels, long* rate);
// Whether pages are lost inside an Ogg Vorbis file: their span plays as silence.
bool SoundHasLostPages(const SoundConverter* converter);
int GetSoundConverterFormat(const SoundConverter* converter, WaveFormat* format);
// Releases everything the converter holds (not the caller's stream); -1 when not valid.
int TerminateSoundConverter(SoundConverter* converter);
// All of the PCM in one new tracked block, from frame 0; its size is what was obtained.
// 0, or -1 when not valid or the block cannot be allocated.
int DecodeWholeSound(SoundConverter* converter, WaveFormat* format, void** pcm, int* size);

int SetSoundDecoderMask(int mask);
int GetSoundDecoderMask();
