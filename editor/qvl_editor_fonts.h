// The font configuration, read while the main window is being built.
#pragma once

#include <thread>

// Reads the font configuration and the font caches (fontconfig's FcInit) on
// a thread of its own from the moment it is made, and joins that thread
// when it goes. The first text the main window measures needs them; read by
// the toolkit's text layout at that moment, they cost a few milliseconds of
// the start while the other processor waits. Made once the toolkit has
// started (it changes the environment as it starts, and fontconfig reads
// the environment). Nothing but FcInit runs on the thread: no toolkit call.
class qvl_CEditorFontWarmUp {
public:
    qvl_CEditorFontWarmUp();
    ~qvl_CEditorFontWarmUp();
    qvl_CEditorFontWarmUp(const qvl_CEditorFontWarmUp&) = delete;
    qvl_CEditorFontWarmUp& operator=(const qvl_CEditorFontWarmUp&) = delete;

private:
    std::thread m_thread;
};
