// Keys for characters that the X server's keyboard has none for (such as
// "é" on Xvfb's default US layout), so that real key presses can type them.
// While it lives, each character sits on a keycode that had no symbol, as
// xdotool does it; the keycodes are emptied again at the end. Toolkit key
// simulators made after it find the keys.
#pragma once
#include <vector>

namespace qvl_test {

class SpareKeys {
public:
    // Latin-1 characters (U+00A0 to U+00FF), whose X keysym is their code.
    explicit SpareKeys(const std::vector<int>& chars);
    ~SpareKeys();
    SpareKeys(const SpareKeys&) = delete;
    SpareKeys& operator=(const SpareKeys&) = delete;

    // False when there was no display or not enough free keycodes.
    bool Ok() const { return m_ok; }

private:
    void* m_display = nullptr;  // Display*, kept out of the header
    std::vector<int> m_keycodes;
    bool m_ok = false;
};

}  // namespace qvl_test
