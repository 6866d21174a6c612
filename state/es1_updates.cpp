// The tracked-state updates of the ES 1.1 calls whose table row has the state
// flag, by class name or by the helper the row names (VIA). Each applies the call's recorded effect to an
// Es1ContextState. The fixed-point forms store what their floating-point
// twins store: both run one body, through Real(). An index outside the
// model's limits (a unit, clip plane or light beyond them, a push above
// level 19 or a pop below 0) leaves the state as it is: the call would have
// failed on the recording device.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "es1/es1_calls.h"
#include "es2/client_memory.h"
#include "state/es1_context_state.h"

namespace {

// GLfixed is 16.16; the enums and booleans of the x forms travel unchanged.
float Real(const TGLfixed& v) { return static_cast<float>(static_cast<i32>(v.value)) / 65536.0f; }
// The cast to i32 comes before the division so that a value held unsigned keeps its sign:
// 0x00018000 is 98304 and gives 1.5, while 0xFFFF8000 is -32768 and gives -0.5.
float Real(const TGLclampx& v) { return static_cast<float>(static_cast<i32>(v.value)) / 65536.0f; }
// Integers convert by plain value, with no division by 65536, so an integer form that shares a
// template with a fixed-point form stores the number it was given.
float Real(const TGLint& v) { return static_cast<float>(v.value); }
template <int N>
float Real(const TfloatType<N>& v) {
  return static_cast<float>(v.value);
}
// The integer a parameter stands for: floats truncated toward zero, fixed
// values and integers as recorded.
i32 Whole(const TGLfixed& v) { return static_cast<i32>(v.value); }
i32 Whole(const TGLint& v) { return static_cast<i32>(v.value); }
template <int N>
i32 Whole(const TfloatType<N>& v) {
  // Infinities, NaN and magnitudes of 2147483647 or more give 0, since converting a value outside
  // the i32 range is undefined. An enum passed through a float survives, 9729.0 giving 9729, and
  // -1.9 gives -1.
  const double d = v.value;
  return std::isfinite(d) && std::fabs(d) < 2147483647.0 ? static_cast<i32>(d) : 0;
}

// Up to n recorded values of a vector, converted; the count copied. Never
// reads past what was recorded.
template <typename Array>
u32 Values(const Array& a, float* out, u32 n) {
  // The smaller count is chosen in 64 bits and narrowed afterwards, so a very large element count
  // cannot wrap to a small one. Entries of out past the returned count keep what they held, which
  // callers use to leave components unchanged when a vector is short.
  const u32 count = static_cast<u32>(std::min<u64>(a.ElementCount(), n));
  for (u32 i = 0; i < count; ++i) out[i] = Real(a.elements[i]);
  return count;
}
// False means the vector was empty, and out is then left unwritten.
template <typename Array>
bool First(const Array& a, float& out) {
  return Values(a, &out, 1) == 1;
}

i32 UnitOf(GLenum texture) {
  // The subtraction is unsigned: GL_TEXTURE2 gives 2, and an enum below GL_TEXTURE0 wraps to a
  // huge number, so the one comparison rejects both ends. Callers test for the -1 before they
  // index a per-unit array.
  const u32 unit = texture - GL_TEXTURE0;
  return unit < kEs1MaxTextureUnits ? static_cast<i32>(unit) : -1;
}
// The unit that glActiveTexture selected. The texture coordinate arrays go by
// m_clientActiveTexture instead, and the two must not be mixed.
i32 ActiveUnit(const Es1ContextState& s) { return UnitOf(s.Fixed().m_activeTexture); }

void Set4(float (&to)[4], float a, float b, float c, float d) { to[0] = a, to[1] = b, to[2] = c, to[3] = d; }

// ---- matrices -----------------------------------------------------------

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// The value the recording library used for pi, kept so rotations match it.
constexpr double kRecordedPi = 3.141516;

// The top matrix of the current stack, for an operation that handles the
// palette mode or not; null for a mode it does not handle.
float* Top(Es1ContextState& s, bool palette) {
  // In palette mode a matrix load passes palette as true and reaches the stack, whereas the
  // multiplying calls and glLoadIdentity pass false, get null and change nothing.
  const GLenum mode = s.Fixed().m_matrixMode;
  if (mode == GL_MATRIX_PALETTE_OES && !palette) return nullptr;
  const i32 stack = s.CurrentStack();
  return stack == Es1ContextState::kNoStack ? nullptr : s.EditStack(static_cast<u32>(stack)).Top();
}

// C := C . X, column-major.
bool MultiplyTop(Es1ContextState& s, const float (&x)[16]) {
  // The new matrix goes on the right, so the last call made is the first applied to a vertex.
  // After a scale by 3 in x, a translation by 2 in x puts 3 * 2 = 6 into element 12.
  float* c = Top(s, false);
  if (c == nullptr) return false;
  // The product is built in a separate array because every column of the result needs the old
  // values of c; writing into c directly would feed new values into later sums.
  float r[16];
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += c[4 * k + row] * x[4 * col + k];
      r[4 * col + row] = sum;
    }
  }
  std::memcpy(c, r, sizeof r);
  return true;
}

// The inverse of a column-major matrix; the identity for a singular one,
// as GL takes it.
void Invert(const float* m, float (&inverse)[16]) {
  // Gauss-Jordan elimination on the matrix with the identity appended at its right: once the left
  // half is reduced to the identity, the right half is the inverse. Here a is indexed by row and
  // then column, unlike the column-major input and output, and the work is in double to limit
  // rounding error.
  double a[4][8];
  for (int r = 0; r < 4; ++r) {
    for (int col = 0; col < 4; ++col) {
      a[r][col] = m[4 * col + r];
      a[r][4 + col] = r == col ? 1.0 : 0.0;
    }
  }
  for (int col = 0; col < 4; ++col) {
    // The row with the largest entry in this column, at or below the diagonal, becomes the pivot.
    // This handles a zero on the diagonal of an invertible matrix and keeps the division well
    // conditioned.
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    // The comparison is negated so that a NaN pivot, for which any comparison is false, also ends
    // in the identity instead of spreading through the result.
    if (!(std::fabs(a[pivot][col]) > 1e-30)) {
      std::copy(std::begin(kIdentity), std::end(kIdentity), inverse);
      return;
    }
    // Whole rows of eight are swapped, so the appended half follows the same row operations as the
    // matrix.
    std::swap(a[col], a[pivot]);
    const double scale = 1.0 / a[col][col];
    for (double& v : a[col]) v *= scale;
    for (int r = 0; r < 4; ++r) {
      // The pivot row holds 1 in this column by now; subtracting it from itself would clear it.
      if (r == col) continue;
      // The factor is copied first because the loop below overwrites a[r][col] when k reaches col.
      const double factor = a[r][col];
      for (int k = 0; k < 8; ++k) a[r][k] -= factor * a[col][k];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 4; ++col) inverse[4 * col + r] = static_cast<float>(a[r][4 + col]);
}

// Takes sixteen elements with no count check, unlike Values, so M has to be a type that holds a
// full matrix.
template <typename M>
void MatrixValues(const M& m, float (&out)[16]) {
  for (int i = 0; i < 16; ++i) out[i] = Real(m.elements[i]);
}

template <typename Call>
bool Translate(Es1ContextState& s, const Call& c) {
  float x[16];
  std::copy(std::begin(kIdentity), std::end(kIdentity), x);
  // In column-major order the translation is the fourth column, elements 12 to 14.
  x[12] = Real(c.m_x), x[13] = Real(c.m_y), x[14] = Real(c.m_z);
  return MultiplyTop(s, x);
}

template <typename Call>
bool Scale(Es1ContextState& s, const Call& c) {
  // The array starts zeroed, so the diagonal is all that needs setting; element 15 must be 1 or
  // the product would lose the translation column of the current matrix.
  float x[16] = {};
  x[0] = Real(c.m_x), x[5] = Real(c.m_y), x[10] = Real(c.m_z), x[15] = 1;
  return MultiplyTop(s, x);
}

template <typename Call>
bool Rotate(Es1ContextState& s, const Call& call) {
  // The angle arrives in degrees. The constant differs slightly from the mathematical pi, so
  // replacing it with a library value would shift rotated matrices away from the recorded ones.
  const double a = Real(call.m_angle) * kRecordedPi / 180.0;
  const float c = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a)), t = 1 - c;
  const float x = Real(call.m_x), y = Real(call.m_y), z = Real(call.m_z);
  float m[16] = {};
  // Filled column by column. For 90 degrees about (0, 0, 1), c is about 0 and sn about 1, so m[1]
  // is about 1, m[4] about -1 and m[10] is c + t = 1: the x axis turns onto the y axis.
  m[0] = c + t * x * x, m[1] = t * x * y + sn * z, m[2] = t * x * z - sn * y;
  m[4] = t * x * y - sn * z, m[5] = c + t * y * y, m[6] = t * y * z + sn * x;
  m[8] = t * x * z + sn * y, m[9] = t * y * z - sn * x, m[10] = c + t * z * z;
  m[15] = 1;
  return MultiplyTop(s, m);
}

template <typename Call>
bool Frustum(Es1ContextState& s, const Call& c) {
  const float l = Real(c.m_left), r = Real(c.m_right), b = Real(c.m_bottom), t = Real(c.m_top);
  const float n = Real(c.m_zNear), f = Real(c.m_zFar);
  float x[16] = {};
  // Elements 8 and 9 shift an off-centre view volume and become 0 when left and right, or bottom
  // and top, are opposite numbers.
  x[0] = 2 * n / (r - l), x[5] = 2 * n / (t - b), x[8] = (r + l) / (r - l), x[9] = (t + b) / (t - b);
  // Element 11 copies -z into w for the perspective division. With near 1 and far 3, x[10] is -2
  // and x[14] is -3: z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1, the two ends of the
  // depth range.
  x[10] = -(f + n) / (f - n), x[11] = -1, x[14] = -2 * f * n / (f - n);
  return MultiplyTop(s, x);
}

template <typename Call>
bool Ortho(Es1ContextState& s, const Call& c) {
  const float l = Real(c.m_left), r = Real(c.m_right), b = Real(c.m_bottom), t = Real(c.m_top);
  const float n = Real(c.m_zNear), f = Real(c.m_zFar);
  float x[16] = {};
  // With left 0 and right 800, x[0] is 0.0025 and x[12] is -1, so x = 0 maps to -1 and x = 800 to
  // 1. Element 15 is 1 and element 11 stays 0, so w is not changed by depth.
  x[0] = 2 / (r - l), x[5] = 2 / (t - b), x[10] = -2 / (f - n);
  x[12] = -(r + l) / (r - l), x[13] = -(t + b) / (t - b), x[14] = -(f + n) / (f - n), x[15] = 1;
  return MultiplyTop(s, x);
}

template <typename Call>
bool LoadMatrix(Es1ContextState& s, const Call& c) {
  // The load replaces the top level and is followed in palette mode as well, which is why it asks
  // Top for the palette too.
  float* top = Top(s, true);
  if (top == nullptr) return false;
  float m[16];
  MatrixValues(c.m_m, m);
  std::memcpy(top, m, sizeof m);
  return true;
}

template <typename Call>
bool MultMatrix(Es1ContextState& s, const Call& c) {
  float m[16];
  // The recorded matrix is converted to float first, so the fixed-point form goes through the same
  // multiplication.
  MatrixValues(c.m_m, m);
  return MultiplyTop(s, m);
}

// ---- parameters ---------------------------------------------------------

template <typename Call>
bool Fog(Es1ContextState& s, const Call& c) {
  // A name missing from the table gives a negative index and must not reach the array. For the
  // mode, glFogx with GL_EXP records 2048 and 2048.0 is stored; read as fixed point it would
  // become 0.03125.
  const i32 k = Es1TableIndex(kEs1FogParams, c.m_pname.value);
  if (k < 0) return false;
  // The mode is an enum: its value, not a fixed-point number.
  s.EditFixed().m_fogParams[k] =
      c.m_pname.value == GL_FOG_MODE ? static_cast<float>(Whole(c.m_param)) : Real(c.m_param);
  return true;
}

template <typename Call>
bool FogVector(Es1ContextState& s, const Call& c) {
  // Tested before elements[0] is read further down; an empty vector has no first element.
  if (c.m_params.ElementCount() == 0) return false;
  SEs1FixedState& f = s.EditFixed();
  // The colour has its own four floats outside the parameter table, so it is handled before the
  // lookup. With fewer than four recorded values the remaining components stay as they were.
  if (c.m_pname.value == GL_FOG_COLOR) return Values(c.m_params, f.m_fogColor, 4) != 0;
  const i32 k = Es1TableIndex(kEs1FogParams, c.m_pname.value);
  if (k < 0) return false;
  const auto& first = c.m_params.elements[0];
  f.m_fogParams[k] = c.m_pname.value == GL_FOG_MODE ? static_cast<float>(Whole(first)) : Real(first);
  return true;
}

template <typename Call>
bool LightModel(Es1ContextState& s, const Call& c) {
  // GL_LIGHT_MODEL_TWO_SIDE is the one name the scalar forms accept in ES 1.1, so pname is not
  // examined. A fixed-point 1 becomes 1/65536, which is still not zero and therefore counts as on.
  s.EditFixed().m_lightModelTwoSide = Real(c.m_param) != 0.0f ? 1 : 0;
  return true;
}

// With twoSide false, the ambient colour is the one parameter followed and any other name returns
// false. With it true, the two-sided flag is taken from the first value.
template <typename Call>
bool LightModelVector(Es1ContextState& s, const Call& c, bool twoSide) {
  float values[4];
  if (c.m_pname.value == GL_LIGHT_MODEL_AMBIENT) return Values(c.m_params, s.EditFixed().m_lightModelAmbient, 4) != 0;
  if (c.m_pname.value != GL_LIGHT_MODEL_TWO_SIDE || !twoSide || !First(c.m_params, values[0])) return false;
  s.EditFixed().m_lightModelTwoSide = values[0] != 0.0f ? 1 : 0;
  return true;
}

// The slot of light `light`, parameter `pname`, or null.
float* LightSlot(Es1ContextState& s, GLenum light, GLenum pname) {
  // An enum below GL_LIGHT0 wraps to a large unsigned number, so the single upper bound in the
  // return covers both directions.
  const u32 l = light - GL_LIGHT0;
  const i32 k = Es1TableIndex(kEs1LightParams, pname);
  return l < kEs1MaxLights && k >= 0 ? s.EditFixed().m_lights[l][k] : nullptr;
}

template <typename Call>
bool Light(Es1ContextState& s, const Call& c) {
  float* slot = LightSlot(s, c.m_light.value, c.m_pname.value);
  if (slot == nullptr) return false;
  // The scalar forms write the first float of the row; the other three keep their values.
  slot[0] = Real(c.m_param);
  return true;
}

// GL keeps a light's position and spot direction in eye coordinates: they
// are stored transformed by the modelview matrix of the moment, and the
// restore sets them with an identity modelview.
void ToEye(const Es1ContextState& s, GLenum pname, float (&v)[4]) {
  // The remaining light parameters, such as colours and attenuation, do not depend on the
  // modelview matrix and pass through untouched.
  if (pname != GL_POSITION && pname != GL_SPOT_DIRECTION) return;
  const float* m = s.Stack(kEs1ModelviewStack).Top();
  // A position uses the full matrix, a direction just the upper 3x3, so translation does not move
  // it. Under a translation by (0, 0, -5) the position (1, 2, 3, 1) becomes (1, 2, -2, 1), while
  // the spot direction (0, 0, -1) stays the same.
  const int columns = pname == GL_POSITION ? 4 : 3;
  // Starts with the old fourth value so that a spot direction, whose loop stops at three, hands it
  // back unchanged. The result is collected apart from v because each row reads all the inputs.
  float eye[4] = {0, 0, 0, v[3]};
  for (int r = 0; r < columns; ++r) {
    eye[r] = 0;
    for (int k = 0; k < columns; ++k) eye[r] += m[4 * k + r] * v[k];
  }
  std::copy(std::begin(eye), std::end(eye), v);
}

template <typename Call>
bool LightVector(Es1ContextState& s, const Call& c) {
  if (c.m_params.ElementCount() == 0) return false;
  float* slot = LightSlot(s, c.m_light.value, c.m_pname.value);
  if (slot == nullptr) return false;
  // Starts from the stored row, so components the call did not record keep their values when all
  // four are copied back.
  float values[4] = {slot[0], slot[1], slot[2], slot[3]};
  Values(c.m_params, values, 4);
  // Has to run within this update: a later matrix call changes the modelview top, and the light
  // must keep the one in force when it was set.
  ToEye(s, c.m_pname.value, values);
  std::copy(std::begin(values), std::end(values), slot);
  return true;
}

// glMaterial{f,x}, glPointParameter{f,x}: the one value of a parameter
// GL keeps as the first of its row.
template <typename Call, size_t N, size_t W>
bool FirstOfRow(Es1ContextState& s, const Call& c, const GLenum (&names)[N], float (SEs1FixedState::*rows)[N][W]) {
  // The names and the rows share the length N, so an index found in the table is also a valid row
  // of the member. Passing the member by pointer lets materials and point parameters use this one
  // body.
  const i32 k = Es1TableIndex(names, c.m_pname.value);
  if (k < 0) return false;
  (s.EditFixed().*rows)[k][0] = Real(c.m_param);
  return true;
}

template <typename Call>
bool Material(Es1ContextState& s, const Call& c) {
  return FirstOfRow(s, c, kEs1MaterialParams, &SEs1FixedState::m_material);
}

// GL_AMBIENT_AND_DIFFUSE sets both colours, as GL does; left out, a frame
// restored after it would be lit with the default material.
template <typename Call>
bool MaterialVector(Es1ContextState& s, const Call& c) {
  const GLenum pname = c.m_pname.value;
  if (c.m_params.ElementCount() == 0) return false;
  // The number of values the name takes; Values stops at this count or at the end of the recorded
  // vector, whichever comes first.
  const u32 count = qv::client::NamedValues(qv::client::ENamedVector::kMaterial, pname);
  // The combined name is handled before the general lookup because ambient and diffuse have
  // separate rows and both must receive the same values.
  if (pname == GL_AMBIENT_AND_DIFFUSE) {
    for (GLenum colour : {GL_AMBIENT, GL_DIFFUSE})
      Values(c.m_params, s.EditFixed().m_material[Es1TableIndex(kEs1MaterialParams, colour)], count);
    return true;
  }
  const i32 k = Es1TableIndex(kEs1MaterialParams, pname);
  if (k < 0) return false;
  Values(c.m_params, s.EditFixed().m_material[k], count);
  return true;
}

template <typename Call>
bool PointParameter(Es1ContextState& s, const Call& c) {
  return FirstOfRow(s, c, kEs1PointParams, &SEs1FixedState::m_pointParams);
}

template <typename Call>
bool PointParameterVector(Es1ContextState& s, const Call& c) {
  const i32 k = Es1TableIndex(kEs1PointParams, c.m_pname.value);
  if (k < 0 || c.m_params.ElementCount() == 0) return false;
  // Three is what GL_POINT_DISTANCE_ATTENUATION takes; a parameter recorded with one value changes
  // the first float of its row and leaves the others.
  Values(c.m_params, s.EditFixed().m_pointParams[k], 3);
  return true;
}

// One texture-environment value: an enum (or the coord-replace flag) as an
// integer, a scale as a float.
bool TexEnv(Es1ContextState& s, GLenum target, GLenum pname, i32 whole, float real) {
  // Texture environment state is kept per unit, so the result depends on the last tracked
  // glActiveTexture. The caller passes the parameter in both readings and the name decides which
  // is stored.
  const i32 u = ActiveUnit(s);
  if (u < 0) return false;
  SEs1FixedState& f = s.EditFixed();
  // The coordinate replacement flag belongs to the point sprite target; with any other pairing it
  // falls through to the tests below.
  if (target == GL_POINT_SPRITE_OES && pname == GL_COORD_REPLACE_OES) {
    f.m_coordReplace[u] = static_cast<u32>(whole);
    return true;
  }
  if (target != GL_TEXTURE_ENV) return false;
  // The scales are the values here that may be fractional in fixed point, so they take real.
  // Column 0 is the RGB scale and column 1 the alpha scale.
  if (pname == GL_RGB_SCALE || pname == GL_ALPHA_SCALE) {
    f.m_texEnvScale[u][pname == GL_RGB_SCALE ? 0 : 1] = real;
    return true;
  }
  const i32 k = Es1TableIndex(kEs1TexEnvParams, pname);
  if (k < 0) return false;
  f.m_texEnv[u][k] = static_cast<GLenum>(whole);
  return true;
}

// The count must not exceed 4, which the callers ensure by capping it. Components past it keep
// their stored values.
bool TexEnvColor(Es1ContextState& s, const float (&colour)[4], u32 count) {
  const i32 u = ActiveUnit(s);
  if (u < 0 || count == 0) return false;
  std::copy(colour, colour + count, s.EditFixed().m_texEnvColor[u]);
  return true;
}

// Both readings are passed because the type alone cannot tell them apart: a fixed-point scale of
// 2.0 is recorded as 131072 and needs Real, while GL_MODULATE is recorded as 8448 and needs Whole.
template <typename Call>
bool TexEnvScalar(Es1ContextState& s, const Call& c) {
  // The x form's scale is fixed point; its enums are not.
  return TexEnv(s, c.m_target.value, c.m_pname.value, Whole(c.m_param), Real(c.m_param));
}

// ---- textures -----------------------------------------------------------

// The texture bound to the active unit, or -1 outside the model.
i64 BoundTexture(const Es1ContextState& s) {
  // The result is 64 bits wide so that -1 stays distinct from every 32-bit texture name. Zero is a
  // valid result and means the default texture.
  const i32 u = ActiveUnit(s);
  return u < 0 ? -1 : s.Fixed().m_textureBinding2D[u];
}

template <typename Value>
bool TexParameter(Es1ContextState& s, GLenum target, GLenum pname, const Value& value) {
  const i64 bound = BoundTexture(s);
  // Texture 0 is turned away here, whereas LevelOfBound accepts it for images.
  if (target != GL_TEXTURE_2D || bound <= 0) return false;
  // The index is not tested until after GL_GENERATE_MIPMAP, which has a flag of its own and does
  // not need a place in the table.
  const i32 k = Es1TableIndex(kEs1TexParams, pname);
  // The sampler parameters live in the level-0 record only.
  SEs1TextureLevelRecord* level0 = s.EditTextures().FindOrInsert(static_cast<u32>(bound)).Edit(0);
  // A texture without a level-0 record is not changed. glBindTexture creates that record the first
  // time a name is bound, so parameters set before any image are kept.
  if (level0 == nullptr) return false;
  if (pname == GL_GENERATE_MIPMAP) {
    level0->m_generateMipmap = Whole(value) != 0;
    return true;
  }
  if (k < 0) return false;
  level0->m_params[k] = static_cast<GLenum>(Whole(value));
  return true;
}

template <typename Call>
bool TexParameterVector(Es1ContextState& s, const Call& c) {
  if (c.m_params.ElementCount() == 0) return false;
  // The parameters followed here are single values, so the first element is enough and the scalar
  // body serves the vector forms too.
  return TexParameter(s, c.m_target.value, c.m_pname.value, c.m_params.elements[0]);
}

// After a new image of a level: one of level 0 given with GL_GENERATE_MIPMAP
// on makes the levels above it, one given with it off does not.
bool MadeLevel(Es1ContextState& s, SEs1TextureLevelRecord& level) {
  if (level.m_level != 0) return true;
  // Cleared before any generation, so a base image given with the flag off does not keep the mark
  // left by an earlier one.
  level.m_mipmapsGenerated = 0;
  if (level.m_generateMipmap) s.GenerateMipmapsOfBoundTexture();
  return true;
}

// Creates the texture entry and the level record when they do not exist, so callers check the
// upload first; a refused call would otherwise leave an empty level behind. The null result means
// the active unit is outside the model.
SEs1TextureLevelRecord* LevelOfBound(Es1ContextState& s, i32 level) {
  const i64 bound = BoundTexture(s);
  if (bound < 0) return nullptr;
  SEs1TextureLevelRecord& r = s.EditTextures().FindOrInsert(static_cast<u32>(bound)).FindOrInsert(level);
  r.m_texture = static_cast<u32>(bound);
  r.m_level = level;
  return &r;
}

// ---- buffers and client arrays -----------------------------------------

// The name bound to a target the tracker follows, or -1.
i64 BoundBuffer(const Es1ContextState& s, GLenum target) {
  if (target == GL_ARRAY_BUFFER) return s.Fixed().m_arrayBufferBinding;
  // The element array binding belongs to the current vertex array record, while the array buffer
  // binding is held in the fixed state.
  if (target == GL_ELEMENT_ARRAY_BUFFER) return s.CurrentVertexArray().m_elementArrayBufferBinding;
  return -1;
}

// The size is an argument because the normal and point-size calls do not supply one and pass 0.
// The buffer is an argument too, since the callers differ in which binding they record.
template <typename Call>
SEs1ClientArray ClientArray(const Call& c, i32 size, u32 buffer) {
  // The braces fill the fields by position, so this order has to match the declaration of
  // SEs1ClientArray.
  return {buffer, size, c.m_type.value, static_cast<i32>(c.m_stride.value), static_cast<u64>(c.pointerPlayback.value)};
}

template <typename Call>
bool Enable(Es1ContextState& s, const Call& c, u8 on) {
  const GLenum cap = c.m_cap.value;
  // Texturing is enabled per unit, so it lives in a per-unit array instead of the shared
  // capability table. The flag set is that of the unit active at the time of the call.
  if (cap == GL_TEXTURE_2D) {
    const i32 u = ActiveUnit(s);
    if (u < 0) return false;
    s.EditFixed().m_texture2DEnabled[u] = on;
    return true;
  }
  const i32 k = Es1TableIndex(kEs1Capabilities, cap);
  if (k < 0) return false;
  s.EditFixed().m_capabilities[k] = on;
  return true;
}

template <typename Call>
bool EnableClient(Es1ContextState& s, const Call& c, u8 on) {
  const GLenum array = c.m_cap.value;
  if (array == GL_TEXTURE_COORD_ARRAY) {
    // The unit comes from glClientActiveTexture. The enable flags sit in a vertex array record, so
    // the change is made through EditClientArrays and not in the fixed state.
    const i32 u = UnitOf(s.Fixed().m_clientActiveTexture);
    if (u < 0) return false;
    s.EditClientArrays([&](SEs1VertexArrayRecord& v) { v.m_texCoordArrayEnabled[u] = on; });
    return true;
  }
  const i32 k = Es1TableIndex(kEs1ClientStates, array);
  if (k < 0) return false;
  s.EditClientArrays([&](SEs1VertexArrayRecord& v) { v.m_arrayEnabled[k] = on; });
  return true;
}

// ---- plain state shared by the f and x forms ----------------------------

template <typename Call>
bool AlphaFunc(Es1ContextState& s, const Call& c) {
  s.EditFixed().m_alphaFunc = c.m_func.value;
  // Kept as recorded without clamping to [0, 1]; GL clamps the reference itself when it is given
  // the value.
  s.EditFixed().m_alphaRef = Real(c.m_ref);
  return true;
}
template <typename Call>
bool ClearColor(Es1ContextState& s, const Call& c) {
  // Out-of-range components are stored unclamped as well.
  Set4(s.EditFixed().m_clearColor, Real(c.m_red), Real(c.m_green), Real(c.m_blue), Real(c.m_alpha));
  return true;
}
template <typename Call>
bool ClearDepth(Es1ContextState& s, const Call& c) {
  s.EditFixed().m_clearDepth = Real(c.m_depth);
  return true;
}
// GL keeps a clip plane in eye coordinates: the equation times the inverse
// of the modelview matrix of the moment (the restore sets it with an
// identity modelview).
template <typename Call>
bool ClipPlane(Es1ContextState& s, const Call& c) {
  // Unsigned, so an enum below GL_CLIP_PLANE0 wraps to a large number and fails the same test as
  // one above the limit.
  const u32 p = c.m_plane.value - GL_CLIP_PLANE0;
  if (p >= kEs1MaxClipPlanes) return false;
  float equation[4];
  for (int i = 0; i < 4; ++i) equation[i] = Real(c.m_equation.elements[i]);
  float inverse[16];
  // Uses the modelview top whatever matrix mode is current, so the mode must not influence this
  // call.
  Invert(s.Stack(kEs1ModelviewStack).Top(), inverse);
  float* eye = s.EditFixed().m_clipPlanes[p];
  // The equation is a row vector multiplied from the left. Under a translation by (0, 0, -5) the
  // inverse holds 5 in element 14, so the plane (0, 0, 1, 0) becomes (0, 0, 1, 5): the object
  // point z = 0 lies at eye z = -5, and -5 + 5 = 0 keeps it on the plane.
  for (int col = 0; col < 4; ++col) {
    eye[col] = 0;
    for (int row = 0; row < 4; ++row) eye[col] += equation[row] * inverse[4 * col + row];
  }
  return true;
}
template <typename Call>
bool Color(Es1ContextState& s, const Call& c) {
  // The same field that glColor4ub writes, so the latest colour call wins whichever form it used.
  Set4(s.EditFixed().m_currentColor, Real(c.m_red), Real(c.m_green), Real(c.m_blue), Real(c.m_alpha));
  return true;
}
template <typename Call>
bool DepthRange(Es1ContextState& s, const Call& c) {
  s.EditFixed().m_depthRangeNear = Real(c.m_zNear);
  s.EditFixed().m_depthRangeFar = Real(c.m_zFar);
  return true;
}
template <typename Call>
bool LineWidth(Es1ContextState& s, const Call& c) {
  s.EditFixed().m_lineWidth = Real(c.m_width);
  return true;
}
template <typename Call>
bool MultiTexCoord(Es1ContextState& s, const Call& c) {
  // The unit is named by the call itself, so the active unit is neither read nor changed.
  const i32 u = UnitOf(c.m_target.value);
  if (u < 0) return false;
  Set4(s.EditFixed().m_texCoord[u], Real(c.m_s), Real(c.m_t), Real(c.m_r), Real(c.m_q));
  return true;
}
template <typename Call>
bool Normal(Es1ContextState& s, const Call& c) {
  float* n = s.EditFixed().m_normal;
  n[0] = Real(c.m_nx), n[1] = Real(c.m_ny), n[2] = Real(c.m_nz);
  return true;
}
template <typename Call>
bool PointSize(Es1ContextState& s, const Call& c) {
  s.EditFixed().m_pointSize = Real(c.m_size);
  return true;
}
template <typename Call>
bool PolygonOffset(Es1ContextState& s, const Call& c) {
  s.EditFixed().m_polygonOffsetFactor = Real(c.m_factor);
  s.EditFixed().m_polygonOffsetUnits = Real(c.m_units);
  return true;
}
template <typename Call>
bool SampleCoverage(Es1ContextState& s, const Call& c) {
  s.EditFixed().m_sampleCoverageValue = Real(c.m_value);
  s.EditFixed().m_sampleCoverageInvert = static_cast<u8>(c.m_invert.value != 0);
  return true;
}
template <typename Call>
void Box(i32 (&box)[4], const Call& c) {
  // The order x, y, width, height is the one glViewport and glScissor take, so a restore can pass
  // the four entries straight on.
  box[0] = static_cast<i32>(c.m_x.value), box[1] = static_cast<i32>(c.m_y.value);
  box[2] = static_cast<i32>(c.m_width.value), box[3] = static_cast<i32>(c.m_height.value);
}

}  // namespace

// Opens the definition of a call's UpdateState member. The call's recorded arguments are then
// reachable as members, and the body returns whether the state followed the call.
#define QV_ES1_UPDATE(cls) bool cls::UpdateState(Es1ContextState& s)

// The rows whose state column names their helper (VIA).
#define QV_CT_TABLE "es1/es1_calls.def"
// The table is read with this row macro to produce the UpdateState definitions of the rows that
// name a helper. A call that has a helper in its row must not also be written out below, or it
// would be defined twice.
#define QV_CT_EXPAND(...) QV_CT_ROW_STATE_VIA(CEs1_, QV_ES1_UPDATE, __VA_ARGS__)
#include "calls/call_table_expand.inc"

// The others, by class name.

QV_ES1_UPDATE(CEs1_glActiveTexture_v1) {
  const i32 u = UnitOf(m_texture.value);
  if (u < 0) return false;
  SEs1FixedState& f = s.EditFixed();
  f.m_activeTexture = m_texture.value;
  // A high-water mark: selecting GL_TEXTURE2 raises the count to at least 3, and going back to
  // GL_TEXTURE0 does not lower it.
  f.m_textureUnitCount = std::max(f.m_textureUnitCount, static_cast<u32>(u) + 1);
  return true;
}
QV_ES1_UPDATE(CEs1_glClientActiveTexture_v1) {
  // Unlike glActiveTexture, this does not raise m_textureUnitCount.
  if (UnitOf(m_texture.value) < 0) return false;
  s.EditFixed().m_clientActiveTexture = m_texture.value;
  return true;
}
QV_ES1_UPDATE(CEs1_glBlendFunc_v1) {
  s.EditFixed().m_blendSrc = m_sfactor.value;
  s.EditFixed().m_blendDst = m_dfactor.value;
  return true;
}
QV_ES1_UPDATE(CEs1_glClearStencil_v1) {
  s.EditFixed().m_clearStencil = static_cast<i32>(m_s.value);
  return true;
}
QV_ES1_UPDATE(CEs1_glColor4ub_v1) {
  // Maps the byte range onto [0, 1]: 255 gives 1.0 and 51 gives 0.2.
  auto unit = [](const TGLubyte& v) { return static_cast<float>(v.value) / 255.0f; };
  Set4(s.EditFixed().m_currentColor, unit(m_red), unit(m_green), unit(m_blue), unit(m_alpha));
  return true;
}
QV_ES1_UPDATE(CEs1_glColorMask_v1) {
  u8* mask = s.EditFixed().m_colorMask;
  // Any value other than zero is stored as 1, so the mask entries can be compared directly.
  mask[0] = m_red.value != 0, mask[1] = m_green.value != 0, mask[2] = m_blue.value != 0, mask[3] = m_alpha.value != 0;
  return true;
}
QV_ES1_UPDATE(CEs1_glCullFace_v1) {
  s.EditFixed().m_cullFaceMode = m_mode.value;
  return true;
}
QV_ES1_UPDATE(CEs1_glDepthFunc_v1) {
  s.EditFixed().m_depthFunc = m_func.value;
  return true;
}
QV_ES1_UPDATE(CEs1_glDepthMask_v1) {
  s.EditFixed().m_depthMask = m_flag.value != 0;
  return true;
}
QV_ES1_UPDATE(CEs1_glFrontFace_v1) {
  s.EditFixed().m_frontFace = m_mode.value;
  return true;
}
QV_ES1_UPDATE(CEs1_glLogicOp_v1) {
  s.EditFixed().m_logicOp = m_opcode.value;
  return true;
}
QV_ES1_UPDATE(CEs1_glMatrixMode_v1) {
  // Stored without testing the mode; the matrix calls work out the matching stack when they run
  // and do nothing if there is none.
  s.EditFixed().m_matrixMode = m_mode.value;
  return true;
}
QV_ES1_UPDATE(CEs1_glPixelStorei_v1) {
  // These are the two names followed. The glTexImage2D update reads the alignment recorded with
  // its own call, so it does not depend on this value.
  if (m_pname.value == GL_PACK_ALIGNMENT) {
    s.EditFixed().m_packAlignment = static_cast<i32>(m_param.value);
  } else if (m_pname.value == GL_UNPACK_ALIGNMENT) {
    s.EditFixed().m_unpackAlignment = static_cast<i32>(m_param.value);
  } else {
    return false;
  }
  return true;
}
QV_ES1_UPDATE(CEs1_glScissor_v1) {
  Box(s.EditFixed().m_scissorBox, *this);
  return true;
}
QV_ES1_UPDATE(CEs1_glViewport_v1) {
  Box(s.EditFixed().m_viewport, *this);
  return true;
}
QV_ES1_UPDATE(CEs1_glShadeModel_v1) {
  s.EditFixed().m_shadeModel = m_mode.value;
  return true;
}
QV_ES1_UPDATE(CEs1_glStencilFunc_v1) {
  SEs1FixedState& f = s.EditFixed();
  f.m_stencilFunc = m_func.value;
  f.m_stencilRef = static_cast<i32>(m_ref.value);
  f.m_stencilValueMask = static_cast<u32>(m_mask.value);
  return true;
}
QV_ES1_UPDATE(CEs1_glStencilMask_v1) {
  s.EditFixed().m_stencilWriteMask = static_cast<u32>(m_mask.value);
  return true;
}
QV_ES1_UPDATE(CEs1_glStencilOp_v1) {
  SEs1FixedState& f = s.EditFixed();
  f.m_stencilFail = m_fail.value;
  f.m_stencilDepthFail = m_zfail.value;
  f.m_stencilDepthPass = m_zpass.value;
  return true;
}

QV_ES1_UPDATE(CEs1_glEnable_v1) { return Enable(s, *this, 1); }
QV_ES1_UPDATE(CEs1_glDisable_v1) { return Enable(s, *this, 0); }
QV_ES1_UPDATE(CEs1_glEnableClientState_v1) { return EnableClient(s, *this, 1); }
QV_ES1_UPDATE(CEs1_glDisableClientState_v1) { return EnableClient(s, *this, 0); }

QV_ES1_UPDATE(CEs1_glHint_v1) {
  // A hint target outside the table is ignored, leaving the known hints as they were.
  const i32 k = Es1TableIndex(kEs1Hints, m_target.value);
  if (k < 0) return false;
  s.EditFixed().m_hints[k] = m_mode.value;
  return true;
}
QV_ES1_UPDATE(CEs1_glLightModelfv_v1) { return LightModelVector(s, *this, true); }
// The fixed-point vector form follows only the ambient colour.
QV_ES1_UPDATE(CEs1_glLightModelxv_v1) { return LightModelVector(s, *this, false); }

QV_ES1_UPDATE(CEs1_glTexEnvfv_v1) {
  const GLenum pname = m_pname.value;
  float values[4] = {};
  const u32 count = Values(m_params, values, 4);
  if (count == 0) return false;
  // The colour is the one parameter with four components, so it is split off before the scalar
  // path.
  if (pname == GL_TEXTURE_ENV_COLOR) return m_target.value == GL_TEXTURE_ENV && TexEnvColor(s, values, count);
  // The combine, source and operand values of the float vector form are
  // not followed.
  if (pname != GL_COORD_REPLACE_OES && pname != GL_TEXTURE_ENV_MODE && pname != GL_RGB_SCALE &&
      pname != GL_ALPHA_SCALE)
    return false;
  // Reading the first element is valid because an empty vector has already returned.
  return TexEnv(s, m_target.value, pname, Whole(m_params.elements[0]), values[0]);
}
QV_ES1_UPDATE(CEs1_glTexEnviv_v1) {
  if (m_params.ElementCount() == 0) return false;
  if (m_pname.value == GL_TEXTURE_ENV_COLOR) {
    // Integer colour components map [-2^31, 2^31 - 1] onto [-1, 1], as GL
    // reads them.
    float values[4] = {};
    const u32 count = static_cast<u32>(std::min<u64>(m_params.ElementCount(), 4));
    // The division is done in double and then narrowed: 2147483647 gives 1.0, 0 gives 0.0, and
    // -2147483648 rounds to -1.0 as a float.
    for (u32 i = 0; i < count; ++i) values[i] = static_cast<float>(m_params.elements[i].value / 2147483647.0);
    return m_target.value == GL_TEXTURE_ENV && TexEnvColor(s, values, count);
  }
  const i32 first = Whole(m_params.elements[0]);
  // Integer scales are not fixed point, so a recorded 2 is passed on as 2.0.
  return TexEnv(s, m_target.value, m_pname.value, first, static_cast<float>(first));
}
QV_ES1_UPDATE(CEs1_glTexEnvxv_v1) {
  float values[4] = {};
  const u32 count = Values(m_params, values, 4);
  if (count == 0) return false;
  if (m_pname.value == GL_TEXTURE_ENV_COLOR) return m_target.value == GL_TEXTURE_ENV && TexEnvColor(s, values, count);
  // Passes the raw integer for enums and the converted value for scales: a scale of 4.0 is
  // recorded as 262144 and arrives as 4.0 in values[0].
  return TexEnv(s, m_target.value, m_pname.value, Whole(m_params.elements[0]), values[0]);
}

QV_ES1_UPDATE(CEs1_glLoadIdentity_v1) {
  float* top = Top(s, false);
  if (top == nullptr) return false;
  std::copy(std::begin(kIdentity), std::end(kIdentity), top);
  return true;
}
// In palette mode too, where no pop lowers it again.
QV_ES1_UPDATE(CEs1_glPushMatrix_v1) {
  const i32 k = s.CurrentStack();
  if (k == Es1ContextState::kNoStack) return false;
  SEs1MatrixStack& stack = s.EditStack(static_cast<u32>(k));
  // The depth is the index of the current top level, not a count, so the levels array needs
  // kEs1MaxStackDepth + 1 entries for the copy below.
  if (stack.depth >= kEs1MaxStackDepth) return false;
  // The copy comes before the increment because both indices are relative to the old top. From
  // depth 0, level 0 is copied to level 1 and depth becomes 1, so the matrix in force does not
  // change.
  std::memcpy(stack.levels[stack.depth + 1], stack.levels[stack.depth], sizeof stack.levels[0]);
  ++stack.depth;
  return true;
}
QV_ES1_UPDATE(CEs1_glPopMatrix_v1) {
  const i32 k = s.CurrentStack();
  if (k == Es1ContextState::kNoStack || s.Fixed().m_matrixMode == GL_MATRIX_PALETTE_OES) return false;
  // The depth is read through the const view first, and the stack is opened for editing once the
  // pop is known to succeed. The abandoned level keeps its contents until the next push overwrites
  // it.
  if (s.Stack(static_cast<u32>(k)).depth <= 0) return false;
  --s.EditStack(static_cast<u32>(k)).depth;
  return true;
}

QV_ES1_UPDATE(CEs1_glBindTexture_v1) {
  const i32 u = ActiveUnit(s);
  if (u < 0) return false;
  const u32 texture = m_texture.value;
  s.EditFixed().m_textureBinding2D[u] = texture;
  // Unbinding creates no record, since 0 names no texture object of its own.
  if (texture == 0) return true;
  // The first test guards the second, which would otherwise go through a null table. An existing
  // level-0 record is left alone, so binding a texture again does not lose its image or
  // parameters.
  if (s.Textures().Find(texture) == nullptr || s.Textures().Find(texture)->Find(0) == nullptr) {
    SEs1TextureLevelRecord& level0 = s.EditTextures().FindOrInsert(texture).FindOrInsert(0);
    level0.m_texture = texture;
  }
  return true;
}
QV_ES1_UPDATE(CEs1_glTexImage2D_v1) {
  const i32 width = static_cast<i32>(m_width.value), height = static_cast<i32>(m_height.value);
  const u64 needed = qv::client::ImageBytes(width, height, 1, m_format.value, m_type.value,
                                            qv::client::AlignmentOnly(static_cast<i32>(m_alignment.value)));
  // Both checks precede LevelOfBound, so an upload that is refused neither creates a level record
  // nor overwrites the previous image.
  if (!qv::client::WithinLargestTextureLimit(width, height, 1) ||
      !qv::client::UploadTaken(m_pixels.data.get(), m_pixels.size, needed))
    return false;
  SEs1TextureLevelRecord* r = LevelOfBound(s, static_cast<i32>(m_level.value));
  if (r == nullptr) return false;
  r->m_format = m_format.value;
  r->m_internalFormat = static_cast<GLenum>(m_internalformat.value);
  r->m_width = static_cast<i32>(m_width.value);
  r->m_height = static_cast<i32>(m_height.value);
  r->m_type = m_type.value;
  r->m_unpackAlignment = static_cast<i32>(m_alignment.value);
  r->m_border = static_cast<i32>(m_border.value);
  // The size describes the level itself and is computed even when no pixels came with the call; a
  // type of 0 gives size 0, which later sub-image updates refuse.
  r->m_size = r->m_type != 0 ? qv::client::LevelBytes(r->m_width, r->m_height, 1,
                                                    qv::client::PixelBytes(r->m_format, r->m_type),
                                                    r->m_unpackAlignment, r->m_border)
                             : 0;
  // A null pixel pointer is a valid way to allocate a level: the record keeps its dimensions and
  // size but holds no bytes, and later sub-images can still fill it.
  const bool data = r->m_size >= 1 && m_pixels.data != nullptr;
  // The record points into the call's own block without copying it, so the call has to outlive the
  // states that refer to it.
  r->m_data = data ? m_pixels.data.get() : nullptr;
  r->m_held = data ? m_pixels.size : 0;
  r->m_compressed = 0;
  // Earlier sub-images belonged to the image just replaced and would otherwise be laid over the
  // new one.
  r->m_subImages = {};
  return MadeLevel(s, *r);
}
// Kept as recorded, in the call's own block; one outside the level, into a
// compressed one or one the replay refuses is not.
QV_ES1_UPDATE(CEs1_glTexSubImage2D_v1) {
  const i64 bound = BoundTexture(s);
  // When bound is -1 this cast gives a meaningless name, which is why the lookup below tests bound
  // and not texture.
  const u32 texture = static_cast<u32>(bound);
  const i32 at = static_cast<i32>(m_level.value);
  const TEs1LevelTable* levels = bound >= 0 ? s.Textures().Find(texture) : nullptr;
  const SEs1TextureLevelRecord* level = levels ? levels->Find(at) : nullptr;
  // The level needs an uncompressed image with a known size, but not pixel data of its own, so a
  // level allocated with null pixels passes.
  if (!level || level->m_compressed || level->m_size == 0 || !m_pixels.data) return false;
  const qv::state::SSubImage sub = qv::state::RecordedSubImage2D(*this);
  // Widened to 64 bits so that the sums in the next test cannot overflow. In a level 64 wide,
  // xoffset 48 with width 16 reaches 64 and is accepted, while width 17 is refused.
  const i64 x = sub.xoffset, y = sub.yoffset, w = sub.width, h = sub.height;
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > level->m_width || y + h > level->m_height) return false;
  const u64 needed = qv::client::ImageBytes(sub.width, sub.height, 1, sub.format, sub.type,
                                            qv::client::AlignmentOnly(sub.alignment));
  if (!qv::client::UploadTaken(sub.pixels, sub.held, needed)) return false;
  // The lookups above proved that both the texture and the level exist, so neither Edit result is
  // tested. Editing starts after the last check, so a refused call leaves the records alone.
  SEs1TextureLevelRecord& edit = *s.EditTextures().Edit(texture)->Edit(at);
  edit.m_subImages.Add(sub, edit.m_width, edit.m_height, 1, edit.m_format, edit.m_type);
  // Changing the base image with automatic mipmaps on renews the levels above it; a change to
  // another level does not.
  if (at == 0 && edit.m_generateMipmap) s.GenerateMipmapsOfBoundTexture();
  return true;
}
QV_ES1_UPDATE(CEs1_glCompressedTexImage2D_v1) {
  // A negative size counts as 0, which avoids turning it into a huge unsigned number.
  const u64 imageSize = m_imageSize.value > 0 ? static_cast<u64>(m_imageSize.value) : 0;
  if (!qv::client::WithinLargestTextureLimit(m_width.value, m_height.value, 1) ||
      !qv::client::UploadTaken(m_data.data.get(), m_data.size, imageSize))
    return false;
  SEs1TextureLevelRecord* r = LevelOfBound(s, static_cast<i32>(m_level.value));
  if (r == nullptr) return false;
  r->m_format = r->m_internalFormat = static_cast<GLenum>(m_internalformat.value);
  r->m_width = static_cast<i32>(m_width.value);
  r->m_height = static_cast<i32>(m_height.value);
  // Compressed data has no pixel type or row alignment, so both are 0 and the size is taken from
  // the call instead of being computed from the dimensions.
  r->m_type = 0;
  r->m_unpackAlignment = 0;
  r->m_border = static_cast<i32>(m_border.value);
  r->m_size = imageSize;
  r->m_data = m_data.data.get();
  r->m_held = m_data.data != nullptr ? m_data.size : 0;
  // This mark makes the glTexSubImage2D update refuse the level until an uncompressed image
  // replaces it.
  r->m_compressed = 1;
  r->m_subImages = {};
  return MadeLevel(s, *r);
}
// The live texture stays mapped; its records keep the last upload.
QV_ES1_UPDATE(CEs1_glDeleteTextures_v1) {
  (void)s;
  return true;
}
// The three scalar forms pass the parameter object itself, so its type selects the right Whole:
// GL_LINEAR is recorded as 9729.0 or 9729 and is stored as 9729 either way.
QV_ES1_UPDATE(CEs1_glTexParameterf_v1) { return TexParameter(s, m_target.value, m_pname.value, m_param); }
QV_ES1_UPDATE(CEs1_glTexParameteri_v1) { return TexParameter(s, m_target.value, m_pname.value, m_param); }
QV_ES1_UPDATE(CEs1_glTexParameterx_v1) { return TexParameter(s, m_target.value, m_pname.value, m_param); }

QV_ES1_UPDATE(CEs1_glBindBuffer_v1) {
  if (m_target.value == GL_ARRAY_BUFFER) {
    s.EditFixed().m_arrayBufferBinding = m_buffer.value;
  } else if (m_target.value == GL_ELEMENT_ARRAY_BUFFER) {
    // The element binding is written to the vertex array record, where BoundBuffer reads it back,
    // so switching vertex arrays switches this binding as well.
    s.EditClientArrays([&](SEs1VertexArrayRecord& v) { v.m_elementArrayBufferBinding = m_buffer.value; });
  } else {
    return false;
  }
  return true;
}
QV_ES1_UPDATE(CEs1_glBufferData_v1) {
  const i64 name = BoundBuffer(s, m_target.value);
  if (name < 0) return false;
  const i64 size = static_cast<i64>(m_size.value);
  // A negative size asks for 0 bytes here. The check runs before FindOrInsert, so a refused upload
  // leaves the old contents in place.
  if (!qv::client::UploadTaken(m_data.data.get(), m_data.size, size > 0 ? static_cast<u64>(size) : 0)) return false;
  SEs1BufferRecord& r = s.EditBuffers().FindOrInsert(static_cast<u32>(name));
  r.m_name = static_cast<u32>(name);
  r.m_target = m_target.value;
  r.m_size = static_cast<i64>(m_size.value);
  r.m_usage = m_usage.value;
  const bool data = r.m_size >= 1 && m_data.data != nullptr;
  // The base holds no more bytes than the buffer's size: for size 100, a block of 120 counts as
  // 100 and a block of 80 as 80. With null data the size is still recorded, and later
  // glBufferSubData calls are checked against it.
  r.m_bytes.SetBase(data ? m_data.data.get() : nullptr, data ? std::min<u64>(m_data.size, static_cast<u64>(r.m_size)) : 0);
  return true;
}
// The written range keeps the call's own block: the call that gave the
// buffer its contents keeps its block, and a snapshot that holds the old
// contents keeps them. Past the recorded bytes the replay wrote zeros.
QV_ES1_UPDATE(CEs1_glBufferSubData_v1) {
  const i64 name = BoundBuffer(s, m_target.value);
  if (name < 0) return false;
  const i64 offset = static_cast<i64>(m_offset.value);
  const i64 size = static_cast<i64>(m_size.value);
  // Gives null for a buffer without a record, so a glBufferData must have been followed first.
  SEs1BufferRecord* r = s.EditBuffers().Edit(static_cast<u32>(name));
  // Comparing offset with the size difference avoids an overflowing sum. In a buffer of 100 bytes,
  // 40 bytes at offset 60 fit and at 61 do not; a write larger than the buffer makes the
  // difference negative and fails for any offset.
  if (r == nullptr || m_data.data == nullptr || offset < 0 || size <= 0 || offset > r->m_size - size) return false;
  if (!qv::client::UploadTaken(m_data.data.get(), m_data.size, static_cast<u64>(size))) return false;
  r->m_bytes.Write(static_cast<u64>(offset), static_cast<u64>(size), m_data.data.get(), m_data.size);
  return true;
}

QV_ES1_UPDATE(CEs1_glColorPointer_v1) {
  // The array buffer bound at this moment is stored with the pointer, so a later glBindBuffer does
  // not change which buffer the array reads from.
  const SEs1ClientArray a = ClientArray(*this, static_cast<i32>(m_size.value), s.Fixed().m_arrayBufferBinding);
  s.EditClientArrays([&](SEs1VertexArrayRecord& v) { v.m_color = a; });
  return true;
}
QV_ES1_UPDATE(CEs1_glVertexPointer_v1) {
  const SEs1ClientArray a = ClientArray(*this, static_cast<i32>(m_size.value), s.Fixed().m_arrayBufferBinding);
  s.EditClientArrays([&](SEs1VertexArrayRecord& v) { v.m_vertex = a; });
  return true;
}
QV_ES1_UPDATE(CEs1_glNormalPointer_v1) {
  // Normals have a fixed three components and the call has no size parameter, so 0 is stored in
  // its place.
  const SEs1ClientArray a = ClientArray(*this, 0, s.Fixed().m_arrayBufferBinding);
  s.EditClientArrays([&](SEs1VertexArrayRecord& v) { v.m_normal = a; });
  return true;
}
QV_ES1_UPDATE(CEs1_glTexCoordPointer_v1) {
  // The coordinate array set is that of the client active unit, the same choice EnableClient makes
  // for its enable flag.
  const i32 u = UnitOf(s.Fixed().m_clientActiveTexture);
  if (u < 0) return false;
  const SEs1ClientArray a = ClientArray(*this, static_cast<i32>(m_size.value), s.Fixed().m_arrayBufferBinding);
  s.EditClientArrays([&](SEs1VertexArrayRecord& v) { v.m_texCoordArrays[u] = a; });
  return true;
}
// The point-size array does not record the bound array buffer.
QV_ES1_UPDATE(CEs1_glPointSizePointerOES_v1) {
  const SEs1ClientArray a = ClientArray(*this, 0, 0);
  s.EditClientArrays([&](SEs1VertexArrayRecord& v) { v.m_pointSizeArray = a; });
  return true;
}
