// Tables made in code for tests: the grid built, its positions set and every part placed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/ftable.h"

struct TableShape {
    std::vector<int16_t> x;  // C + 1 column boundaries, twips
    std::vector<int16_t> y;  // R + 1 row boundaries
    bool columnHeaders = false;
    bool rowHeaders = false;
    int16_t stripTop = 0;   // the top of the column-header strip
    int16_t stripLeft = 0;  // the left of the row-header strip
};

// Null (and a test failure) when the grid cannot be built.
std::unique_ptr<FTABLE> MakeTable(const TableShape& shape, const std::string& name = "Order");
