// A text that types itself one character at a time, then runs an action and switches itself off.
#pragma once

#include <functional>
#include <string>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui/text.h"

class TypewriterEffect : public pf::Component {
public:
    float charsPerSecond = 0.035f;  // seconds per character, despite the name
    std::string words;
    bool isActive = false;
    float timer = 0;
    pf::Handle<pf::Text> myText;
    int currentPos = 0;
    std::function<void()> action;

    // Types words from the first character; does not enable the component.
    void StartEffect(const std::string& words, std::function<void()> action);

protected:
    void Start() override;
    void Update() override;

private:
    void SetText(const std::string& s);
    void OnFinish();
};
