/*
 * Loads the stages into a temporary bank, takes the reads in groups of four lanes, then stores the
 * state back.
 */
#include "engine/allpass_reads.h"

#include "engine/allpass_bank.h"

void readAllpasses(std::array<ModAllpass, kAllpassCount>& allpasses, bool withExtraDiffusers, float* v) {
    AllpassBank bank;
    bank.load(allpasses, withExtraDiffusers);
    for (int first = 0; first < kAllpassCount; first += simd::Float4::kLanes) readAllpassLanes<simd::Float4>(bank, bank.everySlot, first, v);
    bank.store(allpasses);
}
