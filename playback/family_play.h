#pragma once
// PlayFamilyCall: how a call of any family is played, the steps written once
// and the family's differences taken from its registry row (SFamilyPlay,
// trace/call_families.h).
#include "base/types.h"

class CPlayback;
struct SCallEntry;
struct SCallFamily;

// Plays the entry's call as its family does: 1 when it counts as played, 0
// when it failed (the player then prints "Error call:%s %d"). Exceptions of
// the host holders and the bounds-checked argument access pass through, as
// does a missing entry point of a family that does not report it.
u32 PlayFamilyCall(const SCallFamily& family, CPlayback* player, SCallEntry* entry);

// Takes the live framebuffer binding as the player's default framebuffer,
// as the family's first played call does (once per player; nothing for a
// family that takes none).
void CaptureDefaultFramebuffer(const SCallFamily& family, CPlayback& player);
