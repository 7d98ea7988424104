/*
 * Checks a container that maps an interface type to one service and raises an event when its list
 * changes. The fixture counts those events, so the tests can tell a call that changed the list
 * from one that was ignored. A service can be registered directly or through a creator that is
 * asked during lookup.
 */
#include "wordprocessor/model/units/service_manager.h"

#include <gtest/gtest.h>

namespace qv::wp {
namespace {

class IGreeter {
 public:
  virtual ~IGreeter() = default;
  virtual int Id() const = 0;
};

class Greeter : public IGreeter {
 public:
  explicit Greeter(int id) : id_(id) {}
  int Id() const override { return id_; }

 private:
  int id_;
};

// Not registered in these tests, so looking it up shows the null result for an unknown type.
class IOther {
 public:
  virtual ~IOther() = default;
};

class CountingManager : public testing::Test {
 protected:
  void SetUp() override {
    // The handler also checks that the manager names itself as the sender.
    manager.ServiceListChanged.Add([this](void* sender) {
      EXPECT_EQ(sender, &manager);
      ++changes;
    });
  }
  ServiceManager manager;
  int changes = 0;
};

TEST_F(CountingManager, TheFirstRegistrationWins) {
  auto first = std::make_shared<Greeter>(1);
  manager.AddService<IGreeter>(first);
  manager.AddService<IGreeter>(std::make_shared<Greeter>(2));
  manager.AddService(ServiceTypeOf<IGreeter>(), std::make_shared<Greeter>(3), true);
  // Three registrations raise one event: the later two, with and without the template, are ignored
  // without an exception.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(manager.GetService<IGreeter>(), first);
  EXPECT_EQ(manager.GetService<IGreeter>()->Id(), 1);
  EXPECT_EQ(manager.GetService<IOther>(), nullptr);
  EXPECT_TRUE(manager.ServiceExists(ServiceTypeOf<IGreeter>()));
  EXPECT_EQ(manager.Services().size(), 1u);
}

TEST_F(CountingManager, RemovingNotifiesOnlyForRegisteredTypes) {
  manager.RemoveService<IGreeter>();
  EXPECT_EQ(changes, 0);
  manager.AddService<IGreeter>(std::make_shared<Greeter>(1));
  manager.RemoveService(ServiceTypeOf<IGreeter>(), true);
  // One change for adding and one for removing; the earlier removal of an unregistered type added
  // none.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(manager.GetService<IGreeter>(), nullptr);
  // Replacing a service is removing it and adding the new one.
  manager.AddService<IGreeter>(std::make_shared<Greeter>(5));
  EXPECT_EQ(manager.GetService<IGreeter>()->Id(), 5);
}

class Creator : public IServiceCreatorCallback {
 public:
  // Null at first, so the creator can be asked and give nothing.
  std::shared_ptr<IGreeter> Next;
  int Calls = 0;
  std::shared_ptr<void> CreateService(IServiceContainer&, ServiceType type) override {
    ++Calls;
    EXPECT_EQ(type, ServiceTypeOf<IGreeter>());
    return Next;
  }
  std::shared_ptr<void> GetInstance() override { return nullptr; }
};

TEST_F(CountingManager, ACreatorMakesTheServiceOnTheFirstLookupThatSucceeds) {
  auto creator = std::make_shared<Creator>();
  // The conversion to the callback's pointer type registers the object as a creator and not as the
  // service itself.
  manager.AddService(ServiceTypeOf<IGreeter>(), std::shared_ptr<IServiceCreatorCallback>(creator));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(manager.GetService<IGreeter>(), nullptr);  // the creator gave nothing
  // A registered creator counts as an existing service even though the lookup just returned null.
  EXPECT_TRUE(manager.ServiceExists(ServiceTypeOf<IGreeter>()));
  creator->Next = std::make_shared<Greeter>(7);
  EXPECT_EQ(manager.GetService<IGreeter>()->Id(), 7);
  EXPECT_EQ(manager.GetService<IGreeter>()->Id(), 7);
  EXPECT_EQ(creator->Calls, 2);  // the created service replaced the callback
}

}  // namespace
}  // namespace qv::wp
