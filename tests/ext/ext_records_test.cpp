// The extension call records: the common head (recorded error and target
// API), the factory's id and version gates, and the listings the dispatcher
// reads by position.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <memory>
#include <string>

#include "calls/call_info.h"
#include "ext/ext_calls.h"
#include "support/es2_records.h"
#include "support/record_file.h"
#include "trace/call_families.h"

namespace {

using namespace qv::test;

// The error and the one-byte API value come first in the payload. A case chains its call's own
// arguments after them, in the order the call reads them.
RecordWriter Head(u32 api, u32 error = 0) { return Es2Payload(error).Scalar(kEsGLubyte, api); }

// The record file is destroyed on return, before the call is looked at. Tests that use this helper
// therefore check just that a call exists and its id; a test that lists parameters keeps its own
// RecordFile alive and calls CreateExtCall directly.
std::unique_ptr<CApiCall> Build(ExtId id, const RecordWriter& w, u32 version = 14) {
  RecordFile file(w.Payload(), w.TypeSizes(), version);
  return std::unique_ptr<CApiCall>(CreateExtCall(&file.Trace(), IdNumber(id)));
}

TEST(ExtRecords, TheTargetApiSetsFamilyByteAndTagAndTheErrorIsTheCallsOwn) {
  struct Case {
    u32 api;
    u8 familyByte;
    const char* tag;
  };
  // 1 and 2 select ES1 and ES2. Both 0 and 3 give family byte 0 and the tag "EGL", so a value
  // outside the known APIs takes the same path as 0.
  for (const Case& c : {Case{1, 3, "ES1"}, Case{2, 5, "ES2"}, Case{0, 0, "EGL"}, Case{3, 0, "EGL"}}) {
    SCOPED_TRACE(c.api);
    // The 4 after the head doubles as a check on the head's length: it comes back as vertexarray
    // below only if the head was read to its exact end.
    RecordFile file(Head(c.api, GL_INVALID_OPERATION).Scalar(kEsGLuint, 4));
    std::unique_ptr<CApiCall> call(CreateExtCall(&file.Trace(), IdNumber(ExtId::glBindVertexArrayOES)));
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->GetFamily(), c.familyByte);
    EXPECT_TRUE(call->HasRecordedError()) << "from the call's own error";
    CGenCallInfo info;
    call->ListParams(&info, 1);
    EXPECT_STREQ(info.GetApiFamily(), c.tag);
    ASSERT_NE(info.GetError(), nullptr);
    EXPECT_EQ(static_cast<TGLError*>(info.GetError())->value, u32{GL_INVALID_OPERATION});
    EXPECT_EQ(qv::Arg<ExtArgs::glBindVertexArrayOES::vertexarray>(info).value, 4u);
  }
}

TEST(ExtRecords, TheFactoryBuildsOnlyIdsWithAClassAtTheirVersions) {
  // The numbers around the table and between its rows build nothing.
  for (u32 number = kExtFirstCallId - 1; number <= kExtLastCallId + 1; ++number) {
    // A number with a row in the table is left to the version cases below. The loop bounds reach
    // one past each end, so both neighbours of the range are tried as well.
    if (qv::FirstCallRow(ExtCallRows(), number) != nullptr) continue;
    SCOPED_TRACE(number);
    // Build runs at its default version 14, past the step from 7 to 8 tested below, so a null
    // result here comes from the id.
    EXPECT_EQ(Build(static_cast<ExtId>(number), Head(2)), nullptr);
  }
  struct Case {
    ExtId id;
    u32 version;
    bool built;
  };
  // Three of the calls flip between version 7 and 8, while glTexParameterxvOES is already built at
  // 7. Version 0 builds neither of the two ids tried with it.
  const Case cases[] = {{ExtId::glTexParameterxvOES, 7, true},
                        {ExtId::glTranslatexOES, 7, false},
                        {ExtId::glTranslatexOES, 8, true},
                        {ExtId::glRenderbufferStorageMultisampleIMG, 7, false},
                        {ExtId::glRenderbufferStorageMultisampleIMG, 8, true},
                        {ExtId::glProgramBinaryOES, 7, false},
                        {ExtId::glProgramBinaryOES, 8, true},
                        {ExtId::glDiscardFramebufferEXT, 0, false},
                        {ExtId::glTexParameterxvOES, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " at version " << c.version);
    // The record ends after the head even for calls that take arguments: the choice of class is
    // under test, not the argument values.
    std::unique_ptr<CApiCall> call = Build(c.id, Head(2), c.version);
    EXPECT_EQ(call != nullptr, c.built);
    if (call) {
      EXPECT_EQ(call->GetCallId(), IdNumber(c.id));
    }
  }
}

TEST(ExtRecords, ListingsAsTheDispatcherReadsThem) {
  // The pointer calls: four entries, the playback address with data only.
  for (ExtId id : {ExtId::glMatrixIndexPointerOES, ExtId::glWeightPointerOES}) {
    // Both ids are read back through the glMatrixIndexPointerOES positions, so the two calls must
    // keep the same parameter order.
    SCOPED_TRACE(id);
    RecordFile file(
        Head(1).SignedScalar(kEsGLint, 3).Scalar(kEsGLenum, GL_FLOAT).SignedScalar(kEsGLsizei, 12).Pointer(0x7000));
    std::unique_ptr<CApiCall> call(CreateExtCall(&file.Trace(), IdNumber(id)));
    ASSERT_NE(call, nullptr);
    CGenCallInfo bare, full;
    // The second argument asks for the data entries: 0 lists the four recorded arguments, 1
    // appends the playback address as a fifth, at index 4.
    call->ListParams(&bare, 0);
    call->ListParams(&full, 1);
    EXPECT_EQ(bare.GetParamCount(), 4u);
    ASSERT_EQ(full.GetParamCount(), 5u);
    EXPECT_EQ(std::string(full.GetParamNames()[4]), "pointerPlayback");
    EXPECT_EQ(full.GetParamDataMarks()[4], 1);
    EXPECT_EQ(qv::Arg<ExtArgs::glMatrixIndexPointerOES::pointerPlayback>(full).value, 0x7000u);
    EXPECT_EQ(qv::Arg<ExtArgs::glMatrixIndexPointerOES::pointer>(full).value, 0x7000u);
    EXPECT_EQ(qv::Arg<ExtArgs::glMatrixIndexPointerOES::stride>(full).value, 12);
  }

  // Map and unmap read a return value they never list.
  RecordFile unmapFile(Head(2).Scalar(kEsGLboolean, 1).Scalar(kEsGLenum, GL_ARRAY_BUFFER).DataBlock(0x9000, {1, 2, 3}));
  // The recorded return value 1 stands before the target. If the call skipped reading it, target
  // would come back as 1 instead of GL_ARRAY_BUFFER, and the three data bytes would be misread
  // too.
  std::unique_ptr<CApiCall> unmap(CreateExtCall(&unmapFile.Trace(), IdNumber(ExtId::glUnmapBufferOES)));
  ASSERT_NE(unmap, nullptr);
  CGenCallInfo unmapInfo;
  unmap->ListParams(&unmapInfo, 1);
  EXPECT_EQ(unmapInfo.GetReturnValue(), nullptr);
  ASSERT_EQ(unmapInfo.GetParamCount(), 2u);
  EXPECT_EQ(qv::Arg<ExtArgs::glUnmapBufferOES::target>(unmapInfo).value, u32{GL_ARRAY_BUFFER});
  EXPECT_EQ(qv::Arg<ExtArgs::glUnmapBufferOES::data>(unmapInfo).size, 3u);

  // Multi-draw: nothing after the head.
  RecordFile multiFile(Head(2));
  std::unique_ptr<CApiCall> multi(CreateExtCall(&multiFile.Trace(), IdNumber(ExtId::glMultiDrawElementsEXT)));
  ASSERT_NE(multi, nullptr);
  CGenCallInfo multiInfo;
  multi->ListParams(&multiInfo, 1);
  EXPECT_EQ(multiInfo.GetParamCount(), 0u);
  EXPECT_STREQ(multiInfo.GetApiName(), "glMultiDrawElementsEXT");

  // The device name is the return value, "device" parameter 0.
  RecordFile nameFile(Head(2).String(0x6000, "dev0").SignedScalar(kEsGLint, 9));
  // The returned string is recorded ahead of the argument, so 9 is read correctly only after the
  // string has been consumed.
  std::unique_ptr<CApiCall> name(CreateExtCall(&nameFile.Trace(), IdNumber(ExtId::glGetTexStreamDeviceNameIMG)));
  ASSERT_NE(name, nullptr);
  CGenCallInfo nameInfo;
  name->ListParams(&nameInfo, 1);
  EXPECT_NE(nameInfo.GetReturnValue(), nullptr);
  EXPECT_EQ(std::string(nameInfo.GetParamNames()[0]), "device");
  EXPECT_EQ(qv::Arg<ExtArgs::glGetTexStreamDeviceNameIMG::device>(nameInfo).value, 9);
}

}  // namespace
