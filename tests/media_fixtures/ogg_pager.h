// Ogg pages laid out by hand from a stream's packets, so that a test chooses where pages are cut,
// packets included, as muxers that fill each page to a limit cut them.
#pragma once

#include <ogg/ogg.h>

#include <cstdint>
#include <vector>

#include "tests/media_fixtures/sound_files.h"

class OggPager {
 public:
  // Pages of at most `segmentsPerPage` lacing values under the serial number, numbered on from
  // `firstPageNumber` (page 0 opens the stream).
  OggPager(uint32_t serial, int segmentsPerPage, uint32_t firstPageNumber = 0)
      : serial_(serial), limit_(segmentsPerPage), sequence_(firstPageNumber) {}

  // Queues a packet (its bytes copied) for the next Flush.
  void Add(const ogg_packet& packet);
  // Every queued packet onto pages: a page may end inside a packet, and the page after says it
  // continues it. Each page's granule position is that of the last packet ending on it (-1 for
  // none); the last page ends the stream where `endOfStream`.
  std::vector<OggPageBytes> Flush(bool endOfStream);

 private:
  struct Segment {
    uint8_t length;
    bool ends;
    int64_t granule;
  };
  uint32_t serial_;
  int limit_;
  uint32_t sequence_;
  bool continued_ = false;
  std::vector<Segment> segments_;
  Bytes data_;
};
