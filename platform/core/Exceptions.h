#pragma once

#include <exception>
#include <string>

// The failure family of the program: every failure carries one message text
// (UTF-16, exactly as it will be shown) and is caught only by the application
// shell, which reports it.
class Exception : public std::exception {
public:
    explicit Exception(std::u16string message);

    const std::u16string &Message() const noexcept { return message_; }
    const char *what() const noexcept override { return utf8_.c_str(); }

private:
    std::u16string message_;
    std::string utf8_;
};

// A text that is not a valid number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Failures that come from the processor.
class EExternal : public Exception {
public:
    using Exception::Exception;
};

class EMathError : public EExternal {
public:
    using EExternal::EExternal;
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError(u"Invalid floating point operation") {}
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError(u"Floating point division by zero") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError(u"Floating point overflow") {}
};
