#pragma once
// Records of any table row, written from the row's own value types: each
// value type carries its Es type and the kind of its value (calls/
// value_types.h), and RecordWriter lays each field down as the format does.
// A call is then built by its family's factory from values given in record
// order (the return value first when the row has one):
//
//   auto bind = BuildCall<CEs2_glBindBuffer_v1>(GL_ARRAY_BUFFER, 5);
//   auto data = BuildCall<CEs2_glBufferData_v1>(GL_ARRAY_BUFFER, 4, Block{1, 2, 3, 4}, GL_STATIC_DRAW);
//   auto map = BuildCallWith<CExt_glMapBufferOES_v1>(RecordedOn(1), 0, GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
//
// A pointed value is a std::vector of its elements (a block: its bytes) or a
// string, recorded at a fixed address of its kind; At{address, value} gives
// the address (0: a null pointer, with nothing behind it).
#include <EGL/egl.h>

#include <concepts>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "calls/call_table.h"
#include "egl/egl_calls.h"
#include "es1/es1_calls.h"
#include "es2/es2_calls.h"
#include "es3/es3_calls.h"
#include "ext/ext_calls.h"
#include "support/call_id.h"
#include "support/record_file.h"
#include "support/record_writer.h"
#include "trace/call_families.h"

namespace qv::test {

// What the family base reads before the row's fields: the recorded error
// (the family's "no error" when unset) and, for an extension call, the API
// it was recorded on (1 ES 1.1, 2 ES 2.0).
struct SRecordHead {
  std::optional<u32> error;
  u32 api = CExtCall::kEs2Api;
};
inline SRecordHead RecordedOn(u32 api) {
  SRecordHead head;
  head.api = api;
  return head;
}

struct SGlRecordFamily {
  static void Head(RecordWriter& w, const SRecordHead& head) { w.Scalar(kEsGLenum, head.error.value_or(0)); }
};
struct SEs2RecordFamily : SGlRecordFamily {
  using Id = Es2Id;
  static constexpr auto Create = CreateEs2Call;
};
struct SEs3RecordFamily : SGlRecordFamily {
  using Id = Es3Id;
  static constexpr auto Create = CreateEs3Call;
};
struct SEs1RecordFamily : SGlRecordFamily {
  using Id = Es1Id;
  static constexpr auto Create = CreateEs1Call;
};
struct SExtRecordFamily {
  using Id = ExtId;
  static constexpr auto Create = CreateExtCall;
  static void Head(RecordWriter& w, const SRecordHead& head) {
    w.Scalar(kEsGLenum, head.error.value_or(0)).Scalar(kEsGLubyte, head.api);
  }
};
struct SEglRecordFamily {
  using Id = EglId;
  static constexpr auto Create = CreateEglCall;
  static void Head(RecordWriter& w, const SRecordHead& head) {
    w.SignedScalar(kEsEGLint, static_cast<i32>(head.error.value_or(EGL_SUCCESS)));
  }
};

// One field of a record: its value type, and whether the call lists it.
template <class T, bool Listed = true>
struct TField {
  using Type = T;
  static constexpr bool kListed = Listed;
};
template <class... F>
struct TFields {};
template <class First, class... F>
struct TFieldsAfter {
  using Type = TFields<F...>;
};
template <class A, class B>
struct TJoinFields;
template <class... A, class... B>
struct TJoinFields<TFields<A...>, TFields<B...>> {
  using Type = TFields<A..., B...>;
};

// What a family base with members of its own reads after the row's fields.
template <class Base>
struct TRecordTail {
  using Fields = TFields<>;
};
template <class Base>
struct TRecordTail<XXXYYYPointer<Base>> {
  using Fields = TFields<TField<TPointer>>;  // pointerPlayback is the same value, not read
};

// The record layout of a row's class, from the tables below.
template <class Call>
struct TRecordLayout;

#define QV_TEST_FIELD_ONE(name, type, ...) QV_CT_CAT(QV_TEST_FIELD_, QV_CT_MARK(name, type, __VA_ARGS__))(type)
#define QV_TEST_FIELD_ARG(type) , TField<type>
#define QV_TEST_FIELD_DATA QV_TEST_FIELD_ARG
#define QV_TEST_FIELD_EXTRA QV_TEST_FIELD_ARG
#define QV_TEST_FIELD_SELF QV_TEST_FIELD_ARG
#define QV_TEST_FIELD_SELF2 QV_TEST_FIELD_ARG
#define QV_TEST_FIELD_UNLISTED(type) , TField<type, false>
#define QV_TEST_FIELD_NOREAD(type)
#define QV_TEST_FIELD_BASE(type)
#define QV_TEST_EACH_FIELD(params) QV_CT_SEQ_END(QV_TEST_FIELD_A params)
#define QV_TEST_FIELD_A(...) QV_TEST_FIELD_ONE(__VA_ARGS__) QV_TEST_FIELD_B
#define QV_TEST_FIELD_B(...) QV_TEST_FIELD_ONE(__VA_ARGS__) QV_TEST_FIELD_A
#define QV_TEST_FIELD_A_END
#define QV_TEST_FIELD_B_END

#define QV_TEST_LAYOUT(prefix, family, kind, id, fn, layout, from, host, cat, ret, state, base, play, params) \
  template <>                                                                                                  \
  struct TRecordLayout<QV_CT_CLASS_NAME(prefix, fn, layout)> {                                                 \
    using Family = family;                                                                                     \
    static constexpr family::Id kId = family::Id::fn;                                                          \
    static constexpr u32 kVersion = from; /* the factory takes this row from its first version */              \
    using Return = ret;                                                                                        \
    using Own = typename TFieldsAfter<void QV_TEST_EACH_FIELD(params)>::Type;                                  \
    using Fields = typename TJoinFields<Own, typename TRecordTail<base>::Fields>::Type;                       \
  };

#define QV_CT_TABLE "egl/egl_calls.def"
#define QV_CT_EXPAND(...) QV_TEST_LAYOUT(CEgl_, SEglRecordFamily, __VA_ARGS__)
#include "calls/call_table_expand.inc"
#define QV_CT_TABLE "es2/es2_calls.def"
#define QV_CT_EXPAND(...) QV_TEST_LAYOUT(CEs2_, SEs2RecordFamily, __VA_ARGS__)
#include "calls/call_table_expand.inc"
#define QV_CT_TABLE "es1/es1_calls.def"
#define QV_CT_EXPAND(...) QV_TEST_LAYOUT(CEs1_, SEs1RecordFamily, __VA_ARGS__)
#include "calls/call_table_expand.inc"
#define QV_CT_TABLE "es3/es3_calls.def"
#define QV_CT_EXPAND(...) QV_TEST_LAYOUT(CEs3_, SEs3RecordFamily, __VA_ARGS__)
#include "calls/call_table_expand.inc"
#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_EXPAND(...) QV_TEST_LAYOUT(CExt_, SExtRecordFamily, __VA_ARGS__)
#include "calls/call_table_expand.inc"

// Every field the record holds after the head: the return value, then the
// row's fields and the base's.
template <class Call>
using TRecordFields = std::conditional_t<
    std::is_void_v<typename TRecordLayout<Call>::Return>, typename TRecordLayout<Call>::Fields,
    typename TJoinFields<TFields<TField<typename TRecordLayout<Call>::Return, false>>,
                         typename TRecordLayout<Call>::Fields>::Type>;

// ---- Values ------------------------------------------------------------------

// A pointed value at a recorded address of its own.
template <class V>
struct At {
  u64 address;
  V value;
};
// The bytes of a recorded block: Block{1, 2, 3}.
using Block = std::vector<u8>;

// Recorded addresses of pointed values given without one.
inline constexpr u64 kBlockAddress = 0x1000;
inline constexpr u64 kArrayAddress = 0x2000;
inline constexpr u64 kStringAddress = 0x3000;
inline constexpr u64 kFixedAddress = 0x4000;

// A scalar kind: one value at its Es type's recorded width.
template <class T>
concept ScalarValueType = requires {
  T::kEsType;
  typename T::ValueType;
} && std::is_arithmetic_v<typename T::ValueType>;

template <class E, int R, int C>
constexpr std::type_identity<E> ArrayElementOf(const SArrayPtr<E, R, C>*);
template <class E, int R, int C>
constexpr std::type_identity<E> FixedElementOf(const SPtr<E, R, C>*);
template <class T>
concept ArrayValueType = requires(const T* t) { ArrayElementOf(t); };
template <class T>
concept FixedValueType = requires(const T* t) { FixedElementOf(t); };

template <class T>
inline constexpr bool kNoWriter = false;

// A pointed value's recorded address (its kind's own unless given) and
// what it points to.
template <class V>
u64 AddressOf(const V&, u64 kindAddress) {
  return kindAddress;
}
template <class V>
u64 AddressOf(const At<V>& v, u64) {
  return v.address;
}
template <class V>
const V& PointedOf(const V& v) {
  return v;
}
template <class V>
const V& PointedOf(const At<V>& v) {
  return v.value;
}

template <class T, class V>
void WriteValue(RecordWriter& w, const V& v) {
  if constexpr (ScalarValueType<T>) {
    using X = typename T::ValueType;
    if constexpr (std::is_floating_point_v<X>) {
      w.Float(T::kEsType, static_cast<float>(v));
    } else if constexpr (std::is_signed_v<X>) {
      w.SignedScalar(T::kEsType, static_cast<i64>(static_cast<X>(v)));
    } else {
      w.Scalar(T::kEsType, static_cast<u64>(static_cast<X>(v)));
    }
  } else if constexpr (std::derived_from<T, SDataPtr> || std::derived_from<T, SImageData>) {
    w.DataBlock(AddressOf(v, kBlockAddress), PointedOf(v));
  } else if constexpr (std::same_as<T, SString>) {
    w.String(AddressOf(v, kStringAddress), std::string_view(PointedOf(v)));
  } else if constexpr (ArrayValueType<T>) {
    using E = typename decltype(ArrayElementOf(static_cast<const T*>(nullptr)))::type;
    const u64 address = AddressOf(v, kArrayAddress);
    const auto& values = PointedOf(v);
    w.ArrayHeader(address, static_cast<u32>(values.size() / T::kGroupSize));
    if (!w.WrittenNull(address))
      for (const auto& e : values) WriteValue<E>(w, e);
  } else if constexpr (FixedValueType<T>) {
    using E = typename decltype(FixedElementOf(static_cast<const T*>(nullptr)))::type;
    const u64 address = AddressOf(v, kFixedAddress);
    w.Pointer(address);
    if (!w.WrittenNull(address))
      for (const auto& e : PointedOf(v)) WriteValue<E>(w, e);
  } else {
    static_assert(kNoWriter<T>, "no record writer for this value type");
  }
}

template <class... F, class... V>
void WriteFields(RecordWriter& w, TFields<F...>, const V&... values) {
  static_assert(sizeof...(F) == sizeof...(V), "one value per recorded field, the return value first");
  (WriteValue<typename F::Type>(w, values), ...);
}

// The payload of a record of Call: the head, then the values.
template <class Call, class... V>
RecordWriter CallRecord(const SRecordHead& head, const V&... values) {
  RecordWriter w;
  TRecordLayout<Call>::Family::Head(w, head);
  WriteFields(w, TRecordFields<Call>{}, values...);
  return w;
}

// Call as its family's factory builds it from the record (null, with a
// failure, when it builds another class); the record must be read whole.
template <class Call>
std::unique_ptr<Call> BuildCallFrom(const RecordWriter& w) {
  using L = TRecordLayout<Call>;
  RecordFile file(w.Payload(), w.TypeSizes(), L::kVersion);
  std::unique_ptr<CApiCall> call(L::Family::Create(&file.Trace(), IdNumber(L::kId)));
  EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size())) << Call::kApiName << ": the record read whole";
  if (dynamic_cast<Call*>(call.get()) == nullptr) {
    ADD_FAILURE() << Call::kApiName << ": the factory built another class";
    return nullptr;
  }
  call->SetId(IdNumber(L::kId));
  return std::unique_ptr<Call>(static_cast<Call*>(call.release()));
}

template <class Call, class... V>
std::unique_ptr<Call> BuildCallWith(const SRecordHead& head, const V&... values) {
  return BuildCallFrom<Call>(CallRecord<Call>(head, values...));
}
template <class Call, class... V>
std::unique_ptr<Call> BuildCall(const V&... values) {
  return BuildCallWith<Call>(SRecordHead{}, values...);
}

}  // namespace qv::test
