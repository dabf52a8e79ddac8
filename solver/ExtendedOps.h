#pragma once

#include "Exceptions.h"

#include <cmath>

// Extended-precision operations that fail exactly where the x87 would raise
// invalid operation, division by zero or overflow: a NaN from non-NaN
// operands, a finite non-zero value over zero, an infinity from finite
// operands. Each result is tested once; the slow path only runs on failure.
namespace ExtendedOps {

[[gnu::cold, gnu::noinline]] inline long double CheckedNonFinite(long double result, long double x, long double y)
{
    const bool nanIn = std::isnan(x) || std::isnan(y);
    const bool infIn = std::isinf(x) || std::isinf(y);
    if (std::isnan(result) && !nanIn)
        throw EInvalidOp();
    if (std::isinf(result) && !infIn && !nanIn)
        throw EOverflow();
    return result;
}

inline long double Checked(long double result, long double x, long double y)
{
    if (!std::isfinite(result)) [[unlikely]]
        return CheckedNonFinite(result, x, y);
    return result;
}

inline long double Quotient(long double x, long double y)
{
    if (y == 0) [[unlikely]] {
        if (x == 0)
            throw EInvalidOp();
        if (std::isfinite(x))
            throw EZeroDivide();
    }
    return Checked(x / y, x, y);
}

inline long double Product(long double x, long double y) { return Checked(x * y, x, y); }
inline long double Sum(long double x, long double y) { return Checked(x + y, x, y); }
inline long double Difference(long double x, long double y) { return Checked(x - y, x, y); }

// Repeat a non-finite x − m·y or x + m·y step by step, to raise the failure
// of the step that failed (none when an operand was already not finite).
[[gnu::cold, gnu::noinline]] inline void RaiseMulSubFailure(const long double &x, long double m, const long double &y)
{
    Difference(x, Product(m, y));
}

[[gnu::cold, gnu::noinline]] inline void RaiseMulAddFailure(const long double &x, long double m, const long double &y)
{
    Sum(x, Product(m, y));
}

// target = target − m·y, the product rounded before the subtraction. A finite
// result means neither step failed, so the common case pays for one test;
// the operands are read again from memory only when it fails.
inline void MulSub(long double &target, long double m, const long double &y)
{
    const long double r = target - m * y;
    if (!std::isfinite(r)) [[unlikely]]
        RaiseMulSubFailure(target, m, y);
    target = r;
}

// target = target + m·y, likewise.
inline void MulAdd(long double &target, long double m, const long double &y)
{
    const long double r = target + m * y;
    if (!std::isfinite(r)) [[unlikely]]
        RaiseMulAddFailure(target, m, y);
    target = r;
}

} // namespace ExtendedOps
