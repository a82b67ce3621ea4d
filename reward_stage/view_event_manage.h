// The reward stage's string-keyed event bus: its components never call one another, they post here.
//
//   bus->RegisterAs<float>("PlayerReDamage", this, [h = pf::Handle<RewardWeapon>(this)](float d) { ... });
//   bus->Distribution("PlayerReDamage", 10.0f);
//
// Handlers run synchronously in registration order over a snapshot of the list, so a handler may post,
// register or remove others. A handler given a listener is dropped once that listener is destroyed.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/single_base.h"
#include "platform/handle.h"

class ViewEventManage : public SingleBase<ViewEventManage> {
public:
    using Action = std::function<void()>;
    using PayloadAction = std::function<void(const std::any&)>;
    // Names one registration for Remove.
    using Token = uint64_t;

    // listener: the object whose destruction ends the handler; none keeps it as long as the bus.
    Token Register(const std::string& name, const pf::Object* listener, Action handler);
    Token Register(const std::string& name, const pf::Object* listener, PayloadAction handler);
    // A payload handler for one payload type; a payload of another type is logged and skipped.
    template <class T>
    Token RegisterAs(const std::string& name, const pf::Object* listener, std::function<void(const T&)> handler);

    void Distribution(const std::string& name);
    void Distribution(const std::string& name, const std::any& payload);

    // The name stays registered, possibly with no handler left.
    void Remove(const std::string& name, Token token);
    void RemoveAll(const std::string& name);

    // Live handlers of a name (payload-less and payload lists together).
    int HandlerCount(const std::string& name);
    bool Has(const std::string& name) const { return dic.count(name) || dic1.count(name); }

protected:
    void MyDestroy() override;

private:
    template <class F>
    struct Entry {
        Token token = 0;
        bool owned = false;
        std::shared_ptr<pf::Life> listener;
        F handler;
        bool live() const { return !owned || (listener && listener->alive); }
    };
    template <class F>
    using List = std::vector<std::shared_ptr<const Entry<F>>>;

    template <class F>
    Token Add(std::map<std::string, List<F>>& d, const std::string& name, const pf::Object* listener, F handler);
    template <class F>
    static void Prune(List<F>& list);
    static void LogMismatch(const std::string& name, const std::type_info& want, const std::any& got);

    std::map<std::string, List<Action>> dic;
    std::map<std::string, List<PayloadAction>> dic1;
    Token next_ = 1;
};

template <class T>
ViewEventManage::Token ViewEventManage::RegisterAs(const std::string& name, const pf::Object* listener,
                                                   std::function<void(const T&)> handler) {
    return Register(name, listener, PayloadAction([name, handler = std::move(handler)](const std::any& p) {
        if (const T* v = std::any_cast<T>(&p)) handler(*v);
        else LogMismatch(name, typeid(T), p);
    }));
}
