#include "spare_keys.h"

#include <X11/Xlib.h>

#include "gui_test.h"

namespace qvl_test {

namespace {

// Keycodes between min and max that carry no symbol at all.
std::vector<int> FreeKeycodes(Display* dpy) {
    int min = 0, max = 0;
    XDisplayKeycodes(dpy, &min, &max);
    int perCode = 0;
    KeySym* syms = XGetKeyboardMapping(dpy, KeyCode(min), max - min + 1, &perCode);
    std::vector<int> free;
    if (!syms) return free;
    for (int code = min; code <= max; ++code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            if (syms[(code - min) * perCode + i] != NoSymbol) empty = false;
        if (empty) free.push_back(code);
    }
    XFree(syms);
    return free;
}

}  // namespace

SpareKeys::SpareKeys(const std::vector<int>& chars) {
    Display* dpy = XOpenDisplay(nullptr);
    m_display = dpy;
    if (!dpy) return;
    const std::vector<int> free = FreeKeycodes(dpy);
    if (free.size() < chars.size()) return;
    for (size_t i = 0; i < chars.size(); ++i) {
        // The same symbol with and without Shift, so no modifier changes it.
        KeySym syms[2] = {KeySym(chars[i]), KeySym(chars[i])};
        XChangeKeyboardMapping(dpy, free[i], 2, syms, 1);
        m_keycodes.push_back(free[i]);
    }
    XSync(dpy, False);
    // The toolkit reads the changed keyboard when its notice arrives.
    Pump(100);
    m_ok = true;
}

SpareKeys::~SpareKeys() {
    auto* dpy = static_cast<Display*>(m_display);
    if (!dpy) return;
    for (const int code : m_keycodes) {
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(dpy, code, 2, none, 1);
    }
    XSync(dpy, False);
    XCloseDisplay(dpy);
    Pump(50);
}

}  // namespace qvl_test
