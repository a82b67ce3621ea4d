/*
 * Shows a growing part of a string, adding one character whenever the timer reaches
 * charsPerSecond. StartEffect sets the words and rewinds, Update lengthens the text while isActive
 * is set, and OnFinish shows the whole string and hands over to the action.
 */
#include "menus/widgets/typewriter_effect.h"

#include "platform/registry.h"
#include "platform/time.h"

PF_COMPONENT(TypewriterEffect) {
    r.Field("charsPerSecond", &TypewriterEffect::charsPerSecond);
    r.Field("words", &TypewriterEffect::words);
    r.Field("myText", &TypewriterEffect::myText);
}

namespace {
// The first n characters (code points) of a UTF-8 string, never past its end.
std::string FirstChars(const std::string& s, int n) {
    size_t i = 0;
    for (int k = 0; k < n && i < s.size(); ++k) {
        // Steps over a lead byte, and the loop below over its continuation bytes (10xxxxxx), so a
        // three-byte character is never cut.
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return s.substr(0, i);
}
}  // namespace

void TypewriterEffect::Start() {
    timer = 0;
    SetText("");
}

void TypewriterEffect::StartEffect(const std::string& words_, std::function<void()> action_) {
    words = words_;
    SetText("");
    action = std::move(action_);
    isActive = true;
    currentPos = 0;
    timer = 0;
}

void TypewriterEffect::Update() {
    if (!isActive) return;
    timer += pf::Time::deltaTime();
    if (timer < charsPerSecond) return;
    // The excess is dropped, so a frame adds one character at most: at 0.035 s per character and
    // frames of 0.02 s, one appears every 0.04 s.
    timer = 0;
    currentPos += 1;
    SetText(FirstChars(words, currentPos));
    if (currentPos >= pf::Text::CharacterCount(words)) OnFinish();
}

void TypewriterEffect::OnFinish() {
    // All state is settled before the action runs; clearing it afterwards would wipe out an effect
    // the action had started.
    isActive = false;
    timer = 0;
    currentPos = 0;
    SetText(words);
    SetEnabled(false);
    if (action) {
        // A copy: the action may start another effect on this component.
        std::function<void()> run = action;
        run();
    }
}

void TypewriterEffect::SetText(const std::string& s) {
    pf::Text* t = myText.get();
    if (!t) t = GetComponent<pf::Text>();
    if (t) t->text = s;
}
