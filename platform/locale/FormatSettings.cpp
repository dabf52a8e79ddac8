#include "FormatSettings.h"

#include <QLocale>
#include <QString>

#include <cstdlib>

namespace {

const char *NumericLocaleName()
{
    for (const char *variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char *value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return nullptr;
}

} // namespace

char16_t FormatSettings::SeparatorForLocale(const char *localeName)
{
    if (!localeName || !*localeName)
        return u'.';
    // Qt's own locale data, so a locale missing from the C library still counts.
    const QString point = QLocale(QString::fromLocal8Bit(localeName)).decimalPoint();
    if (point.size() != 1)
        return u'.';
    return point.front().unicode();
}

void FormatSettings::Read()
{
    decimalSeparator_ = SeparatorForLocale(NumericLocaleName());
}
