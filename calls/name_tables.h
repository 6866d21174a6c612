#pragma once
// A family's recorded-to-live name tables, one per object kind, with their
// accessors written once for every kind. Programs and shaders have records
// of their own and no table here.
#include "base/types.h"
#include "calls/object_kinds.h"

template <class Table>
struct TKindTables {
  Table buffers;
  Table textures;
  Table samplers;
  Table renderbuffers;
  Table framebuffers;
  Table vertexArrays;

  template <EObjectKind K>
  Table& Of() {
    if constexpr (K == EObjectKind::kBuffer) return buffers;
    if constexpr (K == EObjectKind::kTexture) return textures;
    if constexpr (K == EObjectKind::kSampler) return samplers;
    if constexpr (K == EObjectKind::kRenderbuffer) return renderbuffers;
    if constexpr (K == EObjectKind::kFramebuffer) return framebuffers;
    if constexpr (K == EObjectKind::kVertexArray) return vertexArrays;
  }
};

// The accessors of a family's tables. Family gives
//   Kinds()          its TKindTables,
//   kUnknown<K>      what a name the table of kind K lacks maps to,
//   kForgetsZero<K>  whether a removal may forget name 0 of kind K.
// Lookups never insert, setters insert or overwrite, an absent name changes
// nothing.
template <class Family>
struct TNameTables {
  template <EObjectKind K>
  static u32 Live(u32 recorded) {
    const u32* live = Family::Kinds().template Of<K>().Find(recorded);
    return live ? *live : Family::template kUnknown<K>;
  }
  template <EObjectKind K>
  static void Set(u32 recorded, u32 live) {
    Family::Kinds().template Of<K>().FindOrInsert(recorded) = live;
  }
  template <EObjectKind K>
  static void Remove(u32 recorded) {
    if (recorded != 0 || Family::template kForgetsZero<K>) Family::Kinds().template Of<K>().Erase(recorded);
  }
};

// The table part of a family's rules for kind K (calls/row_play.h) when its
// names live in one family's tables, Maps (a TNameTables).
template <class Maps, EObjectKind K>
struct TTableNames {
  template <class Play>
  static u32 Live(Play&, u32 recorded) {
    return Maps::template Live<K>(recorded);
  }
  template <class Play>
  static void Set(Play&, u32 recorded, u32 live) {
    Maps::template Set<K>(recorded, live);
  }
  template <class Play>
  static void Forget(Play&, u32 recorded) {
    Maps::template Remove<K>(recorded);
  }
};
