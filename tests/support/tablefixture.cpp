/*
 * Builds an FTABLE from a shape in fixed steps: grid, boundary positions, name and outer
 * rectangle, then layout.
 */
#include "support/tablefixture.h"

#include <gtest/gtest.h>

std::unique_ptr<FTABLE> MakeTable(const TableShape& shape, const std::string& name)
{
    auto table = std::make_unique<FTABLE>();
    // N boundaries enclose N - 1 cells: x of {0, 1440, 2880} gives 2 columns, and SetX runs over 0
    // to 2.
    const int columns = int(shape.x.size()) - 1, rows = int(shape.y.size()) - 1;
    if (!table->Build(int16_t(columns), int16_t(rows), shape.columnHeaders, shape.rowHeaders)) {
        ADD_FAILURE() << "the grid was not built";
        return nullptr;
    }
    for (int i = 0; i <= columns; ++i)
        table->SetX(i, shape.x[size_t(i)]);
    for (int j = 0; j <= rows; ++j)
        table->SetY(j, shape.y[size_t(j)]);
    table->SetStoredName(name);
    table->StoreRect(shape.x.front(), shape.y.front(), shape.x.back(), shape.y.back());
    table->ApplyLayout(shape.stripLeft, shape.stripTop);
    return table;
}
