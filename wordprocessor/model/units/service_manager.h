// The per-document registry of services keyed by interface type, through which engine
// parts find optional collaborators (the background task service, the URI stream
// service, services of the document server and the editor).
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/event.h"

namespace qv::wp {

// A service is registered under the type of its interface; a registry entry holds a
// shared reference to the interface (a std::shared_ptr<void> that points at the
// interface, as std::shared_ptr<I> converts to it).
using ServiceType = std::type_index;

template <typename I>
ServiceType ServiceTypeOf() {
  return ServiceType(typeid(I));
}

class IServiceProvider {
 public:
  virtual ~IServiceProvider() = default;
  // The registered service or null.
  virtual std::shared_ptr<void> GetService(ServiceType serviceType) = 0;

  template <typename I>
  std::shared_ptr<I> GetService() {
    return std::static_pointer_cast<I>(GetService(ServiceTypeOf<I>()));
  }
};

class IServiceContainer;

// A deferred creator: registered in place of a service, it makes the service on the
// first lookup.
class IServiceCreatorCallback {
 public:
  virtual ~IServiceCreatorCallback() = default;
  // The service for `serviceType` (pointing at that interface), or null.
  virtual std::shared_ptr<void> CreateService(IServiceContainer& container,
                                              ServiceType serviceType) = 0;
  // The interface to register in place of the service.
  virtual std::shared_ptr<void> GetInstance() = 0;
};

// The promote flags of the container have no effect.
class IServiceContainer : public IServiceProvider {
 public:
  using IServiceProvider::GetService;

  virtual void AddService(ServiceType serviceType, std::shared_ptr<void> serviceInstance) = 0;
  virtual void AddService(ServiceType serviceType, std::shared_ptr<void> serviceInstance,
                          bool promote) = 0;
  virtual void AddService(ServiceType serviceType,
                          std::shared_ptr<IServiceCreatorCallback> callback) = 0;
  virtual void AddService(ServiceType serviceType,
                          std::shared_ptr<IServiceCreatorCallback> callback, bool promote) = 0;
  virtual void RemoveService(ServiceType serviceType) = 0;
  virtual void RemoveService(ServiceType serviceType, bool promote) = 0;

  template <typename I>
  void AddService(std::shared_ptr<I> serviceInstance) {
    AddService(ServiceTypeOf<I>(), std::shared_ptr<void>(std::move(serviceInstance)));
  }
  template <typename I>
  void RemoveService() {
    RemoveService(ServiceTypeOf<I>());
  }
};

// The registry itself. The first registration of a type wins; adding or removing an
// entry raises ServiceListChanged (sender: the manager). Owned by the document model;
// entries keep their services alive. Not thread-safe: used on the model's thread.
class ServiceManager : public IServiceContainer {
 public:
  using IServiceContainer::AddService;
  using IServiceContainer::GetService;
  using IServiceContainer::RemoveService;

  ServiceManager() = default;
  ServiceManager(const ServiceManager&) = delete;
  ServiceManager& operator=(const ServiceManager&) = delete;

  bool ServiceExists(ServiceType serviceType) const;
  // The registered types.
  std::vector<ServiceType> Services() const;

  // For an entry registered through a creator callback, asks the creator; a non-null
  // result replaces the entry and is returned, a null one keeps the callback.
  std::shared_ptr<void> GetService(ServiceType serviceType) override;
  void AddService(ServiceType serviceType, std::shared_ptr<void> serviceInstance) override;
  void AddService(ServiceType serviceType, std::shared_ptr<void> serviceInstance,
                  bool promote) override;
  void AddService(ServiceType serviceType,
                  std::shared_ptr<IServiceCreatorCallback> callback) override;
  void AddService(ServiceType serviceType, std::shared_ptr<IServiceCreatorCallback> callback,
                  bool promote) override;
  void RemoveService(ServiceType serviceType) override;
  void RemoveService(ServiceType serviceType, bool promote) override;

  core::Event<void*> ServiceListChanged;

 private:
  struct Entry {
    std::shared_ptr<void> Service;
    std::shared_ptr<IServiceCreatorCallback> Creator;
  };
  void AddEntry(ServiceType serviceType, Entry entry);
  void RaiseServiceListChanged();

  std::unordered_map<ServiceType, Entry> services_;
};

}  // namespace qv::wp
