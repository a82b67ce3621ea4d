// Events of UI controls (a button's onClick, a toggle's onValueChanged): calls authored in scene and template
// files, then listeners added at run time, in that order.
//
// A file binds a call to a component method registered with PF_INVOKABLE in the component's .cpp:
//
//   PF_INVOKABLE(LevelStartUI, StartGame);      // void StartGame()
//   PF_INVOKABLE(SlowmoToggler, Slowmo);        // void Slowmo(bool)
//
//   "onClick": [ { "target": "Canvas/Start", "component": "LevelStartUI", "method": "StartGame" },
//                { "target": "Canvas/Set", "component": "GameObject", "method": "SetActive", "arg": false } ]
//
// "target" is an object path of the same file ("." is a template's root). A method with one parameter takes
// the call's "arg", or, without one, the event's own value (a toggle's bool). "GameObject"/"SetActive" is
// built in. Unknown objects, components, methods and argument types refuse the file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace pf {

using CallArg = std::variant<std::monostate, bool, int, float, std::string, Vector2>;
enum class ArgKind { None, Bool, Int, Float, String, Vector2 };

struct PersistentCall {
    Handle<GameObject> target;
    std::string component;
    std::string method;
    bool hasArgument = false;
    CallArg argument;
};

class InvokableRegistry {
public:
    struct Entry {
        ArgKind takes = ArgKind::None;
        // Finds the component on the object and calls the method; false when the object has none.
        std::function<bool(GameObject*, const CallArg&)> call;
        std::function<bool(const GameObject*)> has;
    };
    static void Add(const std::string& type, const std::string& method, Entry e);
    static const Entry* Find(const std::string& type, const std::string& method);
    // Runs one authored call with the event's value; logs and does nothing when it cannot.
    static void Run(const PersistentCall& call, const CallArg& eventValue);
    // Checks a call read from a file against the event's value kind; false with a reason.
    static bool Check(const PersistentCall& call, ArgKind eventKind, std::string& error);
};

template <class A>
constexpr ArgKind KindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
    else if constexpr (std::is_same_v<D, Vector2>) return ArgKind::Vector2;
    else static_assert(sizeof(A) == 0, "an invokable method takes nothing, or one bool, int, float, string or Vector2");
}

namespace detail {
template <class T>
T* FindComponent(const GameObject* go) {
    for (const auto& c : go->components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
    return nullptr;
}
template <class D>
std::optional<D> ArgAs(const CallArg& a) {
    if constexpr (std::is_same_v<D, float>)
        if (const int* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    if (const D* v = std::get_if<D>(&a)) return *v;
    return std::nullopt;
}
}  // namespace detail

template <class T, class R>
bool RegisterInvokable(const char* type, const char* method, R (T::*fn)()) {
    InvokableRegistry::Entry e;
    e.takes = ArgKind::None;
    e.call = [fn](GameObject* go, const CallArg&) {
        T* t = detail::FindComponent<T>(go);
        if (t) (t->*fn)();
        return t != nullptr;
    };
    e.has = [](const GameObject* go) { return detail::FindComponent<T>(go) != nullptr; };
    InvokableRegistry::Add(type, method, std::move(e));
    return true;
}

template <class T, class R, class A>
bool RegisterInvokable(const char* type, const char* method, R (T::*fn)(A)) {
    using D = std::decay_t<A>;
    InvokableRegistry::Entry e;
    e.takes = KindOf<A>();
    e.call = [fn](GameObject* go, const CallArg& arg) {
        T* t = detail::FindComponent<T>(go);
        std::optional<D> v = detail::ArgAs<D>(arg);
        if (t && v) (t->*fn)(*v);
        return t != nullptr && v.has_value();
    };
    e.has = [](const GameObject* go) { return detail::FindComponent<T>(go) != nullptr; };
    InvokableRegistry::Add(type, method, std::move(e));
    return true;
}

#define PF_INVOKABLE(Type, Method)                                   \
    [[maybe_unused]] static const bool pf_invokable_##Type##_##Method = \
        ::pf::RegisterInvokable(#Type, #Method, &Type::Method)

// An event with no value or one value.
template <class... A>
class UIEvent {
    static_assert(sizeof...(A) <= 1, "UI events carry at most one value");

public:
    using Listener = std::function<void(A...)>;

    std::vector<PersistentCall> persistent;  // authored in files

    // Returns an id for RemoveListener.
    int AddListener(Listener l) {
        runtime_.push_back({++nextId_, std::move(l)});
        return nextId_;
    }
    void RemoveListener(int id) {
        for (auto it = runtime_.begin(); it != runtime_.end(); ++it)
            if (it->id == id) { runtime_.erase(it); return; }
    }
    // Removes the run-time listeners; the authored calls stay.
    void RemoveAllListeners() { runtime_.clear(); }
    int GetPersistentEventCount() const { return static_cast<int>(persistent.size()); }
    int listenerCount() const { return static_cast<int>(runtime_.size()); }

    // Authored calls, then listeners, over a snapshot: a listener may rebind the event safely.
    void Invoke(A... a) {
        const auto calls = persistent;
        const auto listeners = runtime_;
        CallArg value = Value(a...);
        for (const auto& c : calls) InvokableRegistry::Run(c, value);
        for (const auto& l : listeners)
            if (l.fn) l.fn(a...);
    }

    static constexpr ArgKind kind() {
        if constexpr (sizeof...(A) == 0) return ArgKind::None;
        else return (KindOf<A>(), ...);
    }

private:
    static CallArg Value() { return {}; }
    template <class V>
    static CallArg Value(const V& v) { return CallArg(v); }

    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> runtime_;
    int nextId_ = 0;
};

bool ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& out, ArgKind eventKind, LoadContext& ctx,
                         std::string& err);
Json WritePersistentCalls(const std::vector<PersistentCall>& calls);

// A file gives an event as its list of authored calls; copies keep them, pointing into the copy.
template <class... A>
struct FieldTraits<UIEvent<A...>> {
    static bool Read(const Json& j, UIEvent<A...>& v, LoadContext& ctx, std::string& err) {
        return ReadPersistentCalls(j, v.persistent, UIEvent<A...>::kind(), ctx, err);
    }
    static Json Write(const UIEvent<A...>& v) { return WritePersistentCalls(v.persistent); }
    static void Copy(const UIEvent<A...>& s, UIEvent<A...>& d, const CloneMap& m) {
        d.persistent = s.persistent;
        for (size_t i = 0; i < s.persistent.size(); ++i)
            FieldTraits<Handle<GameObject>>::Copy(s.persistent[i].target, d.persistent[i].target, m);
    }
};

}  // namespace pf
