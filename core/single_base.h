// The base of a scene component that is the one static instance of its type while it exists. Creation
// registers it (a later object of the type replaces an earlier one); the destruction of either clears it.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"

template <class T>
class SingleBase : public pf::Component {
public:
    // The current instance, or none.
    static T* Instance() { return _instance.get(); }

protected:
    void Awake() final {
        _instance = dynamic_cast<T*>(this);
        MyAwake();
    }
    void OnDestroy() final {
        _instance = nullptr;
        MyDestroy();
    }
    virtual void MyDestroy() {}
    virtual void MyAwake() {}

private:
    static inline pf::Handle<T> _instance;
};
