#include "biblio.h"
#include "ExactDecimal.h"
#include "Exceptions.h"
#include "FloatEnvironment.h"
#include "NumberText.h"
#include "SolutionCheck.h"
#include "SolveReport.h"
#include "SolveStatusText.h"
#include "MatrixSupport.h"
#include "TestSupport.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {


struct System {
    TMatrix A;
    TVector B;
    int n = 0;
};

bool SameBits(const TVector &a, const TVector &b, int n)
{
    for (int i = 1; i <= n; ++i)
        if (!::SameBits(a[i], b[i]))
            return false;
    return true;
}

System Hilbert(int n)
{
    System s;
    s.n = n;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j)
            s.A[i][j] = 1.0L / (i + j - 1);
        s.B[i] = 1;
    }
    return s;
}

System Random30()
{
    std::mt19937_64 random(30);
    std::uniform_real_distribution<double> entry(-1, 1);
    System s;
    s.n = 30;
    for (int i = 1; i <= 30; ++i) {
        for (int j = 1; j <= 30; ++j)
            s.A[i][j] = entry(random);
        s.B[i] = entry(random);
    }
    return s;
}

// A scaled by one factor, B by another; the products are rounded as they come.
System Scaled(System s, const std::function<long double(long double)> &scaleA,
              const std::function<long double(long double)> &scaleB)
{
    for (int i = 1; i <= s.n; ++i) {
        for (int j = 1; j <= s.n; ++j)
            s.A[i][j] = scaleA(s.A[i][j]);
        s.B[i] = scaleB(s.B[i]);
    }
    return s;
}

// ‖H⁻¹‖₁ of the exact Hilbert matrix, from the closed form of its integer inverse.
long double HilbertInverseNorm1(int n)
{
    auto binomial = [](int m, int k) {
        __int128 c = 1;
        for (int i = 1; i <= k; ++i)
            c = c * (m - k + i) / i;
        return c;
    };
    long double largest = 0;
    for (int j = 1; j <= n; ++j) {
        long double column = 0;
        for (int i = 1; i <= n; ++i) {
            const __int128 c = binomial(i + j - 2, i - 1);
            column += static_cast<long double>((i + j - 1) * binomial(n + i - 1, n - j) * binomial(n + j - 1, n - i) * c * c);
        }
        largest = std::max(largest, column);
    }
    return largest;
}

long double Norm1(const TMatrix &a, int n)
{
    long double largest = 0;
    for (int j = 1; j <= n; ++j) {
        long double column = 0;
        for (int i = 1; i <= n; ++i)
            column += std::fabs(a[i][j]);
        largest = std::max(largest, column);
    }
    return largest;
}

SolutionCheck SolveAndCheck(const System &s, TVector &X)
{
    GaussSolve(s.A, s.B, s.n, X);
    return CheckSolution(s.A, s.B, s.n, X);
}

QString Q(const std::u16string &text) { return QString::fromStdU16String(text); }

// Two significant digits of the exact decimal expansion, ties to the even digit.
QString ReferenceEstimateText(long double value)
{
    const ExactDecimal exact = ExactDecimalOf(std::fabs(value));
    std::string digits = exact.digits.substr(0, 2);
    digits.resize(2, '0');
    const std::string rest = exact.digits.size() > 2 ? exact.digits.substr(2) : "";
    const bool aboveHalf = !rest.empty() && (rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos));
    const bool half = rest == "5";
    int power = exact.exponent - 1;
    if (aboveHalf || (half && (digits[1] - '0') % 2 == 1)) {
        if (digits == "99") {
            digits = "10";
            ++power;
        } else if (digits[1] == '9') {
            digits = std::string{char(digits[0] + 1), '0'};
        } else {
            ++digits[1];
        }
    }
    QString text = value < 0 ? "-" : "";
    text += QChar(digits[0]);
    if (digits[1] != '0')
        text += QString(".") + QChar(digits[1]);
    return text + "E" + QString::number(power);
}

constexpr long double Inf = std::numeric_limits<long double>::infinity();
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

} // namespace

Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(Values)
Q_DECLARE_METATYPE(long double)
Q_DECLARE_METATYPE(std::optional<long double>)
Q_DECLARE_METATYPE(System)
Q_DECLARE_METATYPE(SolutionCheck)

class TestSolutionCheck : public QObject {
    Q_OBJECT

private slots:
    void wellConditioned_data();
    void wellConditioned();
    void backwardError_data();
    void backwardError();
    void singularByRoundingWarnsAndKeepsX();
    void hilbert_data();
    void hilbert();
    void scalings_data();
    void scalings();
    void nearSingular_data();
    void nearSingular();
    void estimateText_data();
    void estimateText();
    void estimateTextRoundsTheExactValue();
    void statusTexts_data();
    void statusTexts();
    void failureTexts_data();
    void failureTexts();
};

// Matrices whose inverse is known in closed form. The estimate of ‖A⁻¹‖₁ is a
// lower bound, seldom off by more than a factor of 3.
void TestSolutionCheck::wellConditioned_data()
{
    QTest::addColumn<Rows>("a");
    QTest::addColumn<long double>("condition");

    QTest::newRow("worked example") << Rows{{2, 1}, {1, 3}} << 3.2L; // ‖A‖₁ = 4, ‖A⁻¹‖₁ = 4/5
    QTest::newRow("identity") << Rows{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}} << 1.0L;
    QTest::newRow("powers of two on the diagonal") << Rows{{1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 8}}
                                                   << 8.0L;
    // 1 on the diagonal, −1 above it: the inverse is the upper triangle of
    // ones, so κ₁ = 2·10.
    Rows bidiagonal(10, std::vector<long double>(10, 0));
    for (int i = 0; i < 10; ++i) {
        bidiagonal[i][i] = 1;
        if (i + 1 < 10)
            bidiagonal[i][i + 1] = -1;
    }
    QTest::newRow("bidiagonal, order 10") << bidiagonal << 20.0L;
    // Rows permuted: the same κ₁, pivoting exercised.
    QTest::newRow("permuted worked example") << Rows{{1, 3}, {2, 1}} << 3.2L;
}

void TestSolutionCheck::wellConditioned()
{
    QFETCH(Rows, a);
    QFETCH(long double, condition);

    const int n = int(a.size());
    System s{MatrixOf(a), {}, n};
    for (int i = 1; i <= n; ++i)
        s.B[i] = i;
    TVector X;
    const SolutionCheck check = SolveAndCheck(s, X);

    QVERIFY(!check.nearSingular);
    const long double estimate = ConditionNumber(check);
    QVERIFY2(estimate <= condition * (1 + 1e-15L) && estimate >= condition / 3,
             qPrintable(QString::number(double(estimate))));
    QVERIFY(check.backwardError.has_value());
    QVERIFY2(*check.backwardError < 8 * 0x1p-64L, qPrintable(QString::number(double(*check.backwardError))));
    QVERIFY(Q(CheckStatusText(check, u'.')).startsWith(u"Обусловленность ≈ "));
}

// Residuals chosen by hand: the error is known exactly, and scaling A by 2^s,
// X by 2^t and B by 2^(s+t) must not change it by a bit.
void TestSolutionCheck::backwardError_data()
{
    QTest::addColumn<Rows>("a");
    QTest::addColumn<Values>("b");
    QTest::addColumn<Values>("x");
    QTest::addColumn<std::optional<long double>>("expected");

    const long double d = 0x1p-20L;
    const Rows identity{{1, 0}, {0, 1}};
    QTest::newRow("exact solution") << identity << Values{1, 1} << Values{1, 1} << std::optional(0.0L);
    // residual d, denominator 1·(1 + d) + 1
    QTest::newRow("one component off") << identity << Values{1, 1} << Values{1 + d, 1} << std::optional(d / (2 + d));
    // residual max(|3 − 2 − (1 + d)|, |4 − 1 − 3·(1 + d)|) = 3d, ‖A‖∞ = 4, ‖X‖∞ = 1 + d, ‖B‖∞ = 4
    QTest::newRow("worked example's matrix, X off")
        << Rows{{2, 1}, {1, 3}} << Values{3, 4} << Values{1, 1 + d} << std::optional(3 * d / (4 * (1 + d) + 4));
    // Not symmetric: ‖A‖∞ = 3 by rows, though the columns sum to 2 each, and
    // A·X differs from Aᵀ·X. residual max(|3 − 2 − (1 + d)|, |1 − (1 + d)|) = d,
    // ‖X‖∞ = 1 + d, ‖B‖∞ = 3
    QTest::newRow("upper triangular, X off") << Rows{{2, 1}, {0, 1}} << Values{3, 1} << Values{1, 1 + d}
                                             << std::optional(d / (3 * (1 + d) + 3));
    QTest::newRow("X zero, B not") << identity << Values{0, 2} << Values{0, 0} << std::optional(1.0L);
    QTest::newRow("B and X zero") << identity << Values{0, 0} << Values{0, 0} << std::optional(0.0L);
    QTest::newRow("non-finite X") << identity << Values{1, 1} << Values{Inf, 1} << std::optional<long double>();
    QTest::newRow("NaN in A") << Rows{{NaN, 0}, {0, 1}} << Values{1, 1} << Values{1, 1}
                              << std::optional<long double>();
}

void TestSolutionCheck::backwardError()
{
    QFETCH(Rows, a);
    QFETCH(Values, b);
    QFETCH(Values, x);
    QFETCH(std::optional<long double>, expected);

    const int n = int(a.size());
    for (const auto &[s, t] : {std::pair{0, 0}, {16000, 0}, {-16000, 0}, {16379, 2}, {-16400, -40}, {8000, -16000},
                               {-16440, 16380}, {0, 16380}, {0, -16360}}) {
        const QString scaling = QString("A·2^%1, X·2^%2").arg(s).arg(t);
        TMatrix A = MatrixOf(a);
        TVector B = VectorOf(b), X = VectorOf(x);
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j)
                A[i][j] = std::ldexp(A[i][j], s);
            B[i] = std::ldexp(B[i], s + t);
            X[i] = std::ldexp(X[i], t);
        }
        const std::optional<long double> error = CheckSolution(A, B, n, X).backwardError;
        QVERIFY2(error.has_value() == expected.has_value(), qPrintable(scaling));
        if (expected)
            QVERIFY2(*error == *expected, qPrintable(scaling + ": " + QString::number(double(*error))));
    }
}

// Row 3 is row 1 plus row 2, but 0.3, 0.7, 1.1 … are not binary fractions,
// so the elimination ends on a tiny non-zero pivot.
void TestSolutionCheck::singularByRoundingWarnsAndKeepsX()
{
    const char16_t *texts[3][4] = {
        {u"0.3", u"0.7", u"1.1", u"1"}, {u"0.2", u"0.9", u"1.6", u"1"}, {u"0.5", u"1.6", u"2.7", u"1"}};
    System s;
    s.n = 3;
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j)
            s.A[i][j] = CoefficientFromText(texts[i - 1][j - 1], u'.');
        s.B[i] = CoefficientFromText(texts[i - 1][3], u'.');
    }
    const System kept = s;
    TVector X;
    GaussSolve(s.A, s.B, s.n, X);
    const TVector solved = X;
    const std::uint16_t controlWord = FloatControlWord();

    const SolutionCheck check = CheckSolution(s.A, s.B, s.n, X);

    QVERIFY(check.nearSingular);
    QVERIFY(check.rcond < NearSingularRcond);
    QVERIFY(check.backwardError.has_value());
    QVERIFY(SameBits(X, solved, 3));
    TVector again;
    GaussSolve(s.A, s.B, s.n, again);
    QVERIFY(SameBits(again, solved, 3));
    QVERIFY(std::memcmp(&s, &kept, sizeof s) == 0);
    QCOMPARE(FloatControlWord(), controlWord);
    QVERIFY(Q(CheckStatusText(check, u'.')).startsWith(u"Внимание: матрица близка к вырожденной (обусловленность ≈ "));
}

void TestSolutionCheck::hilbert_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("warns");
    QTest::newRow("order 12") << 12 << false;
    QTest::newRow("order 20") << 20 << true;
}

void TestSolutionCheck::hilbert()
{
    QFETCH(int, n);
    QFETCH(bool, warns);

    const System s = Hilbert(n);
    TVector X;
    const SolutionCheck check = SolveAndCheck(s, X);
    QCOMPARE(check.nearSingular, warns);
    QVERIFY(check.backwardError && *check.backwardError < 16 * 0x1p-64L);
    if (!warns) {
        // The stored entries differ from 1/(i+j−1) by 2^-64 relatively, which
        // moves κ₁ ≈ 4·10^16 by well under a per cent.
        const long double condition = Norm1(s.A, n) * HilbertInverseNorm1(n);
        const long double estimate = ConditionNumber(check);
        QVERIFY2(estimate <= condition * 1.01L && estimate >= condition / 3,
                 qPrintable(QString("%1 against %2").arg(double(estimate)).arg(double(condition))));
    }
}

// Entries near either end of the extended range: the same verdict and nearly
// the same figures as unscaled.
void TestSolutionCheck::scalings_data()
{
    QTest::addColumn<System>("system");
    QTest::addColumn<System>("scaled");

    const auto times = [](int power) { return [power](long double v) { return std::ldexp(v, power); }; };
    const auto by = [](long double factor) { return [factor](long double v) { return v * factor; }; };
    const auto over = [](long double factor) { return [factor](long double v) { return v / factor; }; };

    for (const auto &[name, system] : {std::pair{"order 30, random", Random30()}, {"Hilbert, order 8", Hilbert(8)}}) {
        QTest::addRow("%s, A and B · 2^16000", name) << system << Scaled(system, times(16000), times(16000));
        QTest::addRow("%s, A and B · 2^-16000", name) << system << Scaled(system, times(-16000), times(-16000));
        QTest::addRow("%s, A and B · 1E4900", name) << system << Scaled(system, by(1e4900L), by(1e4900L));
        QTest::addRow("%s, A and B / 1E4900", name) << system << Scaled(system, over(1e4900L), over(1e4900L));
        // X near the ends of the range as well
        QTest::addRow("%s, A · 2^16000, B · 2^-300", name) << system << Scaled(system, times(16000), times(-300));
        QTest::addRow("%s, A · 2^-16000, B · 2^300", name) << system << Scaled(system, times(-16000), times(300));
    }
    // Column sums of A beyond the largest extended value.
    QTest::newRow("Hilbert, order 8, A · 2^16383, B · 2^16300")
        << Hilbert(8) << Scaled(Hilbert(8), times(16383), times(16300));
}

void TestSolutionCheck::scalings()
{
    QFETCH(System, system);
    QFETCH(System, scaled);

    TVector X, scaledX;
    const SolutionCheck plain = SolveAndCheck(system, X);
    const SolutionCheck check = SolveAndCheck(scaled, scaledX);

    QVERIFY(!plain.nearSingular);
    QVERIFY(!check.nearSingular);
    QVERIFY2(check.rcond <= plain.rcond * 1.01L && check.rcond >= plain.rcond / 1.01L,
             qPrintable(QString("%1 against %2").arg(double(check.rcond)).arg(double(plain.rcond))));
    QVERIFY(check.backwardError.has_value());
    QVERIFY2(*check.backwardError < 16 * 0x1p-64L, qPrintable(QString::number(double(*check.backwardError))));
}

// Never called after a failed solve, but it must still answer, not fail.
void TestSolutionCheck::nearSingular_data()
{
    QTest::addColumn<Rows>("a");
    QTest::addColumn<bool>("warns");
    QTest::addColumn<bool>("infiniteCondition");

    // ‖A‖₁ = 1 and ‖A⁻¹‖₁ = 2^63, which the estimate finds exactly.
    QTest::newRow("rcond exactly 2^-63") << Rows{{1, 0}, {0, 0x1p-63L}} << false << false;
    QTest::newRow("rcond just below 2^-63") << Rows{{1, 0}, {0, std::ldexp(1 - 0x1p-60L, -63)}} << true << false;
    QTest::newRow("exactly singular") << Rows{{1, 2}, {2, 4}} << true << true;
    QTest::newRow("zero matrix") << Rows{{0, 0}, {0, 0}} << true << true;
    QTest::newRow("entries from 1E-4900 to 1E4900") << Rows{{1e4900L, 0}, {0, 1e-4900L}} << true << true;
    QTest::newRow("largest entries, singular") << Rows{{0x1p16383L, 0x1p16383L}, {0x1p16383L, 0x1p16383L}} << true
                                               << true;
    QTest::newRow("order 1") << Rows{{0x1p-16440L}} << false << false;
    QTest::newRow("NaN entry") << Rows{{NaN, 0}, {0, 1}} << true << true;
}

void TestSolutionCheck::nearSingular()
{
    QFETCH(Rows, a);
    QFETCH(bool, warns);
    QFETCH(bool, infiniteCondition);

    const int n = int(a.size());
    TVector X = VectorOf(Values(n, 1));
    const SolutionCheck check = CheckSolution(MatrixOf(a), VectorOf(Values(n, 1)), n, X);
    QCOMPARE(check.nearSingular, warns);
    QCOMPARE(std::isinf(ConditionNumber(check)), infiniteCondition);
    QCOMPARE(Q(CheckStatusText(check, u'.')).startsWith(u"Внимание"), warns);
}

void TestSolutionCheck::estimateText_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");

    QTest::newRow("1500") << 1500.0L << QChar('.') << "1.5E3";
    QTest::newRow("1500, comma") << 1500.0L << QChar(',') << "1,5E3";
    QTest::newRow("9950 is a tie: to the even 1.0E4") << 9950.0L << QChar('.') << "1E4";
    QTest::newRow("just below 9950") << std::nextafter(9950.0L, 0.0L) << QChar('.') << "9.9E3";
    QTest::newRow("9850 is a tie: to the even 9.8E3") << 9850.0L << QChar('.') << "9.8E3";
    QTest::newRow("just above 9850") << std::nextafter(9850.0L, Inf) << QChar('.') << "9.9E3";
    QTest::newRow("1.25 is a tie: to 1.2") << 1.25L << QChar(',') << "1,2E0";
    QTest::newRow("1.35 lies above the tie") << 1.35L << QChar(',') << "1,4E0";
    QTest::newRow("one") << 1.0L << QChar('.') << "1E0";
    QTest::newRow("tenth") << 0.1L << QChar('.') << "1E-1";
    QTest::newRow("2.1E-20") << 2.1e-20L << QChar('.') << "2.1E-20";
    QTest::newRow("9.2E18") << 9.2e18L << QChar('.') << "9.2E18";
    QTest::newRow("negative") << -0.051L << QChar('.') << "-5.1E-2";
    QTest::newRow("largest") << std::numeric_limits<long double>::max() << QChar('.') << "1.2E4932";
    QTest::newRow("smallest subnormal") << std::numeric_limits<long double>::denorm_min() << QChar(',') << "3,6E-4951";
    QTest::newRow("zero") << 0.0L << QChar('.') << "0";
    QTest::newRow("negative zero") << -0.0L << QChar('.') << "0";
    QTest::newRow("infinity") << Inf << QChar('.') << "∞";
    QTest::newRow("minus infinity") << -Inf << QChar('.') << "-∞";
    QTest::newRow("NaN") << NaN << QChar('.') << "—";
}

void TestSolutionCheck::estimateText()
{
    QFETCH(long double, value);
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QCOMPARE(Q(EstimateText(value, separator.unicode())), text);
}

void TestSolutionCheck::estimateTextRoundsTheExactValue()
{
    std::mt19937_64 random(7);
    auto check = [](long double value) {
        const QString text = Q(EstimateText(value, u'.'));
        QVERIFY2(text == ReferenceEstimateText(value), qPrintable(text + " for " + ReferenceEstimateText(value)));
    };
    for (int exponent = -16445; exponent <= 16383; exponent += 97)
        check(std::ldexp(0.5L + std::uniform_real_distribution<long double>(0, 0.5L)(random), exponent));
    for (long double tie : {1.05L, 2.5L, 9.95L, 99.5L, 0.125L, 1.5e20L, 3.35e-3L})
        for (long double value : {std::nextafter(tie, 0.0L), tie, std::nextafter(tie, Inf)})
            check(value);
}

void TestSolutionCheck::statusTexts_data()
{
    QTest::addColumn<SolutionCheck>("check");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("commandLine");

    const QString noWarning; // the command line writes nothing then
    QTest::newRow("figures") << SolutionCheck{1 / 1500.0L, 2.1e-20L, false} << QChar('.')
                             << "Обусловленность ≈ 1.5E3, невязка 2.1E-20" << noWarning;
    QTest::newRow("figures, comma") << SolutionCheck{1 / 1500.0L, 2.1e-20L, false} << QChar(',')
                                    << "Обусловленность ≈ 1,5E3, невязка 2,1E-20" << noWarning;
    QTest::newRow("exact residual") << SolutionCheck{0.25L, 0.0L, false} << QChar('.')
                                    << "Обусловленность ≈ 4E0, невязка 0" << noWarning;
    QTest::newRow("backward error not computable") << SolutionCheck{0.25L, std::nullopt, false} << QChar('.')
                                                   << "Обусловленность ≈ 4E0, невязка —" << noWarning;
    QTest::newRow("warning") << SolutionCheck{1 / 9.2e18L, 1e-21L, true} << QChar('.')
                             << "Внимание: матрица близка к вырожденной (обусловленность ≈ 9.2E18), решение может быть неточным"
                             << "warning: matrix close to singular, reciprocal condition estimate 1.1E-19; results may be inaccurate";
    QTest::newRow("warning, comma") << SolutionCheck{1 / 9.2e18L, 1e-21L, true} << QChar(',')
                                    << "Внимание: матрица близка к вырожденной (обусловленность ≈ 9,2E18), решение может быть неточным"
                                    << "warning: matrix close to singular, reciprocal condition estimate 1,1E-19; results may be inaccurate";
    QTest::newRow("rcond zero") << SolutionCheck{0.0L, 0.5L, true} << QChar('.')
                                << "Внимание: матрица близка к вырожденной (обусловленность ≈ ∞), решение может быть неточным"
                                << "warning: matrix close to singular, reciprocal condition estimate 0; results may be inaccurate";
    QTest::newRow("rcond NaN") << SolutionCheck{NaN, std::nullopt, true} << QChar('.')
                               << "Внимание: матрица близка к вырожденной (обусловленность ≈ ∞), решение может быть неточным"
                               << "warning: matrix close to singular, reciprocal condition estimate NAN; results may be inaccurate";
}

void TestSolutionCheck::statusTexts()
{
    QFETCH(SolutionCheck, check);
    QFETCH(QChar, separator);
    QFETCH(QString, window);
    QFETCH(QString, commandLine);

    QCOMPARE(Q(CheckStatusText(check, separator.unicode())), window);
    if (check.nearSingular)
        QCOMPARE(Q(CheckWarningLine(check, separator.unicode())), commandLine);
}

void TestSolutionCheck::failureTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("A, row 2, column 3") << Q(RejectedCoefficientText(2, 3)) << "Неверное число: A, строка 2, столбец 3";
    QTest::newRow("A, row 30, column 1") << Q(RejectedCoefficientText(30, 1)) << "Неверное число: A, строка 30, столбец 1";
    QTest::newRow("B, row 2") << Q(RejectedRightHandSideText(2)) << "Неверное число: B, строка 2";

    // The failures as the solve meets them, from texts that read back to the values.
    const auto failureOf = [](const Rows &a, const Values &b) {
        const int n = int(a.size());
        const auto text = [](long double value) { return FullText(value, u'.'); };
        TMatrix A;
        TVector B, X;
        const SolveResult result = SolveSystem({n, [&](int i, int j) { return text(a[i - 1][j - 1]); },
                                                [&](int i) { return text(b[i - 1]); }},
                                               u'.', {A, B, X});
        if (!result.failure)
            return QString("solved");
        if (result.stop.stage != SolveStop::Solving)
            return QString("stopped before the elimination");
        return Q(SolveStatusOf(result, u'.').text);
    };
    const QString singular = "Система вырождена или несовместна";
    const long double max = std::numeric_limits<long double>::max();
    QTest::newRow("zero over zero") << failureOf({{1, 2}, {2, 4}}, {3, 6}) << singular;
    QTest::newRow("division by zero") << failureOf({{1, 2}, {2, 4}}, {3, 7}) << singular;
    QTest::newRow("overflow") << failureOf({{1, max}, {-1, max}}, {1, 1}) << "Слишком большие числа: переполнение";
}

void TestSolutionCheck::failureTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

QTEST_APPLESS_MAIN(TestSolutionCheck)
#include "test_solutioncheck.moc"
