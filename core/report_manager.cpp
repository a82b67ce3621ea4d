/*
 * Forwards level notifications and named events to the publisher's SDK, with level numbers turned
 * into text first.
 */
#include "core/report_manager.h"

#include <memory>

#include "core/constant.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/sdk/publisher_sdk.h"

namespace {
std::unique_ptr<ReportManager>& Slot() {
    static std::unique_ptr<ReportManager> instance;
    return instance;
}
}  // namespace

ReportManager& ReportManager::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new ReportManager());
    return *slot;
}

// References from Instance() dangle after this; the next call creates a new object.
void ReportManager::ResetForTests() { Slot().reset(); }

void ReportManager::LevelStart(int _level) { pf::PublisherSdk::GameStarted(pf::NumText(_level)); }

void ReportManager::LevelFinish(bool isUserCompleteLevel, float score, int _level) {
    pf::PublisherSdk::GameFinished(isUserCompleteLevel, score, pf::NumText(_level));
}

void ReportManager::ReportEvent(const std::string& eventName) {
    // Level 100 still reports and 101 does not. LevelStart and LevelFinish have no such limit.
    if (Constant::Instance().CurLevel > 100) return;
    pf::Log("eventName ================" + eventName);
    pf::PublisherSdk::CustomEvent(eventName);
}
