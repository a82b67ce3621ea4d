/*
 * Keeps a table of callable component methods under "Type.Method" keys and connects it to the
 * calls that files list for UI events. Static initialisers fill the table, so it is ready before a
 * file is read. Reading resolves the target object and checks the component, method and argument
 * kind against the table, which refuses a bad call at load and not at the first press. When an
 * event fires, the stored names are looked up again and the entry runs with the call's own
 * argument or the event's value. Writing turns stored calls back into JSON.
 */
#include "platform/ui/ui_event.h"

#include <map>

#include "platform/log.h"

namespace pf {
namespace {
// A local static is built on first use, so initialisers in other source files can register in
// whatever order they run. A map also keeps its elements in place, so a pointer from Find survives
// later additions.
std::map<std::string, InvokableRegistry::Entry>& entries() {
    static std::map<std::string, InvokableRegistry::Entry> e;
    return e;
}

const char* KindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "nothing";
        case ArgKind::Bool: return "a bool";
        case ArgKind::Int: return "an int";
        case ArgKind::Float: return "a float";
        case ArgKind::String: return "a string";
        case ArgKind::Vector2: return "a Vector2";
    }
    return "?";
}

// The numbers are positions in the CallArg variant, with 0 for no value, so a change to the order
// of its types must be repeated here. A stored 2.5f has index 3 and gives Float.
ArgKind KindOfArg(const CallArg& a) {
    switch (a.index()) {
        case 1: return ArgKind::Bool;
        case 2: return ArgKind::Int;
        case 3: return ArgKind::Float;
        case 4: return ArgKind::String;
        case 5: return ArgKind::Vector2;
        default: return ArgKind::None;
    }
}

// An int may feed a float parameter because ArgAs widens it, so "arg": 2 suits a float method. The
// reverse is refused, since 2.5 would lose its fraction.
bool Accepts(ArgKind param, ArgKind given) { return param == given || (param == ArgKind::Float && given == ArgKind::Int); }

// GameObject.SetActive(bool) needs no component.
[[maybe_unused]] const bool g_builtIns = [] {
    InvokableRegistry::Entry e;
    e.takes = ArgKind::Bool;
    e.call = [](GameObject* go, const CallArg& a) {
        const bool* b = std::get_if<bool>(&a);
        if (b) go->SetActive(*b);
        return b != nullptr;
    };
    e.has = [](const GameObject*) { return true; };
    InvokableRegistry::Add("GameObject", "SetActive", std::move(e));
    return true;
}();
}  // namespace

// Registering the same type and method again replaces the earlier entry.
void InvokableRegistry::Add(const std::string& type, const std::string& method, Entry e) {
    entries()[type + "." + method] = std::move(e);
}

const InvokableRegistry::Entry* InvokableRegistry::Find(const std::string& type, const std::string& method) {
    auto it = entries().find(type + "." + method);
    return it == entries().end() ? nullptr : &it->second;
}

void InvokableRegistry::Run(const PersistentCall& call, const CallArg& eventValue) {
    const Entry* e = Find(call.component, call.method);
    if (!e) return;
    call.target.call(
        [&](GameObject& go) {
            // The flag decides, not the stored value, so an authored false still wins over a
            // toggle's true.
            const CallArg& arg = call.hasArgument ? call.argument : eventValue;
            if (!e->call(&go, arg))
                LogWarning("UI call " + call.component + "." + call.method + " on " + go.name + " found nothing to call");
        },
        "UI call " + call.component + "." + call.method);
}

bool InvokableRegistry::Check(const PersistentCall& call, ArgKind eventKind, std::string& error) {
    const Entry* e = Find(call.component, call.method);
    if (!e) {
        error = "no method " + call.component + "." + call.method + " is registered for UI calls";
        return false;
    }
    // The component can only be looked for on a live target, so this test is skipped for one that
    // is gone.
    if (call.target.alive() && !e->has(call.target.get())) {
        error = "\"" + call.target.get()->name + "\" has no " + call.component;
        return false;
    }
    // A method without a parameter may be bound to an event that carries a value; the value is
    // simply ignored. Only an explicit "arg" is an error.
    if (e->takes == ArgKind::None) {
        if (call.hasArgument) {
            error = call.component + "." + call.method + " takes no argument";
            return false;
        }
        return true;
    }
    // Without an "arg" the event's kind is judged instead. A toggle's bool bound to a string
    // method fails with "takes a string, given a bool".
    ArgKind given = call.hasArgument ? KindOfArg(call.argument) : eventKind;
    if (!Accepts(e->takes, given)) {
        error = call.component + "." + call.method + " takes " + KindName(e->takes) + ", given " + KindName(given);
        return false;
    }
    return true;
}

// Calls gather in a local list that replaces out only after the last one passes, so a refused file
// leaves the event's earlier calls as they were. Errors count calls from 0.
bool ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& out, ArgKind eventKind, LoadContext& ctx,
                         std::string& err) {
    if (!j.is_array()) {
        err = "expected a list of calls";
        return false;
    }
    std::vector<PersistentCall> calls;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& c = j[i];
        auto fail = [&](const std::string& why) {
            err = "call " + std::to_string(i) + ": " + why;
            return false;
        };
        if (!c.is_object()) return fail("expected an object");
        for (const char* key : {"target", "component", "method"})
            if (!c.contains(key) || !c[key].is_string()) return fail(std::string("needs \"") + key + "\"");
        // Unknown keys are refused so that a slip such as "args" is not silently dropped. A key
        // starting with an underscore is let through and ignored.
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg" &&
                it.key()[0] != '_')
                return fail("unknown key \"" + it.key() + "\"");
        PersistentCall pc;
        const std::string path = c["target"].get<std::string>();
        GameObject* go = ctx.ResolveObject(path);
        if (!go) return fail("no object at \"" + path + "\"");
        pc.target = go;
        pc.component = c["component"].get<std::string>();
        pc.method = c["method"].get<std::string>();
        if (c.contains("arg")) {
            const Json& a = c["arg"];
            pc.hasArgument = true;
            // The integer test must precede the general number test, which would accept integers
            // as well: 3 is kept as an int, 3.5 as a float.
            if (a.is_boolean()) pc.argument = a.get<bool>();
            else if (a.is_number_integer()) pc.argument = static_cast<int>(a.get<int64_t>());
            else if (a.is_number()) pc.argument = a.get<float>();
            else if (a.is_string()) pc.argument = a.get<std::string>();
            else if (a.is_array() && a.size() == 2 && a[0].is_number() && a[1].is_number())
                pc.argument = Vector2{a[0].get<float>(), a[1].get<float>()};
            else return fail("\"arg\" must be a bool, number, string or [x, y]");
        }
        // Comes last because Check needs the target, the names and the argument already filled in.
        std::string why;
        if (!InvokableRegistry::Check(pc, eventKind, why)) return fail(why);
        calls.push_back(std::move(pc));
    }
    out = std::move(calls);
    return true;
}

Json WritePersistentCalls(const std::vector<PersistentCall>& calls) {
    Json a = Json::array();
    for (const auto& c : calls) {
        Json o = Json::object();
        o["target"] = c.target.alive() ? Json(PathOf(c.target.get())) : Json(nullptr);
        o["component"] = c.component;
        o["method"] = c.method;
        if (c.hasArgument) {
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    // A Vector2 is written as [x, y], the form the reader accepts. An empty
                    // argument writes no "arg" key.
                    if constexpr (std::is_same_v<V, Vector2>) o["arg"] = Json::array({v.x, v.y});
                    else if constexpr (!std::is_same_v<V, std::monostate>) o["arg"] = v;
                },
                c.argument);
        }
        a.push_back(o);
    }
    return a;
}

}  // namespace pf
