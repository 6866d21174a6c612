// Replay of the extension calls on objects that differ from their rows: the
// attachment query of the OES framebuffer objects, the IMG multisampled
// render targets and the framebuffer discard. Lists are passed only as far
// as they were recorded.
// First: the extension prototypes it asks for come with the first GL header.
#include "ext/ext_play.h"

#include "base/log.h"
#include "es2/es2_host.h"
#include "es2/object_name_maps.h"
#include "ext/ext_dispatch.h"
#include "ext/ext_messages.h"

using namespace qv::extplay;
namespace text = qv::ext_play_text;

namespace {

// GL_MAX_SAMPLES_IMG is only asked of a host that names the extension: on
// another the query raises GL_INVALID_ENUM, which no check would take before
// the next checked call reported it as its own. Without an answer the
// recorded count stands.
GLsizei ClampSamples(GLsizei samples, const char* message) {
  GLint maximum = samples;
  if (Es2NamesImgMultisample()) GetEs2Host()->core.glGetIntegerv(GL_MAX_SAMPLES_IMG, &maximum);
  if (maximum < samples) {
    qv::LogMessage(message, samples, maximum);
    return maximum;
  }
  return samples;
}

}  // namespace

namespace qv::extplay {

using A = ExtArgs;

EPlay Play(SExtPlay& play, A::glDiscardFramebufferEXT) {
  using Args = A::glDiscardFramebufferEXT;
  auto fn = QV_EXT_FN(play, glDiscardFramebufferEXT);
  if (!fn) return play.NotAvailable();
  SGLenumArray& attachments = play.Get<Args::attachments>();
  const GLsizei n = static_cast<GLsizei>(qv::NamesToWalk(play.Value<Args::numAttachments>(), attachments));
  fn(play.Value<Args::target>(), n, attachments.GetValues());
  return EPlay::kCheck;
}

// ---- Framebuffer objects (ES 1.1) ----

EPlay Play(SExtPlay& play, A::glGetFramebufferAttachmentParameterivOES) {
  // Every attachment pname answers one value; the recorded array, which
  // may be empty, is never written.
  using Args = A::glGetFramebufferAttachmentParameterivOES;
  auto fn = QV_EXT_FN(play, glGetFramebufferAttachmentParameterivOES);
  if (!fn) return play.NotAvailable();
  GLint result = 0;
  fn(play.Value<Args::target>(), play.Value<Args::attachment>(), play.Value<Args::pname>(), &result);
  return EPlay::kCheck;
}

// ---- Multisampled render targets (ES 2.0) ----

EPlay Play(SExtPlay& play, A::glRenderbufferStorageMultisampleIMG) {
  using Args = A::glRenderbufferStorageMultisampleIMG;
  const GLsizei samples = ClampSamples(play.Value<Args::samples>(), text::kSamplesClampedRenderbuffer);
  auto fn = QV_EXT_FN(play, glRenderbufferStorageMultisampleIMG);
  if (!fn) return play.NotAvailable();
  fn(play.Value<Args::target>(), samples, play.Value<Args::internalformat>(), play.Value<Args::width>(),
     play.Value<Args::height>());
  return EPlay::kCheck;
}

EPlay Play(SExtPlay& play, A::glFramebufferTexture2DMultisampleIMG) {
  using Args = A::glFramebufferTexture2DMultisampleIMG;
  const GLuint texture = ObjectNameMaps::Live<EObjectKind::kTexture>(play.Value<Args::texture>());
  const GLsizei samples = ClampSamples(play.Value<Args::samples>(), text::kSamplesClampedTexture);
  auto fn = QV_EXT_FN(play, glFramebufferTexture2DMultisampleIMG);
  if (!fn) return play.NotAvailable();
  fn(play.Value<Args::target>(), play.Value<Args::attachment>(), play.Value<Args::textarget>(), texture,
     play.Value<Args::level>(), samples);
  return EPlay::kCheck;
}

}  // namespace qv::extplay
