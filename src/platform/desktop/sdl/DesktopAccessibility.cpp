/*
 * Carries the desktop's accessibility preferences from a background read into the engine and, when
 * speech is wanted, into spoken frames. Apply must come before AfterFrame, which stays silent
 * until Apply has made the voice.
 */
#include "platform/desktop/sdl/DesktopAccessibility.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/desktop/services/SpeechDispatcher.h"

namespace engine {

DesktopAccessibility::DesktopAccessibility(int argc, char** argv)
    : reading(DesktopPreferences::StartReading(argc, argv))
{
}

DesktopAccessibility::~DesktopAccessibility() = default;

void DesktopAccessibility::Apply(Engine& engine)
{
    // get() waits for the reading and empties the future, so a further call would take default
    // preferences.
    const DesktopPreferences p = reading.valid() ? reading.get() : DesktopPreferences{};
    engine.SetPreferences({.ReducedMotion = p.ReducedMotion, .PrefersDark = p.PrefersDark});
    if (p.ReducedMotion) Log::Info("Reduced motion: decorations stand still");
    if (!p.Speak) return;
    speech = std::make_unique<SpeechDispatcher>();
    voicing = std::make_unique<SelfVoicing>(*speech);
}

void DesktopAccessibility::AfterFrame(Engine& engine)
{
    if (!voicing) return;
    voicing->Speak(tree.Build(engine));
}

}  // namespace engine
