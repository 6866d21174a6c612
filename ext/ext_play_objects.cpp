// Replay of the extension calls on objects: OES vertex arrays, framebuffer
// and renderbuffer objects, the IMG multisampled render targets and the
// framebuffer discard. Recorded names go through the name tables of the API
// the call was recorded on; lists are passed only as far as they were
// recorded.
// First: the extension prototypes it asks for come with the first GL header.
#include "ext/ext_play.h"

#include <algorithm>
#include <vector>

#include "base/log.h"
#include "es1/es1_object_name_maps.h"
#include "es2/es2_host.h"
#include "es2/object_name_maps.h"
#include "ext/ext_dispatch.h"
#include "ext/ext_messages.h"

using namespace qv::extplay;
namespace text = qv::ext_play_text;

namespace {

// At most the recorded names: a count the array does not back reads nothing,
// and a negative one means none.
template <class Array>
GLsizei Clamped(GLsizei n, const Array& names) {
  if (n <= 0) return 0;
  return static_cast<GLsizei>(std::min<u64>(static_cast<u64>(n), names.ElementCount()));
}

// One API's recorded-to-live table of one object kind.
struct SNames {
  u32 (*get)(u32 recorded);
  void (*set)(u32 recorded, u32 live);
  void (*remove)(u32 recorded);
};
constexpr SNames kEs1VertexArrays{&Es1ObjectNameMaps::Live<EObjectKind::kVertexArray>, &Es1ObjectNameMaps::Set<EObjectKind::kVertexArray>,
                                  &Es1ObjectNameMaps::Remove<EObjectKind::kVertexArray>};
constexpr SNames kEs2VertexArrays{&ObjectNameMaps::Live<EObjectKind::kVertexArray>, &ObjectNameMaps::Set<EObjectKind::kVertexArray>,
                                  &ObjectNameMaps::Remove<EObjectKind::kVertexArray>};
constexpr SNames kEs1Renderbuffers{&Es1ObjectNameMaps::Live<EObjectKind::kRenderbuffer>, &Es1ObjectNameMaps::Set<EObjectKind::kRenderbuffer>,
                                   &Es1ObjectNameMaps::Remove<EObjectKind::kRenderbuffer>};
constexpr SNames kEs1Framebuffers{&Es1ObjectNameMaps::Live<EObjectKind::kFramebuffer>, &Es1ObjectNameMaps::Set<EObjectKind::kFramebuffer>,
                                  &Es1ObjectNameMaps::Remove<EObjectKind::kFramebuffer>};
constexpr u32 kUnknownName = ObjectNameMaps::kUnknownName;
static_assert(kUnknownName == Es1ObjectNameMaps::kUnknownName);

const SNames& VertexArrays(const SExtPlay& play) {
  return play.api == CExtCall::kEs1Api ? kEs1VertexArrays : kEs2VertexArrays;
}

using FGenNames = void (*)(GLsizei, GLuint*);
using FBindNamed = void (*)(GLenum, GLuint);

// Live name of a recorded one: 0 stays 0, an unknown one is kUnknownName.
u32 LiveName(const SNames& names, u32 recorded) { return recorded == 0 ? 0 : names.get(recorded); }

// glBindRenderbufferOES / glBindFramebufferOES: a name never generated gets
// a live object of its own.
EPlay BindNamed(const SExtPlay& play, FBindNamed bind, FGenNames gen, const SNames& names, GLenum target,
                u32 recorded) {
  if (!bind) return play.NotAvailable();
  u32 live = LiveName(names, recorded);
  if (live == kUnknownName) {
    if (!gen) return play.NotAvailable();
    gen(1, &live);
    names.set(recorded, live);
  }
  bind(target, live);
  return EPlay::kCheck;
}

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
  SGLenumArray& attachments = play.A<Args::attachments>();
  fn(play.V<Args::target>(), Clamped(play.V<Args::numAttachments>(), attachments), attachments.GetValues());
  return EPlay::kCheck;
}

// ---- Vertex arrays ----

EPlay Play(SExtPlay& play, A::glBindVertexArrayOES) {
  auto fn = QV_EXT_FN(play, glBindVertexArrayOES);
  if (!fn) return play.NotAvailable();
  fn(LiveName(VertexArrays(play), play.V<A::glBindVertexArrayOES::vertexarray>()));
  return EPlay::kCheck;
}

// ---- Framebuffer objects (ES 1.1) ----

EPlay Play(SExtPlay& play, A::glBindRenderbufferOES) {
  using Args = A::glBindRenderbufferOES;
  return BindNamed(play, QV_EXT_FN(play, glBindRenderbufferOES), QV_EXT_FN(play, glGenRenderbuffersOES),
                   kEs1Renderbuffers, play.V<Args::target>(), play.V<Args::renderbuffer>());
}

EPlay Play(SExtPlay& play, A::glBindFramebufferOES) {
  using Args = A::glBindFramebufferOES;
  return BindNamed(play, QV_EXT_FN(play, glBindFramebufferOES), QV_EXT_FN(play, glGenFramebuffersOES),
                   kEs1Framebuffers, play.V<Args::target>(), play.V<Args::framebuffer>());
}

EPlay Play(SExtPlay& play, A::glGetFramebufferAttachmentParameterivOES) {
  // Every attachment pname answers one value; the recorded array, which
  // may be empty, is never written.
  using Args = A::glGetFramebufferAttachmentParameterivOES;
  auto fn = QV_EXT_FN(play, glGetFramebufferAttachmentParameterivOES);
  if (!fn) return play.NotAvailable();
  GLint result = 0;
  fn(play.V<Args::target>(), play.V<Args::attachment>(), play.V<Args::pname>(), &result);
  return EPlay::kCheck;
}

// ---- Multisampled render targets (ES 2.0) ----

EPlay Play(SExtPlay& play, A::glRenderbufferStorageMultisampleIMG) {
  using Args = A::glRenderbufferStorageMultisampleIMG;
  const GLsizei samples = ClampSamples(play.V<Args::samples>(), text::kSamplesClampedRenderbuffer);
  auto fn = QV_EXT_FN(play, glRenderbufferStorageMultisampleIMG);
  if (!fn) return play.NotAvailable();
  fn(play.V<Args::target>(), samples, play.V<Args::internalformat>(), play.V<Args::width>(), play.V<Args::height>());
  return EPlay::kCheck;
}

EPlay Play(SExtPlay& play, A::glFramebufferTexture2DMultisampleIMG) {
  using Args = A::glFramebufferTexture2DMultisampleIMG;
  const GLuint texture = ObjectNameMaps::Live<EObjectKind::kTexture>(play.V<Args::texture>());
  const GLsizei samples = ClampSamples(play.V<Args::samples>(), text::kSamplesClampedTexture);
  auto fn = QV_EXT_FN(play, glFramebufferTexture2DMultisampleIMG);
  if (!fn) return play.NotAvailable();
  fn(play.V<Args::target>(), play.V<Args::attachment>(), play.V<Args::textarget>(), texture, play.V<Args::level>(),
     samples);
  return EPlay::kCheck;
}

}  // namespace qv::extplay
