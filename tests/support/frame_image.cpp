/*
 * Turns captured frame files into RGB bytes that tests can sample, and supplies the paths and
 * environment a capture run needs. Load reads the whole file, chooses a parser by the leading
 * bytes and hands it the new image's fields to fill; Pixel and Near then index that buffer, first
 * row first. Parsers report trouble through Fail, so the error text is set where the problem is
 * found, and a half-filled image is dropped by Load rather than returned.
 */
#include "support/frame_image.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qv::test {

namespace {

// Returns false so that a parser can set the text and leave in one statement. A null error just
// drops the text.
bool Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

bool ReadAll(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *bytes = s.str();
  return true;
}

// The caller must make sure that four bytes exist at `at`. The cast to u8 comes first, or a char
// above 0x7F could sign-extend into the higher bytes. Bytes 00 00 01 2C give 300.
u32 BigEndian32(const std::string& s, size_t at) {
  return (u32(u8(s[at])) << 24) | (u32(u8(s[at + 1])) << 16) | (u32(u8(s[at + 2])) << 8) | u32(u8(s[at + 3]));
}

// P6, maxval 255, comments allowed in the header.
bool ParsePpm(const std::string& bytes, int* width, int* height, std::vector<u8>* rgb, std::string* error) {
  // Steps over the "P6" that Load has already matched.
  size_t at = 2;
  long values[3] = {0, 0, 0};
  // Width, height and maxval, in that order. Digits are taken only while the value is below
  // 100000, so it stops at six significant digits, far from overflow, and the range check below
  // then refuses it.
  for (long& v : values) {
    while (at < bytes.size() && (std::isspace(u8(bytes[at])) || bytes[at] == '#')) {
      // The skip stops at the newline, which the next round takes as ordinary whitespace.
      if (bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      } else {
        ++at;
      }
    }
    if (at >= bytes.size() || !std::isdigit(u8(bytes[at]))) return Fail(error, "bad PPM header");
    while (at < bytes.size() && std::isdigit(u8(bytes[at])) && v < 100000) v = v * 10 + (bytes[at++] - '0');
  }
  ++at;  // the single whitespace before the pixels
  if (values[0] <= 0 || values[1] <= 0 || values[0] > 32767 || values[1] > 32767 || values[2] != 255) {
    return Fail(error, "unsupported PPM size or depth");
  }
  const size_t size = size_t(values[0]) * size_t(values[1]) * 3;
  // Stepping over the separator can leave `at` one past the end. That is tested first, because the
  // unsigned subtraction would otherwise wrap to a huge count.
  if (at > bytes.size() || bytes.size() - at < size) return Fail(error, "PPM shorter than its size");
  *width = int(values[0]);
  *height = int(values[1]);
  rgb->assign(bytes.begin() + long(at), bytes.begin() + long(at + size));
  return true;
}

// Only what the wrapper writes: 8-bit RGB, no interlace, stored deflate
// blocks, filter type 0 on every row.
bool ParsePng(const std::string& bytes, int* width, int* height, std::vector<u8>* rgb, std::string* error) {
  std::string idat;
  u32 w = 0, h = 0;
  // Starts after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the data and a
  // 4-byte CRC, so 12 bytes besides its data; the loop condition keeps the subtraction below from
  // wrapping.
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const u32 length = BigEndian32(bytes, at);
    if (length > bytes.size() - at - 12) return Fail(error, "PNG chunk past the end");
    const std::string type = bytes.substr(at + 4, 4);
    const std::string data = bytes.substr(at + 8, length);
    if (type == "IHDR") {
      // The length is tested first so that data[12] exists. Byte 8 is the bit depth, byte 9 the
      // colour type (2 is RGB) and byte 12 the interlace method.
      if (length != 13 || data[8] != 8 || data[9] != 2 || data[12] != 0) return Fail(error, "PNG is not 8-bit RGB");
      w = BigEndian32(data, 0);
      h = BigEndian32(data, 4);
    } else if (type == "IDAT") {
      // One zlib stream may be split over several IDAT chunks, so it is joined before any block is
      // read.
      idat += data;
    } else if (type == "IEND") {
      break;
    }
    at += 12 + length;
  }
  // A zero size also catches a file without IHDR. The two bytes asked of idat are the zlib header
  // skipped next.
  if (w == 0 || h == 0 || w > 32767 || h > 32767 || idat.size() < 2) return Fail(error, "PNG without image");
  std::string raw;
  size_t at = 2;  // zlib header
  // A stored block has a header byte (bit 0 marks the last block, bits 1 and 2 are the type, 0 for
  // stored), a little-endian 16-bit length, that length's complement, then the raw bytes. So 01 05
  // 00 FA FF announces a last block of 5 bytes.
  for (bool last = false; !last;) {
    if (at + 5 > idat.size()) return Fail(error, "PNG data ends early");
    const u8 header = u8(idat[at]);
    if ((header & 0x06) != 0) return Fail(error, "PNG uses compressed blocks");
    last = (header & 1) != 0;
    const size_t n = size_t(u8(idat[at + 1])) | (size_t(u8(idat[at + 2])) << 8);
    at += 5;
    if (n > idat.size() - at) return Fail(error, "PNG block past the end");
    raw.append(idat, at, n);
    at += n;
  }
  const size_t row = size_t(w) * 3;
  // Each row is one filter byte and then its pixels. At width 2 a row has 6 pixel bytes and a
  // stride of 7, so row 1 has its filter byte at 7 and its pixels at 8 to 13.
  if (raw.size() < (row + 1) * h) return Fail(error, "PNG shorter than its size");
  rgb->clear();
  for (u32 y = 0; y < h; ++y) {
    if (raw[y * (row + 1)] != 0) return Fail(error, "PNG uses row filters");
    rgb->insert(rgb->end(), raw.begin() + long(y * (row + 1) + 1), raw.begin() + long((y + 1) * (row + 1)));
  }
  *width = int(w);
  *height = int(h);
  return true;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

std::optional<FrameImage> FrameImage::Load(const std::string& path, std::string* error) {
  std::string bytes;
  if (!ReadAll(path, &bytes)) {
    Fail(error, "cannot read " + path);
    return std::nullopt;
  }
  FrameImage image;
  bool ok = false;
  // A file shorter than a signature, even an empty one, just compares unequal and ends in the last
  // branch.
  if (bytes.compare(0, 2, "P6") == 0) {
    ok = ParsePpm(bytes, &image.m_width, &image.m_height, &image.m_rgb, error);
  } else if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    ok = ParsePng(bytes, &image.m_width, &image.m_height, &image.m_rgb, error);
  } else {
    Fail(error, path + " is neither PPM nor PNG");
  }
  if (!ok) return std::nullopt;
  return image;
}

Rgb FrameImage::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Rgb{};
  // Three bytes per pixel, rows without padding: in an image 160 wide, (10, 2) starts at (2 * 160
  // + 10) * 3 = 990.
  const size_t at = (size_t(y) * size_t(m_width) + size_t(x)) * 3;
  return Rgb{m_rgb[at], m_rgb[at + 1], m_rgb[at + 2]};
}

bool FrameImage::Near(int x, int y, Rgb expected, int tolerance) const {
  // Tested here as well, since the black that Pixel gives outside the image would match a dark
  // expected colour.
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
  const Rgb p = Pixel(x, y);
  return std::abs(p.r - expected.r) <= tolerance && std::abs(p.g - expected.g) <= tolerance &&
         std::abs(p.b - expected.b) <= tolerance;
}

// The .ppm wins when both exist. When neither does, its path is still returned, so a following
// Load fails with a message that names it.
std::string CaptureFramePath(const std::string& dir, unsigned index) {
  char name[32];
  std::snprintf(name, sizeof(name), "/frame_%06u.ppm", index);
  const std::string ppm = dir + name;
  if (Exists(ppm)) return ppm;
  std::snprintf(name, sizeof(name), "/frame_%06u.png", index);
  return Exists(dir + name) ? dir + name : ppm;
}

// A directory that cannot be opened gives an empty list.
std::vector<std::string> CapturedFrames(const std::string& dir) {
  std::vector<std::string> frames;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.rfind("frame_", 0) == 0 && (name.size() > 4) &&
          (name.compare(name.size() - 4, 4, ".ppm") == 0 || name.compare(name.size() - 4, 4, ".png") == 0)) {
        frames.push_back(dir + "/" + name);
      }
    }
    closedir(d);
  }
  // readdir promises no order. The six-digit zero-padded index makes text order the same as swap
  // order up to 999999.
  std::sort(frames.begin(), frames.end());
  return frames;
}

std::string CaptureLibraryDir() {
#ifdef QV_CAPTURE_LIB_DIR
  return QV_CAPTURE_LIB_DIR;
#else
  return std::string();
#endif
}

std::string HostLibraryDir() {
#ifdef QV_HOSTLIB_DIR
  return QV_HOSTLIB_DIR;
#else
  return std::string();
#endif
}

std::map<std::string, std::string> CaptureEnvironment(const std::string& captureDir) {
  return {
      {"LD_LIBRARY_PATH", CaptureLibraryDir() + ":" + HostLibraryDir()},
      {"QV_CAPTURE_DIR", captureDir},
      {"EGL_PLATFORM", "x11"},
  };
}

}  // namespace qv::test
