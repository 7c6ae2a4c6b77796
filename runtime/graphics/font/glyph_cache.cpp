/*
 * Renders characters into a font's glyph cache with GDI outline queries. PrepareStringGlyphs
 * parses text into requests, collects the ones whose code entries are not present, and passes them
 * to FillGlyphCache. FillGlyphCache selects the font into a memory DC and renders each request
 * into the next slot, used round robin. Reusing a slot first clears the code entry that pointed at
 * it, so a live record and its code entry always point at each other. A hardware cache composes
 * into the base image and transfers the cell to the cache graph; a software cache composes into
 * SoftCache rows.
 */
#include "runtime/graphics/font/glyph_cache.h"

#include <algorithm>
#include <cstring>

#include "port/win32.h"
#include "runtime/graphics/draw/draw_state.h"
#include "runtime/graphics/font/font_cache_layout.h"
#include "runtime/graphics/font/font_handles.h"
#include "runtime/graphics/font/font_text.h"
#include "runtime/graphics/font/glyph_compose.h"
#include "runtime/graphics/graph/graph_content.h"
#include "runtime/platform/core/log.h"
#include "runtime/platform/core/tracked_heap.h"
#include "runtime/platform/startup/library_startup.h"

namespace {

// Each MAT2 element is a FIXED of {fract, value}, so {0, 1} is 1.0 and this is the identity
// transform for the outline queries.
constexpr MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// The font selected into a memory context for the outline queries.
struct GlyphContext {
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
  TEXTMETRICA metrics = {};
};

// Aborts if the DC cannot be made or the font cannot be selected; the text metrics give the ascent
// RenderGlyph measures offsets from. Every open must be paired with CloseGlyphContext.
void OpenGlyphContext(const FontEntry& e, GlyphContext* c) {
  c->dc = CreateCompatibleDC(nullptr);
  c->old = c->dc != nullptr ? SelectObject(c->dc, e.Font) : nullptr;
  if (c->old == nullptr)
    AbortWithLog("テキストキャッシュサーフェスのＤＣの取得に失敗しました",
                 "the text cache's drawing context could not be made");
  GetTextMetricsA(c->dc, &c->metrics);
}

// The old object is selected back before the DC is deleted, so the font is not left selected in
// it.
void CloseGlyphContext(GlyphContext* c) {
  SelectObject(c->dc, c->old);
  DeleteDC(c->dc);
}

// The glyph's bitmap in a zeroed buffer with a spare row before and after it, as the outline
// query fills it; empty (Bits null) for a glyph without pixels. False when the query fails.
struct FetchedGlyph {
  GLYPHMETRICS metrics = {};
  uint8_t* block = nullptr;
  GlyphBitmap bitmap = {};
};

// Calls GetGlyphOutlineA twice: once with no buffer to learn the size, then to fill a buffer of
// that size. A nonzero grey asks for a GGO_GRAY4_BITMAP instead of a one-bit bitmap.
bool FetchGlyph(const GlyphContext& c, unsigned code, int grey, FetchedGlyph* out) {
  const UINT format = grey ? GGO_GRAY4_BITMAP : GGO_BITMAP;
  const DWORD size = GetGlyphOutlineA(c.dc, code, format, &out->metrics, 0, nullptr, &kIdentity);
  if (size == GDI_ERROR) return false;
  const int width = static_cast<int>(out->metrics.gmBlackBoxX),
            height = static_cast<int>(out->metrics.gmBlackBoxY);
  // A size of 0 is a glyph with no pixels: success with block and Bits left null.
  if (size == 0) return true;
  const GlyphBitmap shape = MakeGlyphBitmap(nullptr, width, height, grey);
  const size_t rows = static_cast<size_t>(shape.Pitch) * static_cast<size_t>(height);
  // The padding is one row's share of the returned size, rounded down to a multiple of 4: 120
  // bytes over 10 rows gives 12, 100 over 10 gives 8. The buffer holds the larger of the GDI size
  // and the computed rows plus a pad before and after.
  const size_t pad = height > 0 ? size / static_cast<size_t>(height) / 4 * 4 : 0;
  out->block = static_cast<uint8_t*>(
      AllocTrackedZero(std::max<size_t>(size, rows) + 2 * pad, __FILE__, __LINE__));
  if (out->block == nullptr)
    AbortWithLog("アンチエイリアス文字取得用バッファの確保に失敗しました",
                 "out of memory for a smoothed character");
  // If the fill fails, the block is freed here, so a false result never leaves memory for the
  // caller.
  if (GetGlyphOutlineA(c.dc, code, format, &out->metrics, size, out->block + pad, &kIdentity) ==
      GDI_ERROR) {
    FreeTracked(out->block);
    out->block = nullptr;
    return false;
  }
  out->bitmap = MakeGlyphBitmap(out->block + pad, width, height, grey);
  return true;
}

// Sends the cell's rectangle in both halves of the base image to the cache graph.
void TransferCell(FontEntry* e, int x, int y) {
  // An edge font keeps two halves side by side in the base image, each CacheWidth wide; the second
  // copy of the cell sits CacheWidth further right. Each rectangle is clipped to its half and to
  // the cache height, as cells are CellWidth square.
  const int halves = (e->Type & kFontTypeEdge) ? 2 : 1;
  for (int half = 0; half < halves; ++half) {
    const int left = x + half * e->CacheWidth;
    RECT rect = {left, y, std::min(left + e->CellWidth, (half + 1) * e->CacheWidth),
                 std::min(y + e->CellWidth, e->CacheHeight)};
    if (rect.left < rect.right && rect.top < rect.bottom)
      TransferImageRectToGraph(0, nullptr, nullptr, nullptr, 0, &e->BaseImage, nullptr, &rect,
                               rect.left, rect.top, e->CacheGraph, 0);
  }
}

// The cell position comes from the slot number alone. The software path uses only the row, offset
// by y rows of SoftBytesPerRow. While the cache graphs are lost, the hardware path composes into
// the base image without transferring.
void ComposeIntoCell(FontEntry* e, const GlyphBitmap& bitmap, int slot) {
  int x, y;
  GlyphCellPosition(slot, e->RowsPerColumn, e->CellWidth, e->HardwareCache, &x, &y);
  if (e->HardwareCache) {
    ComposeHardwareGlyph(bitmap, e->Type, e->EdgeSize, &e->BaseImage, e->CacheWidth, x, y,
                         e->CellWidth);
    if (!e->CacheGraphsLost) TransferCell(e, x, y);
  } else {
    ComposeSoftwareGlyph(bitmap, e->Type, e->EdgeSize,
                         e->SoftCache + static_cast<ptrdiff_t>(y) * e->SoftBytesPerRow,
                         e->SoftBytesPerRow, e->CellWidth);
  }
}

// Takes the slot at NextSlot, evicting its previous character. Edges widen every measure by twice
// the edge size: gmCellIncX 12 with EdgeSize 2 gives advance 16, and an 8x10 bitmap gives a 12x14
// box.
GlyphRecord* RenderGlyph(FontEntry* e, const GlyphContext& c, const GlyphRequest& request) {
  GlyphRecord* record = &e->Records[e->NextSlot];
  // Clears the evicted character's code entry, so later lookups for it miss and render it again.
  if (record->InUse && record->Code != nullptr) *record->Code = GlyphCodeEntry{0, nullptr};
  record->InUse = 0;
  // A negative edge size is treated as 0.
  const int edge = (e->Type & kFontTypeEdge) ? std::max(e->EdgeSize, 0) : 0;
  const unsigned code = GlyphOutlineCode(request);
  const int grey = (e->Type & kFontTypeAntialias) ? 1 : 0;

  FetchedGlyph glyph;
  int advance = 0, width = 0, height = 0, offsetX = 0, offsetY = 0;
  // A space only needs its advance; its width and height stay 0.
  if (IsSpaceRequest(request)) {
    GLYPHMETRICS metrics = {};
    if (GetGlyphOutlineA(c.dc, code, GGO_METRICS, &metrics, 0, nullptr, &kIdentity) != GDI_ERROR)
      advance = metrics.gmCellIncX + 2 * edge;
  } else if (FetchGlyph(c, code, grey, &glyph)) {
    offsetX = glyph.metrics.gmptGlyphOrigin.x;
    // The vertical offset is measured down from the cell's top: ascent 14 and glyph origin y 10
    // give 4.
    offsetY = c.metrics.tmAscent - glyph.metrics.gmptGlyphOrigin.y;
    advance = glyph.metrics.gmCellIncX + 2 * edge;
    // A glyph without pixels keeps no box.
    if (glyph.bitmap.Bits != nullptr) {
      width = glyph.bitmap.Width + 2 * edge;
      height = glyph.bitmap.Height + 2 * edge;
    }
  } else {
    // A failed fetch is logged, and the metrics query still tries to supply an advance.
    WriteLogText("GetGlyphOutline 関数が失敗しました\n");
    GLYPHMETRICS metrics = {};
    if (GetGlyphOutlineA(c.dc, code, GGO_METRICS, &metrics, 0, nullptr, &kIdentity) != GDI_ERROR)
      advance = metrics.gmCellIncX + 2 * edge;
  }
  // Composes for every request, with an empty bitmap when there are no pixels; the fetched block
  // is freed once composed.
  ComposeIntoCell(e, glyph.bitmap, record->Slot);
  if (glyph.block != nullptr) FreeTracked(glyph.block);

  record->OffsetX = static_cast<int16_t>(offsetX);
  record->OffsetY = static_cast<int16_t>(offsetY);
  record->Advance = static_cast<int16_t>(advance);
  record->Width = static_cast<int16_t>(width);
  record->Height = static_cast<int16_t>(height);
  // Links the code entry and the record both ways, which is what lets a later eviction clear the
  // entry.
  GlyphCodeEntry* entry = &e->Codes[GlyphCodeIndex(request)];
  *entry = GlyphCodeEntry{1, record};
  record->InUse = 1;
  record->Code = entry;
  // Slots wrap around: with Capacity 64, slot 63 is followed by slot 0.
  e->NextSlot = (e->NextSlot + 1) % e->Capacity;
  return record;
}

}  // namespace

// A length of -1 or longer than the text means the whole text. out, when given, receives one
// request per character and needs room for all of them; count receives the number of characters,
// not bytes. Returns -1 for an unknown font handle.
int PrepareStringGlyphs(int length, const char* text, int handle, GlyphRequest* out, int* count) {
  FontEntry* e = GetFontEntry(handle);
  if (e == nullptr) return -1;
  const int textLength = lstrlenA(text);
  if (length == -1 || length > textLength) length = textLength;
  // The new characters are at most the capacity, so they need no heap block; their code entries
  // are marked present while the text is read, so that repeats are asked for once.
  GlyphRequest fresh[kGlyphCacheMaxCapacity];
  int freshCount = 0, characters = 0;
  for (int i = 0; i < length;) {
    GlyphRequest request;
    i += ReadGlyphRequest(text, length, i, e->CharsetIndex, &request);
    if (out != nullptr) out[characters] = request;
    ++characters;
    GlyphCodeEntry& code = e->Codes[GlyphCodeIndex(request)];
    // At most Capacity new characters are collected per call; any more new ones in the same text
    // are not rendered by it.
    if (!code.Present && freshCount < e->Capacity) {
      code.Present = 1;
      fresh[freshCount++] = request;
    }
  }
  // The Present marks were only for removing repeats; they are cleared before rendering, and
  // RenderGlyph sets each entry to present with its record.
  for (int i = 0; i < freshCount; ++i) e->Codes[GlyphCodeIndex(fresh[i])].Present = 0;
  if (freshCount > 0) FillGlyphCache(handle, freshCount, fresh);
  if (count != nullptr) *count = characters;
  return 0;
}

// Returns the record of the last request rendered; null when drawing is suppressed, the handle is
// unknown or count is 0.
const GlyphRecord* FillGlyphCache(int handle, int count, const GlyphRequest* requests) {
  FontEntry* e = GetFontEntry(handle);
  if (DrawSuppressed || e == nullptr) return nullptr;
  GlyphContext context;
  OpenGlyphContext(*e, &context);
  const GlyphRecord* last = nullptr;
  for (int i = 0; i < count; ++i) last = RenderGlyph(e, context, requests[i]);
  CloseGlyphContext(&context);
  return last;
}
