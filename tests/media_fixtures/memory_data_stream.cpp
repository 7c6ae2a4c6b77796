/*
 * Keeps its own copy of the bytes, because the memory stream points into that copy, and closes the
 * stream on destruction.
 */
#include "tests/media_fixtures/memory_data_stream.h"

MemoryDataStream::MemoryDataStream(const std::vector<uint8_t>& bytes) : bytes_(bytes) {
  stream_.Functions = *GetMemoryStreamFunctions();
  stream_.Handle = reinterpret_cast<FileHandle>(
      OpenMemoryStream(bytes_.data(), static_cast<int>(bytes_.size())));
}

MemoryDataStream::~MemoryDataStream() { CloseMemoryStream(stream_.Handle); }
