// Makes one resource over time (lives coming back one by one, a key ready after a wait) up to a
// capacity. It is a timed object of a time manager and a read-only storage whose amount is what has
// been produced and not yet collected; collecting moves that amount into the player's storages.
#pragma once

#include "data/KVValue.h"
#include "economy/ResourceStorage/KVResourceStorage.h"
#include "economy/ResourceStorage/KVResourceStorageFacade.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "economy/Transactions/KVTransactionManager.h"
#include "garden/KVTimed.h"
#include "utility/KVCallbackFunction.h"

#include <cstdint>
#include <memory>
#include <string>

namespace korvane::garden {

class ResourceProducer : public Timed, public economy::ResourceStorage
{
public:
    static const std::string kStateKeyAccumulatedTime;
    static const std::string kStateKeyAutoCollect;
    static const std::string kStateKeyIsStopped;
    static const std::string kStateKeyStartTime;

    // Produces the amount's count of its resource every duration; it holds at most that count.
    ResourceProducer(const std::shared_ptr<economy::ResourceStorageFacade>& target,
                     const std::shared_ptr<economy::TransactionDatabase>& database,
                     const std::shared_ptr<economy::TransactionManager>& manager, const economy::ResourceAmount& amount,
                     Duration duration);
    ResourceProducer(const std::shared_ptr<economy::ResourceStorageFacade>& target,
                     const std::shared_ptr<economy::TransactionDatabase>& database,
                     const std::shared_ptr<economy::TransactionManager>& manager, const economy::Resource& resource,
                     double productionRate, uint64_t capacity);

    // Units per hour for a count made every duration; a duration under one second counts as one
    // second, so the rate stays finite.
    static double getHourlyProduction(const economy::ResourceAmount& amount, Duration duration);

    // Auto-collects while full and the target has room.
    void run() override;
    // Freezes the production time; nothing more is produced until reset.
    virtual void stop();
    // Starts again from nothing, now.
    virtual void reset();

    double getProductionRate() const { return m_productionRate; }
    Duration getTimeSinceLastCollection() const;
    // May exceed the capacity.
    uint64_t getPendingToCollect() const;
    Duration getTotalTimeToFill() const;
    Duration getRemainingTimeToFill() const;
    // The time point at which the producer is full.
    TimePoint getEndTime() const;
    void skipToFull();
    // Keeps in the accumulated time the production beyond what a collected count used.
    void accumulateUncollectableTime(uint64_t count);

    // Moves what was produced, as far as the target has room, through a collection transaction.
    void collect();

    bool isAutoCollectActive() const { return m_autoCollect; }
    void setAutoCollect(bool autoCollect) { m_autoCollect = autoCollect; }
    bool isStopped() const { return m_stopped; }
    void setOnCollectCallback(const utility::CallbackFunction<void()>& callback) { m_onCollect = callback; }
    const economy::Resource& getProducedResource() const;

    data::Value getState() const;
    void setState(const data::Value& state);

    // The storage face, for the produced resource only. A producer is never one of the economy's
    // storages: setting, adding, subtracting and the amounts' Value form are refused.
    bool hasType(const economy::Resource& resource) const override;
    bool hasLimitedCapacity(const economy::Resource& resource) const override;
    data::Value getCapacityToValue() const override;
    data::Value getResourcesToValue() const override;
    const economy::Resource* getResource(const std::string& id) const override;
    economy::ResourceAmount getResourceAmount(const economy::Resource& resource) const override;
    void internalSet(const economy::ResourceAmount& amount) override;
    void internalAdd(const economy::ResourceAmount& amount) override;
    void internalSubstract(const economy::ResourceAmount& amount) override;
    uint64_t internalGetCapacity(const economy::Resource& resource) const override;

private:
    // The count collected.
    uint64_t collectPending();
    std::shared_ptr<economy::Transaction> makeTransaction(uint64_t amount) const;
    TimePoint managerTime() const;

    std::weak_ptr<economy::ResourceStorageFacade> m_target;
    std::weak_ptr<economy::TransactionDatabase> m_database;
    std::weak_ptr<economy::TransactionManager> m_manager;
    const economy::Resource* m_resource;
    double m_productionRate;
    uint64_t m_capacity;
    Duration m_accumulatedTime = 0;
    bool m_autoCollect = false;
    bool m_stopped = false;
    utility::CallbackFunction<void()> m_onCollect;
};

} // namespace korvane::garden
