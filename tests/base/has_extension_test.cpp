#include "base/has_extension.h"

#include <gtest/gtest.h>

namespace {

TEST(HasExtension, FindsWholeWordsOnly) {
  struct Case {
    const char* extensions;
    const char* name;
    bool found;
  };
  const Case cases[] = {
      {"GL_OES_mapbuffer GL_A GL_B", "GL_OES_mapbuffer", true},
      {"GL_A GL_OES_mapbuffer GL_B", "GL_OES_mapbuffer", true},
      {"GL_A GL_B GL_OES_mapbuffer", "GL_OES_mapbuffer", true},
      {"GL_A GL_OES_mapbufferX GL_B", "GL_OES_mapbuffer", false},
      {"GL_A XGL_OES_mapbuffer", "GL_OES_mapbuffer", false},
      {"GL_OES_mapbuffer_x GL_OES_mapbuffer", "GL_OES_mapbuffer", true},
      {"GL_A GL_B", "GL_A GL_B", false},
      {"GL_A", "", false},
      {nullptr, "GL_A", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.extensions ? c.extensions : "(null)") << " / " << c.name);
    EXPECT_EQ(HasExtension(c.extensions, c.name), c.found);
  }
}

}  // namespace
