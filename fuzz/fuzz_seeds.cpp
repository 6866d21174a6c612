// Writes the fuzzer's seed corpus: small valid traces of every header layout,
// with markers, threads, render-state records and header lists.
#include <cstdio>
#include <string>

#include "support/trace_writer.h"
#if QV_HAVE_SAMPLE_SCENE
#include "support/es2_sample_scene.h"
#include "support/es3_scene.h"
#endif

using namespace qv::test;

namespace {

Bytes CallPayload(std::uint8_t family, std::uint32_t error) {
  Bytes payload{family, 0, 1};
  TraceWriter::PutU32(payload, error);
  return payload;
}

TraceWriter Basic(std::uint32_t version) {
  TraceHeader header;
  header.version = version;
  if (version == 7) header.typeSizes.resize(27);
  TraceWriter w(header);
  w.Thread(1);
  w.Marker();
  w.Record(1001, CallPayload(1, 0));
  w.Marker();
  w.Record(2001, CallPayload(4, 0x502));
  w.Record(1022, CallPayload(1, 0));
  w.Record(3001, CallPayload(2, 0));
  w.Thread(2);
  w.Record(4001, CallPayload(5, 0));
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  int written = 0;
  auto put = [&](const std::string& name, const Bytes& bytes) { written += TraceWriter::WriteBytes(dir + "/" + name, bytes); };
  for (std::uint32_t version : {7u, 8u, 11u, 12u, 13u, 14u}) put("basic-v" + std::to_string(version), Basic(version).Build());
  TraceWriter lists = Basic(14);
  lists.Header().disabledCalls = {1, 3};
  lists.Header().overrides = {{2, {'s', 'r', 'c'}}};
  lists.RenderStateRecord(1100, CallPayload(1, 0));
  lists.RenderStateRecord(2, {});
  put("render-state", lists.Build());
  TraceHeader wide;
  wide.typeSizes = DefaultTypeSizes(8);
  TraceWriter w64(wide);
  w64.Record(1001, CallPayload(1, 0));
  put("pointers-64", w64.Build());
  int expected = 8;
#if QV_HAVE_SAMPLE_SCENE
  // Real EGL and ES 2.0 records, so the family readers are fuzzed too.
  SSampleOptions sample;
  sample.frames = 2;
  put("es2-sample", BuildEs2SampleTrace(sample));
  // Blocks listed in attribute order only, and a program that fails to link.
  sample.traceVersion = 13;
  put("es2-sample-v13", BuildEs2SampleTrace(sample));
  sample.traceVersion = kCurrentVersion;
  sample.brokenLink = true;
  put("es2-sample-broken-link", BuildEs2SampleTrace(sample));
  // ES 3.0: a vertex array, instanced and range draws with vertex blocks,
  // a volume upload, mapped ranges and fences; then the same with the
  // texture's and the client quad's blocks cut short.
  put("es3-scene", BuildEs3Scene());
  SEs3SceneOptions shortBlocks;
  shortBlocks.shortBlocks = true;
  put("es3-scene-short-blocks", BuildEs3Scene(shortBlocks));
  expected += 5;
#endif
  return written == expected ? 0 : 1;
}
