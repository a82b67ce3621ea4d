// Sound through SDL2_mixer on SDL's silent dummy device: clips load and play, a source's own clip is replaced
// and stopped, one-shots mix over it, and the event log reads as it does headless.
#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <cstdlib>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/window/sdl_audio.h"

using namespace pf;

TEST(SdlAudio, SourcesPlayReplaceAndStopTheirClipsAndOneShotsMixOver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine;
    std::unique_ptr<SdlAudio> audio = SdlAudio::Open();
    if (!audio) GTEST_SKIP() << "no SDL audio here";
    EventCapture events;
    const AudioClip* boom = AudioClip::Load("Sound/Boom");
    const AudioClip* music = AudioClip::Load("Sound/bgm");
    ASSERT_NE(boom, nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_GT(boom->length(), 0.5f);

    SoundRequest bgm{1, "Music", music, 0.8f, true};
    audio->Play(bgm);
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio->PlayOneShot({1, "Music", boom, 1.0f, false});
    EXPECT_EQ(Mix_Playing(-1), 2);
    audio->Play(bgm);  // replaces the source's own clip
    EXPECT_EQ(Mix_Playing(-1), 2);
    audio->Stop(bgm);  // the one-shot plays on
    EXPECT_EQ(Mix_Playing(-1), 1);
    ASSERT_EQ(events.count("sound"), 4);
    EXPECT_EQ(events.of("sound")[0]["action"], "play");
    EXPECT_EQ(events.of("sound")[1]["action"], "oneshot");
    EXPECT_EQ(events.of("sound")[3]["action"], "stop");
    EXPECT_EQ(events.of("sound")[0]["clip"], "bgm");

    // No clip: nothing plays.
    audio->Play({2, "Bad", nullptr, 1.0f, false});
    EXPECT_EQ(Mix_Playing(-1), 1);
}
