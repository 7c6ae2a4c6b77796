/*
 * Test base for graphs on the recording device. SetUp notes the tracked heap, turns on the
 * device's makeStandInTextures, sets every texture format to A8R8G8B8 with a 256 limit and no
 * caps, and opens a 640 x 480 draw area. TearDown deletes all graphs and expects no handle or
 * tracked block left.
 */
#include "tests/graphics/draw/recorded_graphs.h"

#include "runtime/graphics/device/device_formats.h"
#include "runtime/graphics/graph/graph_content.h"
#include "runtime/graphics/graph/graph_handles.h"
#include "tests/graphics_support/graph_pictures.h"

void RecordedGraphsTest::SetUp() {
  RecordedDeviceTest::SetUp();
  // Taken before any graph exists, so TearDown's block count catches anything a test leaves
  // allocated.
  heapAtStart_ = GetTrackedHeapTotals();
  device_->makeStandInTextures = true;
  ResetGraphTestState();
  for (D3DFORMAT& format : TextureFormatTable) format = D3DFMT_A8R8G8B8;
  MaxTextureSize = 256;
  DeviceCaps = {};
  SetDrawArea(0, 0, 640, 480);
  PackedDrawColor = 0xFFFFFFFFu;
}

void RecordedGraphsTest::TearDown() {
  DeleteAllGraphs(0);
  GraphicsInitialised = 0;
  EXPECT_EQ(GraphHandles.count, 0);
  EXPECT_EQ(GetTrackedHeapTotals().blocks, heapAtStart_.blocks) << "tracked blocks left behind";
  RecordedDeviceTest::TearDown();
}

void RecordedGraphsTest::SetDrawArea(int left, int top, int right, int bottom) {
  DrawArea = {left, top, right, bottom};
  DrawAreaF[0] = static_cast<float>(left);
  DrawAreaF[1] = static_cast<float>(top);
  DrawAreaF[2] = static_cast<float>(right);
  DrawAreaF[3] = static_cast<float>(bottom);
  // A zero or negative span is empty, e.g. (30, 30, 30, 90) has no width.
  DrawAreaEmpty = left >= right || top >= bottom ? 1 : 0;
}

int RecordedGraphsTest::Graph(int width, int height, int hasAlpha) {
  return NewGraph(width, height, hasAlpha);
}

std::vector<ScreenVertex> RecordedGraphsTest::Queued() {
  // Only textured vertices are read; a batch of another kind, such as untextured boxes, gives an
  // empty list.
  if (VertexBatch.kind != BatchVertexTextured) return {};
  return {TexturedBatch, TexturedBatch + VertexBatch.count};
}
