#pragma once

// The one decimal separator shared by typed and shown numbers.
class FormatSettings {
public:
    // Reads the separator from the user's numeric locale (LC_ALL, then
    // LC_NUMERIC, then LANG); "." when none is set or its symbol is not
    // exactly one character.
    static void Read();

    static char16_t DecimalSeparator() { return decimalSeparator_; }

    // The separator that a locale name gives, by the rule of Read().
    static char16_t SeparatorForLocale(const char *localeName);

private:
    static inline char16_t decimalSeparator_ = u'.';
};
