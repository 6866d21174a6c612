#pragma once
// How the player's copy of a buffer (the ES 2.0 element copies, the ES 1.1
// buffer copies), which indexed draws read their largest index from,
// follows a write the library was handed, on replay and in the restores,
// and an unmap.
#include <optional>

namespace qv::es2play {

// After a write into a buffer that has a copy (`held`) or gets one from the
// write (`makesCopy`): `noError()` asks whether the write left no live
// error, and the copy takes the write (`update`) only then; else it is
// forgotten (`forget`), so a draw from the buffer maps it or is refused. A
// write the library refused (a usage it does not know, a mapped buffer, a
// range past the end) changed nothing, and an error an earlier call left
// pending hides the write's own outcome. Gives what noError answered; nothing
// when no copy was at stake and the error was not asked.
template <class NoError, class Update, class Forget>
std::optional<bool> FollowBufferWrite(bool held, bool makesCopy, NoError&& noError, Update&& update,
                                      Forget&& forget) {
  if (!held && !makesCopy) return std::nullopt;
  const bool clean = noError();
  if (clean) {
    update();
  } else {
    forget();
  }
  return clean;
}

// After an unmap, which answers false when the buffer's store was lost while
// mapped (or the buffer was not mapped): its contents are then unknown and
// the copy is forgotten. Gives what the unmap answered.
template <class Forget>
bool FollowUnmap(bool kept, Forget&& forget) {
  if (!kept) forget();
  return kept;
}

}  // namespace qv::es2play
