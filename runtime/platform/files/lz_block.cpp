#include "runtime/platform/files/lz_block.h"

#include <climits>
#include <cstring>

namespace {

uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Copies length bytes from distance bytes back. When the ranges overlap the source is a
// repeating pattern of period distance, which is also a pattern of period 2 x distance, so
// the copy grows in doubling blocks instead of going byte by byte.
void CopyMatch(uint8_t* dst, size_t distance, size_t length) {
  while (length > 0) {
    size_t n = length < distance ? length : distance;
    std::memcpy(dst, dst - distance, n);
    dst += n;
    length -= n;
    distance += distance;
  }
}

// The token loop of both the decoder and the check. Without kWrite only the counts move: every
// refusal depends on them alone, so the check refuses exactly the blocks the decoder refuses.
template <bool kWrite>
bool RunTokens(const uint8_t* src, const uint8_t* srcEnd, uint8_t escape, uint8_t* out,
               size_t limit) {
  size_t produced = 0;
  while (src < srcEnd) {
    uint8_t b = *src++;
    if (b != escape) {
      if (produced == limit) return false;
      if constexpr (kWrite) out[produced] = b;
      ++produced;
      continue;
    }
    if (src == srcEnd) return false;  // a lone escape cannot end a block
    uint8_t c = *src++;
    if (c == escape) {
      if (produced == limit) return false;
      if constexpr (kWrite) out[produced] = escape;
      ++produced;
      continue;
    }
    uint32_t code = c > escape ? c - 1u : c;
    size_t length = code >> 3;
    if (code & 4) {
      if (src == srcEnd) return false;
      length += static_cast<size_t>(*src++) * 32;
    }
    length += kLzMinMatch;
    uint32_t fieldBytes = (code & 3) + 1;
    if (fieldBytes == 4) return false;  // size code 3 has no meaning
    if (static_cast<size_t>(srcEnd - src) < fieldBytes) return false;
    uint32_t field = src[0];
    if (fieldBytes >= 2) field |= static_cast<uint32_t>(src[1]) << 8;
    if (fieldBytes == 3) field |= static_cast<uint32_t>(src[2]) << 16;
    src += fieldBytes;
    size_t distance = static_cast<size_t>(field) + 1;
    if (distance > produced || length > limit - produced) return false;
    if constexpr (kWrite) CopyMatch(out + produced, distance, length);
    produced += length;
  }
  return produced == limit;
}

// A whole block: its header's sizes, then its tokens. Without kWrite the output is not touched.
template <bool kWrite>
int RunBlock(const void* block, size_t blockCapacity, uint8_t* out, size_t outputCapacity) {
  if (block == nullptr || blockCapacity < static_cast<size_t>(kLzBlockHeaderSize)) return -1;
  const uint8_t* in = static_cast<const uint8_t*>(block);
  const uint32_t decodedSize = ReadLe32(in);
  const uint32_t encodedSize = ReadLe32(in + 4);
  if (decodedSize > static_cast<uint32_t>(INT_MAX) || decodedSize > outputCapacity) return -1;
  if (encodedSize < static_cast<uint32_t>(kLzBlockHeaderSize) || encodedSize > blockCapacity)
    return -1;
  if (!RunTokens<kWrite>(in + kLzBlockHeaderSize, in + encodedSize, in[8], out, decodedSize))
    return -1;
  return static_cast<int>(decodedSize);
}

}  // namespace

int DecodeLzBlock(const void* block, size_t blockCapacity, void* output, size_t outputCapacity) {
  if (output != nullptr)
    return RunBlock<true>(block, blockCapacity, static_cast<uint8_t*>(output), outputCapacity);
  if (block == nullptr || blockCapacity < static_cast<size_t>(kLzBlockHeaderSize)) return -1;
  const uint32_t decodedSize = ReadLe32(static_cast<const uint8_t*>(block));
  return decodedSize > static_cast<uint32_t>(INT_MAX) ? -1 : static_cast<int>(decodedSize);
}

int CheckLzBlock(const void* block, size_t blockCapacity) {
  return RunBlock<false>(block, blockCapacity, nullptr, SIZE_MAX);
}
