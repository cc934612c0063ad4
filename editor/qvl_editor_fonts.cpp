#include "qvl_editor_fonts.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

qvl_CEditorFontWarmUp::qvl_CEditorFontWarmUp() {
    // FcInit may run on several threads at once (the text layout starts its
    // own): each reads a configuration, the first one set is kept and the
    // others are dropped. A configuration that cannot be read is reported
    // by fontconfig on standard error, from whichever thread reads it.
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: the text layout reads the configuration
        // when it first needs it, as it always did.
    }
}

qvl_CEditorFontWarmUp::~qvl_CEditorFontWarmUp() {
    if (m_thread.joinable()) m_thread.join();
}
