#include "ExactSolve.h"
#include "Exceptions.h"
#include "FuzzInput.h"
#include "NumberText.h"
#include "TestSupport.h"

#include <flint/fmpq.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>

namespace {

// The value nearest to a decimal text, from the C library under the C locale.
long double Nearest(const std::string &text)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtold_l(text.c_str(), nullptr, c);
}

void SetFraction(fmpq_t q, const Fraction &f)
{
    const std::string text = f.numerator + "/" + f.denominator;
    if (fmpq_set_str(q, text.c_str(), 10) != 0)
        std::abort();
}

// |rounded − exact| ≤ relative·|exact| + absolute: every step of the rule
// rounds once (two per digit, one per factor and one in each factor itself),
// and a scaling that ends below the normal range loses at most one unit of
// the smallest subnormal per step.
bool WithinRoundingError(const DecimalValue &exact, long double rounded, std::size_t digitCount)
{
    fmpq_t x, r, difference, bound, absolute;
    fmpq_init(x);
    fmpq_init(r);
    fmpq_init(difference);
    fmpq_init(bound);
    fmpq_init(absolute);
    fmpz_t power;
    fmpz_init(power);

    fmpz_set_str(fmpq_numref(x), exact.digits.c_str(), 10);
    fmpz_set_ui(power, 10);
    fmpz_pow_ui(power, power, ulong(exact.exponent < 0 ? -exact.exponent : exact.exponent));
    if (exact.exponent >= 0)
        fmpz_mul(fmpq_numref(x), fmpq_numref(x), power);
    else
        fmpz_set(fmpq_denref(x), power);
    fmpq_canonicalise(x);
    SetFraction(r, FractionOf(std::fabs(rounded)));

    fmpq_sub(difference, r, x);
    fmpq_abs(difference, difference);
    fmpq_mul_si(bound, x, slong(2 * digitCount + 8));
    fmpq_div_2exp(bound, bound, 64);
    fmpq_one(absolute);
    fmpq_div_2exp(absolute, absolute, 16444);
    fmpq_add(bound, bound, absolute);
    const bool within = fmpq_cmp(difference, bound) <= 0;

    fmpz_clear(power);
    fmpq_clear(x);
    fmpq_clear(r);
    fmpq_clear(difference);
    fmpq_clear(bound);
    fmpq_clear(absolute);
    return within;
}

} // namespace

// The exact reader accepts a text exactly when the coefficient rule does,
// with the same message, and the rule's value lies within its rounding error
// of the exact value: the nearest value where the rule promises it (digits
// forming a whole number below 2^64 and a scale of at most 27), zero where
// the scale is −5120 or less.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FuzzInput input = DecodeFuzzInput(data, size);
    std::optional<long double> ruled;
    std::u16string ruleMessage;
    try {
        ruled = CoefficientFromText(input.text, input.separator);
    } catch (const EConvertError &e) {
        ruleMessage = e.Message();
    }
    std::optional<DecimalValue> exact;
    std::u16string exactMessage;
    try {
        exact = ExactCoefficient(input.text, input.separator);
    } catch (const EConvertError &e) {
        exactMessage = e.Message();
    }
    if (exact.has_value() != ruled.has_value() || exactMessage != ruleMessage)
        std::abort();
    if (!exact)
        return 0;
    if (!SameBits(exact->rounded, *ruled))
        std::abort();

    const CoefficientParts parts = *CoefficientGrammar(input.text, input.separator);
    if (std::signbit(*ruled) != parts.negative)
        std::abort();
    if (exact->digits.empty()) {
        if (*ruled != 0 || exact->negative)
            std::abort();
        return 0;
    }
    if (exact->negative != parts.negative)
        std::abort();

    const std::int64_t scale = std::int64_t(parts.exponent) - std::int64_t(parts.fraction.size());
    if (scale <= -5120) {
        if (*ruled != 0)
            std::abort();
        return 0;
    }

    std::string digits;
    for (std::u16string_view part : {parts.whole, parts.fraction})
        for (char16_t c : part)
            digits += char(c);
    unsigned __int128 whole = 0;
    bool below2To64 = true;
    for (char c : digits) {
        whole = whole * 10 + unsigned(c - '0');
        if (whole >> 64) {
            below2To64 = false;
            break;
        }
    }
    if (below2To64 && scale >= -27 && scale <= 27) {
        const long double nearest =
            Nearest((parts.negative ? "-" : "") + digits + "e" + std::to_string(scale));
        if (!SameBits(*ruled, nearest))
            std::abort();
    } else if (!WithinRoundingError(*exact, *ruled, digits.size())) {
        std::abort();
    }
    return 0;
}
