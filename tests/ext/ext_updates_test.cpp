// The extension calls' tracked-state hooks: which tracker a call reaches,
// and the ES 2.0 buffer-mapping and multisample updates.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>
#include <memory>
#include <vector>

#include "es2/es2_calls.h"
#include "ext/ext_calls.h"
#include "state/context_state.h"
#include "state/es1_context_state.h"
#include "support/es2_records.h"
#include "support/record_file.h"
#include "tests/state/es2_state_support.h"
#include "trace/call_families.h"

namespace {

using namespace qv::test;

// A state with array buffer 4 bound and given `bytes` by glBufferData.
struct SBufferState {
  ContextState state;
  std::unique_ptr<CEs2_glBufferData_v1> upload;
  // The upload call is kept after it has run so that a test can check its recorded block against
  // later changes to the tracked buffer.
  explicit SBufferState(const std::vector<u8>& bytes)
      : upload(BuildCall<CEs2_glBufferData_v1>(GL_ARRAY_BUFFER, bytes.size(), bytes, 0)) {
    // The binding has to be in place before UpdateState, since glBufferData names a target and not
    // a buffer.
    state.CurrentVertexArray().m_arrayBufferBinding = 4;
    EXPECT_TRUE(upload->UpdateState(state));
  }
  const SBufferRecord& Buffer() { return *state.m_buffers.Edit().Edit(4); }
};

// glUnmapBufferOES recorded on ES 2.0 with the bytes written while mapped.
std::unique_ptr<CExt_glUnmapBufferOES_v1> Unmap(const std::vector<u8>& written, GLenum target = GL_ARRAY_BUFFER) {
  // GL_TRUE is the recorded return value, which comes before the target in the argument list.
  return BuildCall<CExt_glUnmapBufferOES_v1>(GL_TRUE, target, written);
}

// Also when recorded with an error, unlike a GL call of the API's own family.
TEST(ExtUpdates, ACallReachesOnlyTheTrackerOfItsRecordedApi) {
  for (u32 error : {u32{GL_NO_ERROR}, u32{GL_INVALID_OPERATION}}) {
    for (u32 api : {1u, 2u, 0u}) {
      SCOPED_TRACE(testing::Message() << "api " << api << " error " << error);
      SRecordHead head = RecordedOn(api);
      head.error = error;
      // The arguments are target 0, samples 4, format 0, width 8 and height 0. No renderbuffer is
      // bound in the fresh state, so the update lands on record 0.
      auto storage = BuildCallWith<CExt_glRenderbufferStorageMultisampleIMG_v1>(head, 0, 4, 0, 8, 0);
      ContextState es2;
      Es1ContextState es1;
      STrackers trackers{nullptr, &es1, &es2};
      UpdateCallTracker(storage.get(), trackers);
      const SRenderbufferRecord* rb = es2.m_renderbuffers.Edit().Edit(0);
      // The comparison works both ways: the record must hold 4 and 8 for api 2, and must lack them
      // for 1 and 0, with or without an error.
      EXPECT_EQ(rb != nullptr && rb->m_samples == 4 && rb->m_width == 8, api == 2);
    }
  }
}

TEST(ExtUpdates, UnmapGivesTheBufferItsOwnBytesAndLeavesTheRecordedBlock) {
  SBufferState s({1, 2, 3, 4, 5, 6});
  auto map = BuildCall<CExt_glMapBufferOES_v1>(0, GL_ARRAY_BUFFER, 0);
  ASSERT_TRUE(map->UpdateEs2State(s.state));
  EXPECT_EQ(s.Buffer().m_mapped, 1);
  // Copied while the buffer is still mapped and unchanged, so the last check can tell whether the
  // unmap wrote through to bytes the copy shares.
  const ContextState snapshot = s.state;

  // Two bytes are written over a six-byte buffer: the first two change and the tail 3, 4, 5, 6
  // stays.
  auto unmap = Unmap({9, 9});
  ASSERT_TRUE(unmap->UpdateEs2State(s.state));
  const SBufferRecord& b = s.Buffer();
  EXPECT_EQ(b.m_mapped, 0);
  EXPECT_EQ(KnownBytes(b.m_bytes, 6), (std::vector<u8>{9, 9, 3, 4, 5, 6}));
  EXPECT_EQ(s.upload->m_data.data[0], 1) << "the glBufferData block is not written";
  const SBufferRecord& before = *snapshot.m_buffers->Find(4);
  EXPECT_EQ(KnownBytes(before.m_bytes, 6), (std::vector<u8>{1, 2, 3, 4, 5, 6})) << "a snapshot keeps its bytes";
}

TEST(ExtUpdates, UnmapOfMoreBytesThanTheBufferGrowsItAndOtherTargetsChangeNothing) {
  SBufferState s({1, 2});
  auto unmap = Unmap({7, 7, 7, 7});
  // Four bytes go into a two-byte buffer, so the tracked size follows the written data from 2 to
  // 4.
  ASSERT_TRUE(unmap->UpdateEs2State(s.state));
  EXPECT_EQ(s.Buffer().m_size, 4);
  EXPECT_EQ(KnownBytes(s.Buffer().m_bytes, 4), (std::vector<u8>{7, 7, 7, 7}));

  // GL_TEXTURE_2D is no buffer target and GL_RENDERBUFFER below is no framebuffer target; both
  // updates report false.
  EXPECT_FALSE(Unmap({1}, GL_TEXTURE_2D)->UpdateEs2State(s.state));
  auto img = BuildCall<CExt_glFramebufferTexture2DMultisampleIMG_v1>(GL_RENDERBUFFER, 0, 0, 0, 0, 0);
  EXPECT_FALSE(img->UpdateEs2State(s.state));
}

}  // namespace
