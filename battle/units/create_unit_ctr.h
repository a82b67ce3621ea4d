// A timed spawner of enemy vehicles: during play it releases its waves, each after its own delay and each
// of its own number of units half a second apart; every unit becomes a target of the level.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/registry.h"

enum class UnitType { BM21Verde = 0, TanqueAbramsMarron = 1 };
PF_ENUM_NAMES(UnitType, "BM21Verde", "TanqueAbramsMarron");

class CreateUnitCtr;

// Picks the template of the spawner's units.
class CreateUnitStrategy {
public:
    virtual ~CreateUnitStrategy() = default;
    virtual void UnitResUrl(CreateUnitCtr& ctr) = 0;
};

class BM_UnitStrategy : public CreateUnitStrategy {
public:
    void UnitResUrl(CreateUnitCtr& ctr) override;
};

class TA_UnitStrategy : public CreateUnitStrategy {
public:
    void UnitResUrl(CreateUnitCtr& ctr) override;
};

class CreateUnitStrategyContext {
public:
    void setUnitStrategy(std::shared_ptr<CreateUnitStrategy> createUnitStrategy) {
        _Strategy = std::move(createUnitStrategy);
    }
    // No strategy: the spawner keeps its path.
    void UnitResUrl(CreateUnitCtr& ctr) {
        if (_Strategy) _Strategy->UnitResUrl(ctr);
    }

private:
    std::shared_ptr<CreateUnitStrategy> _Strategy;
};

class CreateUnitCtr : public pf::Component {
public:
    UnitType unitType = UnitType::BM21Verde;
    float CreateNumTime = 4;
    std::vector<float> CreateTimeInterval;
    std::vector<int> CreateUnitNum;
    std::string ResPath = "Prefabs/BM21Verde";

    int createIndex() const { return createIndex_; }
    bool creating() const { return isCreate; }

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void CreateWave(int wave);
    std::map<std::string, std::shared_ptr<CreateUnitStrategy>> DicCreateUnit;
    CreateUnitStrategyContext createUnitStrategyContext;
    int createIndex_ = 0;
    float CurTimeInterval = 0;
    bool isCreate = true;
};
