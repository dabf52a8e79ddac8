/*
 * Finds the exact decimal digits of an extended value, and the extended value nearest to a big
 * integer. ExactDecimalOf writes a value as an integer times a power of two, removes that power
 * with shifts or factors of 5, and reads the digits from Decimal; Nearest goes from an integer
 * back to a value. Both count on a long double with a 64-bit significand.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Exact integer arithmetic for checking the number rules independently of the
// C library: unbounded non-negative integers, little-endian base 2^32.
class BigNat {
public:
    explicit BigNat(std::uint64_t value = 0)
    {
        for (; value; value >>= 32)
            limbs_.push_back(std::uint32_t(value));
    }

    void MultiplyBy(std::uint32_t factor)
    {
        // Product plus carry is at most (2^32 − 1)·2^32, which fits 64 bits. A nonzero factor
        // keeps the top limb nonzero, as BitLength requires.
        std::uint64_t carry = 0;
        for (std::uint32_t &limb : limbs_) {
            const std::uint64_t product = std::uint64_t(limb) * factor + carry;
            limb = std::uint32_t(product);
            carry = product >> 32;
        }
        if (carry)
            limbs_.push_back(std::uint32_t(carry));
    }

    void ShiftLeft(int bits)
    {
        // Whole limbs go in at the low end: 70 bits are two zero limbs, then six doublings.
        for (; bits >= 32; bits -= 32)
            limbs_.insert(limbs_.begin(), 0);
        for (; bits > 0; --bits)
            MultiplyBy(2);
    }

    int BitLength() const
    {
        if (limbs_.empty())
            return 0;
        int top = 0;
        for (std::uint32_t v = limbs_.back(); v; v >>= 1)
            ++top;
        return int(limbs_.size() - 1) * 32 + top;
    }

    bool Bit(int index) const
    {
        const std::size_t limb = std::size_t(index) / 32;
        return limb < limbs_.size() && (limbs_[limb] >> (index % 32)) & 1;
    }

    std::string Decimal() const
    {
        std::vector<std::uint32_t> rest = limbs_;
        std::string digits;
        while (!rest.empty()) {
            std::uint64_t remainder = 0;
            // Long division by 10^9 from the top limb down; the remainder gives nine digits, zeros
            // included. 1234567890 gives "234567890", then "000000001" in front, whose zeros are
            // cut at the end.
            for (std::size_t i = rest.size(); i-- > 0;) {
                const std::uint64_t current = (remainder << 32) | rest[i];
                rest[i] = std::uint32_t(current / 1000000000u);
                remainder = current % 1000000000u;
            }
            while (!rest.empty() && rest.back() == 0)
                rest.pop_back();
            for (int k = 0; k < 9; ++k) {
                digits.insert(digits.begin(), char('0' + remainder % 10));
                remainder /= 10;
            }
        }
        const std::size_t first = digits.find_first_not_of('0');
        return first == std::string::npos ? "0" : digits.substr(first);
    }

    // The extended value nearest to this integer (ties to even).
    long double Nearest() const
    {
        const int length = BitLength();
        const int shift = length > 64 ? length - 64 : 0;
        std::uint64_t top = 0;
        for (int i = length - 1; i >= shift; --i)
            top = (top << 1) | Bit(i);
        bool sticky = false;
        // Covers the bits below the half bit, shift − 1. Without them it is a tie: 2^64 + 1 goes
        // down to 2^64, 2^64 + 3 up to 2^64 + 4.
        for (int i = 0; i + 1 < shift && !sticky; ++i)
            sticky = Bit(i);
        if (shift > 0 && Bit(shift - 1) && (sticky || (top & 1))) {
            // Rounding up 64 ones wraps to 0; the result is then the next power of two.
            if (++top == 0)
                return std::ldexp(1.0L, 64 + shift);
        }
        return std::ldexp(static_cast<long double>(top), shift);
    }

private:
    std::vector<std::uint32_t> limbs_;
};

// The exact decimal expansion of a positive finite value: value = 0.digits × 10^exponent.
struct ExactDecimal {
    std::string digits;
    int exponent = 0;
};

inline ExactDecimal ExactDecimalOf(long double value)
{
    int binaryExponent = 0;
    const long double fraction = std::frexp(value, &binaryExponent);
    // fraction is in [0.5, 1), so n has exactly 64 bits and the cast drops nothing.
    BigNat n(static_cast<std::uint64_t>(std::ldexp(fraction, 64)));
    int scale = binaryExponent - 64; // value = n × 2^scale
    int decimalShift = 0;
    if (scale >= 0) {
        n.ShiftLeft(scale);
    } else {
        for (int i = 0; i < -scale; ++i)
            n.MultiplyBy(5); // n × 2^-k = n × 5^k × 10^-k
        decimalShift = scale;
    }
    ExactDecimal result;
    result.digits = n.Decimal();
    // Must come before the trailing zeros are cut. For 0.375, scale is −65 and n × 5^65 is "375"
    // with 62 zeros: 65 digits, so exponent 0.
    result.exponent = int(result.digits.size()) + decimalShift;
    const std::size_t last = result.digits.find_last_not_of('0');
    result.digits.resize(last + 1);
    return result;
}
