#pragma once

// The operations that can fail, as the loops announce them before each one.
enum class SolveOperation {
    Multiplier,    // m = a[i][k] / a[k][k], at step k, row i
    RightHandSide, // b[i] = b[i] − m·b[k]
    Entry,         // a[i][j] = a[i][j] − m·a[k][j]
    Term,          // s = s + a[i][j]·x[j], back substitution of row i
    Residual,      // b[i] − s
    Solution,      // x[i] = (b[i] − s) / a[i][i]; for row N, x[N] = b[N] / a[N][N]
};
