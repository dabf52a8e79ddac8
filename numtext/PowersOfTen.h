#pragma once

// The extended values nearest to the powers of ten that scale a decimal
// exponent e = 512·c + 32·b + a (0 ≤ a < 32, 0 ≤ b < 16, 0 ≤ c < 10).
struct PowersOfTen {
    long double Units[32];     // 10^a
    long double Thirtytwos[16]; // 10^(32·b)
    long double Fivetwelves[10]; // 10^(512·c)
};

const PowersOfTen &PowerTable();
