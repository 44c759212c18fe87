#include "platform/desktop/sdl/DesktopAccessibility.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/desktop/services/SpeechDispatcher.h"

namespace engine {

DesktopAccessibility::DesktopAccessibility(int argc, char** argv)
    : reading_(DesktopPreferences::StartReading(argc, argv))
{
}

DesktopAccessibility::~DesktopAccessibility() = default;

void DesktopAccessibility::Apply(Engine& engine)
{
    const DesktopPreferences p = reading_.valid() ? reading_.get() : DesktopPreferences{};
    engine.SetPreferences({.ReducedMotion = p.ReducedMotion, .PrefersDark = p.PrefersDark});
    if (p.ReducedMotion) Log::Info("Reduced motion: decorations stand still");
    if (!p.Speak) return;
    speech_ = std::make_unique<SpeechDispatcher>();
    voicing_ = std::make_unique<SelfVoicing>(*speech_);
}

void DesktopAccessibility::AfterFrame(Engine& engine)
{
    if (!voicing_) return;
    voicing_->Speak(tree_.Build(engine));
}

}  // namespace engine
