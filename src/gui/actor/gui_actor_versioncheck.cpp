// The load-time check: runs once when the library is loaded, before the
// entrance can be called, and tells the host which interface the module was
// built for. The host decides what a mismatch means.
#include "gui_actor_tags.h"
#include "quorvel/sys.h"

namespace {

struct qvl_CGuiActorVersionCheck {
    qvl_CGuiActorVersionCheck() {
        qvl_SysVersionCheckWith("src/gui/actor/gui_actor_versioncheck", kGuiActorInterfaceTag);
    }
};

const qvl_CGuiActorVersionCheck s_versionCheck;

}  // namespace
