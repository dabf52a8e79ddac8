/*
 * Checks the parts that need no window: the texts and class family of the failures, the reset of
 * the floating-point unit, and the choice of decimal separator. Failures are built and read
 * directly, the reset is tried on a unit that has been upset first, and the separator is looked up
 * both from locale names and through the environment. A changed variable counts after the next
 * FormatSettings::Read(), so the calls alternate.
 */
#include "Exceptions.h"
#include "FloatEnvironment.h"
#include "FormatSettings.h"
#include "TestSupport.h"

#include <QTest>

#include <cfenv>

class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    void failureMessages();
    void floatEnvironmentIsReset();
    void separatorFromLocale_data();
    void separatorFromLocale();
    void separatorFollowsEnvironmentOrder();
};

void TestPlatform::failureMessages()
{
    QCOMPARE(QString::fromStdU16String(EInvalidOp().Message()), "Invalid floating point operation");
    QCOMPARE(QString::fromStdU16String(EZeroDivide().Message()), "Floating point division by zero");
    QCOMPARE(QString::fromStdU16String(EOverflow().Message()), "Floating point overflow");
    const EConvertError convert(u"'Порядок' is not a valid integer value");
    QCOMPARE(QString::fromUtf8(convert.what()), "'Порядок' is not a valid integer value");
    // A lone high surrogate has no UTF-8 form, so what() has to give one replacement character,
    // U+FFFD, for it.
    const EConvertError lone(std::u16string(1, char16_t(0xD800)));
    QCOMPARE(QString::fromUtf8(lone.what()), QString(QChar(0xFFFD)));

    // The family: every processor failure is an EMathError and an EExternal.
    try {
        throw EZeroDivide();
    } catch (const EExternal &e) {
        QVERIFY(dynamic_cast<const EMathError *>(&e));
    }
}

void TestPlatform::floatEnvironmentIsReset()
{
    DisturbFloatEnvironment();
    ResetFloatEnvironment();
    QCOMPARE(FloatControlWord(), ExtendedControlWord);
    QCOMPARE(std::fetestexcept(FE_ALL_EXCEPT), 0);
    // volatile makes the division happen at run time, under the control word just reset. In
    // extended precision, rounding to nearest, three times the rounded third comes back to exactly
    // 1.
    volatile long double third = 1.0L / 3.0L;
    QCOMPARE(double(third * 3 - 1), 0.0);
}

void TestPlatform::separatorFromLocale_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("unset") << QByteArray() << QChar('.');
    QTest::newRow("C") << QByteArray("C") << QChar('.');
    QTest::newRow("POSIX") << QByteArray("POSIX") << QChar('.');
    QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8") << QChar('.');
    QTest::newRow("English") << QByteArray("en_US.UTF-8") << QChar('.');
    QTest::newRow("German") << QByteArray("de_DE.UTF-8") << QChar(',');
    QTest::newRow("Russian") << QByteArray("ru_RU.UTF-8") << QChar(',');
    QTest::newRow("Russian, no codeset") << QByteArray("ru_RU") << QChar(',');
    QTest::newRow("Arabic (Egypt)") << QByteArray("ar_EG.UTF-8") << QChar(0x066B);
    QTest::newRow("modifier") << QByteArray("de_DE@euro") << QChar(',');
}

void TestPlatform::separatorFromLocale()
{
    QFETCH(QByteArray, locale);
    QFETCH(QChar, separator);
    // A null array stands for a variable that is not set and goes in as a null pointer, not as an
    // empty string.
    QCOMPARE(QChar(FormatSettings::SeparatorForLocale(locale.isNull() ? nullptr : locale.constData())),
             separator);
}

void TestPlatform::separatorFollowsEnvironmentOrder()
{
    // Each variable set below outranks the one before and names a locale with the other separator:
    // comma from LANG, point from LC_NUMERIC, comma from LC_ALL.
    qputenv("LANG", "de_DE.UTF-8");
    qunsetenv("LC_NUMERIC");
    qunsetenv("LC_ALL");
    FormatSettings::Read();
    QCOMPARE(FormatSettings::DecimalSeparator(), u',');
    qputenv("LC_NUMERIC", "en_GB.UTF-8");
    FormatSettings::Read();
    QCOMPARE(FormatSettings::DecimalSeparator(), u'.');
    qputenv("LC_ALL", "ru_RU.UTF-8");
    FormatSettings::Read();
    QCOMPARE(FormatSettings::DecimalSeparator(), u',');
    qunsetenv("LC_ALL");
    qunsetenv("LC_NUMERIC");
    qunsetenv("LANG");
    FormatSettings::Read();
    QCOMPARE(FormatSettings::DecimalSeparator(), u'.');
}

QTEST_APPLESS_MAIN(TestPlatform)
#include "test_platform.moc"
