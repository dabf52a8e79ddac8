#include "biblio.h"
#include "ExtendedOps.h"
#include "OverflowBound.h"
#include "MatrixSupport.h"
#include "TestSupport.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>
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

} // namespace

Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(std::vector<long double>)
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(long double)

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

QTEST_APPLESS_MAIN(TestSolver)
#include "test_solver.moc"
