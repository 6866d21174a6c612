// EGL call classes and factory: the class picked per id and trace version,
// the record consumed exactly, and the listing the dispatcher indexes.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <memory>
#include <string>

#include "calls/call_info.h"
#include "egl/egl_calls.h"
#include "egl/egl_record_file.h"
#include "support/egl_records.h"
#include "trace/call_families.h"

using namespace qv::test;

namespace {

// Result of one build: the call, owned here and null when no class fits, and the number of payload
// bytes its creation read.
struct SBuilt {
  std::unique_ptr<CApiCall> call;
  i64 consumed = 0;
};

// The record file is local and gone on return, so the tests use the call after its source has been
// destroyed. The version is passed separately from the record, which lets a test read a record
// under a version it was not written for.
SBuilt Build(const SEglRecord& record, u32 version) {
  EglRecordFile file(record.payload, version);
  SBuilt built;
  built.call.reset(CreateEglCall(file.Trace(), IdNumber(record.id)));
  // Has to follow the creation, since building the call is what moves the read position; taken
  // earlier it would be 0.
  built.consumed = file.Consumed();
  return built;
}

// A space follows each name, the last one too, so expected lists end in a space and a call without
// parameters gives an empty string.
std::string Names(const CGenCallInfo& info) {
  std::string names;
  for (const char* n : info.GetParamNames()) names += std::string(n) + " ";
  return names;
}

// Works on the row lookup alone, so no record is needed and ids without a class can be asked for
// as freely as the others.
TEST(EglFactory, PicksTheLayoutOfTheTraceVersion) {
  // Named ids, and numbers around the two blocks of the table.
  const u16 beforeTable = IdNumber(EglId::eglChooseConfig) - 1;
  const u16 pastCore = IdNumber(EglId::eglWaitClient) + 1;
  const u16 beforeExtensions = IdNumber(EglId::eglSetSwapRectangleANDROID) - 1;
  const u16 pastTable = IdNumber(EglId::eglDestroyImageKHR) + 1;
  struct SCase {
    u16 id;
    u32 version;
    const char* className;  // null: no class
  };
  // The row with the highest starting version not above the trace's wins: eglSwapBuffers gives v6
  // at 8, v9 at 9, and v10 at both 10 and 14. The suffix of a class is not always that starting
  // version, as eglMakeCurrent's v2 begins at trace version 9. Versions on both sides of a change
  // are listed so that a shifted boundary shows.
  const SCase cases[] = {
      {IdNumber(EglId::eglMakeCurrent), 7, "CEgl_eglMakeCurrent_v1"},
      {IdNumber(EglId::eglMakeCurrent), 8, "CEgl_eglMakeCurrent_v1"},
      {IdNumber(EglId::eglMakeCurrent), 9, "CEgl_eglMakeCurrent_v2"},
      {IdNumber(EglId::eglMakeCurrent), 14, "CEgl_eglMakeCurrent_v2"},
      {IdNumber(EglId::eglSwapBuffers), 8, "CEgl_eglSwapBuffers_v6"},
      {IdNumber(EglId::eglSwapBuffers), 9, "CEgl_eglSwapBuffers_v9"},
      {IdNumber(EglId::eglSwapBuffers), 10, "CEgl_eglSwapBuffers_v10"},
      {IdNumber(EglId::eglSwapBuffers), 14, "CEgl_eglSwapBuffers_v10"},
      {IdNumber(EglId::eglCreateWindowSurface), 7, "CEgl_eglCreateWindowSurface_v7"},
      {IdNumber(EglId::eglCopyBuffers), 14, "CEgl_eglCopyBuffers_v6"},
      {IdNumber(EglId::eglCreateImageKHR), 14, "CEgl_eglCreateImageKHR_v1"},
      {IdNumber(EglId::eglChooseConfig), 0, nullptr},
      {IdNumber(EglId::eglSwapBuffers), 0, nullptr},
      {pastCore, 14, nullptr},
      {beforeExtensions, 14, nullptr},
      {pastTable, 14, nullptr},
      {beforeTable, 14, nullptr},
      // Layouts older than the traces the reader admits are not built.
      {IdNumber(EglId::eglCreateWindowSurface), 6, nullptr},
      {IdNumber(EglId::eglInitialize), 6, nullptr},
      {IdNumber(EglId::eglGetDisplay), 6, "CEgl_eglGetDisplay_v6"},
      {IdNumber(EglId::eglGetDisplay), 5, nullptr},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " v" << c.version);
    const SCallRow* row = qv::FindCallRow(EglCallRows(), c.id, c.version);
    // No class expected means no row at all; the loop moves on here because the checks below read
    // through the pointer.
    if (c.className == nullptr) {
      EXPECT_EQ(row, nullptr);
      continue;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->className, c.className);
  }
}

TEST(EglFactory, EveryIdOfTheCatalogueBuildsItsClassAndReadsNothingForNoClass) {
  u32 ids = 0;
  // The id range comes from the family that builds eglChooseConfig, so the loop follows the
  // family's own limits and not a second copy of them.
  const SCallFamily& family = *FamilyBuilding(IdNumber(EglId::eglChooseConfig));
  // The counter is wider than the 16-bit ids, so it cannot wrap at the top of their range. Ids in
  // the gap between the two blocks find no row and are not counted.
  for (u32 id = family.firstId; id <= family.lastId; ++id) {
    if (qv::FindCallRow(EglCallRows(), id, 14)) ++ids;
  }
  // 34 core calls plus 6 extension calls. Giving a further id a row for version 14 changes this
  // number.
  EXPECT_EQ(ids, 40u);  // the core block and the six extension calls

  EglRecordBuilder egl(14);
  // A valid record of version 14 read as version 0: the class is looked up before the first read,
  // so a miss leaves the position at 0.
  SBuilt none = Build(egl.GetDisplay(1, 0), 0);
  EXPECT_EQ(none.call, nullptr);
  EXPECT_EQ(none.consumed, 0);
}

// Each record written by the builder is consumed to its last byte by the
// class the factory picks, whatever extra members its layout carries.
TEST(EglCalls, ConsumeTheirWholeRecord) {
  // These versions reach each layout of the two calls that change: eglSwapBuffers uses v6, v9 and
  // v10 in turn, and eglMakeCurrent v1, then v2 twice. The builder is made anew for each, so
  // records are written in the layout they are read in.
  for (u32 version : {8u, 9u, 14u}) {
    EglRecordBuilder egl(version);
    const SEglRecord records[] = {
        egl.GetDisplay(1, 0),
        egl.Initialize(1),
        egl.ChooseConfig(1, kRgba8WindowConfig, 0x33),
        egl.CreateWindowSurface(0x20, 1, 0x33, {0x99, 320, 240}, {}, kRgba8WindowConfig),
        egl.CreateContext(0x30, 1, 0x33, 0, kEs2ContextAttribs, kRgba8WindowConfig),
        egl.CreatePbufferSurface(0x21, 1, 0x33, {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE}),
        egl.MakeCurrent(1, 0x20, 0x20, 0x30),
        egl.QuerySurface(1, 0x20, EGL_WIDTH, 320),
        egl.SwapBuffers(1, 0x20, 3),
        egl.SwapInterval(1, 1),
        egl.BindAPI(EGL_OPENGL_ES_API),
        egl.WaitNative(EGL_CORE_NATIVE_ENGINE),
        egl.DestroySurface(1, 0x20),
        egl.DestroyContext(1, 0x30),
        egl.Terminate(1),
    };
    for (const SEglRecord& r : records) {
      SCOPED_TRACE(testing::Message() << r.id << " v" << version);
      SBuilt built = Build(r, version);
      ASSERT_NE(built.call, nullptr);
      // Equality catches both kinds of mismatch: a layout that skips a field stops early, and one
      // that expects an extra field reads too far.
      EXPECT_EQ(built.consumed, static_cast<i64>(r.payload.size()));
      EXPECT_EQ(built.call->GetFamily(), 1);
      EXPECT_STREQ(built.call->GetCategory(), "");
    }
  }
}

// The rows the bring-up records above do not reach, each written field by
// field in its recorded form: consumed exactly (a wrong value type shifts the
// rest, handles being 8 bytes and EGLints 4 here) and listed by the names and
// in the order the dispatcher indexes.
TEST(EglCalls, EveryOtherRowReadsAndListsItsFieldsInOrder) {
  EglRecordBuilder egl(14);
  constexpr u64 kPtr = 0x7f1000;
  // Writes the head these records share, the recorded EGL error and then the return value, and
  // hands back a writer to which the parameters are added in call order. A call with no parameters
  // is complete after this.
  auto start = [&](int returnType, u64 ret) {
    RecordWriter w = egl.Writer();
    w.SignedScalar(kEsEGLint, EGL_SUCCESS).Scalar(returnType, ret);
    return w;
  };
  // The count of 3 includes the closing EGL_NONE, so the terminator is stored as an element like
  // the others.
  auto list = [&](RecordWriter& w) { w.Array(kPtr, kEsEGLint, 3, {EGL_RED_SIZE, 8, EGL_NONE}); };
  struct SCase {
    EglId id;
    RecordWriter record;
    const char* names;
  };
  std::vector<SCase> cases;
  {
    RecordWriter w = start(kEsEGLBoolean, 1);
    // A pixmap handle and its description bytes are written together and come back as the single
    // parameter "target".
    w.Scalar(kEsEGLDisplay, 1).Scalar(kEsEGLSurface, 0x20).PixmapDesc(0x55, {1, 2, 3, 4});
    cases.push_back({EglId::eglCopyBuffers, w, "dpy surface target "});
  }
  {
    RecordWriter w = start(kEsEGLSurface, 0x21);
    w.Scalar(kEsEGLDisplay, 1).Scalar(kEsEGLConfig, 0x33).PixmapDesc(0x55, {1, 2});
    list(w);
    cases.push_back({EglId::eglCreatePixmapSurface, w, "dpy config pixmap attrib_list "});
  }
  {
    RecordWriter w = start(kEsEGLBoolean, 1);
    w.Scalar(kEsEGLDisplay, 1).Scalar(kEsEGLConfig, 0x33).SignedScalar(kEsEGLint, EGL_RED_SIZE);
    // The output parameter is recorded as an array of one, holding the pointer and the value the
    // call wrote through it.
    w.Array(kPtr, kEsEGLint, 1, {8});
    cases.push_back({EglId::eglGetConfigAttrib, w, "dpy config attribute value "});
  }
  {
    RecordWriter w = start(kEsEGLBoolean, 1);
    w.Scalar(kEsEGLDisplay, 1).Array(kPtr, kEsEGLConfig, 2, {0x33, 0x34}).SignedScalar(kEsEGLint, 2);
    // The address lies 16 bytes on, just past the two 8-byte configs at kPtr, so the two arrays do
    // not overlap.
    w.Array(kPtr + 16, kEsEGLint, 1, {2});
    cases.push_back({EglId::eglGetConfigs, w, "dpy configs config_size num_config "});
  }
  cases.push_back({EglId::eglGetCurrentContext, start(kEsEGLContext, 0x30), ""});
  cases.push_back({EglId::eglGetCurrentDisplay, start(kEsEGLDisplay, 1), ""});
  cases.push_back({EglId::eglGetCurrentSurface, start(kEsEGLSurface, 0x20)
      .SignedScalar(kEsEGLint, EGL_DRAW), "readdraw "});
  cases.push_back({EglId::eglGetError, start(kEsEGLint, EGL_SUCCESS), ""});
  cases.push_back({EglId::eglGetProcAddress, start(kEsPointer, 0x1234)
      .String(kPtr, "eglSwapBuffersWithDamageKHR"), "procname "});
  {
    RecordWriter w = start(kEsEGLBoolean, 1);
    w.Scalar(kEsEGLDisplay, 1).Scalar(kEsEGLContext, 0x30).SignedScalar(kEsEGLint, EGL_CONFIG_ID);
    w.Array(kPtr, kEsEGLint, 1, {5});
    cases.push_back({EglId::eglQueryContext, w, "dpy ctx attribute value "});
  }
  {
    // Does not use start, which can write only a scalar as the return value; here a string stands
    // in that place, after the error and before the parameters.
    RecordWriter w = egl.Writer();
    w.SignedScalar(kEsEGLint, EGL_SUCCESS).String(kPtr, "1.4").Scalar(kEsEGLDisplay, 1);
    w.SignedScalar(kEsEGLint, EGL_VERSION);
    cases.push_back({EglId::eglQueryString, w, "dpy name "});
  }
  cases.push_back({EglId::eglWaitGL, start(kEsEGLBoolean, 1), ""});
  // Both calls take the same fields, so one record form serves the two ids.
  for (EglId id : {EglId::eglBindTexImage, EglId::eglReleaseTexImage}) {
    RecordWriter w = start(kEsEGLBoolean, 1);
    w.Scalar(kEsEGLDisplay, 1).Scalar(kEsEGLSurface, 0x21).SignedScalar(kEsEGLint, EGL_BACK_BUFFER);
    cases.push_back({id, w, "dpy surface buffer "});
  }
  {
    RecordWriter w = start(kEsEGLBoolean, 1);
    w.Scalar(kEsEGLDisplay, 1).Scalar(kEsEGLSurface, 0x20).SignedScalar(kEsEGLint, EGL_SWAP_BEHAVIOR);
    w.SignedScalar(kEsEGLint, EGL_BUFFER_PRESERVED);
    cases.push_back({EglId::eglSurfaceAttrib, w, "dpy surface attribute value "});
  }
  {
    RecordWriter w = start(kEsEGLSurface, 0x22);
    w.Scalar(kEsEGLDisplay, 1).Scalar(kEsEGLenum, EGL_OPENVG_IMAGE).Scalar(kEsEGLClientBuffer, 0x9000);
    w.Scalar(kEsEGLConfig, 0x33);
    list(w);
    cases.push_back({EglId::eglCreatePbufferFromClientBuffer, w, "dpy buftype buffer config attrib_list "});
  }
  cases.push_back({EglId::eglQueryAPI, start(kEsEGLenum, EGL_OPENGL_ES_API), ""});
  cases.push_back({EglId::eglReleaseThread, start(kEsEGLBoolean, 1), ""});
  cases.push_back({EglId::eglWaitClient, start(kEsEGLBoolean, 1), ""});
  {
    RecordWriter w = start(kEsEGLBoolean, 1);
    w.Scalar(kEsEGLDisplay, 1).Scalar(kEsEGLSurface, 0x20);
    // Four EGLints in the order left, top, width, height.
    for (i64 v : {0, 0, 320, 240}) w.SignedScalar(kEsEGLint, v);
    cases.push_back({EglId::eglSetSwapRectangleANDROID, w, "dpy draw left top width height "});
  }
  cases.push_back(
      {EglId::eglGetRenderBufferANDROID, start(kEsEGLClientBuffer, 0x9000).Scalar(kEsEGLDisplay, 1)
          .Scalar(kEsEGLSurface, 0x20), "dpy draw "});
  {
    RecordWriter w = start(kEsEGLBoolean, 1);
    w.Scalar(kEsEGLDisplay, 1).Scalar(kEsEGLSurface, 0x20);
    list(w);
    cases.push_back({EglId::eglLockSurfaceKHR, w, "display surface attrib_list "});
  }
  cases.push_back(
      {EglId::eglUnlockSurfaceKHR, start(kEsEGLBoolean, 1).Scalar(kEsEGLDisplay, 1)
          .Scalar(kEsEGLSurface, 0x20), "display surface "});
  {
    RecordWriter w = start(kEsEGLImageKHR, 0x7000);
    w.Scalar(kEsEGLDisplay, 1).Scalar(kEsEGLContext, 0x30).Scalar(kEsEGLenum, EGL_GL_TEXTURE_2D_KHR);
    w.Scalar(kEsEGLClientBuffer, 0x9000);
    list(w);
    cases.push_back({EglId::eglCreateImageKHR, w, "dpy ctx target buffer attrib_list "});
  }
  cases.push_back({EglId::eglDestroyImageKHR, start(kEsEGLBoolean, 1).Scalar(kEsEGLDisplay, 1)
      .Scalar(kEsEGLImageKHR, 0x7000), "dpy image "});

  for (const SCase& c : cases) {
    SCOPED_TRACE(c.id);
    SBuilt built = Build({c.id, c.record.Payload()}, 14);
    ASSERT_NE(built.call, nullptr);
    // Compared before the names, since a wrong read length explains a wrong listing that may
    // follow.
    EXPECT_EQ(built.consumed, static_cast<i64>(c.record.Size()));
    CGenCallInfo info;
    built.call->ListParams(&info, 1);
    EXPECT_EQ(Names(info), c.names);
    EXPECT_NE(info.GetReturnValue(), nullptr);
    // Ties the built object back to the id asked for, which matters where two calls share a form
    // and their names and sizes would match either way.
    EXPECT_EQ(built.call->GetCallId(), IdNumber(c.id));
  }
}

// The second argument of ListParams decides whether recorded extras that are not parameters of the
// EGL function are listed. They come after the real ones, so the indexes of the real parameters
// are the same in both listings.
TEST(EglCalls, ListInDispatcherOrderWithHiddenMembersOnlyWithData) {
  EglRecordBuilder egl(14);
  struct SCase {
    SEglRecord record;
    const char* withData;
    const char* withoutData;
  };
  // eglMakeCurrent has no extras and lists the same both ways. eglCreateWindowSurface lists
  // attrib_list twice with data, so an entry there has to be found by its index and not by its
  // name.
  const SCase cases[] = {
      {egl.CreateContext(0x30, 1, 0x33, 0, kEs2ContextAttribs, kRgba8WindowConfig),
       "dpy config share_context attrib_list_contex attrib_list_config ",
       "dpy config share_context attrib_list_contex "},
      {egl.CreateWindowSurface(0x20, 1, 0x33, {0x99, 320, 240}, {}, kRgba8WindowConfig),
       "dpy config win attrib_list attrib_list ", "dpy config win attrib_list "},
      {egl.CreatePbufferSurface(0x21, 1, 0x33, {}), "dpy config attrib_list SurfaceDesc ",
       "dpy config attrib_list "},
      {egl.MakeCurrent(1, 0x20, 0x20, 0x30), "dpy draw read ctx ", "dpy draw read ctx "},
      {egl.SwapBuffers(1, 0x20, 3), "dpy surface frame width height frameData ", "dpy surface "},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.record.id);
    SBuilt built = Build(c.record, 14);
    ASSERT_NE(built.call, nullptr);
    CGenCallInfo with;
    built.call->ListParams(&with, 1);
    EXPECT_EQ(Names(with), c.withData);
    // A second info object, so that names from the first listing cannot mix with this one.
    CGenCallInfo without;
    built.call->ListParams(&without, 0);
    EXPECT_EQ(Names(without), c.withoutData);
    EXPECT_STREQ(with.GetApiFamily(), "EGL");
    EXPECT_NE(with.GetReturnValue(), nullptr);
  }
}

// A mark of 1 belongs to the config list of eglCreateContext, but being listed only with data does
// not by itself set it: SurfaceDesc of eglCreatePbufferSurface is such an entry and has mark 0.
TEST(EglCalls, DataMarksOfHiddenListsAndTheirValues) {
  EglRecordBuilder egl(14);
  SBuilt ctx = Build(egl.CreateContext(0x30, 1, 0x33, 0, kEs2ContextAttribs, kRgba8WindowConfig), 14);
  CGenCallInfo info;
  ctx.call->ListParams(&info, 1);
  EXPECT_EQ(info.GetParamDataMarks(), (std::vector<int>{0, 0, 0, 0, 1}));
  // The index counts listed entries from 0, so 4 is attrib_list_config and exists only because the
  // listing was made with data. The type argument has to be the one the call class holds at that
  // place.
  auto& config = info.Param<SEglAttribList>(4);
  // ASSERT, because the next check reads element 0 and needs the list not to be empty.
  ASSERT_EQ(config.count, kRgba8WindowConfig.size());
  EXPECT_EQ(config.elements[0].value, EGL_RED_SIZE);
  EXPECT_EQ(info.Param<TuintType<4>>(1).value, 0x33u);

  SBuilt pbuffer = Build(egl.CreatePbufferSurface(0x21, 1, 0x33, {}), 14);
  CGenCallInfo pinfo;
  pbuffer.call->ListParams(&pinfo, 1);
  EXPECT_EQ(pinfo.GetParamDataMarks(), (std::vector<int>{0, 0, 0, 0}));
  // Index 3 is SurfaceDesc, which is still listed when its attribute list was recorded empty.
  EXPECT_EQ(pinfo.Param<SEglAttribList>(3).count, 0u);
}

TEST(EglCalls, RecordedErrorIsListedByName) {
  EglRecordBuilder egl(14);
  // Set before SwapBuffers is called, because the builder writes the error into the record as it
  // makes it.
  egl.WithError(EGL_BAD_CONFIG);
  SBuilt built = Build(egl.SwapBuffers(1, 0x20, 1), 14);
  CGenCallInfo info;
  built.call->ListParams(&info, 1);
  ASSERT_NE(info.GetError(), nullptr);
  EXPECT_STREQ(info.GetError()->FullText().CStr(), "EGL_BAD_CONFIG");
  EXPECT_STREQ(info.GetApiName(), "eglSwapBuffers");
}

TEST(EglCalls, ARecordThatClaimsMoreThanItHoldsThrows) {
  // An attribute list whose count passes the record's end.
  EglRecordBuilder egl(14);
  RecordWriter w = egl.Writer();
  w.SignedScalar(kEsEGLint, EGL_SUCCESS).Scalar(kEsEGLSurface, 0x21).Scalar(kEsEGLDisplay, 1);
  // The fields before the list are valid and in this call's order, so reading fails at the list
  // itself. Only the header is written: a pointer and a count of 0x7fffffff with no elements
  // behind it.
  w.Scalar(kEsEGLConfig, 0x33).ArrayHeader(0x1000, 0x7fffffff);
  EglRecordFile file(w.Payload(), 14);
  // The file is made outside the macro, so only an exception from creating the call counts.
  EXPECT_THROW(CreateEglCall(file.Trace(), IdNumber(EglId::eglCreatePbufferSurface)), std::logic_error);
}

}  // namespace
