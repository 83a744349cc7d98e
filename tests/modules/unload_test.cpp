/*
 * Checks when the module says it can be unloaded and which requests its class object refuses. The
 * steps release references in a set order and ask canUnloadNow in between, where S_OK means that
 * nothing keeps the module in use and S_FALSE that an object or a lock remains.
 */
#include <gtest/gtest.h>

#include "module_fixture.hpp"
#include "modules/common/bridge.hpp"

namespace ctl::testing {
namespace {

using common::ComPtr;

TEST_F(OmbrebarTest, CanUnloadOnlyWhenNoObjectLivesAndNoLockIsHeld) {
    auto m = load();
    // The fixture loads a copy of its own, so the module starts with nothing alive.
    EXPECT_EQ(m->canUnloadNow(), S_OK);
    const common::TypeLib lib = client::readTypeLib(modulePath);

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(m->getClassObject(lib.clsid, IID_IClassFactory, factory.putVoid()), S_OK);
    EXPECT_EQ(m->canUnloadNow(), S_FALSE) << "the class object lives";
    ComPtr<IUnknown> instance;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, instance.putVoid()), S_OK);
    // Assigning an empty ComPtr releases the reference, so from here the instance alone keeps the
    // module in use.
    factory = {};
    EXPECT_EQ(m->canUnloadNow(), S_FALSE) << "an instance lives";

    // An interface handed out by the instance keeps the module too, after the instance is gone.
    auto d = common::queryInterface<IDispatch>(instance.get(), IID_IDispatch);
    ComPtr<ITypeInfo> ti;
    ASSERT_EQ(d->GetTypeInfo(0, 0, ti.put()), S_OK);
    // d and instance both have to go, so that ti is the last reference when the module is asked.
    d = {};
    instance = {};
    EXPECT_EQ(m->canUnloadNow(), S_FALSE) << "its type information lives";
    ti = {};
    EXPECT_EQ(m->canUnloadNow(), S_OK);

    ASSERT_EQ(m->getClassObject(lib.clsid, IID_IClassFactory, factory.putVoid()), S_OK);
    // The lock outlives the factory it was set through, and a second factory can take it back.
    factory->LockServer(1);
    factory = {};
    EXPECT_EQ(m->canUnloadNow(), S_FALSE) << "a lock is held";
    ASSERT_EQ(m->getClassObject(lib.clsid, IID_IClassFactory, factory.putVoid()), S_OK);
    factory->LockServer(0);
    factory = {};
    EXPECT_EQ(m->canUnloadNow(), S_OK);
}

TEST_F(OmbrebarTest, ClassObjectRefusesOtherClassesAndAggregation) {
    auto m = load();
    ComPtr<IClassFactory> factory;
    // An interface id stands in for a class id that the module does not offer.
    EXPECT_EQ(m->getClassObject(IID_IDispatch, IID_IClassFactory, factory.putVoid()),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_FALSE(factory);
    const common::TypeLib lib = client::readTypeLib(modulePath);
    ASSERT_EQ(m->getClassObject(lib.clsid, IID_IClassFactory, factory.putVoid()), S_OK);
    ComPtr<IUnknown> instance;
    // A non-null outer object asks for aggregation; the factory is passed merely to have one.
    EXPECT_EQ(factory->CreateInstance(factory.get(), IID_IUnknown, instance.putVoid()),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPicture, instance.putVoid()), E_NOINTERFACE);
    factory = {};
    EXPECT_EQ(m->canUnloadNow(), S_OK) << "a refused instance is not left behind";
}

}  // namespace
}  // namespace ctl::testing
