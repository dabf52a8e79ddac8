/*
 * Checks the exact solving of linear systems whose entries are given as decimal texts. A compact
 * string becomes a table of texts, is read into an exact system and then solved or eliminated step
 * by step; the resulting fractions, ranks and null-space vectors are compared with written-out
 * values and with a second computation. That second computation is Reference, which parses the
 * same texts by itself and leaves the algebra to FLINT. Further tests cover the reading of single
 * texts and the position of a refused one, rounding to significant digits, the error of
 * floating-point solutions, cancelling from another thread and the refusal of oversized input.
 */
#include "ExactDecimal.h"
#include "ExactSolve.h"
#include "ExactSystems.h"
#include "Exceptions.h"
#include "MatrixSupport.h"
#include "NumberText.h"
#include "TestSupport.h"
#include "biblio.h"

#include <flint/fmpq.h>
#include <flint/fmpq_mat.h>

#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <limits>
#include <memory>
#include <random>
#include <thread>

namespace {

std::u16string U16(const QString &text) { return text.toStdU16String(); }

// "a b | c; d e | f" → a system of order 2 (the bar is optional).
SystemTextTable TableOf(const QString &rows)
{
    SystemTextTable t;
    for (const QString &row : rows.split(';')) {
        // The bar is only for the reader: it becomes a space, and the last cell is taken as the
        // right side. "1 2 | 5" gives the cells 1, 2, 5, of which 5 goes to b and 1, 2 are
        // appended to a, row after row. Each row needs at least one cell, since takeLast must not
        // meet an empty list.
        QStringList cells = QString(row).replace('|', ' ').split(' ', Qt::SkipEmptyParts);
        t.b.push_back(U16(cells.takeLast()));
        for (const QString &cell : cells)
            t.a.push_back(U16(cell));
        ++t.order;
    }
    return t;
}

QStringList Texts(const std::vector<Fraction> &values)
{
    QStringList texts;
    for (const Fraction &f : values)
        texts << QString::fromStdString(f.Text());
    return texts;
}

// "1 2/3; 0 1" → rows of fraction texts.
QList<QStringList> RowsOf(const QString &rows)
{
    QList<QStringList> out;
    // Splitting an empty text would give one empty row, whereas an elimination that reports no
    // step leaves no rows at all to compare with.
    if (rows.isEmpty())
        return out;
    for (const QString &row : rows.split(';'))
        out << row.split(' ', Qt::SkipEmptyParts);
    return out;
}

QList<QStringList> RowsOf(const std::vector<std::vector<Fraction>> &rows)
{
    QList<QStringList> out;
    for (const auto &row : rows)
        out << Texts(row);
    return out;
}

QString Zeros(int count) { return QString(count, '0'); }

// The reference: the texts' values computed here, independently of the
// engine's row clearing, and FLINT's own rational solvers.
class Reference {
public:
    // Fills the augmented matrix first and copies each entry from there into A or B, so the three
    // matrices hold the same parsed values. Column j == n_ is the right side.
    explicit Reference(const SystemTextTable &t)
        : n_(t.order)
    {
        fmpq_mat_init(a_, n_, n_);
        fmpq_mat_init(b_, n_, 1);
        fmpq_mat_init(ab_, n_, n_ + 1);
        for (int i = 0; i < n_; ++i) {
            for (int j = 0; j <= n_; ++j) {
                const std::u16string &text = j < n_ ? t.a[std::size_t(i) * n_ + j] : t.b[std::size_t(i)];
                Set(fmpq_mat_entry(ab_, i, j), text);
                fmpq_set(j < n_ ? fmpq_mat_entry(a_, i, j) : fmpq_mat_entry(b_, i, 0), fmpq_mat_entry(ab_, i, j));
            }
        }
    }
    ~Reference()
    {
        fmpq_mat_clear(a_);
        fmpq_mat_clear(b_);
        fmpq_mat_clear(ab_);
    }
    // A copy would share FLINT's memory and clear it a second time.
    Reference(const Reference &) = delete;
    Reference &operator=(const Reference &) = delete;

    int RankA() const { return Rank(a_); }
    int RankAB() const { return Rank(ab_); }

    // The reduced row echelon form of a matrix is unique, so it can be compared entry by entry
    // even if the engine picks other pivots than FLINT.
    QList<QStringList> Rref() const
    {
        fmpq_mat_t r;
        fmpq_mat_init(r, n_, n_ + 1);
        fmpq_mat_rref(r, ab_);
        QList<QStringList> rows = RowsOf(r);
        fmpq_mat_clear(r);
        return rows;
    }

    // Empty when A is singular.
    QStringList Solve() const
    {
        fmpq_mat_t x;
        fmpq_mat_init(x, n_, 1);
        QStringList out;
        // FLINT returns zero for a singular matrix, and out then stays empty. Otherwise the
        // one-column result comes back from RowsOf as a single list, in the form that Texts gives
        // for a vector.
        if (fmpq_mat_solve(x, a_, b_))
            out = RowsOf(x).value(0);
        fmpq_mat_clear(x);
        return out;
    }

    // A·v − c·B for a vector of fractions; c = 1 for a solution, 0 for a null vector.
    bool Satisfies(const std::vector<Fraction> &v, int c) const
    {
        fmpq_mat_t x, product;
        fmpq_mat_init(x, n_, 1);
        fmpq_mat_init(product, n_, 1);
        for (int i = 0; i < n_; ++i) {
            // Fraction keeps both parts as decimal strings, so the quotient is handed to FLINT as
            // text, as in "-7/3".
            const std::string text = v[i].numerator + "/" + v[i].denominator;
            fmpq_set_str(fmpq_mat_entry(x, i, 0), text.c_str(), 10);
        }
        fmpq_mat_mul(product, a_, x);
        bool ok = true;
        // c is used as a switch, not as a factor: nonzero compares A·v with B, zero compares it
        // with the zero vector.
        for (int i = 0; i < n_; ++i)
            ok = ok && (c ? fmpq_equal(fmpq_mat_entry(product, i, 0), fmpq_mat_entry(b_, i, 0))
                          : fmpq_is_zero(fmpq_mat_entry(product, i, 0)));
        fmpq_mat_clear(x);
        fmpq_mat_clear(product);
        return ok;
    }

private:
    static int Rank(const fmpq_mat_t m)
    {
        // The reduction yields the rank as its return value; r is needed only to take the reduced
        // matrix, since m must not change.
        fmpq_mat_t r;
        fmpq_mat_init(r, fmpq_mat_nrows(m), fmpq_mat_ncols(m));
        const int rank = int(fmpq_mat_rref(r, m));
        fmpq_mat_clear(r);
        return rank;
    }

    // A well-formed decimal text ("-12.5e-3", full stop) as a fraction text for
    // FLINT to read, without the engine's reader.
    static void Set(fmpq *q, const std::u16string &text)
    {
        const std::string t(text.begin(), text.end());
        const std::size_t e = t.find_first_of("eE");
        const std::string mantissa = t.substr(0, e);
        // The exponent is zero both without an "e" and when the "e" is the last character, where
        // stol would throw on the empty rest.
        long exponent = e == std::string::npos || e + 1 == t.size() ? 0 : std::stol(t.substr(e + 1));
        std::string digits;
        // Removing the point is made good by lowering the exponent by the number of decimals. For
        // "-12.5e-3" there is one, so -3 becomes -4, the digits are "-125", and the text built
        // below is "-125/10000".
        for (char c : mantissa) {
            if (c == '.')
                exponent -= long(mantissa.size() - mantissa.find('.') - 1);
            else
                digits += c;
        }
        // A mantissa such as "." or "-" has no digit and counts as zero, but FLINT could not read
        // it without one.
        if (digits == "-" || digits == "+" || digits.empty())
            digits += '0';
        const std::string fraction =
            exponent >= 0 ? digits + std::string(std::size_t(exponent), '0')
                          : digits + "/1" + std::string(std::size_t(-exponent), '0');
        QVERIFY(fmpq_set_str(q, fraction.c_str(), 10) == 0);
        // Brings the fraction to lowest terms, which FLINT's comparisons and printed texts rely
        // on: -125/10000 becomes -1/80.
        fmpq_canonicalise(q);
    }

    // Each column of m as the rows of a list (rows of fraction texts).
    static QList<QStringList> RowsOf(const fmpq_mat_t m)
    {
        QList<QStringList> rows;
        for (slong i = 0; i < fmpq_mat_nrows(m); ++i) {
            QStringList row;
            for (slong j = 0; j < fmpq_mat_ncols(m); ++j) {
                // Given a null buffer, FLINT allocates the string itself, and the caller has to
                // release it with flint_free.
                char *text = fmpq_get_str(nullptr, 10, fmpq_mat_entry(m, i, j));
                row << QString::fromLatin1(text);
                flint_free(text);
            }
            rows << row;
        }
        // The augmented matrix has at least two columns for an order of 1 or more, so this form
        // serves the solution vector alone.
        if (fmpq_mat_ncols(m) == 1) { // a column: one list
            QStringList column;
            for (const QStringList &row : rows)
                column << row[0];
            return {column};
        }
        return rows;
    }

    int n_;
    fmpq_mat_t a_, b_, ab_;
};

// Everything the engine says about a system that FLINT can say too.
void CompareWithReference(const SystemTextTable &texts, const ExactSolution &s)
{
    const Reference reference(texts);
    QCOMPARE(s.rankA, reference.RankA());
    QCOMPARE(s.rankAB, reference.RankAB());
    QCOMPARE(RowsOf(s.rref), reference.Rref());
    switch (s.count) {
    case SolutionCount::One:
        QCOMPARE(Texts(s.x), reference.Solve());
        break;
    case SolutionCount::Infinitely:
        // With infinitely many solutions no single one is the right answer to compare with, so the
        // particular solution is put into the equations instead.
        QVERIFY(reference.Satisfies(s.x, 1));
        // The null space has one dimension for each unknown that the rank leaves undetermined.
        QCOMPARE(int(s.nullSpace.size()), texts.order - s.rankA);
        for (std::size_t k = 0; k < s.nullSpace.size(); ++k) {
            QVERIFY(reference.Satisfies(s.nullSpace[k], 0));
            for (std::size_t l = 0; l < s.freeUnknowns.size(); ++l) {
                // Free unknowns are numbered from 1, the vectors from 0. The checks below fix the
                // choice of basis: vector k has 1 at its own free unknown and 0 at the other free
                // ones, and the particular solution has 0 at all of them.
                const int f = s.freeUnknowns[l] - 1;
                QCOMPARE(s.nullSpace[k][f].Text(), std::string(k == l ? "1" : "0"));
                QCOMPARE(s.x[f].Text(), std::string("0"));
            }
        }
        break;
    case SolutionCount::None:
        // A system has no solution exactly when the right side raises the rank of the matrix.
        QVERIFY(s.rankA < s.rankAB);
        QVERIFY(s.x.empty());
        break;
    }
}

// A few decimals of small size, so that random combinations stay exact.
QString SmallDecimal(std::mt19937_64 &random)
{
    // A whole number from -9 to 9. One draw in four ignores it and gives a plain zero, so that
    // zero entries and zero pivots turn up often.
    const int whole = int(random() % 19) - 9;
    switch (random() % 4) {
    case 0:
        return "0";
    case 1:
        return QString::number(whole);
    case 2:
        return QString::number(whole) + "." + QString::number(random() % 10);
    default:
        return QString::number(whole) + "e" + QString::number(int(random() % 5) - 2);
    }
}

} // namespace

// Qt Test stores the cells of a data table as QVariant, which needs these types declared as
// metatypes.
Q_DECLARE_METATYPE(SolutionCount)
Q_DECLARE_METATYPE(long double)
Q_DECLARE_METATYPE(QList<QStringList>)

class TestExact : public QObject {
    Q_OBJECT

private slots:
    void knownSystems_data();
    void knownSystems();
    void randomSystemsAgreeWithFlint();
    void exactValueOfTexts_data();
    void exactValueOfTexts();
    void readingRefusesTheFirstTextTheSolveRefuses_data();
    void readingRefusesTheFirstTextTheSolveRefuses();
    void eliminationSteps_data();
    void eliminationSteps();
    void fractionOfExtendedValues_data();
    void fractionOfExtendedValues();
    void significantDigits_data();
    void significantDigits();
    void trueError_data();
    void trueError();
    void trueErrorOfTheExtendedSolve_data();
    void trueErrorOfTheExtendedSolve();
    void cancelEndsAHugeComputation_data();
    void cancelEndsAHugeComputation();
    void tooLongNumbersAreRefusedBeforeAnyArithmetic();
};

void TestExact::knownSystems_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<SolutionCount>("count");
    QTest::addColumn<int>("rankA");
    QTest::addColumn<int>("rankAB");
    QTest::addColumn<QStringList>("x");
    QTest::addColumn<QList<int>>("freeUnknowns");
    QTest::addColumn<QList<QStringList>>("nullSpace");

    using C = SolutionCount;
    QTest::newRow("unique, non-terminating decimals")
        << "0.3 1.2 7 | 1.3; 1.5 -0.6 0 | -4; 0.6 0 1.4 | -1.2" << C::One << 3 << 3
        << QStringList{"-7/3", "5/6", "1/7"} << QList<int>{} << QList<QStringList>{};
    // In A the third row is the sum of the first two, but on the right 1 + 1 = 2 stands against 1.
    // Elimination leaves a row that reads 0 = -1, hence rank 2 without the right side and 3 with
    // it.
    QTest::newRow("third row the sum of the others, right side not")
        << "0.3 0.7 1.1 | 1; 0.2 0.9 1.6 | 1; 0.5 1.6 2.7 | 1" << C::None << 2 << 3 << QStringList{}
        << QList<int>{} << QList<QStringList>{};
    // With the third unknown set to 0, the first two rows have determinant 0.27 - 0.14 = 0.13, so
    // x1 = 0.2/0.13 = 20/13 and x2 = 0.1/0.13 = 10/13.
    QTest::newRow("the same, consistent: one free unknown")
        << "0.3 0.7 1.1 | 1; 0.2 0.9 1.6 | 1; 0.5 1.6 2.7 | 2" << C::Infinitely << 2 << 2
        << QStringList{"20/13", "10/13", "0"} << QList<int>{3} << QList<QStringList>{{"1", "-2", "1"}};
    QTest::newRow("two free unknowns")
        << "1 2 3 | 6; 2 4 6 | 12; -0.5 -1 -1.5 | -3" << C::Infinitely << 1 << 1 << QStringList{"6", "0", "0"}
        << QList<int>{2, 3} << QList<QStringList>{{"-2", "1", "0"}, {"-3", "0", "1"}};
    // The zero column comes first, so the free unknown precedes the pivot; code that expected
    // pivots to start on the diagonal would fail here.
    QTest::newRow("the first unknown free") << "0 1 | 3; 0 2 | 6" << C::Infinitely << 1 << 1 << QStringList{"0", "3"}
                                            << QList<int>{1} << QList<QStringList>{{"1", "0"}};
    QTest::newRow("all zero") << "0 0 | 0; 0 0 | 0" << C::Infinitely << 0 << 0 << QStringList{"0", "0"}
                              << QList<int>{1, 2} << QList<QStringList>{{"1", "0"}, {"0", "1"}};
    QTest::newRow("zero matrix, nonzero right side")
        << "0 0 | 0; 0 0 | 1e-3" << C::None << 0 << 1 << QStringList{} << QList<int>{} << QList<QStringList>{};
    // The solutions are the reciprocals of the entries: a fraction with a denominator of 4933
    // digits and an integer of 4952 digits.
    QTest::newRow("largest and smallest accepted entries")
        << "1e4932 0 | 1; 0 1e-4951 | 1" << C::One << 2 << 2 << QStringList{"1/1" + Zeros(4932), "1" + Zeros(4951)}
        << QList<int>{} << QList<QStringList>{};
    // The entry is 10^-5003. Solving from its extended value would find a singular matrix, while
    // the exact result is -2·10^5003.
    QTest::newRow("an entry whose extended value is zero")
        << "0.0001e-4999 | -2" << C::One << 1 << 1 << QStringList{"-2" + Zeros(5003)} << QList<int>{}
        << QList<QStringList>{};
}

void TestExact::knownSystems()
{
    QFETCH(QString, rows);
    QFETCH(SolutionCount, count);
    QFETCH(int, rankA);
    QFETCH(int, rankAB);
    QFETCH(QStringList, x);
    QFETCH(QList<int>, freeUnknowns);
    QFETCH(QList<QStringList>, nullSpace);

    const SystemTextTable texts = TableOf(rows);
    const ExactSolution s = SolveExactly(ReadTexts(texts));
    QCOMPARE(s.count, count);
    QCOMPARE(s.rankA, rankA);
    QCOMPARE(s.rankAB, rankAB);
    QCOMPARE(Texts(s.x), x);
    QCOMPARE(QList<int>(s.freeUnknowns.begin(), s.freeUnknowns.end()), freeUnknowns);
    QCOMPARE(RowsOf(s.nullSpace), nullSpace);
    CompareWithReference(texts, s);
}

// Random systems of orders 1 to 7 with dependent rows and columns, and
// order-30 systems of ten-digit entries, against FLINT's own solvers.
void TestExact::randomSystemsAgreeWithFlint()
{
    // The fixed seed makes each run use the same systems, so a failure can be reproduced.
    std::mt19937_64 random(19);
    for (int round = 0; round < 300; ++round) {
        const int n = 1 + int(random() % 7);
        std::vector<std::vector<QString>> rows(std::size_t(n), std::vector<QString>(std::size_t(n + 1)));
        for (auto &row : rows)
            for (QString &cell : row)
                cell = SmallDecimal(random);
        // Some rows are copies or negations of earlier ones (rank loss, consistent or not).
        for (int i = 1; i < n; ++i) {
            // The source is drawn from the rows before i, so a copy can itself be copied. Only the
            // n coefficients are taken over; the right side stays as drawn, which is what makes
            // some systems inconsistent and leaves others solvable.
            if (random() % 3 == 0) {
                const auto &source = rows[random() % std::size_t(i)];
                const bool negate = random() % 2;
                // Negating works on the text: a leading minus is dropped or added. A zero becomes
                // "-0", which must still be read as zero.
                for (int j = 0; j < n; ++j)
                    rows[i][j] = negate ? (source[j].startsWith('-') ? source[j].mid(1) : "-" + source[j]) : source[j];
            }
        }
        QString text;
        for (const auto &row : rows) {
            QStringList cells(row.begin(), row.end());
            text += (text.isEmpty() ? "" : ";") + cells.join(' ');
        }
        const SystemTextTable texts = TableOf(text);
        CompareWithReference(texts, SolveExactly(ReadTexts(texts)));
        // A failed comparison only returns from CompareWithReference, not from this loop. The test
        // state is therefore asked for, and the system's text is reported so that the failing case
        // can be rebuilt.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(text));
    }
    for (std::uint64_t seed : {1, 2}) {
        const SystemTextTable texts = TenDigitSystem(30, seed, -3, 3, false);
        CompareWithReference(texts, SolveExactly(ReadTexts(texts)));
    }
}

void TestExact::exactValueOfTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<qint64>("exponent");

    // The value is digits × 10^exponent, with no zeros at either end of the digits: -0012.3400e+3
    // is -12.34·10^3, which is -1234·10^1.
    QTest::newRow("zeros stripped on both sides") << "  -0012.3400e+3 " << QChar('.') << true << "1234" << qint64(1);
    QTest::newRow("comma") << "1,5e-3" << QChar(',') << false << "15" << qint64(-4);
    // Zero has one form, whatever its text: no digits, no sign and exponent 0.
    QTest::newRow("minus zero is zero") << "-0" << QChar('.') << false << "" << qint64(0);
    QTest::newRow("separator alone") << "." << QChar('.') << false << "" << qint64(0);
    QTest::newRow("largest") << "1e4932" << QChar('.') << false << "1" << qint64(4932);
    QTest::newRow("zero in extended, not exactly") << "0.0001e-4999" << QChar('.') << false << "1" << qint64(-5003);
    // The 7 stands at the 201st decimal place, so the exponent is -4999 - 201 = -5200.
    QTest::newRow("a scale the rule takes as zero")
        << "0." + Zeros(200) + "7e-4999" << QChar('.') << false << "7" << qint64(-5200);
}

void TestExact::exactValueOfTexts()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(bool, negative);
    QFETCH(QString, digits);
    QFETCH(qint64, exponent);

    const DecimalValue v = ExactCoefficient(U16(text), separator.unicode());
    QCOMPARE(v.negative, negative);
    QCOMPARE(QString::fromStdString(v.digits), digits);
    QCOMPARE(qint64(v.exponent), exponent);
    // The rounded value kept beside the exact one has to be the number the ordinary reader gives.
    // A plain == would also accept 0 for -0.
    QVERIFY(SameBits(v.rounded, CoefficientFromText(U16(text), separator.unicode())));
}

void TestExact::readingRefusesTheFirstTextTheSolveRefuses_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("inB");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    // The "x" stands in an earlier row but belongs to B. The expected error is the one in A, row
    // 2, column 1, so all of A has to be read before B.
    QTest::newRow("in A, before a later bad text") << "1 2 | x; 3,5 4 | 5" << QChar('.')
                                                   << "'3,5' is not a valid floating point value" << false << 2 << 1;
    // With a comma as separator the full stop is what gets refused. For a text in B only the row
    // has a meaning, and the column is 0.
    QTest::newRow("in B") << "1 2 | 1.5; 3 4 | 5" << QChar(',') << "'1.5' is not a valid floating point value"
                          << true << 1 << 0;
    // The value would be 10^4933 · 10^-4933 = 1, but the digits alone exceed the largest extended
    // number, about 1.19·10^4932.
    QTest::newRow("digits that overflow before the exponent brings them back")
        << "1 2 | 0; 3 1" + Zeros(4933) + "e-4933 | 0" << QChar('.')
        << "'1" + Zeros(4933) + "e-4933' is not a valid floating point value" << false << 2 << 2;
    QTest::newRow("an exponent beyond 4999") << "1 2 | 0; 3 4 | 1e-5000" << QChar('.')
                                             << "'1e-5000' is not a valid floating point value" << true << 2 << 0;
}

void TestExact::readingRefusesTheFirstTextTheSolveRefuses()
{
    QFETCH(QString, rows);
    QFETCH(QChar, separator);
    QFETCH(QString, message);
    QFETCH(bool, inB);
    QFETCH(int, row);
    QFETCH(int, column);

    const SystemTextTable t = TableOf(rows);
    ExactCell at;
    try {
        // The reader asks for cells by row and column counted from 1, while the table is a flat
        // array counted from 0. For order 2, cell (2, 1) is a[2].
        ReadExactSystem(
            t.order, [&](int i, int j) { return t.a[std::size_t(i - 1) * t.order + (j - 1)]; },
            [&](int i) { return t.b[std::size_t(i - 1)]; }, separator.unicode(), &at);
        // Reached only when no exception was thrown; without it an accepted text would go on to
        // the position checks.
        QFAIL("accepted");
    } catch (const EConvertError &e) {
        QCOMPARE(QString::fromStdU16String(e.Message()), message);
    }
    QCOMPARE(at.inB, inB);
    QCOMPARE(at.row, row);
    QCOMPARE(at.column, column);
}

void TestExact::eliminationSteps_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QList<int>>("pivotRows");
    QTest::addColumn<QList<QStringList>>("multipliers");
    QTest::addColumn<QString>("lastMatrix"); // after the last step
    QTest::addColumn<int>("zeroPivotStep");
    QTest::addColumn<QStringList>("x");

    // The pivot 3 comes from row 2. The multiplier 1/3 then turns the other row into 2 - 4/3 = 2/3
    // and 5 - 6/3 = 3, so x2 = 9/2 and x1 = (6 - 18)/3 = -4.
    QTest::newRow("larger below: exchange") << "1 2 | 5; 3 4 | 6" << QList<int>{2} << QList<QStringList>{{"1/3"}}
                                            << "3 4 6; 0 2/3 3" << 0 << QStringList{"-4", "9/2"};
    QTest::newRow("equal magnitudes: the first row stays")
        << "1 1 | 2; -1 1 | 0" << QList<int>{1} << QList<QStringList>{{"-1"}} << "1 1 2; 0 2 2" << 0
        << QStringList{"1", "1"};
    // The two entries differ by 10^-20, less than half the spacing of extended numbers above 1
    // (2^-63, about 1.1·10^-19). Both round to 1, so a pivot search on rounded values would not
    // exchange the rows.
    QTest::newRow("equal in extended, larger exactly")
        << "1 1 | 1; 1.00000000000000000001 2 | 1" << QList<int>{2}
        << QList<QStringList>{{"100000000000000000000/100000000000000000001"}}
        << "100000000000000000001/100000000000000000000 2 1; "
           "0 -99999999999999999999/100000000000000000001 1/100000000000000000001"
        << 0 << QStringList{"100000000000000000000/99999999999999999999", "-1/99999999999999999999"};
    // The recorded steps end at the zero column, here before the first one, but the solution is
    // still found: x1 is free and set to 0, and the rest gives -1 and 1.
    QTest::newRow("zero column at the first step") << "0 1 2 | 1; 0 3 4 | 1; 0 5 6 | 1" << QList<int>{}
                                                   << QList<QStringList>{} << "" << 1 << QStringList{"0", "-1", "1"};
    // After the first step the second column is zero from row 2 down, so step 2 has no pivot. The
    // last rows demand 1/19 and 1/4 for x3, hence no solution.
    QTest::newRow("zero at a middle step")
        << "1 2 3 | 1; 2 4 7 | 1; 3 6 1 | 1" << QList<int>{3} << QList<QStringList>{{"2/3", "1/3"}}
        << "3 6 1 1; 0 0 19/3 1/3; 0 0 8/3 2/3" << 2 << QStringList{};
    // The last pivot needs no elimination step of its own, so a zero there is named by the step
    // number 2 although only one step is reported.
    QTest::newRow("zero last pivot") << "1 2 | 3; 2 4 | 6" << QList<int>{2} << QList<QStringList>{{"1/2"}}
                                     << "2 4 6; 0 0 0" << 2 << QStringList{"3", "0"};
}

void TestExact::eliminationSteps()
{
    QFETCH(QString, rows);
    QFETCH(QList<int>, pivotRows);
    QFETCH(QList<QStringList>, multipliers);
    QFETCH(QString, lastMatrix);
    QFETCH(int, zeroPivotStep);
    QFETCH(QStringList, x);

    const SystemTextTable texts = TableOf(rows);
    const ExactSystem system = ReadTexts(texts);
    QList<int> pivots;
    QList<QStringList> ms;
    QList<QStringList> last;
    // The callback gathers what each step reports. The size of pivots before the append gives the
    // expected step number, so a skipped or repeated step is noticed; last is overwritten each
    // time and ends as the matrix after the final step.
    const ExactElimination e = EliminateExactly(system, [&](const ExactStep &step) {
        QCOMPARE(step.step, int(pivots.size()) + 1);
        QCOMPARE(step.exchanged, step.pivotRow != step.step);
        pivots << step.pivotRow;
        ms << Texts(step.multipliers);
        last = RowsOf(step.matrix);
    });
    QCOMPARE(pivots, pivotRows);
    QCOMPARE(ms, multipliers);
    QCOMPARE(last, RowsOf(lastMatrix));
    QCOMPARE(e.zeroPivotStep, zeroPivotStep);
    QCOMPARE(Texts(e.solution.x), x);
    // Checked through the first row, which must hold the coefficients and the right side.
    QCOMPARE(RowsOf(e.augmented).value(0).size(), system.order + 1);
    CompareWithReference(texts, e.solution);
}

void TestExact::fractionOfExtendedValues_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("fraction");

    // The smallest positive extended number is 2^-16445, so its exact denominator is a one shifted
    // left by 16445 bits.
    BigNat twoTo16445(1);
    twoTo16445.ShiftLeft(16445);
    BigNat largest(~std::uint64_t(0)); // (2^64 − 1) × 2^16320
    largest.ShiftLeft(16320);

    QTest::newRow("half") << 0.5L << "1/2";
    QTest::newRow("negative integer") << -3.0L << "-3";
    QTest::newRow("zero") << 0.0L << "0";
    QTest::newRow("negative zero") << -0.0L << "0";
    // A tenth has no finite binary form. Expected is the stored value, a 64-bit integer over 2^67,
    // and not 1/10.
    QTest::newRow("a tenth as stored") << 0.1L << "14757395258967641293/147573952589676412928";
    // Too large for a 64-bit integer, yet exact as an extended number: the value needs 65 bits,
    // but the lowest is zero.
    QTest::newRow("2^64 + 2") << 18446744073709551618.0L << "18446744073709551618";
    QTest::newRow("smallest subnormal") << std::numeric_limits<long double>::denorm_min()
                                        << "1/" + QString::fromStdString(twoTo16445.Decimal());
    QTest::newRow("largest") << std::numeric_limits<long double>::max()
                             << QString::fromStdString(largest.Decimal());
}

void TestExact::fractionOfExtendedValues()
{
    QFETCH(long double, value);
    QFETCH(QString, fraction);
    QCOMPARE(QString::fromStdString(FractionOf(value).Text()), fraction);
}

void TestExact::significantDigits_data()
{
    QTest::addColumn<QString>("numerator");
    QTest::addColumn<QString>("denominator");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("text");

    QTest::newRow("two thirds") << "2" << "3" << 2 << "6.7E-1";
    QTest::newRow("30 digits") << "-7" << "3" << 30 << "-2.33333333333333333333333333333E0";
    // 1/8 is 0.125, halfway between 0.12 and 0.13. Rounding half to even would give 1.2E-1.
    QTest::newRow("a tie goes away from zero") << "1" << "8" << 2 << "1.3E-1";
    QTest::newRow("a negative tie too") << "-1" << "8" << 2 << "-1.3E-1";
    QTest::newRow("just below a tie") << "124999" << "1000000" << 2 << "1.2E-1";
    // 995 to two digits is a tie between 990 and 1000. Rounding up carries past the first digit,
    // so the exponent grows from 2 to 3 and the zeros are dropped.
    QTest::newRow("a carry into a new digit") << "995" << "1" << 2 << "1E3";
    QTest::newRow("a power of ten exactly") << "1" << "1" + Zeros(20) << 2 << "1E-20";
    // 10^20/(10^20 + 1) lies just below 1, so its first digit belongs to exponent -1; rounding to
    // three digits lifts it to 1 and the exponent to 0.
    QTest::newRow("just below a power of ten") << "1" + Zeros(19) + "0" << "1" + Zeros(19) + "1" << 3 << "1E0";
    QTest::newRow("a zero inside is written") << "21" << "20" << 3 << "1.05E0";
    QTest::newRow("only trailing zeros are left out") << "101" << "100" << 4 << "1.01E0";
    QTest::newRow("huge") << "3" + Zeros(5000) << "1" << 2 << "3E5000";
    QTest::newRow("zero") << "0" << "1" << 2 << "0";
}

void TestExact::significantDigits()
{
    QFETCH(QString, numerator);
    QFETCH(QString, denominator);
    QFETCH(int, digits);
    QFETCH(QString, text);
    const SignificantDecimal d = Significant(Fraction{numerator.toStdString(), denominator.toStdString()}, digits);
    QCOMPARE(QString::fromStdU16String(d.Text(u'.')), text);
    // The separator given to Text is the sole difference between the two forms, so the expected
    // text is derived by replacing the full stop.
    QCOMPARE(QString::fromStdU16String(d.Text(u',')), QString(text).replace('.', ','));
}

void TestExact::trueError_data()
{
    QTest::addColumn<QStringList>("exact");
    QTest::addColumn<QList<long double>>("values");
    QTest::addColumn<bool>("infinite");
    QTest::addColumn<QString>("text");

    QTest::newRow("exact values") << QStringList{"1/2", "-3"} << QList<long double>{0.5L, -3.0L} << false << "0";
    // |fl(1/3) − 1/3| = 1/(3·2^65), relative to 1/3: 2^-65 = 2.71…E-20.
    QTest::newRow("a third rounded") << QStringList{"1/3"} << QList<long double>{1.0L / 3} << false << "2.7E-20";
    // Both differ by 1/30000; relative to 7/3 that is 1/70000.
    QTest::newRow("four decimals") << QStringList{"-7/3", "5/6"} << QList<long double>{-2.3333L, 0.8333L} << false
                                   << "1.4E-5";
    QTest::newRow("an exact tie rounds away from zero")
        << QStringList{"1", "0"} << QList<long double>{1.125L, 0.0L} << false << "1.3E-1";
    // The largest difference is divided by the largest magnitude in the exact solution: the
    // differences are 0.5 and 2, the magnitude is 4, so the error is 2/4. The first component
    // alone would give 0.125.
    QTest::newRow("the largest difference counts, not the first")
        << QStringList{"4", "-2"} << QList<long double>{4.5L, -4.0L} << false << "5E-1";
    // Dividing by the size of a zero solution is impossible, so a nonzero difference is flagged as
    // infinite and the relative value stays 0. The next row shows that without a difference the
    // flag stays off.
    QTest::newRow("zero solution, values not zero")
        << QStringList{"0", "0"} << QList<long double>{0.0L, 1e-30L} << true << "0";
    QTest::newRow("zero solution, zero values") << QStringList{"0"} << QList<long double>{-0.0L} << false << "0";
}

void TestExact::trueError()
{
    QFETCH(QStringList, exact);
    QFETCH(QList<long double>, values);
    QFETCH(bool, infinite);
    QFETCH(QString, text);

    std::vector<Fraction> x;
    for (const QString &f : exact) {
        // An integer such as "-3" has no second part, so its denominator defaults to 1.
        const QStringList parts = f.split('/');
        x.push_back({parts[0].toStdString(), parts.value(1, "1").toStdString()});
    }
    const ExactError e = TrueError(x, std::vector<long double>(values.begin(), values.end()));
    QCOMPARE(e.infinite, infinite);
    QCOMPARE(QString::fromStdU16String(e.relative.Text(u'.')), text);
}

// The extended solve of systems whose exact solution is integral, against
// the error computed here in extended arithmetic: x̂ − x is exact where x̂ is
// near x, and rounding the quotient cannot move its first two digits unless
// it lies within 10^-17 of a tie.
void TestExact::trueErrorOfTheExtendedSolve_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("hilbert");

    QTest::newRow("Hilbert-like, order 30") << 30 << true;
    QTest::newRow("Hilbert-like, order 8") << 8 << true;
    QTest::newRow("integers, order 10") << 10 << false;
    QTest::newRow("integers, order 30") << 30 << false;
}

void TestExact::trueErrorOfTheExtendedSolve()
{
    QFETCH(int, order);
    QFETCH(bool, hilbert);

    // Holds the integral solution the system is meant to have. The exact solver has to confirm it
    // component by component before the error of the extended solve is measured against it.
    std::vector<long double> x(std::size_t(order), 1.0L);
    const SystemTextTable t = hilbert ? HilbertLike(order) : IntegralSolutionSystem(order, x);
    const ExactSystem system = ReadTexts(t);
    TMatrix A;
    TVector B, X;
    for (int i = 1; i <= order; ++i) {
        for (int j = 1; j <= order; ++j)
            A[i][j] = system.a[std::size_t(i - 1) * order + (j - 1)].rounded;
        B[i] = system.b[std::size_t(i - 1)].rounded;
    }
    GaussSolve(A, B, order, X);

    const ExactSolution s = SolveExactly(system);
    QCOMPARE(s.count, SolutionCount::One);
    std::vector<long double> values;
    for (int i = 0; i < order; ++i) {
        // The cast loses nothing because the expected components are integers, and an integral
        // fraction prints without a denominator.
        QCOMPARE(s.x[i].Text(), std::to_string((long long)x[i]));
        values.push_back(X[i + 1]);
    }
    const long double relative = RelativeErrorNearIntegers(values, x);
    QVERIFY(relative > 0); // else the case shows nothing
    const QString expected = QString::fromStdString(TwoDigitsOf(relative));

    const ExactError e = TrueError(s.x, values);
    QVERIFY(!e.infinite);
    QCOMPARE(QString::fromStdU16String(e.relative.Text(u'.')), expected);
}

void TestExact::cancelEndsAHugeComputation_data()
{
    QTest::addColumn<bool>("steps");
    QTest::newRow("solve") << false;
    QTest::newRow("elimination steps") << true;
}

// Entries near 10^±4000 make each solve take many seconds; the flag set a
// moment after the start ends the computation and its thread at once.
void TestExact::cancelEndsAHugeComputation()
{
    QFETCH(bool, steps);
    // Owned with the worker, which a hang would leave running past this test.
    struct Work {
        ExactSystem system = ReadTexts(TenDigitSystem(30, 4000, 3990, 4000, true));
        std::atomic<bool> cancel{false};
        std::atomic<bool> started{false};
        std::promise<bool> cancelled;
    };
    const auto work = std::make_shared<Work>();
    // The future is taken before the thread starts, so the result can be awaited with a time
    // limit, which join does not offer.
    std::future<bool> cancelled = work->cancelled.get_future();
    std::thread worker([work, steps] {
        try {
            // Lets the main thread begin its pause once the worker runs. Reading the system has
            // already happened by then, so the flag is meant to fall into the computation itself.
            work->started = true;
            if (steps)
                EliminateExactly(work->system, [](const ExactStep &) {}, work->cancel);
            else
                SolveExactly(work->system, work->cancel);
            // A computation that ends by itself reports false and fails the test below, since it
            // would show nothing about cancelling.
            work->cancelled.set_value(false);
        } catch (const ExactCancelled &) {
            work->cancelled.set_value(true);
        }
    });
    while (!work->started)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    work->cancel = true;
    // A bound that only a hang exceeds; how fast a cancel is belongs to the benchmarks.
    if (cancelled.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // QFAIL returns from the function, and destroying a thread that is neither joined nor
        // detached would end the whole process. The worker keeps its own shared pointer to the
        // data.
        worker.detach();
        QFAIL("the computation went on after its cancel flag was set");
    }
    worker.join();
    QVERIFY2(cancelled.get(), "finished before it was cancelled");

    // A flag already set stops a call before it starts.
    QVERIFY_THROWS_EXCEPTION(ExactCancelled, SolveExactly(ReadTexts(TableOf("1 2 | 3; 4 5 | 6")), work->cancel));
}

void TestExact::tooLongNumbersAreRefusedBeforeAnyArithmetic()
{
    // Order 30 with one row spanning a million decimal places: every entry
    // of the working matrix could grow to that size, hundreds of megabytes.
    SystemTextTable t;
    // Starts from the identity matrix with ones on the right, which is trivial to solve; a single
    // long entry is then what decides between refusal and success.
    t.order = 30;
    for (int i = 0; i < 30; ++i) {
        for (int j = 0; j < 30; ++j)
            t.a.push_back(i == j ? u"1" : u"0");
        t.b.push_back(u"1");
    }
    // Row 1 now holds both 1 and 10^-1000001, so bringing it to integers would take a factor of a
    // million digits.
    t.a[1] = U16("0." + Zeros(1000000) + "1");
    QVERIFY_THROWS_EXCEPTION(ExactTooLarge, SolveExactly(ReadTexts(t)));
    // The elimination has to refuse before its first step as well, so no callback is supplied.
    QVERIFY_THROWS_EXCEPTION(ExactTooLarge, EliminateExactly(ReadTexts(t), nullptr));
    // A long text whose row spans little is fine.
    t.a[1] = U16("1." + Zeros(1000) + "1");
    // The entry is now 1 + 10^-1001. The matrix is still triangular with ones on the diagonal, so
    // there is exactly one solution.
    QCOMPARE(SolveExactly(ReadTexts(t)).count, SolutionCount::One);
}

// Runs the tests without an application object, as nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestExact)
#include "test_exact.moc"
