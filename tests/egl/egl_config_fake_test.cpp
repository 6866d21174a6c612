// Config matching against the fake libEGL's scripted configs: the exact lists
// tried, the fallbacks, the cache.
#include <string>
#include <vector>

#include "egl/egl_config.h"
#include "egl/egl_fake_fixture.h"
#include "egl/egl_host.h"
#include "egl/egl_messages.h"

namespace qv::test {
namespace {

using Lists = std::vector<AttribWords>;

// Calls GetLiveConfig directly, without a record or the dispatcher. The fake's config list starts
// empty, so a case matches only against what it adds with OnlyConfig, and m_display comes from the
// library itself rather than from a replayed eglGetDisplay.
class EglConfigTest : public EglFakeHostTest {
 protected:
  void SetUp() override {
    EglFakeHostTest::SetUp();
    fake_clear_configs();
    m_display = GetEglHost()->core.eglGetDisplay(EGL_DEFAULT_DISPLAY);
    ClearLog();
  }

  void OnlyConfig(const AttribWords& attribs) { fake_add_config(attribs.data()); }

  // An empty vector is passed as null, while {EGL_NONE} arrives as a list that is present but
  // holds no pairs. Stdout is captured on each call, and gtest allows one capture at a time, so
  // don't call this inside another. A throw would leave the capture open, so the case that expects
  // one calls GetLiveConfig itself.
  EGLConfig Match(u64 recorded, const AttribWords& attribs, std::string* out = nullptr) {
    testing::internal::CaptureStdout();
    EGLConfig config = GetLiveConfig(m_display, recorded, attribs.empty() ? nullptr : attribs.data());
    const std::string printed = testing::internal::GetCapturedStdout();
    if (out) *out = printed;
    return config;
  }

  // The lists eglChooseConfig was asked with since the log was cleared.
  Lists Tried() const {
    Lists lists;
    // ClearLog only moves m_logStart and leaves the fake's log in place, so the scan starts there
    // and not at 0.
    for (size_t i = m_logStart, n = fake_call_count(); i < n; ++i) {
      const FakeCall* call = fake_call(i);
      if (std::string(call->name) == "eglChooseConfig") lists.push_back(fake::BlockValues<EGLint>(call, "attrib_list"));
    }
    return lists;
  }

  EGLDisplay m_display = EGL_NO_DISPLAY;
};

// EGL sizes are minimums, so the 5-6-5 config without multisampling refuses the recorded 8-8-8
// list with 4 samples. Samples drop 4 to 1, sample buffers 1 to 0, then red, green and blue 8 to
// 1, one step per try. Each step keeps the earlier ones, and the match comes before depth 24 has
// to give way.
TEST_F(EglConfigTest, ARefusedListIsRebuiltAndRelaxedFromItsEnd) {
  OnlyConfig({EGL_RED_SIZE, 5, EGL_GREEN_SIZE, 6, EGL_BLUE_SIZE, 5, EGL_DEPTH_SIZE, 24, EGL_SAMPLE_BUFFERS, 0,
              EGL_SAMPLES, 1, EGL_NONE});
  const AttribWords recorded = {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 24,
                                EGL_SAMPLES, 4, EGL_SAMPLE_BUFFERS, 1, EGL_NONE};
  // The recorded handle is printed in decimal: kConfig is 0x33, which shows as 51.
  std::string out;
  EXPECT_EQ(Match(kConfig, recorded, &out), reinterpret_cast<EGLConfig>(fake_config_handle(0)));
  const Lists expected = {
      recorded,
      {EGL_DEPTH_SIZE, 24, EGL_BLUE_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_RED_SIZE, 8, EGL_SAMPLE_BUFFERS, 1, EGL_SAMPLES, 4, EGL_NONE},
      {EGL_DEPTH_SIZE, 24, EGL_BLUE_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_RED_SIZE, 8, EGL_SAMPLE_BUFFERS, 1, EGL_SAMPLES, 1, EGL_NONE},
      {EGL_DEPTH_SIZE, 24, EGL_BLUE_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_RED_SIZE, 8, EGL_SAMPLE_BUFFERS, 0, EGL_SAMPLES, 1, EGL_NONE},
      {EGL_DEPTH_SIZE, 24, EGL_BLUE_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_RED_SIZE, 1, EGL_SAMPLE_BUFFERS, 0, EGL_SAMPLES, 1, EGL_NONE},
      {EGL_DEPTH_SIZE, 24, EGL_BLUE_SIZE, 8, EGL_GREEN_SIZE, 1, EGL_RED_SIZE, 1, EGL_SAMPLE_BUFFERS, 0, EGL_SAMPLES, 1, EGL_NONE},
      {EGL_DEPTH_SIZE, 24, EGL_BLUE_SIZE, 1, EGL_GREEN_SIZE, 1, EGL_RED_SIZE, 1, EGL_SAMPLE_BUFFERS, 0, EGL_SAMPLES, 1, EGL_NONE},
  };
  EXPECT_EQ(Tried(), expected);
  // The live config is named by its EGL_CONFIG_ID (1 for the fake's first).
  EXPECT_NE(out.find("Original EGLConfig is not valid (51)"), std::string::npos) << out;
  EXPECT_NE(out.find("Valid config found. Using config: 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Final Config: 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("EGL_DEPTH_SIZE=24"), std::string::npos) << out;
}

// Caveat and level have no looser value to fall back on here: the pair is removed whole, last one
// first. The config matches once both are gone, so red is still 8 in the final list.
TEST_F(EglConfigTest, RenderableTypeLeadsAndIsNeverRelaxedAndOtherPairsEndTheList) {
  OnlyConfig({EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_RED_SIZE, 8, EGL_NONE});
  const AttribWords recorded = {EGL_CONFIG_ID, 7, EGL_RED_SIZE, 8, EGL_RENDERABLE_TYPE, 0x40,
                                EGL_CONFIG_CAVEAT, EGL_SLOW_CONFIG, EGL_LEVEL, 1, EGL_NONE};
  EXPECT_EQ(Match(kConfig, recorded), reinterpret_cast<EGLConfig>(fake_config_handle(0)));
  const Lists tried = Tried();
  // An assert, because the checks below index up to tried[3].
  ASSERT_EQ(tried.size(), 4u);
  // Rebuilt: renderable first (0x40 asked as ES2), kept attributes in their
  // fixed order, EGL_CONFIG_ID dropped.
  EXPECT_EQ(tried[1], (AttribWords{EGL_RENDERABLE_TYPE, 4, EGL_RED_SIZE, 8, EGL_LEVEL, 1, EGL_CONFIG_CAVEAT,
                                   EGL_SLOW_CONFIG, EGL_NONE}));
  EXPECT_EQ(tried[2], (AttribWords{EGL_RENDERABLE_TYPE, 4, EGL_RED_SIZE, 8, EGL_LEVEL, 1, EGL_NONE}));
  EXPECT_EQ(tried[3], (AttribWords{EGL_RENDERABLE_TYPE, 4, EGL_RED_SIZE, 8, EGL_NONE}));
}

TEST_F(EglConfigTest, BareThenAnyConfigThenTheThrow) {
  // Only an ES 1 config: nothing asked for ES 2 matches it.
  OnlyConfig({EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_BUFFER_SIZE, 16, EGL_NONE});
  std::string out;
  // A list of only the renderable type is not retried before the bare config.
  EXPECT_EQ(Match(kConfig, {EGL_RENDERABLE_TYPE, 0x40, EGL_NONE}, &out),
            reinterpret_cast<EGLConfig>(fake_config_handle(0)));
  // The bare list takes the window bit (4) when no surface type was recorded, and turns 0x40 into
  // 4. The pbuffer-only, ES 1, 16-bit config fails it on all three attributes, which leaves
  // eglGetConfigs, where no criteria apply.
  EXPECT_EQ(Tried(), (Lists{{EGL_RENDERABLE_TYPE, 0x40, EGL_NONE},
                            {EGL_SURFACE_TYPE, 4, EGL_RENDERABLE_TYPE, 4, EGL_BUFFER_SIZE, 24, EGL_NONE}}));
  EXPECT_EQ(fake::Calls("eglGetConfigs").size(), 1u);
  EXPECT_NE(out.find(egl_text::kUsingBareConfig), std::string::npos);
  EXPECT_NE(out.find(egl_text::kBareConfigInvalid), std::string::npos);

  // With EGL_SURFACE_TYPE 5 recorded the bare list asks for window|pbuffer;
  // a renderable value below 4 stays.
  ClearLog();
  // A new recorded handle is needed: 0x33 now has a cached match, and a hit would ask the library
  // nothing. The value 5 is EGL_PBUFFER_BIT (1) plus EGL_WINDOW_BIT (4).
  Match(0x34, {EGL_SURFACE_TYPE, 5, EGL_RENDERABLE_TYPE, 3, EGL_RED_SIZE, 9, EGL_NONE});
  const Lists tried = Tried();
  ASSERT_FALSE(tried.empty());
  EXPECT_EQ(tried.back(), (AttribWords{EGL_SURFACE_TYPE, 5, EGL_RENDERABLE_TYPE, 3, EGL_BUFFER_SIZE, 24, EGL_NONE}));

  fake_clear_configs();
  ClearLog();
  testing::internal::CaptureStdout();
  try {
    // The temporary list lives until the end of the full expression, so its pointer stays valid
    // for the whole call.
    GetLiveConfig(m_display, 0x35, AttribWords{EGL_RED_SIZE, 8, EGL_NONE}.data());
    ADD_FAILURE() << "no throw";
  } catch (const char* text) {
    EXPECT_STREQ(text, egl_text::kImpossibleContext);
  }
  const std::string failed = testing::internal::GetCapturedStdout();
  EXPECT_NE(failed.find(egl_text::kNoValidConfigs), std::string::npos);
  EGLConfig cached = nullptr;
  // A failed match must leave no entry under 0x35, or a later lookup would take it for a hit.
  EXPECT_FALSE(EglObjectMaps::FindConfig(m_display, 0x35, &cached));
}

// Surface type is a mask whose requested bits must all be present, so 5 (pbuffer and window) is
// refused by a window-only config. It is lowered to 4 rather than removed, and depth, which stands
// before it, is left at 16.
TEST_F(EglConfigTest, SurfaceTypeRelaxesToTheWindowBit) {
  OnlyConfig({EGL_DEPTH_SIZE, 16, EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_NONE});
  Match(kConfig, {EGL_DEPTH_SIZE, 16, EGL_SURFACE_TYPE, 5, EGL_NONE});
  EXPECT_EQ(Tried().back(), (AttribWords{EGL_DEPTH_SIZE, 16, EGL_SURFACE_TYPE, 4, EGL_NONE}));
}

TEST_F(EglConfigTest, MatchesAreCachedAndAnEmptyListCachesNothing) {
  OnlyConfig({EGL_RED_SIZE, 8, EGL_NONE});
  // No list: 0, and nothing that would hide the later full list.
  EXPECT_EQ(Match(kConfig, {}), nullptr);
  EXPECT_EQ(Match(kConfig, {EGL_NONE}), nullptr);
  EXPECT_TRUE(Tried().empty());
  EXPECT_EQ(Match(kConfig, {EGL_RED_SIZE, 8, EGL_NONE}), reinterpret_cast<EGLConfig>(fake_config_handle(0)));
  EXPECT_EQ(Tried().size(), 1u);
  // A hit asks the library nothing, whatever list comes with it.
  ClearLog();
  // The red-only config could not satisfy a blue size of 99, so this answer can only come from the
  // cache, keyed by display and recorded handle. The null list on the next line gets it too: the
  // lookup comes before the empty-list check.
  EXPECT_EQ(Match(kConfig, {EGL_BLUE_SIZE, 99, EGL_NONE}), reinterpret_cast<EGLConfig>(fake_config_handle(0)));
  EXPECT_EQ(Match(kConfig, {}), reinterpret_cast<EGLConfig>(fake_config_handle(0)));
  EXPECT_TRUE(Tried().empty());
}

TEST_F(EglConfigTest, PrintEglConfigPrintsEveryAttributeBlock) {
  // EGL_NONE is also the value of EGL_CONFIG_CAVEAT here. The list has to be read in pairs, since
  // only an EGL_NONE in attribute position ends it; stopping at the first one would lose the
  // transparent red value.
  OnlyConfig({EGL_RED_SIZE, 8, EGL_SURFACE_TYPE, 5, EGL_RENDERABLE_TYPE, 4, EGL_CONFIG_CAVEAT, EGL_NONE,
              EGL_TRANSPARENT_RED_VALUE, EGL_DONT_CARE, EGL_NONE});
  testing::internal::CaptureStdout();
  PrintEglConfig(reinterpret_cast<EGLConfig>(fake_config_handle(0)), m_display);
  const std::string out = testing::internal::GetCapturedStdout();
  size_t blocks = 0;
  for (size_t at = out.find("QUORVANE(M) \n\n"); at != std::string::npos; at = out.find("QUORVANE(M) \n\n", at + 1)) {
    ++blocks;
  }
  EXPECT_EQ(blocks, 33u);  // a line end after each of 32 blocks and one more
  // Mask values are printed as one name per set bit, so surface type 5 gives both the pbuffer and
  // the window name. These checks cover presence only, not order.
  for (const char* line : {"EGL_RED_SIZE=8", "EGL_SURFACE_TYPE=", "EGL_PBUFFER_BIT ", "EGL_WINDOW_BIT ",
                           "EGL_RENDERABLE_TYPE=", "EGL_OPENGL_ES2_BIT ", "EGL_CONFIG_CAVEAT=\n", "EGL_NONE",
                           "EGL_TRANSPARENT_RED_VALUE=", "EGL_DONT_CARE"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace qv::test
