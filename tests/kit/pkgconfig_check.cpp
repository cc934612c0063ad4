// Built by scripts/kit with nothing but `pkg-config --cflags --libs
// quorvel-host` against an installed tree: it must compile with the
// installed headers, link every host library and the toolkit, and run.
#include <cstdio>
#include <cstring>

#include "quorvel/comp.h"
#include "quorvel/gui_interf.h"
#include "quorvel/gui_util.h"
#include "quorvel/util_snk.h"

int main() {
    // quorvel_util: a chunk read from text and written back.
    qvl_CUtilMsgHandlerNull handler;
    const char text[] = "name gate; alerts guard_1 guard_2;";
    qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk =
        qvl_CUtilSnkText::ReadText(&handler, "check", text, std::strlen(text));
    const qvl_CUtilStr written = qvl_CUtilSnkText::Write(chunk.Get());
    // quorvel_gui_interf (and the toolkit): the string conversion both ways.
    const qvl_CUtilStr back = qvl_GuiInterfEngStrOfWxStr(qvl_GuiInterfWxStrOfEngStr(written));
    // quorvel_comp and quorvel_sys: a version check against the host's own tag.
    const bool tagOk = qvl_CompSupplCheckVersion(&handler, "check", "prop_obj", "quorvel_c164x12u",
                                                 "quorvel_c164x12u");
    // quorvel_gui_util: a symbol of it is taken, so the library is linked.
    const bool seamFree = qvl_CGuiUtilStdDlg::s_comboBoxSeam == nullptr;
    std::printf("interface tag: %s\nwritten: %s", qvl_SysInterfaceTag(), back.GetText());
    const bool ok = chunk->FieldCount() == 2 && back == written && tagOk && seamFree;
    std::printf("%s\n", ok ? "pkg-config check: ok" : "pkg-config check: FAILED");
    return ok ? 0 : 1;
}
