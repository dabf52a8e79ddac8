#pragma once

#include "biblio.h"

#include <vector>

// Systems written as nested lists, for the suites on the solver and its check.
using Rows = std::vector<std::vector<long double>>;
using Values = std::vector<long double>;

inline TMatrix MatrixOf(const Rows &rows)
{
    TMatrix a;
    for (int i = 1; i <= int(rows.size()); ++i)
        for (int j = 1; j <= int(rows[i - 1].size()); ++j)
            a[i][j] = rows[i - 1][j - 1];
    return a;
}

inline TVector VectorOf(const Values &values)
{
    TVector v;
    for (int i = 1; i <= int(values.size()); ++i)
        v[i] = values[i - 1];
    return v;
}
