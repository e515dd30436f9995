// The floating navigation toolbar of the Find commands (find prior, find next, end find),
// behind an interface: the program installs a factory of Qt toolbars and tests record the
// calls. Without a factory the bar is a plain record of its state.
#pragma once

#include <cstdint>
#include <memory>

#include "document/core/installed.h"

class NAVIGATIONBAR {
public:
    static constexpr uint32_t kBarId = 0xE805;
    static constexpr uint32_t kStyle = 0x50002838;
    static constexpr uint32_t kBitmap = 2083;
    // The buttons in their order.
    static constexpr uint32_t kButtons[3] = {32848, 32847, 32851};
    // Where it floats: this far right of and below the owner's top-left corner.
    static constexpr int kFloatOffset = 100;

    virtual ~NAVIGATIONBAR() = default;
    // Creates the window in the host frame, owned by the toolbar frame, floating and never
    // docked; false when that fails.
    virtual bool Create(void* hostFrame, void* ownerFrame) = 0;
    virtual bool Exists() const = 0;
    virtual bool IsShown() const = 0;
    virtual void Show(bool show) = 0;
};

class NAVIGATIONBARFACTORY {
public:
    virtual ~NAVIGATIONBARFACTORY() = default;
    virtual std::unique_ptr<NAVIGATIONBAR> CreateBar() = 0;
};

inline NAVIGATIONBARFACTORY* NavigationBarFactory()
{
    return Installed<NAVIGATIONBARFACTORY>::Get();
}
using ScopedNavigationBarFactory = Installed<NAVIGATIONBARFACTORY>::Scope;

// A bar that the installed factory makes, or the plain record without one.
std::unique_ptr<NAVIGATIONBAR> MakeNavigationBar();
