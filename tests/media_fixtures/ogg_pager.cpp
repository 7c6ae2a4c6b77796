/*
 * Lays packets onto Ogg pages by hand. Add splits each packet into lacing segments of up to 255
 * bytes, and Flush packs those segments into pages of at most the set count. The page number and
 * the continued flag carry over from one Flush to the next.
 */
#include "tests/media_fixtures/ogg_pager.h"

#include <algorithm>

void OggPager::Add(const ogg_packet& packet) {
  const long bytes = packet.bytes;
  data_.insert(data_.end(), packet.packet, packet.packet + bytes);
  // A 600-byte packet gives segments 255, 255, 90, and a 510-byte one gives 255, 255, 0, since
  // only a segment shorter than 255 ends a packet.
  for (long left = bytes;; left -= 255) {
    const bool last = left < 255;
    segments_.push_back({static_cast<uint8_t>(last ? left : 255), last, packet.granulepos});
    if (last) break;
  }
}

std::vector<OggPageBytes> OggPager::Flush(bool endOfStream) {
  std::vector<OggPageBytes> pages;
  size_t next = 0;
  size_t bodyAt = 0;
  while (next < segments_.size()) {
    const size_t count = std::min(segments_.size() - next, static_cast<size_t>(limit_));
    int64_t granule = -1;
    size_t bodyBytes = 0;
    for (size_t i = next; i < next + count; ++i) {
      bodyBytes += segments_[i].length;
      if (segments_[i].ends) granule = segments_[i].granule;
    }
    const bool lastPage = next + count == segments_.size();
    OggPageBytes page;
    page.granule = granule;
    page.header = false;
    Bytes& b = page.bytes;
    b = {'O', 'g', 'g', 'S', 0};
    // Flag 1 marks a page that continues the previous page's packet, 2 goes only on page number 0,
    // and 4 goes on the final page of an end-of-stream flush.
    b.push_back(static_cast<uint8_t>((continued_ ? 1 : 0) | (sequence_ == 0 ? 2 : 0) |
                                     (endOfStream && lastPage ? 4 : 0)));
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(granule >> (8 * i)));
    AppendLe32(b, serial_);
    AppendLe32(b, sequence_++);
    // The checksum stays zero here until MendOggChecksums fills it in once the body is in place.
    AppendLe32(b, 0);
    b.push_back(static_cast<uint8_t>(count));
    for (size_t i = next; i < next + count; ++i) b.push_back(segments_[i].length);
    b.insert(b.end(), data_.begin() + static_cast<long>(bodyAt),
             data_.begin() + static_cast<long>(bodyAt + bodyBytes));
    MendOggChecksums(&b);
    pages.push_back(std::move(page));
    continued_ = !segments_[next + count - 1].ends;
    bodyAt += bodyBytes;
    next += count;
  }
  segments_.clear();
  data_.clear();
  return pages;
}
