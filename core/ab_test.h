// The remote A-B record and its handler. The SDK fills the record by field name (a field the remote
// configuration lacks keeps its default); the handler maps the group to a variant, keeps the first variant
// ever obtained for good ("ABTestVersion"), remaps the equipped weapon for groups A and B, and enters the
// game unless the start-up fallback already has.
#pragma once

#include <memory>
#include <string>

namespace pf {
struct SdkInitResult;
}

namespace MyDemo {

class ABTest {
public:
    float showInterstIntervalTime = 32;
    float newUserShowAdTime = 320;
    float newUserShowAdLevel = 5;
    float reduceCurrencyOutput = 1;
    std::string abTest = "None";

    template <class F> void VisitFields(F&& f) {
        f("showInterstIntervalTime", showInterstIntervalTime);
        f("newUserShowAdTime", newUserShowAdTime);
        f("newUserShowAdLevel", newUserShowAdLevel);
        f("reduceCurrencyOutput", reduceCurrencyOutput);
        f("abTest", abTest);
    }

    // Subscribes the handler to the SDK's initialisation-finished event.
    static void Init();
    static void GetVTValuesAfterVSInit(const pf::SdkInitResult& result);
    // The record obtained last, or none.
    static ABTest* GetConfig() { return config.get(); }
    static void ResetForTests() { config.reset(); }

private:
    static inline std::unique_ptr<ABTest> config;
};

}  // namespace MyDemo
