// The owner suspension guard: absent while it lives, the owner again
// afterwards, also when guards nest.
#include <gtest/gtest.h>

#include <memory>

#include "quorvel/gui_util.h"

namespace {

class Owner : public qvl_CGuiInterfOwn {};

TEST(SuspendOwn, AbsentWhileAliveAndBackAfterwards) {
    Owner owner;
    qvl_CUtilEye<qvl_CGuiInterfOwn> ref(&owner);
    {
        // The guard works on the eye itself, so its end shows in ref; the inner braces end it
        // before the last check.
        const qvl_CGuiUtilSuspendOwn guard(ref);
        EXPECT_TRUE(ref.IsNull());
    }
    EXPECT_EQ(ref.Get(), &owner);
}

TEST(SuspendOwn, NestedGuardsRestoreOnlyAtTheOutermost) {
    Owner owner;
    qvl_CUtilEye<qvl_CGuiInterfOwn> ref(&owner);
    {
        const qvl_CGuiUtilSuspendOwn outer(ref);
        {
            const qvl_CGuiUtilSuspendOwn inner(ref);
            EXPECT_TRUE(ref.IsNull());
        }
        // The inner guard began with ref already null, so its end must not bring the owner back
        // while outer still lives.
        EXPECT_TRUE(ref.IsNull());
    }
    EXPECT_EQ(ref.Get(), &owner);
}

TEST(SuspendOwn, AnOwnerDestroyedMeanwhileStaysAbsent) {
    auto owner = std::make_unique<Owner>();
    qvl_CUtilEye<qvl_CGuiInterfOwn> ref(owner.get());
    {
        const qvl_CGuiUtilSuspendOwn guard(ref);
        // Putting back a plain stored pointer here would leave ref pointing at a destroyed owner.
        owner.reset();
    }
    EXPECT_TRUE(ref.IsNull());
}

TEST(SuspendOwn, AnOwnerSetMeanwhileIsKept) {
    Owner first, second;
    qvl_CUtilEye<qvl_CGuiInterfOwn> ref(&first);
    {
        const qvl_CGuiUtilSuspendOwn guard(ref);
        // ref is no longer null when the guard ends, and that newer owner wins over the suspended
        // first.
        ref.Set(&second);
    }
    EXPECT_EQ(ref.Get(), &second);
}

TEST(SuspendOwn, NoOwnerStaysNoOwner) {
    qvl_CUtilEye<qvl_CGuiInterfOwn> ref;
    { const qvl_CGuiUtilSuspendOwn guard(ref); }
    EXPECT_TRUE(ref.IsNull());
}

}  // namespace
