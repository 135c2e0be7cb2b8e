#pragma once

#include "RandomSource.h"

#include <cstdint>
#include <vector>

class MemoLines;

// The sentence mixer's growable array of signed 32-bit sentence numbers.
using IntArray = std::vector<std::int32_t>;

// Element i becomes first + i.
void FillSequence(IntArray &array, std::int32_t first);

// Forward Fisher-Yates: for i from 0 to n - 1 swap element i with element i + r, r drawn
// uniformly from 0 to n - i - 1. Exactly n draws; every permutation equally likely.
void ShuffleSequence(IntArray &array, RandomSource &random);
inline void ShuffleSequence(IntArray &array) { ShuffleSequence(array, ProgramRandom()); }

// Adds one line to the memo: the picked elements in decimal, joined by ",". Limit 0 picks every
// element, a positive limit the first `limit` ones, a negative limit none (an empty line).
void AddPickList(const IntArray &array, MemoLines &memo, std::int64_t limit);
