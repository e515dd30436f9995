// A letter page drawn at full size into a 96-dpi image, its context prepared as the previews
// prepare theirs: what the page benchmarks draw into, the engine's way and Qt's.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

class CDC;
class FOBJLIST;
class VIEWDC;

namespace letterpage {

constexpr int32_t kPageWidth = 12240, kPageHeight = 15840;
constexpr int kImageWidth = kPageWidth * 96 / 1440, kImageHeight = kPageHeight * 96 / 1440;

void Prepare(VIEWDC& vdc, CDC& dc);
// The timed loop: page 1 of the list drawn into a fresh white image each time.
void DrawEach(benchmark::State& state, FOBJLIST& list);

}  // namespace letterpage
