#include <gtest/gtest.h>

#include "module_lib.h"

TEST(Entrance, GivesTagAndCover) {
    qvl_test::ModuleLib lib;
    int32_t size = 0;
    char buf[64] = {};
    qvl_CCompModuleCover* cover = nullptr;
    lib.Entrance()(&size, sizeof buf, buf, &cover);
    EXPECT_EQ(size, 36);
    EXPECT_STREQ(buf, "quorvel_c164x12u_fwin32vc7x1release");
    ASSERT_NE(cover, nullptr);
    EXPECT_STREQ(cover->CoverGetName().GetText(), "gui_actor");
}
