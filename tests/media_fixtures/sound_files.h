// Sound files made by tests: RIFF / WAVE images chunk by chunk, Ogg Vorbis encoded from PCM
// (bare or in a WAV), MPEG audio frame images with ID3 tags; MemoryDataStream reads them from
// memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/media_fixtures/memory_data_stream.h"

typedef std::vector<uint8_t> Bytes;

void AppendLe16(Bytes& out, uint32_t v);
void AppendLe32(Bytes& out, uint32_t v);

// One chunk: id, the given size field (the real size of `body` unless `sizeField` is given),
// the body, and a pad byte when the body is odd.
Bytes WavChunk(const char* id, const Bytes& body, int64_t sizeField = -1);
// The fmt chunk body: 16 bytes, or 18 with the extra size (0).
Bytes FmtBody(int tag, int channels, int rate, int byteRate, int blockAlign, int bits,
              bool withExtra = false);
// "RIFF" size "WAVE" and the chunks.
Bytes RiffWave(const std::vector<Bytes>& chunks);
// A plain PCM WAV file: 16-byte fmt chunk and one data chunk.
Bytes PcmWavFile(int bits, int channels, int rate, const Bytes& pcm);

// An Ogg stream carried in a RIFF WAVE, laid out as music programs' samples have it: a 26-byte
// fmt chunk of the format tag (0x674F and its kin) with eight bytes of the codec's own, a fact
// chunk of the frame count, the Ogg stream as the data chunk, then `chunksAfter`.
Bytes VorbisInWav(const Bytes& ogg, int channels, int rate, int frames, int tag = 0x674F,
                  const std::vector<Bytes>& chunksAfter = {});

// Interleaved 16-bit samples as little-endian bytes and back.
Bytes Samples16ToBytes(const std::vector<int16_t>& samples);
std::vector<int16_t> BytesToSamples16(const Bytes& bytes);

// One Ogg page as it lies in a file, with its granule position; `header` marks the pages of
// the header packets (the first of them holds the identification header alone).
struct OggPageBytes {
  Bytes bytes;
  int64_t granule;
  bool header;
};
// The pages of a Vorbis stream of the interleaved 16-bit samples (as EncodeOggVorbis makes
// them, under the given serial number), for files that carry other streams beside it.
// `segmentsPerPage`: its sound on pages of that many lacing values (the last fewer), packets
// running on from one page to the next, as muxers that fill each page to a limit write them.
std::vector<OggPageBytes> EncodeVorbisPages(const std::vector<int16_t>& samples, int channels,
                                            int rate, uint32_t serial, bool pagePerPacket = false,
                                            int audioPacketsOnHeaderPage = 0,
                                            int segmentsPerPage = 0);

// An Ogg Vorbis file of the interleaved 16-bit samples (libvorbisenc, VBR quality 0.5, a
// fixed stream serial number, so the same PCM gives the same file, and the same packets
// whatever the pages). `pagePerPacket` puts every audio packet on a page of its own;
// `audioPacketsOnHeaderPage` puts that many of the first audio packets on the page of the
// comments and codebooks, as some programs write them.
Bytes EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate,
                      bool pagePerPacket = false, int audioPacketsOnHeaderPage = 0);

// One link of a chained Ogg Vorbis file: interleaved 16-bit samples and their channel count.
struct OggVorbisLink {
  std::vector<int16_t> samples;
  int channels;
  int audioPacketsOnHeaderPage = 0;
  int rate = 0;  // 0: the file's
};
// The links' pages one after another, as a file holds them.
Bytes JoinLinks(const std::vector<std::vector<OggPageBytes>>& links);
// A chained file: each link's pages under a serial number of its own, one link after another.
// `firstLinkAudioPages`, when given, gets the number of pages of sound in the first link.
Bytes EncodeChainedOggVorbis(const std::vector<OggVorbisLink>& links, int rate,
                             size_t* firstLinkAudioPages = nullptr);

// How a test spoils one link of a chained file. A link's pages are its identification header,
// its comments and codebooks, then its sound.
enum class OggLinkDamage {
  OpeningPageFailsCheck,     // a byte of the identification page changed
  OpeningPageTwice,          // the identification page comes twice
  CodebooksPageFailsCheck,   // a byte in the middle of the codebooks page changed
  CodebooksDoNotDecode,      // the codebooks packet's mark changed, the checksum mended
  CutAfterFirstPage,         // the link ends after its identification page
  FirstSoundPageFailsCheck,  // a byte in the middle of its first page of sound changed
  CutInFirstSoundPage,       // the link ends halfway through its first page of sound
};
// A chained file as EncodeChainedOggVorbis makes it, with link `damaged` spoiled and the links
// after it whole. `damagedLinkAudioPages`, when given, gets the number of pages of sound the
// spoiled link had.
Bytes EncodeDamagedChainedOggVorbis(const std::vector<OggVorbisLink>& links, int rate,
                                    size_t damaged, OggLinkDamage damage,
                                    size_t* damagedLinkAudioPages = nullptr);

// An Ogg stream of the packets, under the serial number: the first alone on the opening page,
// the others on one page after it, which ends the stream. A stream of another codec, as its
// first packet's mark says.
Bytes OggStreamOfPackets(const std::vector<Bytes>& packets, uint32_t serial);

// Recomputes every page checksum of an Ogg file that a test has changed, so readers look at
// the changed contents instead of dropping the pages.
void MendOggChecksums(Bytes* file);

// A Vorbis stream's pages (EncodeVorbisPages) as a file that has lost the pages `lost`: their
// bodies changed so that they fail their check, or the pages taken out; or, with NumbersJump,
// nothing lost but the numbers jumping by 5 before each of them (checksums mended), as though
// four pages were missing there.
enum class LostOggPage { FailsCheck, Missing, NumbersJump };
Bytes VorbisFileLosingPages(const std::vector<OggPageBytes>& pages, const std::vector<size_t>& lost,
                            LostOggPage how);
// Gives a page another granule position, its checksum mended.
void SetOggPageGranule(OggPageBytes* page, int64_t granule);
// Gives a page another sequence number, its checksum mended.
void SetOggPageNumber(OggPageBytes* page, uint32_t number);
// A page of the stream of `of` that holds no packet (no flags, no segments, granule position
// -1), numbered `number`, its checksum mended.
OggPageBytes EmptyOggPage(const OggPageBytes& of, uint32_t number);
// A Vorbis stream's header pages and its first `soundPages` pages of sound (none of them its
// last), then `emptyPages` pages that hold no packet, numbered on: a link that ends in empty
// pages, without a last page.
Bytes VorbisFileEndingInEmptyPages(const std::vector<OggPageBytes>& pages, size_t soundPages,
                                   int emptyPages);
// The header pages and the pages from `from` on, numbered on after the headers with their
// checksums mended: the stream a reader that takes up at page `from` decodes.
Bytes VorbisFileFromPage(const std::vector<OggPageBytes>& pages, size_t from);

// `count` MPEG audio frames made from the header bytes h0..h3: each frame is its header and
// a body of zero bytes to the frame length the header gives.
Bytes MpegFrames(uint8_t h1, uint8_t h2, uint8_t h3, int count);
// An ID3v2 tag of `bodyBytes` zero bytes (version 3, or 4 with a footer when `footer`).
Bytes Id3v2Tag(int bodyBytes, bool footer = false);
// A 128-byte ID3v1 tag.
Bytes Id3v1Tag();
