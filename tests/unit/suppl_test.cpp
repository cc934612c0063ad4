// The component supplier as the editor uses it: through the loaded module's
// cover, with the host's checks, and with every object it makes allocated
// through the host's hooks.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "alloc_counter.h"
#include "gui_actor_alloc.h"
#include "gui_actor_dispatch_prop.h"
#include "gui_actor_obj_prop.h"
#include "gui_actor_objarray_prop.h"
#include "gui_actor_suppl.h"
#include "module_lib.h"
#include "qvl_kinds.h"
#include "recording_env.h"

namespace {

constexpr const char kUnknownIdent[] = "comp/suppl.unknown_ident";
constexpr const char kVersionMismatch[] = "comp/suppl.version_mismatch";

// The most derived type of a component, by its mangled name (the module's
// type information is its own, so names are compared, not objects).
std::string TypeOf(qvl_CGuiInterfProp* prop) { return typeid(*prop).name(); }

template <class T>
std::string TypeName() {
    return typeid(T).name();
}

class SupplTest : public ::testing::Test {
protected:
    qvl_CUtilPtr<qvl_CGuiInterfProp> Request(const char* ident,
                                             const char* version = qvl_test::kComponentTag) {
        return m_suppl->SupplCreate(&m_handler, qvl_CUtilStr("test:request"), qvl_CUtilStr(ident),
                                    qvl_CUtilStr(version));
    }

    qvl_test::ModuleLib m_lib;
    qvl_CUtilPtr<qvl_CCompSuppl> m_suppl = m_lib.Suppl();
    qvl_test::RecordingHandler m_handler;
};

TEST_F(SupplTest, IdentsMakeTheirComponentsAndNothingElse) {
    struct Case {
        std::string ident;
        std::string type;  // empty: not offered
    };
    const Case cases[] = {
        {"prop_dispatch", TypeName<qvl_CGuiActorPropDispatch>()},
        {"prop_obj", TypeName<qvl_CGuiActorPropObj>()},
        {"prop_objarray", TypeName<qvl_CGuiActorPropObjArray>()},
        {"prop_ob", ""},       // the first seven characters of "prop_obj"
        {"prop_objarra", ""},  // a prefix of "prop_objarray"
        {"prop_dispatc", ""},  // a prefix of "prop_dispatch"
        {"prop_", ""},
        {"prop_objarrayx", ""},  // longer names
        {"prop_dispatch_ex", ""},
        {"prop_obj ", ""},
        {"Prop_obj", ""},  // the comparison is exact
        {"", ""},          // the empty ident
        {"prop_obj\xc3\xa4", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ident \"" + c.ident + "\"");
        m_handler.Clear();
        qvl_CUtilPtr<qvl_CGuiInterfProp> prop = Request(c.ident.c_str());
        if (!c.type.empty()) {
            ASSERT_TRUE(prop);
            EXPECT_EQ(TypeOf(prop.Get()), c.type);
            EXPECT_EQ(prop->RefGetCount(), 1);
            EXPECT_TRUE(m_handler.reports.empty());
            continue;
        }
        EXPECT_FALSE(prop);
        ASSERT_EQ(m_handler.reports.size(), 1u);
        const qvl_test::Report& report = m_handler.reports[0];
        EXPECT_EQ(report.id, kUnknownIdent);
        EXPECT_EQ(report.Context(), "test:request");
        ASSERT_EQ(report.infos.size(), 2u);
        EXPECT_EQ(report.infos[1], c.ident);
        EXPECT_NE(report.rendered.find("\"" + c.ident + "\""), std::string::npos)
            << report.rendered;
    }
}

// The host cannot read the supplier's table (the module exports only its
// entrance), so it keeps its own list of the kinds; the two must name the
// same kinds in the same order, or a kind would be made that no host check
// covers, or checked that the module does not make.
TEST(SupplKinds, TheHostsListNamesExactlyTheSuppliersKinds) {
    std::vector<std::string> supplied;
    for (std::size_t i = 0; i < qvl_CGuiActorSuppl::KindCount(); ++i)
        supplied.push_back(qvl_CGuiActorSuppl::KindAt(i).ident);
    std::vector<std::string> known;
    for (const qvl_kinds::Kind& kind : qvl_kinds::Kinds()) known.push_back(kind.ident);
    EXPECT_EQ(supplied, known);
}

// Every row of the supplier's table, asked for through the loaded module,
// makes a component; its ident cut short or lengthened makes none.
TEST_F(SupplTest, EveryRowOfTheTableIsMadeAndOnlyByItsWholeIdent) {
    for (std::size_t i = 0; i < qvl_CGuiActorSuppl::KindCount(); ++i) {
        const std::string ident = qvl_CGuiActorSuppl::KindAt(i).ident;
        SCOPED_TRACE(ident);
        m_handler.Clear();
        EXPECT_TRUE(Request(ident.c_str()));
        EXPECT_TRUE(m_handler.reports.empty());
        for (const std::string& near : {ident.substr(0, ident.size() - 1), ident + "_"}) {
            m_handler.Clear();
            EXPECT_FALSE(Request(near.c_str())) << near;
            EXPECT_EQ(m_handler.Count(kUnknownIdent), 1) << near;
        }
    }
}

TEST_F(SupplTest, TwoRequestsGiveTwoComponents) {
    qvl_CUtilPtr<qvl_CGuiInterfProp> a = Request("prop_obj");
    qvl_CUtilPtr<qvl_CGuiInterfProp> b = Request("prop_obj");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_EQ(a->RefGetCount(), 1);
    EXPECT_EQ(b->RefGetCount(), 1);
}

TEST_F(SupplTest, ComponentsOutliveTheSupplier) {
    qvl_test::AllocCounter counter;
    qvl_CUtilPtr<qvl_CCompSuppl> suppl = m_lib.Suppl();
    void* supplObject = dynamic_cast<void*>(suppl.Get());
    ASSERT_TRUE(qvl_test::AllocCounter::IsLiveObject(supplObject));
    qvl_CUtilPtr<qvl_CGuiInterfProp> prop =
        suppl->SupplCreate(&m_handler, qvl_CUtilStr("test:request"), qvl_CUtilStr("prop_objarray"),
                           qvl_CUtilStr(qvl_test::kComponentTag));
    ASSERT_TRUE(prop);
    suppl.Reset();  // the last reference: the supplier goes
    EXPECT_FALSE(qvl_test::AllocCounter::IsLiveObject(supplObject));
    EXPECT_EQ(prop->RefGetCount(), 1);
    EXPECT_TRUE(qvl_test::AllocCounter::IsLiveObject(dynamic_cast<void*>(prop.Get())));
}

TEST_F(SupplTest, AWrongVersionMakesNothingAndLooksAtNoIdent) {
    const char* versions[] = {"", "quorvel_c164x12", "quorvel_c164x12u_fwin32vc7x1release",
                              "QUORVEL_C164X12U", "quorvel_c164x12v"};
    for (const char* ident : {"prop_obj", "no_such_ident"}) {
        for (const char* version : versions) {
            SCOPED_TRACE(std::string(ident) + " in version \"" + version + "\"");
            m_handler.Clear();
            qvl_test::AllocCounter counter;
            EXPECT_FALSE(Request(ident, version));
            EXPECT_EQ(counter.Counts().objNew, 0) << "no component was made";
            ASSERT_EQ(m_handler.reports.size(), 1u);
            EXPECT_EQ(m_handler.reports[0].id, kVersionMismatch);
            EXPECT_EQ(m_handler.Count(kUnknownIdent), 0);
        }
    }
}

TEST_F(SupplTest, AnEmptyObjectHookGivesNullWithoutAReport) {
    for (const qvl_kinds::Kind& kind : qvl_kinds::Kinds()) {
        const char* ident = kind.ident;
        SCOPED_TRACE(ident);
        m_handler.Clear();
        qvl_test::AllocCounter counter;
        counter.FailObjectsAfter(0);
        EXPECT_FALSE(Request(ident));
        EXPECT_TRUE(m_handler.reports.empty());
        EXPECT_EQ(counter.Counts().objNew, 0);
        EXPECT_EQ(counter.Counts().objDelete, 0);
    }
}

TEST(CoverSuppl, AnEmptyObjectHookGivesANullSupplier) {
    qvl_test::ModuleLib lib;
    qvl_CCompModuleCover* cover = lib.Cover();
    qvl_test::AllocCounter counter;
    counter.FailObjectsAfter(0);
    EXPECT_FALSE(cover->CoverCreateSuppl(nullptr, qvl_CUtilStr(), nullptr));
    EXPECT_EQ(counter.Counts().objNew, 0);
    // The hook answers again: the next request gets a supplier.
    EXPECT_TRUE(cover->CoverCreateSuppl(nullptr, qvl_CUtilStr(), nullptr));
}

TEST(ModuleAllocation, EveryObjectGoesThroughTheHooks) {
    qvl_test::ModuleLib lib;
    qvl_CCompModuleCover* cover = lib.Cover();
    qvl_test::RecordingHandler handler;
    qvl_test::AllocCounter counter;
    {
        qvl_CUtilPtr<qvl_CCompSuppl> suppl =
            cover->CoverCreateSuppl(&handler, qvl_CUtilStr(), nullptr);
        ASSERT_TRUE(suppl);
        EXPECT_TRUE(qvl_test::AllocCounter::IsLiveObject(dynamic_cast<void*>(suppl.Get())));
        const qvl_CUtilStr info("test:request"), version(qvl_test::kComponentTag);
        for (const qvl_kinds::Kind& kind : qvl_kinds::Kinds()) {
            const char* ident = kind.ident;
            SCOPED_TRACE(ident);
            qvl_CUtilPtr<qvl_CGuiInterfProp> prop =
                suppl->SupplCreate(&handler, info, qvl_CUtilStr(ident), version);
            ASSERT_TRUE(prop);
            void* object = dynamic_cast<void*>(prop.Get());
            EXPECT_TRUE(qvl_test::AllocCounter::IsLiveObject(object));
            prop.Reset();
            EXPECT_FALSE(qvl_test::AllocCounter::IsLiveObject(object));
        }
        EXPECT_GE(counter.Counts().objNew, 4);
    }
    // Everything made was freed through the hooks.
    EXPECT_EQ(counter.Counts().LiveObjects(), 0);
    EXPECT_EQ(counter.Counts().LiveArrays(), 0);
    EXPECT_TRUE(handler.reports.empty());
}

// A constructor that throws after its storage came from the hook.
struct ThrowingCtor {
    ThrowingCtor() { throw std::runtime_error("constructor failed"); }
};

template <class Base>
struct ThrowingOf : Base {
    ThrowingOf() { throw std::runtime_error("constructor failed"); }
};

template <class T>
class ThrowingCtorTest : public ::testing::Test {};

using ModuleClasses = ::testing::Types<qvl_CGuiActorSuppl, qvl_CGuiActorPropDispatch,
                                       qvl_CGuiActorPropObj, qvl_CGuiActorPropObjArray>;
TYPED_TEST_SUITE(ThrowingCtorTest, ModuleClasses);

TYPED_TEST(ThrowingCtorTest, StorageIsFreedThroughTheHook) {
    qvl_test::AllocCounter counter;
    EXPECT_THROW(new ThrowingOf<TypeParam>(), std::runtime_error);
    EXPECT_GE(counter.Counts().objNew, 1);
    EXPECT_EQ(counter.Counts().LiveObjects(), 0);
    EXPECT_EQ(counter.Counts().LiveArrays(), 0);
}

TEST(HookedToolkitClass, AThrowingConstructorFreesItsStorage) {
    qvl_test::AllocCounter counter;
    EXPECT_THROW(new qvl_CGuiActorHooked<ThrowingCtor>(), std::runtime_error);
    EXPECT_EQ(counter.Counts().objNew, 1);
    EXPECT_EQ(counter.Counts().objDelete, 1);
}

TEST(HookedToolkitClass, DeleteThroughTheBaseFreesThroughTheHook) {
    // Whoever deletes it (a parent window, through a base pointer) frees it
    // through the module's hook, because the toolkit's destructors are virtual.
    struct Toolkit {
        virtual ~Toolkit() = default;
    };
    qvl_test::AllocCounter counter;
    Toolkit* object = new qvl_CGuiActorHooked<Toolkit>();
    EXPECT_TRUE(qvl_test::AllocCounter::IsLiveObject(object));
    delete object;
    EXPECT_EQ(counter.Counts().objNew, 1);
    EXPECT_EQ(counter.Counts().objDelete, 1);
}

TEST(HookedToolkitClass, AnEmptyHookThrowsBadAlloc) {
    qvl_test::AllocCounter counter;
    counter.FailObjectsAfter(0);
    EXPECT_THROW(new qvl_CGuiActorHooked<ThrowingCtor>(), std::bad_alloc);
    EXPECT_EQ(counter.Counts().objNew, 0);
}

}  // namespace
