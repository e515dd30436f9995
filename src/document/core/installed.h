// The one implementation of an interface that a program installs at its start and tests install
// for a scope (factories of windows and hosts): the current one, and a guard that installs
// another and puts back the one before.
#pragma once

template <class T>
class Installed {
public:
    static T* Get() { return s_current; }
    static void Set(T* current) { s_current = current; }

    class Scope {
    public:
        explicit Scope(T& current) : m_previous(s_current) { s_current = &current; }
        ~Scope() { s_current = m_previous; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        T* m_previous;
    };

private:
    static inline T* s_current = nullptr;
};
