// A module that breaks the rules on purpose, so that the validator's own test
// can see its checks fail: it exports a second symbol, crashes in the entrance
// when asked for the whole tag, its name takes memory without end, and its
// supplier never returns.
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "quorvel/comp.h"

namespace {

char* volatile s_kept = nullptr;

class BrokenCover : public qvl_CCompModuleCover {
public:
    qvl_CUtilStr CoverGetName() override {
        // Touched, so that the memory is really taken, and kept, so that it
        // is never given back.
        for (;;) {
            char* block = new char[64 << 20];
            std::memset(block, 1, 64 << 20);
            s_kept = block;
        }
    }
    qvl_CUtilStr CoverGetVersion() override { return qvl_CUtilStr(); }
    qvl_CUtilPtr<qvl_CCompSuppl> CoverCreateSuppl(qvl_CUtilMsgHandler*, const qvl_CUtilStr&,
                                                  void*) override {
        for (;;) pause();
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int qvl_broken_extra() { return 1; }

// A real fault, not a raised signal: the validator's crash handler returns
// so that the fault happens again into the default action. The undefined-
// behaviour sanitizer would stop the null store before it faults.
extern "C" __attribute__((visibility("default"), no_sanitize("undefined"))) void
Quorvel_Module_Entrance(int32_t* tagSize, int32_t bufSize, char* buf,
                        qvl_CCompModuleCover** cover) {
    static BrokenCover s_cover;
    if (tagSize) *tagSize = 36;
    if (bufSize == 36) {
        volatile char* nowhere = nullptr;
        *nowhere = *buf;
    }
    if (cover) *cover = &s_cover;
}
