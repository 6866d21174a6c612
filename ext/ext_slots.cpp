/*
 * Pairs the two matrix-palette slots with their entry-point names; enum and name table share row
 * order, so a slot indexes its own name.
 */
#include "ext/ext_slots.h"

#include "es1/es1_host.h"

namespace {

constexpr SEs1ExtensionSlot SlotOf(EEs1ExtensionSlot slot) { return {slot, kEs1ExtensionNames[slot]}; }

}  // namespace

constexpr SEs1ExtensionSlot kEs1MatrixIndexPointerSlot = SlotOf(kEs1Ext_glMatrixIndexPointerOES);
constexpr SEs1ExtensionSlot kEs1WeightPointerSlot = SlotOf(kEs1Ext_glWeightPointerOES);
