// A call lists itself into a description; dispatchers take arguments by
// position from it.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>
#include <typeinfo>

#include "calls/api_call.h"
#include "calls/call_info.h"
#include "calls/call_storage.h"
#include "calls/composite_types.h"
#include "calls/value_types.h"
#include "record_fixture.h"

namespace qv::test {
namespace {

// Shaped like a generated class: members read in record order, listed in
// the same order, one data member listed only with data.
class CFakeBindCall : public CApiCall {
 public:
  // Each Read takes the next value from the trace, so these lines are the record's layout: error,
  // return value, target, names, alignment. BindRecord writes the same order, and swapping two
  // lines here would decode one member from another's bytes.
  explicit CFakeBindCall(CTrace* trace) : CApiCall(trace) {
    familyByte = 4;
    recordedError.Read(*trace);
    m_result.Read(*trace);
    m_target.Read(*trace);
    m_names.Read(*trace);
    m_alignment.Read(*trace);
  }
  const char* GetApiName() const override { return "glFakeBind"; }
  u16 GetCallId() const override { return 2999; }
  // The base lists the API name; this override adds the rest by passing addresses of the call's
  // own members. A parameter's index is the order of its AddParameter call, so target is 0, names
  // is 1 and alignment, when listed, is 2.
  void ListParams(CCallInfo* info, int withData) override {
    CApiCall::ListParams(info, withData);
    info->SetApiFamily("ES2");
    info->SetError(&recordedError);
    info->SetReturnValue(&m_result);
    info->AddParameter("target", &m_target, 0);
    info->AddParameter("names", &m_names, 0);
    if (withData) info->AddParameter("alignment", &m_alignment, 1);
  }

  TGLboolean m_result;
  TGLenum m_target;
  SArrayPtr<TuintType<21>, 1, 1> m_names;
  TintType<17> m_alignment;
};

// Overrides neither ListParams nor GetCallId, so the tests using it see what the base class does
// alone. Its constructor reads nothing, which is why a null trace will do.
class CNoArgsCall : public CApiCall {
 public:
  using CApiCall::CApiCall;
  const char* GetApiName() const override { return "glFinish"; }
};

// The file is returned by pointer because a call built from it keeps the address of its trace, so
// the file has to outlive the call.
std::unique_ptr<RecordFile> BindRecord() {
  RecordWriter w;
  w.Scalar(kEsGLenum, GL_INVALID_OPERATION).Scalar(kEsGLboolean, 1).Scalar(kEsGLenum, GL_ARRAY_BUFFER);
  w.Array(0x1000, kEsGLuint, 2, {4, 5}).Scalar(kEsGLint, 4);
  return std::make_unique<RecordFile>(w);
}

TEST(CallBase, FreshCall) {
  CNoArgsCall call(nullptr);
  EXPECT_EQ(call.familyByte, 0);
  EXPECT_EQ(call.overrideMark, 0);
  EXPECT_EQ(call.callId, 0);
  EXPECT_FALSE(call.HasRecordedError());
  EXPECT_EQ(call.GetSelf(), &call);
  EXPECT_STREQ(call.GetDescription().CStr(), "glFinish");
  // The thrown object is a plain character pointer and not a std::exception, so a handler for
  // std::exception would miss it. Catching it by hand also lets the text be compared.
  try {
    call.ThrowNotImplemented();
    ADD_FAILURE() << "no throw";
  } catch (const char* text) {
    EXPECT_STREQ(text, "NO IMPLEMENTED");
  }
}

TEST(CallInfo, ListsInRecordOrder) {
  auto file = BindRecord();
  CFakeBindCall call(&file->Trace());
  EXPECT_EQ(call.GetTrace(), &file->Trace());
  CGenCallInfo info;
  call.ListParams(&info, 1);
  EXPECT_STREQ(info.GetApiName(), "glFakeBind");
  EXPECT_STREQ(info.GetApiFamily(), "ES2");
  EXPECT_STREQ(info.GetError()->FullText().CStr(), "GL_INVALID_OPERATION");
  EXPECT_STREQ(info.GetReturnValue()->FullText().CStr(), "GL_TRUE");
  ASSERT_NE(info.GetParams(), nullptr);
  ASSERT_EQ(info.GetParamCount(), 3u);
  EXPECT_STREQ(info.GetParamNames()[0], "target");
  EXPECT_STREQ(info.GetParamNames()[2], "alignment");
  EXPECT_EQ(info.GetParamDataMarks()[2], 1);
  EXPECT_EQ(info.Param<TGLenum>(0).value, u32{GL_ARRAY_BUFFER});
  using Names = SArrayPtr<TuintType<21>, 1, 1>;
  EXPECT_EQ(info.Param<Names>(1).GetValues()[1], 5u);
  EXPECT_EQ(info.Param<TintType<17>>(2).value, 4);
  EXPECT_STREQ(info.GetParam(1)->ShortText().CStr(), "{ 4, 5 }");
  // Three parameters make 2 the last valid index. A bad index and a wrong type fail differently:
  // out_of_range here, bad_cast on the next line, where the argument is a TGLenum and not a
  // TuintType<21>.
  EXPECT_THROW(info.GetParam(3), std::out_of_range);
  EXPECT_THROW(info.Param<TuintType<21>>(0), std::bad_cast);
  // A base of the argument's type is taken as well.
  EXPECT_EQ(info.Param<TuintType<12>>(0).value, u32{GL_ARRAY_BUFFER});
  EXPECT_EQ(&info.Param<SApiTypeBase>(0), info.GetParam(0));
}

TEST(CallInfo, WithoutDataLeavesDataMembersOut) {
  auto file = BindRecord();
  CFakeBindCall call(&file->Trace());
  CGenCallInfo info;
  call.ListParams(&info, 0);
  EXPECT_EQ(info.GetParamCount(), 2u);
  // Alignment was left out of the list rather than listed as empty, so its index does not exist.
  EXPECT_THROW(info.GetParam(2), std::out_of_range);
}

TEST(CallInfo, CallWithoutParameters) {
  CNoArgsCall call(nullptr);
  CGenCallInfo info;
  call.ListParams(&info, 1);
  EXPECT_STREQ(info.GetApiName(), "glFinish");
  // With nothing listed the parameter array is null, not an empty array, so code that walks it has
  // to test the pointer or the count first.
  EXPECT_EQ(info.GetParams(), nullptr);
  EXPECT_EQ(info.GetReturnValue(), nullptr);
  EXPECT_THROW(info.GetParam(0), std::out_of_range);
}

TEST(CallInfo, DeletingTheDescriptionKeepsTheValues) {
  auto file = BindRecord();
  CFakeBindCall call(&file->Trace());
  {
    auto info = std::make_unique<CGenCallInfo>();
    call.ListParams(info.get(), 1);
    info->Clear();
    EXPECT_EQ(info->GetParams(), nullptr);
    call.ListParams(info.get(), 1);  // a description can be rebuilt
    EXPECT_EQ(info->GetParamCount(), 3u);
  }
  // The description is destroyed by now. The members are still readable because it never owned the
  // values it listed.
  EXPECT_EQ(call.m_target.value, u32{GL_ARRAY_BUFFER});
  EXPECT_EQ(call.m_names.GetValues()[0], 4u);
}

TEST(CallInfo, AClearedDescriptionKeepsNothingOfTheLastCall) {
  auto file = BindRecord();
  CFakeBindCall bind(&file->Trace());
  CNoArgsCall finish(nullptr);
  CGenCallInfo info;
  bind.ListParams(&info, 1);
  info.Clear();
  // This call lists just a name, so a family, return value, error or parameter left behind by
  // Clear would still be the bind call's and would show below.
  finish.ListParams(&info, 1);
  EXPECT_STREQ(info.GetApiName(), "glFinish");
  EXPECT_EQ(info.GetApiFamily(), nullptr);
  EXPECT_EQ(info.GetReturnValue(), nullptr);
  EXPECT_EQ(info.GetError(), nullptr);
  EXPECT_EQ(info.GetParams(), nullptr);
  EXPECT_TRUE(info.GetParamNames().empty());
}

// Counts its destructions: deleting a call placed in a storage still runs
// its destructor, and only the storage gives the memory back.
class CCountedCall : public CApiCall {
 public:
  explicit CCountedCall(int* destroyed) : CApiCall(nullptr), m_destroyed(destroyed), m_block(new u8[40]) {}
  // The counter is reached through a pointer, so it must outlive the call.
  ~CCountedCall() override { ++*m_destroyed; }
  const char* GetApiName() const override { return "glCounted"; }

 private:
  int* m_destroyed;
  std::unique_ptr<u8[]> m_block;  // heap member, freed by the destructor
};

// Descriptions kept apart from their calls: each call has at most one, a
// call described while another is kept does not take the other's, and a
// description goes with its call, so a call built later in the same place
// gets its own.
TEST(CallInfo, KeptDescriptionsBelongToTheirCalls) {
  auto record = BindRecord();
  // Room for the larger class also holds the CNoArgsCall built here later, since that class adds
  // no members to CApiCall. The global placement form of new is used so that no operator new of
  // the class is looked up.
  alignas(CFakeBindCall) unsigned char room[sizeof(CFakeBindCall)];
  CApiCall* bind = ::new (room) CFakeBindCall(&record->Trace());
  CNoArgsCall finish(nullptr);
  EXPECT_EQ(KeptDescription(bind), nullptr);
  CGenCallInfo* bindInfo = DescribeCall(bind);
  ASSERT_NE(bindInfo, nullptr);
  EXPECT_EQ(bindInfo->GetParamCount(), 3u);
  CGenCallInfo* finishInfo = DescribeCall(&finish);
  EXPECT_STREQ(finishInfo->GetApiName(), "glFinish");
  EXPECT_EQ(DescribeCall(bind), bindInfo);  // kept, not built again
  EXPECT_EQ(KeptDescription(&finish), finishInfo);
  ReleaseDescription(&finish);
  EXPECT_EQ(KeptDescription(&finish), nullptr);
  EXPECT_EQ(KeptDescription(bind), bindInfo);
  // The destructor is called by hand because the memory is a local array that must not be deleted.
  // It also has to drop the kept description, which is looked up by the call's address.
  bind->~CApiCall();
  EXPECT_EQ(KeptDescription(bind), nullptr);
  // This call has the same address as the destroyed one. A description left over from it would
  // answer with glFakeBind and three parameters.
  CApiCall* next = ::new (room) CNoArgsCall(nullptr);
  EXPECT_STREQ(DescribeCall(next)->GetApiName(), "glFinish");
  EXPECT_EQ(DescribeCall(next)->GetParamCount(), 0u);
  next->~CApiCall();
}

TEST(CallStorage, CallsBuiltInAScopeLiveInItsStorage) {
  int destroyed = 0;
  CCallStorage storage;
  std::vector<CApiCall*> placed;
  CApiCall* outside = nullptr;
  {
    const CCallStorage::CScope scope(&storage);
    for (int i = 0; i < 5000; ++i) placed.push_back(new CCountedCall(&destroyed));
    // Scopes nest: the null one takes effect until the closing brace, so the next call comes from
    // the heap. After the brace both scopes are undone and Current is null again.
    const CCallStorage::CScope none(nullptr);  // an inner scope without storage: the heap
    outside = new CCountedCall(&destroyed);
  }
  EXPECT_EQ(CCallStorage::Current(), nullptr);
  EXPECT_GE(storage.BlockBytes(), placed.size() * sizeof(CCountedCall));
  for (CApiCall* call : placed) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(call) % CCallStorage::kAlign, 0u);
    EXPECT_STREQ(call->GetApiName(), "glCounted");
  }
  // The calls must be deleted before Release, because their destructors run on memory the storage
  // still holds. The count is 5001: 5000 placed calls and the one outside.
  for (CApiCall* call : placed) delete call;
  delete outside;
  EXPECT_EQ(destroyed, 5001);
  storage.Release();
  EXPECT_EQ(storage.BlockBytes(), 0u);
}

}  // namespace
}  // namespace qv::test
