#include "ExactSolve.h"

#include "Exceptions.h"
#include "NumberText.h"

#include <flint/fmpq.h>
#include <flint/fmpq_mat.h>
#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// FLINT's values, owned.
class Integer {
public:
    Integer() { fmpz_init(v_); }
    explicit Integer(slong value) { fmpz_init_set_si(v_, value); }
    ~Integer() { fmpz_clear(v_); }
    Integer(const Integer &) = delete;
    Integer &operator=(const Integer &) = delete;

    fmpz *get() { return v_; }
    const fmpz *get() const { return v_; }

private:
    fmpz_t v_;
};

class Rational {
public:
    Rational() { fmpq_init(v_); }
    ~Rational() { fmpq_clear(v_); }
    Rational(const Rational &) = delete;
    Rational &operator=(const Rational &) = delete;

    fmpq *get() { return v_; }
    const fmpq *get() const { return v_; }

private:
    fmpq_t v_;
};

class IntegerMatrix {
public:
    IntegerMatrix(slong rows, slong columns) { fmpz_mat_init(m_, rows, columns); }
    ~IntegerMatrix() { fmpz_mat_clear(m_); }
    IntegerMatrix(const IntegerMatrix &) = delete;
    IntegerMatrix &operator=(const IntegerMatrix &) = delete;

    fmpz *at(slong i, slong j) { return fmpz_mat_entry(m_, i, j); }
    void SwapRows(slong i, slong j) { fmpz_mat_swap_rows(m_, nullptr, i, j); }

private:
    fmpz_mat_t m_;
};

class RationalMatrix {
public:
    RationalMatrix(slong rows, slong columns) { fmpq_mat_init(m_, rows, columns); }
    ~RationalMatrix() { fmpq_mat_clear(m_); }
    RationalMatrix(const RationalMatrix &) = delete;
    RationalMatrix &operator=(const RationalMatrix &) = delete;

    fmpq *at(slong i, slong j) { return fmpq_mat_entry(m_, i, j); }
    slong rows() const { return m_->r; }
    slong columns() const { return m_->c; }
    void SwapRows(slong i, slong j) { fmpq_mat_swap_rows(m_, nullptr, i, j); }

private:
    fmpq_mat_t m_;
};

// FLINT keeps a cache of its integers for each thread, which a thread that
// ends would leave behind; the window runs the engine on worker threads, so
// every call hands the cache back as it returns, by value or by exception.
struct ThreadCacheReleased {
    ThreadCacheReleased() = default;
    ThreadCacheReleased(const ThreadCacheReleased &) = delete;
    ThreadCacheReleased &operator=(const ThreadCacheReleased &) = delete;
    ~ThreadCacheReleased() { flint_cleanup(); }
};

void CheckCancel(const std::atomic<bool> &cancel)
{
    if (cancel.load(std::memory_order_relaxed))
        throw ExactCancelled();
}

// The decimal digits of an integer, "-" before a negative one.
std::string DecimalOf(const fmpz *value)
{
    std::string text(fmpz_sizeinbase(value, 10) + 2, '\0');
    fmpz_get_str(text.data(), 10, value);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

Fraction FractionOfRational(const fmpq *value)
{
    return {DecimalOf(fmpq_numref(value)), DecimalOf(fmpq_denref(value))};
}

// numerator / denominator in lowest terms, the denominator made positive.
// The greatest common divisor, the divisions and the two conversions to
// decimal are the longest single operations on long numbers, so the flag is
// checked between them.
Fraction Reduced(const fmpz *numerator, const fmpz *denominator, const std::atomic<bool> &cancel)
{
    Integer g, p, q;
    CheckCancel(cancel);
    fmpz_gcd(g.get(), numerator, denominator);
    if (fmpz_sgn(denominator) < 0)
        fmpz_neg(g.get(), g.get());
    CheckCancel(cancel);
    fmpz_divexact(p.get(), numerator, g.get());
    CheckCancel(cancel);
    fmpz_divexact(q.get(), denominator, g.get());
    CheckCancel(cancel);
    Fraction f;
    f.numerator = DecimalOf(p.get());
    CheckCancel(cancel);
    f.denominator = DecimalOf(q.get());
    return f;
}

void SetInteger(fmpz *target, const std::string &digits)
{
    if (fmpz_set_str(target, digits.c_str(), 10) != 0)
        throw std::invalid_argument("not a decimal integer: " + digits);
}

// 10^power, power ≥ 0.
void SetPowerOfTen(fmpz *target, std::int64_t power)
{
    fmpz_set_ui(target, 10);
    fmpz_pow_ui(target, target, static_cast<ulong>(power));
}

// The exact value of a decimal as a rational.
void SetDecimal(fmpq *target, const DecimalValue &value)
{
    if (value.digits.empty()) {
        fmpq_zero(target);
        return;
    }
    Integer digits;
    SetInteger(digits.get(), value.digits);
    if (value.negative)
        fmpz_neg(digits.get(), digits.get());
    Integer power;
    SetPowerOfTen(power.get(), value.exponent < 0 ? -value.exponent : value.exponent);
    if (value.exponent >= 0) {
        fmpz_mul(fmpq_numref(target), digits.get(), power.get());
        fmpz_one(fmpq_denref(target));
    } else {
        fmpz_set(fmpq_numref(target), digits.get());
        fmpz_set(fmpq_denref(target), power.get());
        fmpq_canonicalise(target);
    }
}

const DecimalValue &Entry(const ExactSystem &system, int row, int column)
{
    const int n = system.order;
    return column < n ? system.a[std::size_t(row) * n + column] : system.b[std::size_t(row)];
}

// Bits enough for every minor of the integer matrix that clearing the rows
// of `system` gives (Hadamard's bound, row by row), computed from the texts'
// lengths and exponents before any arithmetic.
double MinorBitsBound(const ExactSystem &system)
{
    const int n = system.order;
    double bits = 0;
    for (int i = 0; i < n; ++i) {
        std::int64_t low = std::numeric_limits<std::int64_t>::max();
        std::int64_t high = std::numeric_limits<std::int64_t>::min();
        for (int j = 0; j <= n; ++j) {
            const DecimalValue &v = Entry(system, i, j);
            if (v.digits.empty())
                continue;
            low = std::min(low, v.exponent);
            high = std::max(high, v.exponent + std::int64_t(v.digits.size()));
        }
        if (high > low)
            bits += double(high - low) * 3.3219280948873623 + 0.5 * std::log2(double(n + 1)) + 1;
    }
    return bits;
}

void CheckSize(const ExactSystem &system)
{
    // n(n + 1) entries of at most that many bits make the working matrix.
    constexpr double Budget = 256.0 * 1024 * 1024 * 8;
    const int n = system.order;
    if (MinorBitsBound(system) * n * (n + 1) > Budget)
        throw ExactTooLarge();
}

// [A | B] with each row multiplied by a power of ten that makes every entry
// an integer (and no larger than need be), then divided by the row's content.
// Scaling a row leaves every solution, rank and reduced echelon form as it is.
void ClearedRows(const ExactSystem &system, IntegerMatrix &m, const std::atomic<bool> &cancel)
{
    const int n = system.order;
    Integer power;
    Integer content;
    for (int i = 0; i < n; ++i) {
        std::int64_t low = std::numeric_limits<std::int64_t>::max();
        for (int j = 0; j <= n; ++j) {
            const DecimalValue &v = Entry(system, i, j);
            if (!v.digits.empty())
                low = std::min(low, v.exponent);
        }
        fmpz_zero(content.get());
        for (int j = 0; j <= n; ++j) {
            CheckCancel(cancel);
            const DecimalValue &v = Entry(system, i, j);
            fmpz *target = m.at(i, j);
            if (v.digits.empty()) {
                fmpz_zero(target);
                continue;
            }
            SetInteger(target, v.digits);
            if (v.exponent > low) {
                SetPowerOfTen(power.get(), v.exponent - low);
                fmpz_mul(target, target, power.get());
            }
            if (v.negative)
                fmpz_neg(target, target);
            fmpz_gcd(content.get(), content.get(), target);
        }
        if (!fmpz_is_zero(content.get()) && !fmpz_is_one(content.get())) {
            for (int j = 0; j <= n; ++j)
                fmpz_divexact(m.at(i, j), m.at(i, j), content.get());
        }
    }
}

// Row echelon form of m (rows × columns) by Bareiss's fraction-free
// elimination: after the pivots in columns c_0 < c_1 < … each entry is a minor
// of the original, so the numbers grow no faster than the determinants do.
// Returns the pivot columns; the last pivot is the determinant of the pivot
// rows and columns.
std::vector<int> EchelonForm(IntegerMatrix &m, int rows, int columns, const std::atomic<bool> &cancel)
{
    std::vector<int> pivots;
    Integer previous(1);
    Integer t;
    int r = 0;
    for (int c = 0; c < columns && r < rows; ++c) {
        int p = r;
        while (p < rows && fmpz_is_zero(m.at(p, c)))
            ++p;
        if (p == rows)
            continue;
        if (p != r)
            m.SwapRows(p, r);
        const fmpz *pivot = m.at(r, c);
        for (int i = r + 1; i < rows; ++i) {
            const fmpz *below = m.at(i, c);
            for (int j = c + 1; j < columns; ++j) {
                CheckCancel(cancel);
                fmpz_mul(t.get(), pivot, m.at(i, j));
                fmpz_submul(t.get(), below, m.at(r, j));
                fmpz_divexact(m.at(i, j), t.get(), previous.get());
            }
            fmpz_zero(m.at(i, c));
        }
        fmpz_set(previous.get(), pivot);
        pivots.push_back(c);
        ++r;
    }
    return pivots;
}

// The reduced row echelon form of an echelon form u with the given pivot
// columns, as rationals. For a column j without a pivot, the entries z of the
// reduced form solve U_P·z = u_j over the pivot rows; d·z is integral, d being
// the last pivot (Cramer's rule on the pivot rows and columns of the original),
// so the back substitution stays in the integers and divides exactly.
std::vector<std::vector<Fraction>> ReducedForm(IntegerMatrix &u, int rows, int columns, const std::vector<int> &pivots,
                                               const std::atomic<bool> &cancel)
{
    const int r = int(pivots.size());
    std::vector<std::vector<Fraction>> rref(static_cast<std::size_t>(rows),
                                            std::vector<Fraction>(static_cast<std::size_t>(columns)));
    for (int i = 0; i < r; ++i)
        rref[i][pivots[i]] = Fraction{"1", "1"};
    if (r == 0)
        return rref;

    const fmpz *d = u.at(r - 1, pivots[r - 1]);
    std::vector<bool> isPivot(std::size_t(columns), false);
    for (int c : pivots)
        isPivot[c] = true;

    std::vector<std::unique_ptr<Integer>> y;
    for (int i = 0; i < r; ++i)
        y.push_back(std::make_unique<Integer>());
    Integer t;
    for (int j = 0; j < columns; ++j) {
        if (isPivot[j])
            continue;
        // Rows whose pivot lies right of j have zeros there and give 0.
        int last = 0;
        while (last < r && pivots[last] < j)
            ++last;
        for (int i = last - 1; i >= 0; --i) {
            CheckCancel(cancel);
            fmpz_mul(t.get(), d, u.at(i, j));
            for (int l = i + 1; l < last; ++l) {
                CheckCancel(cancel);
                fmpz_submul(t.get(), u.at(i, pivots[l]), y[l]->get());
            }
            fmpz_divexact(y[i]->get(), t.get(), u.at(i, pivots[i]));
        }
        for (int i = 0; i < last; ++i)
            rref[i][j] = Reduced(y[i]->get(), d, cancel);
    }
    return rref;
}

Fraction Negated(Fraction f)
{
    if (f.numerator == "0")
        return f;
    if (f.numerator[0] == '-')
        f.numerator.erase(0, 1);
    else
        f.numerator.insert(0, 1, '-');
    return f;
}

ExactSolution SolveCleared(const ExactSystem &system, const std::atomic<bool> &cancel)
{
    const int n = system.order;
    IntegerMatrix m(n, n + 1);
    ClearedRows(system, m, cancel);
    const std::vector<int> pivots = EchelonForm(m, n, n + 1, cancel);

    ExactSolution s;
    s.order = n;
    s.rankAB = int(pivots.size());
    s.rankA = s.rankAB - (!pivots.empty() && pivots.back() == n);
    s.rref = ReducedForm(m, n, n + 1, pivots, cancel);
    if (s.rankA < s.rankAB) {
        s.count = SolutionCount::None;
        return s;
    }
    s.count = s.rankA == n ? SolutionCount::One : SolutionCount::Infinitely;
    s.x.assign(std::size_t(n), Fraction{});
    for (int i = 0; i < s.rankA; ++i)
        s.x[pivots[i]] = s.rref[i][n];
    std::vector<bool> isPivot(std::size_t(n), false);
    for (int i = 0; i < s.rankA; ++i)
        isPivot[pivots[i]] = true;
    for (int f = 0; f < n; ++f) {
        if (isPivot[f])
            continue;
        std::vector<Fraction> v(static_cast<std::size_t>(n));
        v[f] = Fraction{"1", "1"};
        for (int i = 0; i < s.rankA; ++i)
            v[pivots[i]] = Negated(s.rref[i][f]);
        s.freeUnknowns.push_back(f + 1);
        s.nullSpace.push_back(std::move(v));
    }
    return s;
}

void CheckOrder(const ExactSystem &system)
{
    const int n = system.order;
    if (n < 1 || system.a.size() != std::size_t(n) * n || system.b.size() != std::size_t(n))
        throw std::invalid_argument("a system of order n needs n × n values of A and n of B");
}

// |a| > |b|
bool LargerMagnitude(const fmpq *a, const fmpq *b, Rational &scratchA, Rational &scratchB)
{
    fmpq_abs(scratchA.get(), a);
    fmpq_abs(scratchB.get(), b);
    return fmpq_cmp(scratchA.get(), scratchB.get()) > 0;
}

std::vector<std::vector<Fraction>> FractionsOf(RationalMatrix &m, const std::atomic<bool> &cancel)
{
    std::vector<std::vector<Fraction>> rows(std::size_t(m.rows()));
    for (slong i = 0; i < m.rows(); ++i) {
        rows[i].reserve(std::size_t(m.columns()));
        for (slong j = 0; j < m.columns(); ++j) {
            CheckCancel(cancel);
            rows[i].push_back(FractionOfRational(m.at(i, j)));
        }
    }
    return rows;
}

// A finite extended value as numerator / 2^k (not reduced): its 64-bit
// significand and a power of two.
void SetExtended(fmpz *numerator, fmpz *denominator, long double value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("only a finite value has an exact fraction");
    fmpz_one(denominator);
    if (value == 0) {
        fmpz_zero(numerator);
        return;
    }
    int exponent = 0;
    const long double mantissa = std::frexp(std::fabs(value), &exponent); // in [0.5, 1)
    fmpz_set_ui(numerator, static_cast<ulong>(std::ldexp(mantissa, 64)));
    if (value < 0)
        fmpz_neg(numerator, numerator);
    const slong shift = slong(exponent) - 64;
    if (shift >= 0)
        fmpz_mul_2exp(numerator, numerator, ulong(shift));
    else
        fmpz_mul_2exp(denominator, denominator, ulong(-shift));
}

// p / r for p ≥ 0 and r > 0, not necessarily in lowest terms, rounded half
// away from zero to `digits` significant digits.
SignificantDecimal SignificantOf(const fmpz *p, const fmpz *r, int digits, bool negative,
                                 const std::atomic<bool> &cancel)
{
    if (digits < 1)
        throw std::invalid_argument("at least one significant digit");
    SignificantDecimal result;
    if (fmpz_is_zero(p))
        return result;
    result.negative = negative;

    // 10^E ≤ p/r < 10^(E+1); the decimal lengths of p and r put E within two
    // of their difference.
    Integer lhs, rhs, power;
    auto atLeastPower = [&](slong e) { // p/r ≥ 10^e
        CheckCancel(cancel);
        SetPowerOfTen(power.get(), e < 0 ? -e : e);
        if (e >= 0) {
            fmpz_set(lhs.get(), p);
            fmpz_mul(rhs.get(), r, power.get());
        } else {
            fmpz_mul(lhs.get(), p, power.get());
            fmpz_set(rhs.get(), r);
        }
        return fmpz_cmp(lhs.get(), rhs.get()) >= 0;
    };
    slong e = slong(fmpz_sizeinbase(p, 10)) - slong(fmpz_sizeinbase(r, 10));
    while (!atLeastPower(e))
        --e;
    while (atLeastPower(e + 1))
        ++e;

    // N = round(p/r × 10^(digits − 1 − E)), half up: floor((2·num + den) / (2·den)).
    const slong shift = digits - 1 - e;
    SetPowerOfTen(power.get(), shift < 0 ? -shift : shift);
    Integer num, den, n;
    if (shift >= 0) {
        fmpz_mul(num.get(), p, power.get());
        fmpz_set(den.get(), r);
    } else {
        fmpz_set(num.get(), p);
        fmpz_mul(den.get(), r, power.get());
    }
    fmpz_mul_2exp(num.get(), num.get(), 1);
    fmpz_add(num.get(), num.get(), den.get());
    fmpz_mul_2exp(den.get(), den.get(), 1);
    CheckCancel(cancel);
    fmpz_fdiv_q(n.get(), num.get(), den.get());
    std::string text = DecimalOf(n.get());
    if (int(text.size()) > digits) { // carried into a new digit: 99.6 → 100
        text.resize(std::size_t(digits));
        ++e;
    }
    result.digits = text;
    result.exponent = int(e);
    return result;
}

} // namespace

std::string Fraction::Text() const
{
    return denominator == "1" ? numerator : numerator + "/" + denominator;
}

const char *ExactCancelled::what() const noexcept { return "exact computation cancelled"; }

const char *ExactTooLarge::what() const noexcept { return "numbers too long for an exact computation"; }

DecimalValue ExactCoefficient(std::u16string_view text, char16_t separator)
{
    DecimalValue value;
    value.rounded = CoefficientFromText(text, separator); // the verdict and the message
    const CoefficientParts parts = *CoefficientGrammar(text, separator);

    std::string digits;
    digits.reserve(parts.whole.size() + parts.fraction.size());
    for (std::u16string_view part : {parts.whole, parts.fraction})
        for (char16_t c : part)
            digits += char(c);
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return value;
    const std::size_t last = digits.find_last_not_of('0');
    value.negative = parts.negative;
    value.exponent = std::int64_t(parts.exponent) - std::int64_t(parts.fraction.size())
                     + std::int64_t(digits.size() - 1 - last);
    value.digits = digits.substr(first, last + 1 - first);
    return value;
}

ExactSystem ReadExactSystem(int order, const std::function<std::u16string(int row, int column)> &a,
                            const std::function<std::u16string(int row)> &b, char16_t separator, ExactCell *at)
{
    ExactCell unused;
    ExactCell &where = at ? *at : unused;
    ExactSystem system;
    system.order = order;
    system.a.reserve(std::size_t(order) * order);
    for (int i = 1; i <= order; ++i) {
        for (int j = 1; j <= order; ++j) {
            where = {false, i, j};
            system.a.push_back(ExactCoefficient(a(i, j), separator));
        }
    }
    for (int i = 1; i <= order; ++i) {
        where = {true, i, 0};
        system.b.push_back(ExactCoefficient(b(i), separator));
    }
    return system;
}

ExactSolution SolveExactly(const ExactSystem &system, const std::atomic<bool> &cancel)
{
    const ThreadCacheReleased released;
    CheckOrder(system);
    CheckSize(system);
    return SolveCleared(system, cancel);
}

Fraction FractionOf(long double value)
{
    const ThreadCacheReleased released;
    Integer numerator, denominator;
    SetExtended(numerator.get(), denominator.get(), value);
    return Reduced(numerator.get(), denominator.get(), NeverCancelled);
}

SignificantDecimal Significant(const Fraction &value, int digits)
{
    const ThreadCacheReleased released;
    Integer p, r;
    SetInteger(p.get(), value.numerator);
    SetInteger(r.get(), value.denominator);
    const bool negative = fmpz_sgn(p.get()) * fmpz_sgn(r.get()) < 0;
    fmpz_abs(p.get(), p.get());
    fmpz_abs(r.get(), r.get());
    return SignificantOf(p.get(), r.get(), digits, negative, NeverCancelled);
}

std::u16string SignificantDecimal::Text(char16_t separator) const
{
    if (digits.empty())
        return u"0";
    std::u16string text;
    if (negative)
        text += u'-';
    text += char16_t(digits[0]);
    // Trailing zeros are left out, as the estimates write them: "1E4", not "1.0E4".
    const std::size_t shown = digits.find_last_not_of('0') + 1;
    if (shown > 1) {
        text += separator;
        for (std::size_t i = 1; i < shown; ++i)
            text += char16_t(digits[i]);
    }
    text += u'E';
    for (char c : std::to_string(exponent))
        text += char16_t(c);
    return text;
}

ExactError TrueError(const std::vector<Fraction> &exact, const std::vector<long double> &values,
                     const std::atomic<bool> &cancel)
{
    const ThreadCacheReleased released;
    if (exact.size() != values.size())
        throw std::invalid_argument("as many values as exact unknowns");
    // Every quotient is kept as a numerator and a positive denominator, not
    // reduced: comparing and dividing them needs products only.
    Integer p, q, vn, vd, dn, dd, t1, t2;
    Integer differenceNum, differenceDen(1), valueNum, valueDen(1);
    for (std::size_t i = 0; i < exact.size(); ++i) {
        CheckCancel(cancel);
        SetInteger(p.get(), exact[i].numerator);
        SetInteger(q.get(), exact[i].denominator);
        SetExtended(vn.get(), vd.get(), values[i]);
        CheckCancel(cancel);
        fmpz_mul(dn.get(), vn.get(), q.get());
        fmpz_submul(dn.get(), p.get(), vd.get());
        fmpz_abs(dn.get(), dn.get());
        fmpz_mul(dd.get(), vd.get(), q.get());
        CheckCancel(cancel);
        fmpz_mul(t1.get(), dn.get(), differenceDen.get());
        fmpz_mul(t2.get(), differenceNum.get(), dd.get());
        if (fmpz_cmp(t1.get(), t2.get()) > 0) {
            fmpz_swap(differenceNum.get(), dn.get());
            fmpz_swap(differenceDen.get(), dd.get());
        }
        CheckCancel(cancel);
        fmpz_abs(p.get(), p.get());
        fmpz_mul(t1.get(), p.get(), valueDen.get());
        fmpz_mul(t2.get(), valueNum.get(), q.get());
        if (fmpz_cmp(t1.get(), t2.get()) > 0) {
            fmpz_swap(valueNum.get(), p.get());
            fmpz_swap(valueDen.get(), q.get());
        }
    }
    ExactError error;
    if (fmpz_is_zero(differenceNum.get()))
        return error;
    if (fmpz_is_zero(valueNum.get())) {
        error.infinite = true;
        return error;
    }
    CheckCancel(cancel);
    fmpz_mul(t1.get(), differenceNum.get(), valueDen.get());
    CheckCancel(cancel);
    fmpz_mul(t2.get(), differenceDen.get(), valueNum.get());
    error.relative = SignificantOf(t1.get(), t2.get(), 2, false, cancel);
    return error;
}

ExactElimination EliminateExactly(const ExactSystem &system, const std::function<void(const ExactStep &)> &onStep,
                                  const std::atomic<bool> &cancel)
{
    const ThreadCacheReleased released;
    CheckOrder(system);
    CheckSize(system);
    const int n = system.order;
    RationalMatrix m(n, n + 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= n; ++j)
            SetDecimal(m.at(i, j), Entry(system, i, j));

    ExactElimination record;
    record.augmented = FractionsOf(m, cancel);
    Rational scratchA, scratchB, multiplier;
    for (int k = 0; k < n && record.zeroPivotStep == 0; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i) {
            CheckCancel(cancel);
            if (LargerMagnitude(m.at(i, k), m.at(p, k), scratchA, scratchB))
                p = i;
        }
        if (fmpq_is_zero(m.at(p, k))) {
            record.zeroPivotStep = k + 1;
            break;
        }
        if (k == n - 1)
            break; // the last pivot takes no step of its own
        ExactStep step;
        step.step = k + 1;
        step.pivotRow = p + 1;
        step.exchanged = p != k;
        if (p != k)
            m.SwapRows(p, k);
        for (int i = k + 1; i < n; ++i) {
            fmpq_div(multiplier.get(), m.at(i, k), m.at(k, k));
            step.multipliers.push_back(FractionOfRational(multiplier.get()));
            for (int j = k; j <= n; ++j) {
                CheckCancel(cancel);
                fmpq_submul(m.at(i, j), multiplier.get(), m.at(k, j));
            }
        }
        step.matrix = FractionsOf(m, cancel);
        if (onStep)
            onStep(step);
    }
    record.solution = SolveCleared(system, cancel);
    return record;
}
