/*
 * Checks the reading of numbers from text and the writing of them as text, for int and for 80-bit
 * long double, together with the table of powers of ten the reading scales by. Table tests take
 * rows from a slot with _data in its name; the others build long, random or boundary values. Their
 * expected answers come by another route: the C library through Nearest, exact big-number
 * arithmetic, or std::to_chars. One test changes the process's C locale and puts it back before it
 * compares its results.
 */
#include "ExactDecimal.h"
#include "Exceptions.h"
#include "NumberText.h"
#include "PowersOfTen.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <optional>
#include <random>

namespace {

std::u16string U16(const QString &text) { return text.toStdU16String(); }

// The value nearest to a decimal text, from the C library under the C locale.
long double Nearest(const char *text)
{
    // Made once and kept for the whole run. Passing it by hand keeps the reading free of the
    // process's locale, so the decimal point is a full stop here whatever setlocale has chosen; a
    // text with a comma must be changed first.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtold_l(text, nullptr, c);
}

std::optional<long double> TryCoefficient(const std::u16string &text, char16_t separator)
{
    // Refusals become an empty optional, so that callers can compare them like values. Any other
    // exception passes through and fails the test.
    try {
        return CoefficientFromText(text, separator);
    } catch (const EConvertError &) {
        return std::nullopt;
    }
}

QString Hex(long double value)
{
    // An 80-bit extended value fills the first ten bytes of a long double; the rest is padding
    // with no set content, which would make equal values look different.
    unsigned char bytes[10];
    std::memcpy(bytes, &value, 10);
    QString out;
    // From the highest byte down, so sign and exponent come first: 1.0 gives 3fff8000000000000000.
    for (int i = 9; i >= 0; --i)
        out += QString::asprintf("%02x", bytes[i]);
    return out;
}

// The result format computed another way, from the exact decimal expansion:
// round to 18 significant digits, then round half up to d = min(4, 6 − E)
// decimal places as one big integer, then lay it out.
std::string ReferenceResultText(long double value, char separator)
{
    const std::string zero = std::string("0") + separator + "0000";
    if (value == 0 || std::fpclassify(value) == FP_SUBNORMAL)
        return zero;
    // The digits stand after an implied point: the value is 0.digits times 10^exponent, so 123.456
    // has exponent 3. The sign is put aside and added at the end.
    const ExactDecimal exact = ExactDecimalOf(std::fabs(value));

    auto roundUpDigits = [](std::string digits, std::size_t keep, int &exponent) {
        // Rounds a digit string to `keep` digits, half up; a carry past the
        // first digit raises the exponent.
        if (digits.size() <= keep)
            return digits.append(keep - digits.size(), '0');
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            int p = int(keep) - 1;
            while (p >= 0 && digits[p] == '9')
                digits[p--] = '0';
            // All kept digits were nines: 9996 kept to 3 becomes 000, then 1000, and loses its
            // last zero to stay at 3 digits, with the exponent one higher.
            if (p < 0) {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++exponent;
            } else {
                ++digits[p];
            }
        }
        return digits;
    };

    // 18 significant digits; a tie at the 19th digit cannot change anything
    // visible, so half up serves here.
    int E = exact.exponent;
    // The call may raise E, as for a value whose digits begin with more than 18 nines, so E must
    // not be used before it.
    std::string d18 = roundUpDigits(exact.digits, 18, E);

    // E counts the digits before the point. Up to two of them leave room for four decimals; beyond
    // that six digits are kept in all, so 123.456789 has 3 decimals and 1234567.8 has -1, which
    // rounds to tens.
    const int decimals = std::min(4, 6 - E);
    // R = round(0.d18 × 10^(E + decimals)) as a digit string.
    const int integerDigits = E + decimals;
    std::string R;
    // With E at -5 or below the value is under 0.00001, less than half of the last decimal.
    if (integerDigits < 0) {
        R = "0";
    } else {
        int ignored = 0;
        std::string kept = integerDigits == 0 ? std::string() : roundUpDigits(d18, integerDigits, ignored);
        // With no digit kept, the first one decides between 0 and one unit: 0.00005 gives 1, shown
        // as 0.0001. After a carry the helper's result is one digit short: 999999.5 gives 100000,
        // and the added 0 makes it 1000000.
        if (integerDigits == 0)
            kept = d18[0] >= '5' ? "1" : "0";
        else if (ignored)
            kept += '0';
        R = kept;
    }
    R.erase(0, std::min(R.find_first_not_of('0'), R.size()));
    // Values rounded to nothing return before the sign is set, so -0.00004 gives 0.0000.
    if (R.empty())
        return zero;

    const std::string sign = value < 0 ? "-" : "";
    // Shown value = R × 10^-decimals.
    const int shownIntegerDigits = int(R.size()) - decimals;
    // A value that shows 10^6 or more takes the exponent form. For 1234567.8, R is 123457 with -1
    // decimals, so 6 + 1 = 7 digits stand before the point and the text is 1.23457E6.
    if (shownIntegerDigits >= 7) {
        std::string mantissa = R.substr(0, R.find_last_not_of('0') + 1);
        std::string text = sign + mantissa.substr(0, 1);
        if (mantissa.size() > 1)
            text += separator + mantissa.substr(1);
        return text + "E" + std::to_string(shownIntegerDigits - 1);
    }
    // Here decimals lies between 0 and 4. For 123.456789, R = 123457 with 3 decimals grows to
    // 1234570, and setting the last four digits apart gives 123.4570.
    std::string scaled = R + std::string(4 - decimals, '0'); // R × 10^(4 − decimals)
    // At least five digits, so that one is left before the separator: 1 becomes 00001 and shows as
    // 0.0001.
    if (scaled.size() < 5)
        scaled.insert(0, 5 - scaled.size(), '0');
    return sign + scaled.substr(0, scaled.size() - 4) + separator + scaled.substr(scaled.size() - 4);
}

} // namespace

class TestNumberText : public QObject {
    Q_OBJECT

private slots:
    void orderRule_data();
    void orderRule();
    void orderRuleMessage();
    void coefficientRule_data();
    void coefficientRule();
    void coefficientRuleMessage();
    void coefficientGrammarAndRounding_data();
    void coefficientGrammarAndRounding();
    void longTextsAreAnsweredQuickly();
    void powerTableIsNearest();
    void coefficientRuleIsNearestForShortDigitsAndSmallExponents();
    void coefficientRuleFollowsItsStepsBeyondThem_data();
    void coefficientRuleFollowsItsStepsBeyondThem();
    void resultFormat_data();
    void resultFormat();
    void resultFormatSpecialValues();
    void resultFormatMatchesExactRounding();
    void noDependenceOnTheCLocale();
    void fullText_data();
    void fullText();
    void fullTextReadsBackExactly();
    void sixDigitText_data();
    void sixDigitText();
    void sixDigitTextMatchesTheLibrary();
    void integerText_data();
    void integerText();
};

void TestNumberText::orderRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("value");

    // The value of a refused row is not looked at. Hexadecimal digits fill the 32 bits of the
    // result, so $FFFFFFFF is -1, and leading zeros do not count towards the eight; decimal texts
    // must lie within the range of int. Of blanks only the space may lead, and nothing may follow
    // the digits.
    const struct {
        const char *name;
        QString text;
        bool accepted;
        int value;
    } rows[] = {
        {"plain", "1", true, 1},
        {"leading space", " 1", true, 1},
        {"plus sign", "+1", true, 1},
        {"leading zeros are decimal", "007", true, 7},
        {"two spaces, minus", "  -7", true, -7},
        {"trailing space", "1 ", false, 0},
        {"space after sign", "- 1", false, 0},
        {"two signs", "+-1", false, 0},
        {"fraction", "1.5", false, 0},
        {"exponent", "1e3", false, 0},
        {"letters", "abc", false, 0},
        {"empty", "", false, 0},
        {"spaces only", "   ", false, 0},
        {"tab", "\t1", false, 0},
        {"no-break space", QString(QChar(0xA0)) + "1", false, 0},
        {"line break after", "1\n", false, 0},
        {"sign alone", "-", false, 0},
        {"dollar upper", "$FF", true, 255},
        {"dollar lower", "$ff", true, 255},
        {"0x", "0x10", true, 16},
        {"0X", "0X10", true, 16},
        {"X", "X1f", true, 31},
        {"x", "x1F", true, 31},
        {"space then hex", " $10", true, 16},
        {"dollar alone", "$", false, 0},
        {"0x alone", "0x", false, 0},
        {"minus dollar", "-$10", false, 0},
        {"minus 0x", "-0x10", false, 0},
        {"plus dollar", "+$10", false, 0},
        {"hex with bad digit", "$1G", false, 0},
        {"nine hex digits", "$1FFFFFFFF", false, 0},
        {"eight F", "$FFFFFFFF", true, -1},
        {"eight F after a zero", "$0FFFFFFFF", true, -1},
        {"many leading zeros in hex", "$0000000000007FFFFFFF", true, 2147483647},
        {"smallest as hex", "$80000000", true, -2147483647 - 1},
        {"largest", "2147483647", true, 2147483647},
        {"smallest", "-2147483648", true, -2147483647 - 1},
        {"one above largest", "2147483648", false, 0},
        {"one below smallest", "-2147483649", false, 0},
        {"far too long", "99999999999999999999999", false, 0},
        {"leading zeros then largest", "000000000002147483647", true, 2147483647},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.text << row.accepted << row.value;
}

void TestNumberText::orderRule()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, value);
    // Checked both ways: a result needs an accepted row, and an exception a refused one.
    try {
        const int got = OrderFromText(U16(text));
        QVERIFY2(accepted, qPrintable(QString("accepted as %1").arg(got)));
        QCOMPARE(got, value);
    } catch (const EConvertError &) {
        QVERIFY(!accepted);
    }
}

void TestNumberText::orderRuleMessage()
{
    // The message quotes the text as given, with its spaces kept and the apostrophe in it's left
    // single.
    for (const char16_t *text : {u"1 ", u"", u"it's", u"  2,5  "}) {
        try {
            OrderFromText(text);
            QFAIL("accepted");
        } catch (const EConvertError &e) {
            QCOMPARE(QString::fromStdU16String(e.Message()),
                     "'" + QString::fromStdU16String(text) + "' is not a valid integer value");
        }
    }
}

void TestNumberText::coefficientRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("value"); // decimal, read by the C library

    // Each text is read twice, once under either separator, and a null pointer marks a refusal. A
    // grammar error and an overflow are refused alike: 1e5000 has too large an exponent, while
    // 1e4999 is well formed but too large a value. Digits alone can overflow too, and a later
    // negative exponent does not save them.
    const struct {
        const char *name;
        QString text;
        const char *point; // under "."; nullptr: rejected
        const char *comma; // under ","
    } rows[] = {
        {"plain", "1", "1", "1"},
        {"leading space", " 1", "1", "1"},
        {"trailing space", "1 ", "1", "1"},
        {"plus", "+1", "1", "1"},
        {"spaces around a full form", "  +2.5e-1  ", "0.25", nullptr},
        {"full stop", "1.5", "1.5", nullptr},
        {"comma", "1,5", nullptr, "1.5"},
        {"comma and exponent", "1,5e3", nullptr, "1500"},
        {"exponent", "1e3", "1000", "1000"},
        {"exponent with sign", "1E+3", "1000", "1000"},
        {"exponent without digits", "1e", "1", "1"},
        {"exponent sign without digits", "1e-", "1", "1"},
        {"leading separator", ".5", "0.5", nullptr},
        {"trailing separator", "5.", "5", nullptr},
        {"separator alone", ".", "0", nullptr},
        {"comma alone", ",", nullptr, "0"},
        {"minus zero", "-0", "-0", "-0"},
        {"minus separator", "-.", "-0", nullptr},
        {"empty", "", nullptr, nullptr},
        {"spaces only", "   ", nullptr, nullptr},
        {"letters", "abc", nullptr, nullptr},
        {"exponent letter first", "e5", nullptr, nullptr},
        {"space inside", "1 2", nullptr, nullptr},
        {"space after sign", "- 1", nullptr, nullptr},
        {"space after exponent letter", "1e 5", nullptr, nullptr},
        {"two separators", "1.2.3", nullptr, nullptr},
        {"hexadecimal dollar", "$FF", nullptr, nullptr},
        {"hexadecimal 0x", "0x10", nullptr, nullptr},
        {"infinity", "INF", nullptr, nullptr},
        {"nan", "NAN", nullptr, nullptr},
        {"tab", "\t1", nullptr, nullptr},
        {"sign alone", "-", nullptr, nullptr},
        {"two signs", "+-1", nullptr, nullptr},
        {"other exponent letter", "1d3", nullptr, nullptr},
        {"grouping", "1,000", nullptr, "1"},
        {"exponent with leading zeros", "1e0003", "1000", "1000"},
        {"largest exponent", "0e4999", "0", "0"},
        {"near the top", "1e4932", "1e4932", "1e4932"},
        {"overflow", "1.2e4932", nullptr, nullptr},
        {"overflow with allowed exponent", "1e4999", nullptr, nullptr},
        {"exponent too large", "1e5000", nullptr, nullptr},
        {"negative exponent too large", "1e-5000", nullptr, nullptr},
        {"below the smallest subnormal", "1e-4951", "0", "0"},
        {"subnormal", "1e-4940", "1e-4940", "1e-4940"},
        {"digits overflow before the fraction", "1." + QString(4933, '0'), nullptr, nullptr},
        {"exponent brings huge digits back is still overflow", "1" + QString(4933, '0') + "e-4933", nullptr,
         nullptr},
        {"large negative scale gives zero", "1e-4999", "0", "0"},
    };
    // One entry makes two test rows, such as "plain, full stop" and "plain, comma". A null pointer
    // turns into an empty value, which the test does not read once accepted is false.
    for (const auto &row : rows) {
        QTest::addRow("%s, full stop", row.name)
            << row.text << QChar('.') << (row.point != nullptr) << QString(row.point ? row.point : "");
        QTest::addRow("%s, comma", row.name)
            << row.text << QChar(',') << (row.comma != nullptr) << QString(row.comma ? row.comma : "");
    }
}

void TestNumberText::coefficientRule()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(bool, accepted);
    QFETCH(QString, value);

    const auto got = TryCoefficient(U16(text), separator.unicode());
    QCOMPARE(got.has_value(), accepted);
    if (!accepted)
        return;
    // Too large a value has to be refused, not returned as infinity.
    QVERIFY(std::isfinite(*got));
    // The rest go through SameBits, as == would take 0 for the -0 of the minus rows.
    if (text == "1e4932") // three rounded factors: within one unit of the last place, not always nearest
        QVERIFY(std::fabs(*got / Nearest("1e4932") - 1) < 1e-18L);
    else
        QVERIFY2(SameBits(*got, Nearest(value.toLatin1().constData())), qPrintable(Hex(*got)));
}

void TestNumberText::coefficientRuleMessage()
{
    for (const char16_t *text : {u"", u" 1 2 ", u"O'Brien", u"1,5"}) {
        try {
            CoefficientFromText(text, u'.');
            QFAIL("accepted");
        } catch (const EConvertError &e) {
            QCOMPARE(QString::fromStdU16String(e.Message()),
                     "'" + QString::fromStdU16String(text) + "' is not a valid floating point value");
        }
    }
}

// The rule is its grammar followed by its rounding: the parts name the
// digits, the separator's place and the exponent as written, and the rounding
// of the parts is the rule's value, or its refusal for overflow.
void TestNumberText::coefficientGrammarAndRounding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    // This column and rounds are apart because a text can be well formed and still overflow; then
    // its parts are checked and the rounding must refuse.
    QTest::addColumn<bool>("grammatical");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("fraction");
    QTest::addColumn<int>("exponent");
    QTest::addColumn<bool>("rounds"); // false: overflow

    const QString manyZeros(4933, '0');
    QTest::newRow("everything") << "  -12.50e+3  " << QChar('.') << true << true << "12" << "50" << 3 << true;
    QTest::newRow("comma, negative exponent") << "1,5e-3" << QChar(',') << true << false << "1" << "5" << -3 << true;
    QTest::newRow("fraction only") << "+.5" << QChar('.') << true << false << "" << "5" << 0 << true;
    QTest::newRow("whole only, separator kept") << "5." << QChar('.') << true << false << "5" << "" << 0 << true;
    QTest::newRow("separator alone") << "." << QChar('.') << true << false << "" << "" << 0 << true;
    QTest::newRow("minus zero") << "-0" << QChar('.') << true << true << "0" << "" << 0 << true;
    QTest::newRow("exponent sign without digits") << "1e-" << QChar('.') << true << false << "1" << "" << 0 << true;
    QTest::newRow("leading zeros everywhere") << "007.0100E-04999" << QChar('.') << true << false << "007" << "0100"
                                              << -4999 << true;
    QTest::newRow("largest exponent overflows") << "7e4999" << QChar('.') << true << false << "7" << "" << 4999
                                                << false;
    QTest::newRow("digits overflow before a negative exponent")
        << "1" + manyZeros + "e-4999" << QChar('.') << true << false << "1" + manyZeros << "" << -4999 << false;
    QTest::newRow("the other separator") << "1,5" << QChar('.') << false << false << "" << "" << 0 << false;
    QTest::newRow("exponent too large") << "1e5000" << QChar('.') << false << false << "" << "" << 0 << false;
    QTest::newRow("exponent letter first") << "e5" << QChar('.') << false << false << "" << "" << 0 << false;
    QTest::newRow("two separators") << "1.2.3" << QChar('.') << false << false << "" << "" << 0 << false;
    QTest::newRow("blank inside") << "1 2" << QChar('.') << false << false << "" << "" << 0 << false;
}

void TestNumberText::coefficientGrammarAndRounding()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(bool, grammatical);
    QFETCH(bool, negative);
    QFETCH(QString, whole);
    QFETCH(QString, fraction);
    QFETCH(int, exponent);
    QFETCH(bool, rounds);

    const std::u16string u = U16(text);
    const auto parts = CoefficientGrammar(u, separator.unicode());
    const auto ruled = TryCoefficient(u, separator.unicode());
    QCOMPARE(parts.has_value(), grammatical);
    // The full rule must refuse what the grammar refuses. The return also keeps the empty parts
    // from being read.
    if (!grammatical) {
        QVERIFY(!ruled);
        return;
    }
    QCOMPARE(parts->negative, negative);
    QCOMPARE(QString::fromStdU16String(std::u16string(parts->whole)), whole);
    QCOMPARE(QString::fromStdU16String(std::u16string(parts->fraction)), fraction);
    QCOMPARE(parts->exponent, exponent);

    // Rounding the parts alone must give the same bits as the rule from text to value, and must
    // fail in the same rows, those that overflow.
    const auto rounded = CoefficientRounding(*parts);
    QCOMPARE(rounded.has_value(), rounds);
    QCOMPARE(ruled.has_value(), rounds);
    if (rounds)
        QVERIFY(SameBits(*rounded, *ruled));
}

void TestNumberText::longTextsAreAnsweredQuickly()
{
    // No time is measured: a reader whose work grows with the square of the length would need
    // about 10^12 steps here and be noticed by that.
    constexpr int Million = 1000000;
    const std::u16string spaces(Million, u' ');
    const std::u16string digits(Million, u'7');
    const std::u16string zeros = std::u16string(Million, u'0') + u"1";
    // The 1 stands at decimal place 1000001, far below the smallest subnormal, so the reading ends
    // at exactly 0 instead of failing.
    const std::u16string fraction = u"0." + std::u16string(Million, u'0') + u"1";
    const std::u16string exponentZeros = u"2e" + std::u16string(Million, u'0') + u"3";

    for (const std::u16string &text : {spaces, digits}) {
        try {
            CoefficientFromText(text, u'.');
            QFAIL("accepted");
        } catch (const EConvertError &e) {
            // The lengths are enough to show that the message has room for the whole text, and a
            // failure prints no million characters.
            QCOMPARE(e.Message().size(), text.size() + std::u16string(u"'' is not a valid floating point value").size());
        }
        QVERIFY_THROWS_EXCEPTION(EConvertError, OrderFromText(text));
    }
    QCOMPARE(CoefficientFromText(zeros, u'.'), 1.0L);
    QCOMPARE(CoefficientFromText(fraction, u'.'), 0.0L);
    QCOMPARE(CoefficientFromText(exponentZeros, u'.'), 2000.0L);
    QCOMPARE(OrderFromText(std::u16string(Million, u'0') + u"9"), 9);
}

void TestNumberText::powerTableIsNearest()
{
    const PowersOfTen &table = PowerTable();
    // 10^n as an exact integer, rounded once at the end; multiplying in long double would gather
    // roundings past 10^27.
    auto nearestPower = [](int n) {
        BigNat power(1);
        for (int i = 0; i < n; ++i)
            power.MultiplyBy(10);
        return power.Nearest();
    };
    // The three parts split an exponent as n = a + 32 * b + 512 * c; the highest entries add up to
    // 31 + 480 + 4608 = 5119, which covers exponents up to 4999.
    for (int a = 0; a < 32; ++a)
        QVERIFY2(SameBits(table.Units[a], nearestPower(a)), qPrintable(QString("10^%1").arg(a)));
    for (int b = 0; b < 16; ++b)
        QVERIFY2(SameBits(table.Thirtytwos[b], nearestPower(32 * b)), qPrintable(QString("10^%1").arg(32 * b)));
    for (int c = 0; c < 10; ++c)
        QVERIFY2(SameBits(table.Fivetwelves[c], nearestPower(512 * c)), qPrintable(QString("10^%1").arg(512 * c)));
}

// For whole-number digits below 2^64 and |e| ≤ 27 the digit-by-digit reading
// must give the nearest value, which the C library computes exactly.
void TestNumberText::coefficientRuleIsNearestForShortDigitsAndSmallExponents()
{
    std::mt19937_64 random(4932);
    for (int round = 0; round < 200000; ++round) {
        // Choosing the bit length first makes short numbers as common as long ones; 64 bits are
        // drawn apart, since shifting a 64-bit 1 by 64 is undefined.
        const int bits = int(random() % 65);
        const std::uint64_t whole = bits == 64 ? random() : random() & ((std::uint64_t(1) << bits) - 1);
        std::string digits = std::string(random() % 3, '0') + std::to_string(whole);
        const int fractionDigits = int(random() % (digits.size() + 1));
        // 10^27 is the highest power of ten that a 64-bit significand holds exactly. With exact
        // digits and an exact power a single rounding is left, which is why the result must be the
        // nearest.
        const int e = int(random() % 55) - 27;
        // Moving the separator left is made up for in the written exponent: 12345 with two
        // fraction digits and e = -3 becomes 123.45e-1, still 12345e-3.
        const int exponent = e + fractionDigits;

        std::string text = std::string(random() % 2, ' ') + (random() % 3 == 0 ? "-" : random() % 2 ? "+" : "");
        text += digits.substr(0, digits.size() - fractionDigits);
        // Needed once there are fraction digits; now and then a whole number gets a bare separator
        // at its end, which the rule takes too.
        if (fractionDigits > 0 || random() % 4 == 0)
            text += '.';
        text += digits.substr(digits.size() - fractionDigits);
        if (exponent != 0 || random() % 4 == 0)
            text += (random() % 2 ? "e" : "E") + std::string(exponent >= 0 && random() % 2 ? "+" : "")
                    + std::to_string(exponent);

        const long double expected = Nearest(text.c_str());
        const std::u16string point(text.begin(), text.end());
        std::u16string comma = point;
        std::replace(comma.begin(), comma.end(), u'.', u',');
        const long double viaPoint = CoefficientFromText(point, u'.');
        const long double viaComma = CoefficientFromText(comma, u',');
        if (!SameBits(viaPoint, expected) || !SameBits(viaComma, expected))
            QFAIL(qPrintable(QString("%1: %2, nearest %3").arg(text.c_str(), Hex(viaPoint), Hex(expected))));
    }
}

// Beyond such digits and exponents the steps define the value: every digit
// is accumulated with a rounding, then the three factors are applied one by one.
void TestNumberText::coefficientRuleFollowsItsStepsBeyondThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<long double>("expected");

    const PowersOfTen &p = PowerTable();
    {
        // The first 20 digits stay below 2^64 and are exact; from the 21st on the sum is rounded
        // as it grows, so this loop has to take the digits in the same order and manner as the
        // rule.
        long double a = 0;
        for (char c : std::string("123456789012345678901234567890"))
            a = a * 10 + (c - '0');
        QTest::newRow("30 digits") << "123456789012345678901234567890" << a;
    }
    // 4932 = 4 + 32 * 10 + 512 * 9, and the products run from left to right, as another order
    // could round differently.
    QTest::newRow("1e4932 as three products") << "1e4932" << 1.0L * p.Units[4] * p.Thirtytwos[10] * p.Fivetwelves[9];
    // A negative exponent divides by the entries instead: 4000 = 0 + 32 * 13 + 512 * 7.
    QTest::newRow("1e-4000 as three quotients") << "1e-4000" << 1.0L / p.Units[0] / p.Thirtytwos[13] / p.Fivetwelves[7];
    // The digits are 33 with one of them in the fraction, so the exponent -30 becomes -31:
    // Units[31] divides and the other two entries are 1.
    QTest::newRow("fraction digits count against the exponent")
        << "3.3e-30" << 33.0L / p.Units[31] / p.Thirtytwos[0] / p.Fivetwelves[0];
}

Q_DECLARE_METATYPE(long double)

void TestNumberText::coefficientRuleFollowsItsStepsBeyondThem()
{
    QFETCH(QString, text);
    QFETCH(long double, expected);
    const long double got = CoefficientFromText(U16(text), u'.');
    QVERIFY2(SameBits(got, expected), qPrintable(Hex(got) + " != " + Hex(expected)));
}

void TestNumberText::resultFormat_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");

    // The fixed form has four decimals, with zeros for what the six kept digits do not reach:
    // 123.456789 gives 123.4570. Ties go up even where the long double lies just under them, as a
    // first rounding to 18 digits restores 2.00005 before the second. From a rounded 10^6 on the
    // exponent form takes over, and what rounds to zero has no sign.
    const struct {
        const char *value;
        const char *text;
    } rows[] = {
        {"0", "0.0000"},
        {"-0", "0.0000"},
        {"1", "1.0000"},
        {"-1", "-1.0000"},
        {"0.5", "0.5000"},
        {"3.14159265", "3.1416"},
        {"0.99995", "1.0000"},
        {"2.00005", "2.0001"},
        {"9.999995", "10.0000"},
        {"12.34565", "12.3457"},
        {"123.456789", "123.4570"},
        {"999.99949", "999.9990"},
        {"999.9995", "1000.0000"},
        {"1234.56789", "1234.5700"},
        {"12345.65", "12345.7000"},
        {"99999.95", "100000.0000"},
        {"123456.78", "123457.0000"},
        {"999999.4999", "999999.0000"},
        {"999999.5", "1E6"},
        {"1500000", "1.5E6"},
        {"1234567.8", "1.23457E6"},
        {"-1234567.8", "-1.23457E6"},
        {"-999999.9", "-1E6"},
        {"1e10", "1E10"},
        {"1e300", "1E300"},
        {"1e4932", "1E4932"},
        {"0.00004", "0.0000"},
        {"-0.00004", "0.0000"},
        {"1e-10", "0.0000"},
        {"0.00005", "0.0001"},
        {"-0.00005", "-0.0001"},
        {"0.00015", "0.0002"},
        {"-0.000049", "0.0000"},
        {"0.000049999", "0.0000"},
        {"0.0012", "0.0012"},
        {"0.01", "0.0100"},
    };
    for (const auto &row : rows)
        QTest::addRow("%s", row.value) << Nearest(row.value) << QChar('.') << QString(row.text);
    QTest::newRow("1/3") << 1.0L / 3.0L << QChar('.') << "0.3333";
    QTest::newRow("2/3") << 2.0L / 3.0L << QChar('.') << "0.6667";
    QTest::newRow("-2/3") << -2.0L / 3.0L << QChar('.') << "-0.6667";
    QTest::newRow("1/3, comma") << 1.0L / 3.0L << QChar(',') << "0,3333";
    QTest::newRow("1234567.8, comma") << Nearest("1234567.8") << QChar(',') << "1,23457E6";
    QTest::newRow("largest") << std::numeric_limits<long double>::max() << QChar('.') << "1.18973E4932";
    QTest::newRow("smallest normal") << std::numeric_limits<long double>::min() << QChar('.') << "0.0000";
    QTest::newRow("negative subnormal") << -std::numeric_limits<long double>::denorm_min() << QChar('.') << "0.0000";
}

void TestNumberText::resultFormat()
{
    QFETCH(long double, value);
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdU16String(ResultText(value, separator.unicode())), text);
}

void TestNumberText::resultFormatSpecialValues()
{
    // The words hold no separator, and a NaN shows none of its sign, whereas infinity keeps it.
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    QCOMPARE(QString::fromStdU16String(ResultText(inf, u',')), "INF");
    QCOMPARE(QString::fromStdU16String(ResultText(-inf, u',')), "-INF");
    QCOMPARE(QString::fromStdU16String(ResultText(nan, u',')), "NAN");
    QCOMPARE(QString::fromStdU16String(ResultText(-nan, u',')), "NAN");
}

void TestNumberText::resultFormatMatchesExactRounding()
{
    std::mt19937_64 random(1332);
    auto check = [](long double value) {
        // Positive values use the full stop and the rest the comma, so that both go through the
        // comparison. QFAIL returns from the lambda alone; the loops around it go on.
        const char separator = value > 0 ? '.' : ',';
        const QString got = QString::fromStdU16String(ResultText(value, char16_t(separator)));
        const QString expected = QString::fromStdString(ReferenceResultText(value, separator));
        if (got != expected)
            QFAIL(qPrintable(QString("%1 (%2): %3, expected %4")
                                 .arg(double(value), 0, 'g', 21).arg(Hex(value), got, expected)));
    };
    for (int round = 0; round < 50000; ++round) {
        // Random significands over a range that covers every layout.
        const long double significand = std::ldexp(static_cast<long double>(random() | (1ULL << 63)), -64);
        // The significand lies in [0.5, 1) and the power of two runs from -40 to 39, so values go
        // from about 4.5e-13 to 5.5e11: rounded to zero, fixed and exponent form.
        const long double value = std::ldexp(significand, int(random() % 80) - 40) * (random() % 2 ? 1 : -1);
        check(value);
    }
    for (int round = 0; round < 20000; ++round) {
        // Values next to ties at the fourth decimal and at the sixth digit.
        const std::uint64_t k = random() % 10000000000ULL;
        const int scale = int(random() % 9) + 1;
        // k followed by a 5 ends on a halfway point: 12345 at scale 5 gives 123455e-5 = 1.23455, a
        // tie at the fourth decimal.
        const std::string text = std::to_string(k) + "5e-" + std::to_string(scale);
        long double value = Nearest(text.c_str());
        // The value nearest to the tie, then its two neighbours towards zero; the nearest may
        // itself lie a little to either side.
        for (int step = 0; step < 3; ++step) {
            check(value);
            check(-value);
            value = std::nextafter(value, 0.0L);
        }
    }
    for (int exponent = -16445; exponent <= 16383; exponent += 97)
        check(std::ldexp(1.2345678901234567L, exponent));
}

// Under a C locale whose decimal point is a comma every conversion still
// gives what it gives under "C": the separator is only ever the one passed in.
void TestNumberText::noDependenceOnTheCLocale()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess localedef;
    // The German locale is built into the temporary folder, so the test needs the localedef
    // program and its sources but no installed locale.
    localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", dir.filePath("de_DE.UTF-8")});
    QVERIFY(localedef.waitForFinished(60000));
    QVERIFY2(QFileInfo(dir.filePath("de_DE.UTF-8")).isDir(), localedef.readAllStandardError().constData());

    const char16_t *texts[] = {u"1.5", u"1,5", u"-2.5e-3", u" 12345.65 ", u"1e4932", u"0,3333333333333333333333"};
    const long double values[] = {1.0L / 3.0L, 1234567.8L, 12.34565L, 0.00005L, -99999.95L, 1e300L};
    auto run = [&] {
        QStringList out;
        for (const char16_t *text : texts)
            for (char16_t separator : {u'.', u','}) {
                const auto value = TryCoefficient(text, separator);
                out << (value ? Hex(*value) : QString("rejected"));
            }
        for (long double value : values)
            out << QString::fromStdU16String(ResultText(value, u'.'))
                << QString::fromStdU16String(SixDigitText(value, u'.'));
        return out;
    };
    const QStringList underC = run();

    // glibc searches the folder named in LOCPATH, so it must be set before setlocale.
    qputenv("LOCPATH", dir.path().toLocal8Bit());
    QVERIFY(std::setlocale(LC_ALL, "de_DE.UTF-8"));
    // Noted now and verified after the locale is put back, since a failing QVERIFY leaves the slot
    // at once and later tests would run under the German locale.
    const bool comma = std::localeconv()->decimal_point == std::string(",");
    const QStringList underGerman = run();
    std::setlocale(LC_ALL, "C");
    qunsetenv("LOCPATH");

    // Without a comma in force the comparison below would show nothing.
    QVERIFY(comma);
    QCOMPARE(underGerman, underC);
}

void TestNumberText::fullText_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    // One digit, the separator, twenty digits and an exponent, written even when it is 0. Infinity
    // and NaN come as words.
    QTest::newRow("one") << 1.0L << "." << "1.00000000000000000000E0";
    QTest::newRow("negative power of two") << -std::ldexp(1.0L, -20) << "." << "-9.53674316406250000000E-7";
    QTest::newRow("comma") << 1234.5L << "," << "1,23450000000000000000E3";
    QTest::newRow("third rounds up at the 21st digit") << 1.0L / 3.0L << "." << "3.33333333333333333342E-1";
    QTest::newRow("largest") << std::numeric_limits<long double>::max() << "." << "1.18973149535723176502E4932";
    QTest::newRow("smallest subnormal") << std::numeric_limits<long double>::denorm_min() << "."
                                        << "3.64519953188247460253E-4951";
    QTest::newRow("negative zero keeps its sign") << -0.0L << "." << "-0.00000000000000000000E0";
    QTest::newRow("infinity") << -std::numeric_limits<long double>::infinity() << "." << "-INF";
    QTest::newRow("nan") << std::numeric_limits<long double>::quiet_NaN() << "." << "NAN";
}

void TestNumberText::fullText()
{
    QFETCH(long double, value);
    QFETCH(QString, separator);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdU16String(FullText(value, separator.front().unicode())), text);
}

// Every finite value, normal or subnormal, comes back bit for bit through a
// correctly rounding reader, under either separator.
void TestNumberText::fullTextReadsBackExactly()
{
    std::mt19937_64 random(20261215);
    auto check = [](long double value) {
        for (char16_t separator : {u'.', u','}) {
            QString text = QString::fromStdU16String(FullText(value, separator));
            // Fixes the exponent's form too: no plus sign, no leading zeros and no -0. Either
            // separator matches, which is why the text is searched for the requested one as well.
            static const QRegularExpression form(QStringLiteral("^-?[0-9][.,][0-9]{20}E(0|-?[1-9][0-9]*)$"));
            QVERIFY2(form.match(text).hasMatch() && text.contains(QChar(separator)), qPrintable(text));
            text.replace(QChar(separator), QChar('.'));
            // 21 significant digits are enough to tell any two values with a 64-bit significand
            // apart, so the nearest value to the text must be the one it came from.
            QVERIFY2(SameBits(Nearest(text.toLatin1().constData()), value), qPrintable(text));
        }
    };
    for (int i = 0; i < 30000; ++i) {
        long double value;
        // The extended format stores the leading 1 of the significand, and a normal value must
        // have it set.
        const std::uint64_t significand = random() | (std::uint64_t(1) << 63);
        const auto exponent = std::uint16_t(1 + random() % 0x7FFE); // normal: neither all zeros nor all ones
        const auto signAndExponent = std::uint16_t(exponent | (random() & 0x8000));
        // Assembled from its bytes, low part first: eight of significand, then two with the
        // exponent and the sign in bit 15.
        std::memcpy(&value, &significand, 8);
        std::memcpy(reinterpret_cast<char *>(&value) + 8, &signAndExponent, 2);
        // A whole number times 2^-16445, the smallest subnormal, is exact, so ldexp drops no bits.
        if (i % 16 == 0)
            value = std::ldexp(static_cast<long double>(significand >> (random() % 64)), -16445); // subnormal
        check(value);
    }
    check(std::numeric_limits<long double>::min());
    check(std::nextafter(std::numeric_limits<long double>::min(), 0.0L));
}

void TestNumberText::sixDigitText_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");

    // Trailing zeros are dropped, and the fixed form runs from 10^-4 up to below 10^6 after
    // rounding. Ties go to the even digit here, unlike in the result texts, where they go up. Zero
    // has no sign.
    const struct {
        const char *value;
        const char *text;
    } rows[] = {
        {"0.8", "0.8"},
        {"1.4", "1.4"},
        {"-2.5", "-2.5"},
        {"3", "3"},
        {"123456", "123456"},
        {"123456.5", "123456"},   // a tie at the sixth digit goes to the even one
        {"123457.5", "123458"},
        {"999999.4", "999999"},
        {"999999.5", "1E6"},      // from 10^6 on: exponent form
        {"1234567.8", "1.23457E6"},
        {"-1500000", "-1.5E6"},
        {"0.0001", "0.0001"},     // down to 10^-4 fixed
        {"0.000123456789", "0.000123457"},
        {"0.0000123456", "1.23456E-5"},
        {"-2.5e-20", "-2.5E-20"},
        {"1e4000", "1E4000"},
        {"1e-4000", "1E-4000"},
        {"-0", "0"},
    };
    for (const auto &row : rows)
        QTest::addRow("%s", row.value) << Nearest(row.value) << QChar('.') << QString(row.text);
    QTest::newRow("1/3") << 1.0L / 3.0L << QChar('.') << "0.333333";
    QTest::newRow("2/3 rounds up") << 2.0L / 3.0L << QChar('.') << "0.666667";
    QTest::newRow("comma") << -2.0L / 3.0L << QChar(',') << "-0,666667";
    QTest::newRow("comma in the exponent form") << Nearest("1234567.8") << QChar(',') << "1,23457E6";
    QTest::newRow("largest") << std::numeric_limits<long double>::max() << QChar('.') << "1.18973E4932";
    QTest::newRow("smallest subnormal") << std::numeric_limits<long double>::denorm_min() << QChar('.')
                                        << "3.6452E-4951";
    QTest::newRow("infinity") << -std::numeric_limits<long double>::infinity() << QChar('.') << "-INF";
    QTest::newRow("nan") << std::numeric_limits<long double>::quiet_NaN() << QChar('.') << "NAN";
}

void TestNumberText::sixDigitText()
{
    QFETCH(long double, value);
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdU16String(SixDigitText(value, separator.unicode())), text);
}

// Against the C++ library's own rounding to six digits, in %g's layout
// with the exponent written as the result texts write it, for random values
// of every layout and for values next to halfway points.
void TestNumberText::sixDigitTextMatchesTheLibrary()
{
    const auto reference = [](long double value) {
        char printed[48];
        // General format with six digits is the layout of %g, rounded from the exact value and
        // free of the C locale.
        const char *end = std::to_chars(printed, printed + sizeof printed, value, std::chars_format::general, 6).ptr;
        std::string text(printed, std::size_t(end - printed));
        // The library writes 1.23457e+06 where the expected text is 1.23457E6: stoi drops the
        // leading zeros, the plus sign goes, and a minus is put back.
        const std::size_t e = text.find('e');
        if (e != std::string::npos) {
            const bool negative = text[e + 1] == '-';
            const std::string power = std::to_string(std::stoi(text.substr(e + 2)));
            text = text.substr(0, e) + 'E' + (negative ? "-" : "") + power;
        }
        // The library keeps the sign of -0, and the text under test does not.
        return text == "-0" ? std::string("0") : text;
    };
    std::mt19937_64 random(612);
    const auto check = [&](long double value) {
        const std::string expected = reference(value);
        const std::string got = QString::fromStdU16String(SixDigitText(value, u'.')).toStdString();
        if (got != expected)
            QFAIL(qPrintable(QString("%1: %2, expected %3").arg(Hex(value), QString::fromStdString(got),
                                                                  QString::fromStdString(expected))));
    };
    for (int round = 0; round < 200000; ++round) {
        const long double significand = std::ldexp(static_cast<long double>(random() | (1ULL << 63)), -64);
        check(std::ldexp(significand, int(random() % 240) - 120) * (random() % 2 ? 1 : -1));
    }
    // Every normal exponent, where the powers of ten are no longer exact.
    for (int round = 0; round < 100000; ++round) {
        const long double significand = std::ldexp(static_cast<long double>(random() | (1ULL << 63)), -64);
        // Powers from -16380 to 16382 with a significand in [0.5, 1) stay above the smallest
        // normal value and below overflow.
        check(std::ldexp(significand, int(random() % 32763) - 16380) * (random() % 2 ? 1 : -1));
    }
    for (int round = 0; round < 20000; ++round) {
        // Halfway between two six-digit values, and the values next to it.
        const int e = round % 2 ? int(random() % 50) - 30 : int(random() % 9850) - 4925;
        // Six digits and a 5: 123456 with e = -2 gives 1234565e-2 = 12345.65, halfway between
        // 12345.6 and 12345.7.
        const std::string text = std::to_string(100000 + random() % 900000) + "5e" + std::to_string(e);
        long double value = Nearest(text.c_str());
        for (int step = 0; step < 3; ++step) {
            check(value);
            check(-value);
            value = std::nextafter(value, 0.0L);
        }
    }
    for (int exponent = -16445; exponent <= 16383; exponent += 89)
        check(std::ldexp(1.2345678901234567L, exponent));
}

void TestNumberText::integerText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("two") << 2 << "2";
    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("negative") << -45 << "-45";
    QTest::newRow("largest") << 2147483647 << "2147483647";
    // It has no positive counterpart in an int, so a conversion that first drops the sign would
    // overflow.
    QTest::newRow("smallest") << -2147483647 - 1 << "-2147483648";
}

void TestNumberText::integerText()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdU16String(IntegerText(value)), text);
}

QTEST_APPLESS_MAIN(TestNumberText)
#include "test_numbertext.moc"
