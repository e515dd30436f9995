// The engine's own exception: thrown by value with a code that is also the string id of
// the message describing it. ThrowOutOfMemory raises code 201. CUserException ends a load
// or save that has already shown its message.
#pragma once

#include <cstdint>
#include <exception>

class CIntException : public std::exception {
public:
    explicit CIntException(int32_t code) : m_code(code) {}
    int32_t code() const { return m_code; }
    const char* what() const noexcept override { return "CIntException"; }

private:
    int32_t m_code;
};

[[noreturn]] void ThrowOutOfMemory();

// The silent abort: whoever throws it has already told the user; the handler that ends the
// load or save shows nothing more.
class CUserException : public std::exception {
public:
    const char* what() const noexcept override { return "CUserException"; }
};
