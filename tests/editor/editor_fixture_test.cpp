#include "tests/editor/editor_fixture.h"

#include "runtime/far_heap.h"

namespace {

using EditorFixtureTest = EditorFixture;

// The parts' tests stand on this: the data segment is attached, the configuration area holds
// its defaults and the far heap answers.
TEST_F(EditorFixtureTest, EditorIsAttachedWithItsDefaultsAndHeap) {
  EXPECT_EQ(std::string(cfg().Signature), "Pelma TSR v1.1  Feb 1990");
  EXPECT_EQ(cfg().RightMargin, 72);
  EXPECT_EQ(rt::FarTotal(ed::prog()), uint32_t(kHeapParagraphs) * 16);
  FarPtr p = rt::FarAlloc(ed::prog(), 100);
  EXPECT_FALSE(p.isNull());
  EXPECT_EQ(p.seg, uint16_t(dataSeg + (sizeof(EditorData) + 15) / 16));
}

}  // namespace
