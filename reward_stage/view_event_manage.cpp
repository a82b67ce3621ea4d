/*
 * Runs string-keyed posts through two maps of handler lists, one for posts without a payload and
 * one for posts that carry one. Registering goes through Add, which numbers the entries of both
 * maps from one counter, so Remove can try a token on both lists and hit at most one entry.
 * Entries of destroyed listeners are not swept at the moment of destruction: Add, a post and
 * HandlerCount prune the list they touch, and live() guards the calls in between.
 */
#include "reward_stage/view_event_manage.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/registry.h"

PF_COMPONENT(ViewEventManage) {}

template <class F>
void ViewEventManage::Prune(List<F>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& e) { return !e->live(); }), list.end());
}

template <class F>
ViewEventManage::Token ViewEventManage::Add(std::map<std::string, List<F>>& d, const std::string& name,
                                            const pf::Object* listener, F handler) {
    auto e = std::make_shared<Entry<F>>();
    e->token = next_++;
    // Without this flag a handler registered with no listener would count as dead, since its life
    // pointer stays null.
    e->owned = listener != nullptr;
    if (listener) e->listener = listener->life();
    e->handler = std::move(handler);
    List<F>& list = d[name];
    Prune(list);
    list.push_back(std::move(e));
    return list.back()->token;
}

ViewEventManage::Token ViewEventManage::Register(const std::string& name, const pf::Object* listener,
                                                 Action handler) {
    return Add(dic, name, listener, std::move(handler));
}

ViewEventManage::Token ViewEventManage::Register(const std::string& name, const pf::Object* listener,
                                                 PayloadAction handler) {
    return Add(dic1, name, listener, std::move(handler));
}

void ViewEventManage::Distribution(const std::string& name) {
    auto it = dic.find(name);
    if (it == dic.end()) return;
    Prune(it->second);
    // A snapshot: handlers added or removed while it runs take effect at the next post.
    const List<Action> snapshot = it->second;
    // A handler may destroy the bus itself; the loop then stops, and the local snapshot keeps the
    // entries valid until the return.
    pf::Handle<ViewEventManage> self(this);
    for (const auto& e : snapshot) {
        if (!self.alive()) return;
        // Checked again for each entry, because an earlier handler of the same post may have
        // destroyed this listener after the pruning.
        if (e->live() && e->handler) e->handler();
    }
}

void ViewEventManage::Distribution(const std::string& name, const std::any& payload) {
    auto it = dic1.find(name);
    if (it == dic1.end()) return;
    Prune(it->second);
    const List<PayloadAction> snapshot = it->second;
    pf::Handle<ViewEventManage> self(this);
    for (const auto& e : snapshot) {
        if (!self.alive()) return;
        if (e->live() && e->handler) e->handler(payload);
    }
}

void ViewEventManage::Remove(const std::string& name, Token token) {
    auto drop = [token](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [token](const auto& e) { return e->token == token; }),
                   list.end());
    };
    if (auto it = dic.find(name); it != dic.end()) drop(it->second);
    if (auto it = dic1.find(name); it != dic1.end()) drop(it->second);
}

void ViewEventManage::RemoveAll(const std::string& name) {
    dic.erase(name);
    dic1.erase(name);
}

int ViewEventManage::HandlerCount(const std::string& name) {
    size_t n = 0;
    // Looked up with find, not operator[], so that asking about an unknown name does not register
    // it and change what Has answers.
    if (auto it = dic.find(name); it != dic.end()) {
        Prune(it->second);
        n += it->second.size();
    }
    if (auto it = dic1.find(name); it != dic1.end()) {
        Prune(it->second);
        n += it->second.size();
    }
    return static_cast<int>(n);
}

void ViewEventManage::MyDestroy() {
    dic.clear();
    dic1.clear();
}

void ViewEventManage::LogMismatch(const std::string& name, const std::type_info& want, const std::any& got) {
    pf::LogWarning("event \"" + name + "\": payload " + got.type().name() + " where " + want.name() +
                   " was expected; handler skipped");
}
