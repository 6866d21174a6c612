#pragma once
// A record's call id by name: any family's id enum (EglId::eglSwapBuffers,
// Es2Id::glEnable, ...), which the writers and fixtures take where a record
// is a call. The enums are generated from the call tables; this header only
// names them, so the writers stay free of the call classes.
#include <concepts>
#include <ostream>

#include "base/types.h"

enum class EglId : u16;
enum class Es2Id : u16;
enum class Es1Id : u16;
enum class Es3Id : u16;
enum class ExtId : u16;

namespace qv::test {

template <class E>
concept FamilyCallId = std::same_as<E, EglId> || std::same_as<E, Es2Id> || std::same_as<E, Es1Id> ||
                       std::same_as<E, Es3Id> || std::same_as<E, ExtId>;

// The number a record carries for the id.
constexpr u16 IdNumber(FamilyCallId auto id) { return static_cast<u16>(id); }

}  // namespace qv::test

// Test messages print an id as its number, as the player's lines do.
template <qv::test::FamilyCallId E>
std::ostream& operator<<(std::ostream& out, E id) {
  return out << qv::test::IdNumber(id);
}
