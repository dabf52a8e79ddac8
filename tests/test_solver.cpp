#include "biblio.h"
#include "ExtendedOps.h"
#include "OverflowBound.h"
#include "SolveRecord.h"
#include "MatrixSupport.h"
#include "TestSupport.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {


enum class Outcome { Solved, InvalidOp, ZeroDivide, Overflow };

Outcome Solve(const TMatrix &a, const TVector &b, int n, TVector &x)
{
    try {
        GaussSolve(a, b, n, x);
        return Outcome::Solved;
    } catch (const EInvalidOp &) {
        return Outcome::InvalidOp;
    } catch (const EZeroDivide &) {
        return Outcome::ZeroDivide;
    } catch (const EOverflow &) {
        return Outcome::Overflow;
    }
}

constexpr long double Sentinel = 42.0L;
constexpr long double Max = std::numeric_limits<long double>::max();
constexpr long double Inf = std::numeric_limits<long double>::infinity();
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

Outcome OutcomeOf(const SolveRecord &record)
{
    if (!record.Failure)
        return Outcome::Solved;
    switch (record.Failure->Kind) {
    case FailureKind::InvalidOperation: return Outcome::InvalidOp;
    case FailureKind::DivisionByZero: return Outcome::ZeroDivide;
    case FailureKind::Overflow: return Outcome::Overflow;
    }
    return Outcome::Solved;
}

QString Described(const std::optional<EliminationFailure> &failure)
{
    if (!failure)
        return "none";
    return QString("kind %1, operation %2, step %3, row %4, column %5, zero pivot %6")
        .arg(int(failure->Kind))
        .arg(int(failure->Operation))
        .arg(failure->Step)
        .arg(failure->Row)
        .arg(failure->Column)
        .arg(failure->ZeroPivot);
}

// Where the record of a solve of A·X = B disagrees with GaussSolve itself (an
// empty text when it agrees): the same outcome, and the same bits in every
// element of X that GaussSolve wrote, in the same order of rows.
QString RecordDisagreement(const TMatrix &A, const TVector &B, int n)
{
    TVector X;
    for (long double &item : X.Items)
        item = Sentinel;
    const Outcome outcome = Solve(A, B, n, X);
    const SolveRecord record = RecordSolve(A, B, n);
    if (OutcomeOf(record) != outcome)
        return QString("outcome %1 recorded as %2").arg(int(outcome)).arg(Described(record.Failure));
    if (record.Order != n)
        return "the order is not the system's";
    std::set<int> reached;
    int expectedRow = n;
    for (const BackSubstitutionRow &row : record.BackSubstitution) {
        if (row.Row != expectedRow--)
            return QString("row %1 out of order").arg(row.Row);
        if (!SameBits(row.Value, X[row.Row]) || !SameBits(record.X[row.Row], X[row.Row]))
            return QString("x[%1] differs").arg(row.Row);
        reached.insert(row.Row);
    }
    if (outcome == Outcome::Solved && int(reached.size()) != n)
        return "a solved system without every x";
    for (int i = 1; i <= n; ++i) {
        if (!reached.count(i) && (!SameBits(X[i], Sentinel) || record.X[i] != 0))
            return QString("x[%1] written by one and not the other").arg(i);
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(std::vector<long double>)
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(long double)
using Pivots = std::vector<std::pair<int, long double>>;
Q_DECLARE_METATYPE(Pivots)
Q_DECLARE_METATYPE(std::optional<EliminationFailure>)
using Matrices = std::vector<Rows>;
Q_DECLARE_METATYPE(Matrices)

class TestSolver : public QObject {
    Q_OBJECT

private slots:
    void solves_data();
    void solves();
    void failures_data();
    void failures();
    void pivotingKeepsSmallPivotOut();
    void tieKeepsUpperRow();
    void underflowIsSilent();
    void largeSystemsHaveSmallError();
    void hugeEntriesGiveTheSameDigits();
    void hugeRightHandSideGivesTheSameDigits();
    void growthOverflowsOnlyBeyondTheRange();
    void operations_data();
    void operations();
    void recordOfSolves_data() { solves_data(); }
    void recordOfSolves();
    void recordOfFailures_data() { failures_data(); }
    void recordOfFailures();
    void recordOfRandomSystems();
    void recordFollowsTheElimination_data();
    void recordFollowsTheElimination();
    void recordKeepsTheWorkingRows_data();
    void recordKeepsTheWorkingRows();
};

// Expected values are the exact operation sequence of the elimination written
// out by hand, so every rounding step is checked.
void TestSolver::solves_data()
{
    QTest::addColumn<Rows>("a");
    QTest::addColumn<std::vector<long double>>("b");
    QTest::addColumn<std::vector<long double>>("x");

    QTest::newRow("order 1") << Rows{{3}} << std::vector<long double>{1} << std::vector<long double>{1.0L / 3.0L};
    {
        // m = 1/2, b2 = 5 − m·3, a22 = 3 − m·1
        const long double m = 1.0L / 2.0L;
        const long double x2 = (5.0L - m * 3.0L) / (3.0L - m * 1.0L);
        const long double x1 = (3.0L - (0.0L + 1.0L * x2)) / 2.0L;
        QTest::newRow("2x2 worked example") << Rows{{2, 1}, {1, 3}} << std::vector<long double>{3, 5}
                                            << std::vector<long double>{x1, x2};
    }
    {
        // |3| > |1|: rows exchanged first, then m = 1/3.
        const long double m = 1.0L / 3.0L;
        const long double a22 = 2.0L - m * 4.0L;
        const long double b2 = 5.0L - m * 6.0L;
        const long double x2 = b2 / a22;
        const long double x1 = (6.0L - (0.0L + 4.0L * x2)) / 3.0L;
        QTest::newRow("row exchange") << Rows{{1, 2}, {3, 4}} << std::vector<long double>{5, 6}
                                      << std::vector<long double>{x1, x2};
    }
    QTest::newRow("equal magnitudes keep row 1") << Rows{{1, 1}, {-1, 1}} << std::vector<long double>{2, 0}
                                                 << std::vector<long double>{1, 1};
}

void TestSolver::solves()
{
    QFETCH(Rows, a);
    QFETCH(std::vector<long double>, b);
    QFETCH(std::vector<long double>, x);

    const int n = int(x.size());
    const TMatrix A = MatrixOf(a);
    const TVector B = VectorOf(b);
    TMatrix keptA = A;
    TVector keptB = B;
    TVector X;
    for (long double &item : X.Items)
        item = Sentinel;

    QCOMPARE(Solve(A, B, n, X), Outcome::Solved);
    for (int i = 1; i <= n; ++i)
        QVERIFY2(SameBits(X[i], x[i - 1]), qPrintable(QString("x[%1]").arg(i)));
    for (int i = n + 1; i <= MaxOrder; ++i)
        QCOMPARE(X[i], Sentinel);
    QVERIFY(std::memcmp(&keptA, &A, sizeof A) == 0);
    QVERIFY(std::memcmp(&keptB, &B, sizeof B) == 0);
}

void TestSolver::failures_data()
{
    QTest::addColumn<Rows>("a");
    QTest::addColumn<std::vector<long double>>("b");
    QTest::addColumn<Outcome>("outcome");
    // X after the failure: NaN stands for "left untouched".
    QTest::addColumn<std::vector<long double>>("x");

    const std::vector<long double> untouched2{NaN, NaN};
    QTest::newRow("zero first column") << Rows{{0, 1, 2}, {0, 3, 4}, {0, 5, 6}} << std::vector<long double>{1, 2, 3}
                                       << Outcome::InvalidOp << std::vector<long double>{NaN, NaN, NaN};
    QTest::newRow("singular, consistent") << Rows{{1, 2}, {2, 4}} << std::vector<long double>{3, 6}
                                          << Outcome::InvalidOp << untouched2;
    QTest::newRow("singular, inconsistent") << Rows{{1, 2}, {2, 4}} << std::vector<long double>{3, 7}
                                            << Outcome::ZeroDivide << untouched2;
    QTest::newRow("order 1, zero over zero") << Rows{{0}} << std::vector<long double>{0} << Outcome::InvalidOp
                                             << std::vector<long double>{NaN};
    QTest::newRow("order 1, one over zero") << Rows{{0}} << std::vector<long double>{-1} << Outcome::ZeroDivide
                                            << std::vector<long double>{NaN};
    QTest::newRow("overflow in elimination") << Rows{{1, Max}, {-1, Max}} << std::vector<long double>{1, 1}
                                             << Outcome::Overflow << untouched2;
    QTest::newRow("overflow in the right-hand side") << Rows{{1, 0}, {-1, 1}} << std::vector<long double>{Max, Max}
                                                     << Outcome::Overflow << untouched2;
    // x2 = 1 is stored before x1 = 1e100 / 1e-4900 overflows.
    QTest::newRow("overflow in back substitution keeps x2")
        << Rows{{1e-4900L, 0}, {0, 1}} << std::vector<long double>{1e100L, 1} << Outcome::Overflow
        << std::vector<long double>{NaN, 1};
    QTest::newRow("overflow in the last column of an odd order")
        << Rows{{1, 0, Max}, {-1, 1, Max}, {0, 0, 1}} << std::vector<long double>{1, 1, 1} << Outcome::Overflow
        << std::vector<long double>{NaN, NaN, NaN};
    // After exchanging row 3 up (m = 1/4, 1/2, exact) column 2 is zero from
    // row 2 down: the second step's multiplier is 0/0.
    QTest::newRow("zero pivot at the second step") << Rows{{1, 2, 3}, {2, 4, 5}, {4, 8, 1}}
                                                   << std::vector<long double>{1, 2, 3} << Outcome::InvalidOp
                                                   << std::vector<long double>{NaN, NaN, NaN};
    // Entries far from the top of the range, but a tiny pivot makes an x
    // huge: x3 = 2^16383, and 4·x3 in row 2 overflows.
    const long double tinyPivot = std::ldexp(1.0L, -16000);
    const long double top = std::ldexp(1.0L, 16383);
    QTest::newRow("overflowing product in back substitution keeps x3")
        << Rows{{1, 0, 0}, {0, 1, 4}, {0, 0, tinyPivot}} << std::vector<long double>{0, 0, std::ldexp(1.0L, 383)}
        << Outcome::Overflow << std::vector<long double>{NaN, NaN, top};
    // x5 = 1, then x4 = x3 = 2^16383, each product finite; their sum in row 2
    // overflows.
    QTest::newRow("overflowing sum in back substitution keeps x3 to x5")
        << Rows{{1, 0, 0, 0, 0}, {0, 1, 1, 1, 0}, {0, 0, tinyPivot, 0, 0}, {0, 0, 0, tinyPivot, 0}, {0, 0, 0, 0, 1}}
        << std::vector<long double>{0, 0, std::ldexp(1.0L, 383), std::ldexp(1.0L, 383), 1} << Outcome::Overflow
        << std::vector<long double>{NaN, NaN, top, top, 1};
    // No pivot is small: x2 = 2^8192 is simply as large as a12, and
    // a12·x2 = 2^16384 overflows.
    const long double half = std::ldexp(1.0L, 8192);
    QTest::newRow("a12*x2 overflowing with every pivot 1 keeps x2 and x3")
        << Rows{{1, half, 0}, {0, 1, 0}, {0, 0, 1}} << std::vector<long double>{0, half, 1} << Outcome::Overflow
        << std::vector<long double>{NaN, half, 1};
}

void TestSolver::failures()
{
    QFETCH(Rows, a);
    QFETCH(std::vector<long double>, b);
    QFETCH(Outcome, outcome);
    QFETCH(std::vector<long double>, x);

    TVector X;
    for (long double &item : X.Items)
        item = Sentinel;
    QCOMPARE(Solve(MatrixOf(a), VectorOf(b), int(x.size()), X), outcome);
    for (int i = 1; i <= int(x.size()); ++i)
        QCOMPARE(X[i], std::isnan(x[i - 1]) ? Sentinel : x[i - 1]);
}

void TestSolver::pivotingKeepsSmallPivotOut()
{
    // Without the exchange the multiplier 1e30 wipes out the answer (x1 = 0).
    TVector X;
    QCOMPARE(Solve(MatrixOf({{1e-30L, 1}, {1, 1}}), VectorOf({1, 2}), 2, X), Outcome::Solved);
    QVERIFY(std::fabs(X[1] - 1) < 1e-18L);
    QVERIFY(std::fabs(X[2] - 1) < 1e-18L);
}

void TestSolver::tieKeepsUpperRow()
{
    // |a21| = |a11|: the upper row stays the pivot row. The two choices round
    // differently here, so the result tells which row was used.
    const long double a12 = 7.0L / 9.0L, a22 = 7.0L / 3.0L, b1 = 3.0L / 10.0L, b2 = 7.0L / 6.0L;
    auto expected = [](long double p11, long double p12, long double q11, long double q12, long double pb,
                       long double qb, TVector &out) {
        const long double m = q11 / p11;
        const long double y2 = (qb - m * pb) / (q12 - m * p12);
        out[2] = y2;
        out[1] = (pb - (0.0L + p12 * y2)) / p11;
    };
    TVector kept, exchanged, X;
    expected(3, a12, -3, a22, b1, b2, kept);
    expected(-3, a22, 3, a12, b2, b1, exchanged);
    QVERIFY(!SameBits(kept[1], exchanged[1]) || !SameBits(kept[2], exchanged[2]));

    QCOMPARE(Solve(MatrixOf({{3, a12}, {-3, a22}}), VectorOf({b1, b2}), 2, X), Outcome::Solved);
    QVERIFY(SameBits(X[1], kept[1]));
    QVERIFY(SameBits(X[2], kept[2]));
}

void TestSolver::underflowIsSilent()
{
    const long double tiny = std::numeric_limits<long double>::denorm_min() * 1000;
    TVector X;
    QCOMPARE(Solve(MatrixOf({{1e10L}}), VectorOf({tiny}), 1, X), Outcome::Solved);
    QVERIFY(std::fpclassify(X[1]) == FP_SUBNORMAL || X[1] == 0);
    QVERIFY(SameBits(X[1], tiny / 1e10L));
    QCOMPARE(Solve(MatrixOf({{1e100L}}), VectorOf({tiny}), 1, X), Outcome::Solved);
    QCOMPARE(X[1], 0.0L);
}

void TestSolver::largeSystemsHaveSmallError()
{
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<int> entry(-9, 9);
    for (int n : {2, 7, 16, MaxOrder}) {
        for (int round = 0; round < 20; ++round) {
            TMatrix A;
            TVector truth, B, X;
            for (int i = 1; i <= n; ++i) {
                truth[i] = entry(random);
                for (int j = 1; j <= n; ++j)
                    A[i][j] = entry(random);
                A[i][i] += (i % 2 ? 100 : -100);
            }
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    B[i] += A[i][j] * truth[j];
            QCOMPARE(Solve(A, B, n, X), Outcome::Solved);
            for (int i = 1; i <= n; ++i)
                QVERIFY2(std::fabs(X[i] - truth[i]) < 1e-15L, qPrintable(QString("n=%1 i=%2").arg(n).arg(i)));
        }
    }
}

// Scaling A and B by a power of two scales every operation exactly, so
// entries just past the bound where each operation starts to be tested give
// the same solution, bit for bit, as small ones.
void TestSolver::hugeEntriesGiveTheSameDigits()
{
    std::mt19937_64 random(16383);
    std::uniform_real_distribution<double> entry(-7, 7);
    for (int n : {1, 2, 9, MaxOrder}) {
        TMatrix A, hugeA;
        TVector B, hugeB, X, hugeX;
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j)
                A[i][j] = entry(random) + (i == j ? 20 : 0);
            B[i] = entry(random);
        }
        const unsigned largest = LargestExponent(A, B, n);
        QVERIFY(EliminationCannotOverflow(largest, n));
        // The smallest power of two that takes the largest entry past the bound.
        int scale = 0;
        while (EliminationCannotOverflow(largest + unsigned(scale), n))
            ++scale;
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j)
                hugeA[i][j] = std::ldexp(A[i][j], scale);
            hugeB[i] = std::ldexp(B[i], scale);
        }
        QVERIFY(!EliminationCannotOverflow(LargestExponent(hugeA, hugeB, n), n));

        QCOMPARE(Solve(A, B, n, X), Outcome::Solved);
        QCOMPARE(Solve(hugeA, hugeB, n, hugeX), Outcome::Solved);
        for (int i = 1; i <= n; ++i)
            QVERIFY(SameBits(X[i], hugeX[i]));
    }
}

// Scaling B alone by a power of two scales each value of the right-hand side
// and each x exactly: the same digits whether the back substitution tests
// every operation (x near 2^16000) or none (small x).
void TestSolver::hugeRightHandSideGivesTheSameDigits()
{
    std::mt19937_64 random(16000);
    std::uniform_real_distribution<double> entry(-7, 7);
    for (int n : {2, 9, MaxOrder}) {
        TMatrix A;
        TVector B, hugeB, X, hugeX;
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j)
                A[i][j] = entry(random) + (i == j ? 20 : 0);
            B[i] = entry(random);
            hugeB[i] = std::ldexp(B[i], 16000);
        }
        QCOMPARE(Solve(A, B, n, X), Outcome::Solved);
        QCOMPARE(Solve(A, hugeB, n, hugeX), Outcome::Solved);
        for (int i = 1; i <= n; ++i)
            QVERIFY(SameBits(std::ldexp(X[i], 16000), hugeX[i]));
    }
}

// Wilkinson's matrix doubles its last column at every step: scaled by
// 2^(16385 − N) that column overflows, just below it nothing does.
void TestSolver::growthOverflowsOnlyBeyondTheRange()
{
    for (int n : {2, 10, MaxOrder}) {
        for (int shift : {16385 - n, 16383 - n - 2}) {
            TMatrix A;
            TVector B, X;
            for (int i = 1; i <= n; ++i) {
                for (int j = 1; j < i; ++j)
                    A[i][j] = std::ldexp(-1.0L, shift);
                A[i][i] = std::ldexp(1.0L, shift);
                A[i][n] = std::ldexp(1.0L, shift);
                B[i] = std::ldexp(1.0L, shift);
            }
            for (long double &item : X.Items)
                item = Sentinel;
            const bool overflows = shift == 16385 - n;
            QCOMPARE(Solve(A, B, n, X), overflows ? Outcome::Overflow : Outcome::Solved);
            QCOMPARE(X[n], overflows ? Sentinel : 1.0L);
        }
    }
}

void TestSolver::operations_data()
{
    QTest::addColumn<char>("op");
    QTest::addColumn<long double>("x");
    QTest::addColumn<long double>("y");
    QTest::addColumn<Outcome>("outcome");

    const long double tiny = std::numeric_limits<long double>::denorm_min();
    QTest::newRow("0/0") << '/' << 0.0L << 0.0L << Outcome::InvalidOp;
    QTest::newRow("-0/0") << '/' << -0.0L << 0.0L << Outcome::InvalidOp;
    QTest::newRow("1/0") << '/' << 1.0L << 0.0L << Outcome::ZeroDivide;
    QTest::newRow("-tiny/-0") << '/' << -tiny << -0.0L << Outcome::ZeroDivide;
    QTest::newRow("inf/0 is exact") << '/' << Inf << 0.0L << Outcome::Solved;
    QTest::newRow("inf/inf") << '/' << Inf << Inf << Outcome::InvalidOp;
    QTest::newRow("max/0.5") << '/' << Max << 0.5L << Outcome::Overflow;
    QTest::newRow("tiny/2 underflows quietly") << '/' << tiny << 2.0L << Outcome::Solved;
    QTest::newRow("nan/1 propagates quietly") << '/' << NaN << 1.0L << Outcome::Solved;
    QTest::newRow("max*2") << '*' << Max << 2.0L << Outcome::Overflow;
    QTest::newRow("inf*0") << '*' << Inf << 0.0L << Outcome::InvalidOp;
    QTest::newRow("inf*2 is exact") << '*' << Inf << 2.0L << Outcome::Solved;
    QTest::newRow("max+max") << '+' << Max << Max << Outcome::Overflow;
    QTest::newRow("inf-inf") << '-' << Inf << Inf << Outcome::InvalidOp;
    QTest::newRow("max-(-max)") << '-' << Max << -Max << Outcome::Overflow;
    QTest::newRow("x-m*y overflowing product") << 'm' << 1.0L << Max << Outcome::Overflow;
    QTest::newRow("x-m*y overflowing difference") << 'm' << -Max << Max / 2 << Outcome::Overflow;
    QTest::newRow("x-m*y with inf*0") << 'm' << 0.0L << Inf << Outcome::InvalidOp;
}

void TestSolver::operations()
{
    QFETCH(char, op);
    QFETCH(long double, x);
    QFETCH(long double, y);
    QFETCH(Outcome, outcome);
    using namespace ExtendedOps;
    Outcome got = Outcome::Solved;
    try {
        switch (op) {
        case '/': Quotient(x, y); break;
        case '*': Product(x, y); break;
        case '+': Sum(x, y); break;
        case '-': Difference(x, y); break;
        case 'm': // x − 2·y, or x − 0·y against an infinite y
            MulSub(x, std::isinf(y) ? 0.0L : 2.0L, y);
            break;
        }
    } catch (const EInvalidOp &) {
        got = Outcome::InvalidOp;
    } catch (const EZeroDivide &) {
        got = Outcome::ZeroDivide;
    } catch (const EOverflow &) {
        got = Outcome::Overflow;
    }
    QCOMPARE(got, outcome);
}

// The tables above, solved with and without recording.
void TestSolver::recordOfSolves()
{
    QFETCH(Rows, a);
    QFETCH(std::vector<long double>, b);
    QFETCH(std::vector<long double>, x);
    const QString disagreement = RecordDisagreement(MatrixOf(a), VectorOf(b), int(x.size()));
    QVERIFY2(disagreement.isEmpty(), qPrintable(disagreement));
}

void TestSolver::recordOfFailures() { recordOfSolves(); }

// Random systems of every kind the solve meets: ordinary ones on its untested
// loops, singular ones with zero pivots at any step, entries near the top of
// the range on its tested loops, tiny pivots that make x huge. The record
// takes the tested loops for all of them and must still agree, bit for bit.
void TestSolver::recordOfRandomSystems()
{
    std::mt19937_64 random(18);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> small(-3, 3);
    std::set<Outcome> outcomes;
    std::set<bool> untested;
    struct System {
        TMatrix A;
        TVector B;
    };
    // [A | B] entry by entry, column N + 1 being B.
    const auto filled = [](int n, auto entry) {
        System s;
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j)
                s.A[i][j] = entry(i, j);
            s.B[i] = entry(i, n + 1);
        }
        return s;
    };
    const auto check = [&](const System &s, int n, const char *family) {
        const QString disagreement = RecordDisagreement(s.A, s.B, n);
        QVERIFY2(disagreement.isEmpty(), qPrintable(QString("%1, order %2: %3").arg(family).arg(n).arg(disagreement)));
        TVector X;
        outcomes.insert(Solve(s.A, s.B, n, X));
        untested.insert(EliminationCannotOverflow(LargestExponent(s.A, s.B, n), n));
    };
    for (int n : {1, 2, 3, 5, 8, 13, 21, MaxOrder}) {
        for (int round = 0; round < 12; ++round) {
            // Magnitudes from 2^-8 to 2^8.
            check(filled(n, [&](int, int) { return std::ldexp(unit(random), int(random() % 17) - 8); }), n,
                  "moderate");

            // Small integers, half of them zero: exact zero pivots.
            System sparse = filled(n, [&](int, int) { return random() % 2 ? small(random) : 0; });
            check(sparse, n, "sparse integers");

            // One row twice another: singular, exactly.
            if (n >= 2) {
                const int from = 1 + int(random() % unsigned(n));
                const int to = 1 + (from + int(random() % unsigned(n - 1))) % n;
                for (int j = 1; j <= n; ++j)
                    sparse.A[to][j] = 2 * sparse.A[from][j];
                check(sparse, n, "repeated row");
            }

            // Near the top of the range, so every operation is tested.
            const int top = 16383 - n - int(random() % 4);
            check(filled(n, [&](int, int) { return std::ldexp(unit(random), top); }), n, "huge");

            // Exponents anywhere in the range.
            check(filled(n, [&](int, int) { return std::ldexp(unit(random), int(random() % 32001) - 16000); }), n,
                  "wide exponents");

            // Upper triangular with some tiny pivots: the back substitution
            // leaves its untested loop for the tested one, or overflows.
            check(filled(n,
                         [&](int i, int j) -> long double {
                             if (j < i)
                                 return 0;
                             const long double value = unit(random);
                             if (j == i && random() % 3 == 0)
                                 return std::ldexp(1 + value / 2, -int(random() % 9000));
                             return value;
                         }),
                  n, "tiny pivots");
        }
    }
    // The systems above reach every outcome, on both kinds of loop.
    QCOMPARE(outcomes, (std::set<Outcome>{Outcome::Solved, Outcome::InvalidOp, Outcome::ZeroDivide, Outcome::Overflow}));
    QCOMPARE(untested, (std::set<bool>{false, true}));
}

// Pivot rows and their values, and each multiplier, written out by hand; the
// multipliers of step k belong to rows k + 1, k + 2, … in turn, and stop at a
// failure, which names the operation that raised it.
void TestSolver::recordFollowsTheElimination_data()
{
    QTest::addColumn<Rows>("a");
    QTest::addColumn<Values>("b");
    QTest::addColumn<Pivots>("pivots");
    QTest::addColumn<Rows>("multipliers");
    QTest::addColumn<std::optional<EliminationFailure>>("failure");

    using enum SolveOperation;
    const auto failure = [](FailureKind kind, SolveOperation operation, int step, int row, int column,
                            bool zeroPivot = false) {
        return std::optional<EliminationFailure>(EliminationFailure{kind, operation, step, row, column, zeroPivot});
    };
    constexpr auto Invalid = FailureKind::InvalidOperation;
    constexpr auto ByZero = FailureKind::DivisionByZero;
    constexpr auto Overflow = FailureKind::Overflow;
    const std::optional<EliminationFailure> none;
    const long double tinyPivot = std::ldexp(1.0L, -16000);

    QTest::newRow("order 1") << Rows{{3}} << Values{1} << Pivots{} << Rows{} << none;
    QTest::newRow("2x2 worked example") << Rows{{2, 1}, {1, 3}} << Values{3, 5} << Pivots{{1, 2}}
                                        << Rows{{1.0L / 2.0L}} << none;
    QTest::newRow("row exchange") << Rows{{1, 2}, {3, 4}} << Values{5, 6} << Pivots{{2, 3}} << Rows{{1.0L / 3.0L}}
                                  << none;
    QTest::newRow("tie with the pivot row keeps it") << Rows{{1, 1}, {-1, 1}} << Values{2, 0} << Pivots{{1, 1}}
                                                     << Rows{{-1}} << none;
    // |−4| = |4| below row 1: row 2, the upper one, is exchanged up. Then
    // column 2 holds 2 − (−1/4)·1 = 2.25 and 1 − (−1)·1 = 2.
    QTest::newRow("tie below the pivot row takes the upper row")
        << Rows{{1, 2, 3}, {-4, 1, 1}, {4, 1, 2}} << Values{1, 2, 3} << Pivots{{2, -4}, {2, 2.25L}}
        << Rows{{1.0L / -4.0L, 4.0L / -4.0L}, {2.0L / 2.25L}} << none;
    // Row 3 exchanged up, m = 2/4 and 1/4; column 2 is then 0 from row 2
    // down, and the multiplier of row 3 is 0/0.
    QTest::newRow("zero pivot at the second step")
        << Rows{{1, 2, 3}, {2, 4, 5}, {4, 8, 1}} << Values{1, 2, 3} << Pivots{{3, 4}, {2, 0}}
        << Rows{{0.5L, 0.25L}, {}} << failure(Invalid, Multiplier, 2, 3, 0, true);
    QTest::newRow("zero first column") << Rows{{0, 1, 2}, {0, 3, 4}, {0, 5, 6}} << Values{1, 2, 3} << Pivots{{1, 0}}
                                       << Rows{{}} << failure(Invalid, Multiplier, 1, 2, 0, true);
    QTest::newRow("zero final pivot, 0/0") << Rows{{1, 2}, {2, 4}} << Values{3, 6} << Pivots{{2, 2}} << Rows{{0.5L}}
                                           << failure(Invalid, Solution, 0, 2, 0, true);
    QTest::newRow("zero final pivot, -0.5/0") << Rows{{1, 2}, {2, 4}} << Values{3, 7} << Pivots{{2, 2}}
                                              << Rows{{0.5L}} << failure(ByZero, Solution, 0, 2, 0, true);
    QTest::newRow("order 1, 1/0") << Rows{{0}} << Values{1} << Pivots{} << Rows{}
                                  << failure(ByZero, Solution, 0, 1, 0, true);
    // a22 = Max − (−1)·Max.
    QTest::newRow("overflow in an entry") << Rows{{1, Max}, {-1, Max}} << Values{1, 1} << Pivots{{1, 1}} << Rows{{-1}}
                                          << failure(Overflow, Entry, 1, 2, 2);
    QTest::newRow("overflow in the right-hand side") << Rows{{1, 0}, {-1, 1}} << Values{Max, Max} << Pivots{{1, 1}}
                                                     << Rows{{-1}} << failure(Overflow, RightHandSide, 1, 2, 0);
    // Row 2 fails in its last column, before row 3 has a multiplier.
    QTest::newRow("overflow before the last row of a step")
        << Rows{{1, 0, Max}, {-1, 1, Max}, {0, 0, 1}} << Values{1, 1, 1} << Pivots{{1, 1}} << Rows{{-1}}
        << failure(Overflow, Entry, 1, 2, 3);
    // Step 1 changes nothing (multipliers 0); at step 2 a33 = Max − (−1)·Max.
    QTest::newRow("overflow at the second step")
        << Rows{{2, 0, 0}, {0, 1, Max}, {0, -1, Max}} << Values{1, 1, 1} << Pivots{{1, 2}, {2, 1}}
        << Rows{{0, 0}, {-1}} << failure(Overflow, Entry, 2, 3, 3);
    // x2 = 1, then x1 = 1e100 / 1e-4900.
    QTest::newRow("overflow in a quotient of the back substitution")
        << Rows{{1e-4900L, 0}, {0, 1}} << Values{1e100L, 1} << Pivots{{1, 1e-4900L}} << Rows{{0}}
        << failure(Overflow, Solution, 0, 1, 0);
    // x2 = Max, s = (−1)·Max, then b1 − s = Max + Max.
    QTest::newRow("overflow in b[i] - s") << Rows{{1, -1}, {0, 1}} << Values{Max, Max} << Pivots{{1, 1}} << Rows{{0}}
                                          << failure(Overflow, Residual, 0, 1, 0);
    // x3 = 2^16383, and 4·x3 in row 2, column 3.
    QTest::newRow("overflowing product in back substitution")
        << Rows{{1, 0, 0}, {0, 1, 4}, {0, 0, tinyPivot}} << Values{0, 0, std::ldexp(1.0L, 383)}
        << Pivots{{1, 1}, {2, 1}} << Rows{{0, 0}, {0}} << failure(Overflow, Term, 0, 2, 3);
    // x4 = x3 = 2^16383: each product finite, their sum in column 4 not.
    QTest::newRow("overflowing sum in back substitution")
        << Rows{{1, 0, 0, 0, 0}, {0, 1, 1, 1, 0}, {0, 0, tinyPivot, 0, 0}, {0, 0, 0, tinyPivot, 0}, {0, 0, 0, 0, 1}}
        << Values{0, 0, std::ldexp(1.0L, 383), std::ldexp(1.0L, 383), 1}
        << Pivots{{1, 1}, {2, 1}, {3, tinyPivot}, {4, tinyPivot}} << Rows{{0, 0, 0, 0}, {0, 0, 0}, {0, 0}, {0}}
        << failure(Overflow, Term, 0, 2, 4);
}

void TestSolver::recordFollowsTheElimination()
{
    QFETCH(Rows, a);
    QFETCH(Values, b);
    QFETCH(Pivots, pivots);
    QFETCH(Rows, multipliers);
    QFETCH(std::optional<EliminationFailure>, failure);

    const SolveRecord record = RecordSolve(MatrixOf(a), VectorOf(b), int(b.size()));
    QCOMPARE(record.Steps.size(), pivots.size());
    for (std::size_t s = 0; s < record.Steps.size(); ++s) {
        const EliminationStep &step = record.Steps[s];
        const int k = int(s) + 1;
        QCOMPARE(step.Step, k);
        QCOMPARE(step.PivotRow, pivots[s].first);
        QVERIFY2(SameBits(step.Pivot, pivots[s].second), qPrintable(QString("pivot at step %1").arg(k)));
        QCOMPARE(step.Multipliers.size(), multipliers[s].size());
        for (std::size_t r = 0; r < step.Multipliers.size(); ++r) {
            QCOMPARE(step.Multipliers[r].Row, k + 1 + int(r));
            QVERIFY2(SameBits(step.Multipliers[r].Value, multipliers[s][r]),
                     qPrintable(QString("multiplier of row %1 at step %2").arg(k + 1 + int(r)).arg(k)));
        }
    }
    QVERIFY2(record.Failure == failure,
             qPrintable(QString("recorded %1, expected %2").arg(Described(record.Failure), Described(failure))));
}

// The working rows after each step, the sums and values of the back
// substitution, written out by hand as the loops compute them.
void TestSolver::recordKeepsTheWorkingRows_data()
{
    QTest::addColumn<Rows>("a");
    QTest::addColumn<Values>("b");
    QTest::addColumn<Matrices>("working"); // [a | b] after each step
    QTest::addColumn<Values>("sums");      // s of rows N, N − 1, …
    QTest::addColumn<Values>("x");         // x[N], x[N − 1], …

    {
        // 0.7 is the first pivot; 0.1 − m2·0.7 and 0.2 − m3·0.7 are rounding
        // residues of different sizes. At step 2 row 3 is exchanged up, but
        // column 1 is not: each residue stays in its row.
        const long double b1 = 1, b2 = 2, b3 = 3;
        const long double m2 = 0.1L / 0.7L, m3 = 0.2L / 0.7L;
        const long double r2 = 0.1L - m2 * 0.7L, r3 = 0.2L - m3 * 0.7L;
        QVERIFY(r2 != 0 && r3 != 0 && r2 != r3);
        const long double a22 = 1 - m2 * 1, a23 = 3 - m2 * 1, c2 = b2 - m2 * b1;
        const long double a32 = 3 - m3 * 1, a33 = 1 - m3 * 1, c3 = b3 - m3 * b1;
        const long double m = a22 / a32;
        const long double e32 = a22 - m * a32, e33 = a23 - m * a33, d3 = c2 - m * c3;
        const long double x3 = d3 / e33;
        const long double s2 = 0 + a33 * x3;
        const long double x2 = (c3 - s2) / a32;
        const long double s1 = (0 + 1 * x2) + 1 * x3;
        const long double x1 = (b1 - s1) / 0.7L;
        QTest::newRow("exchange at the second step")
            << Rows{{0.7L, 1, 1}, {0.1L, 1, 3}, {0.2L, 3, 1}} << Values{b1, b2, b3}
            << Matrices{{{0.7L, 1, 1, b1}, {r2, a22, a23, c2}, {r3, a32, a33, c3}},
                        {{0.7L, 1, 1, b1}, {r2, a32, a33, c3}, {r3, e32, e33, d3}}}
            << Values{0, s2, s1} << Values{x3, x2, x1};
    }
    // Row 2 has its b and columns 1 and 2 done when column 3 overflows.
    QTest::newRow("overflow inside a row") << Rows{{1, 0, Max}, {-1, 1, Max}, {0, 0, 1}} << Values{1, 1, 1}
                                           << Matrices{{{1, 0, Max, 1}, {0, 1, Max, 2}, {0, 0, 1, 1}}} << Values{}
                                           << Values{};
    // Row 3 exchanged up and both rows below eliminated; the failure at
    // step 2 leaves them as they were.
    QTest::newRow("zero pivot at the second step")
        << Rows{{1, 2, 3}, {2, 4, 5}, {4, 8, 1}} << Values{1, 2, 3}
        << Matrices{{{4, 8, 1, 3}, {0, 0, 4.5L, 0.5L}, {0, 0, 2.75L, 0.25L}},
                    {{4, 8, 1, 3}, {0, 0, 4.5L, 0.5L}, {0, 0, 2.75L, 0.25L}}}
        << Values{} << Values{};
}

void TestSolver::recordKeepsTheWorkingRows()
{
    QFETCH(Rows, a);
    QFETCH(Values, b);
    QFETCH(Matrices, working);
    QFETCH(Values, sums);
    QFETCH(Values, x);

    const int n = int(b.size());
    const SolveRecord record = RecordSolve(MatrixOf(a), VectorOf(b), n);
    const auto sameMatrix = [n](AugmentedMatrix got, const Rows &expected) {
        if (got.Order() != n)
            return false;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n + 1; ++j)
                if (!SameBits(got(i, j), expected[std::size_t(i - 1)][std::size_t(j - 1)]))
                    return false;
        return true;
    };
    Rows input = a;
    for (int i = 0; i < n; ++i)
        input[std::size_t(i)].push_back(b[std::size_t(i)]);
    QVERIFY(sameMatrix(record.Input(), input));
    QCOMPARE(record.Steps.size(), working.size());
    QCOMPARE(record.Matrices.size(), (working.size() + 1) * std::size_t(n * (n + 1)));
    for (std::size_t s = 0; s < working.size(); ++s)
        QVERIFY2(sameMatrix(record.Working(int(s) + 1), working[s]), qPrintable(QString("after step %1").arg(s + 1)));
    QCOMPARE(record.BackSubstitution.size(), x.size());
    for (std::size_t r = 0; r < x.size(); ++r) {
        const BackSubstitutionRow &row = record.BackSubstitution[r];
        QCOMPARE(row.Row, n - int(r));
        QVERIFY2(SameBits(row.Sum, sums[r]), qPrintable(QString("s of row %1").arg(row.Row)));
        QVERIFY2(SameBits(row.Value, x[r]), qPrintable(QString("x[%1]").arg(row.Row)));
    }
}

QTEST_APPLESS_MAIN(TestSolver)
#include "test_solver.moc"
