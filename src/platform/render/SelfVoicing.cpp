/*
 * Voices each frame's announcements, then the focused node's description, remembering the last
 * node and text so that an unchanged focus stays silent.
 */
#include "platform/render/SelfVoicing.h"

namespace engine {

std::string SelfVoicing::Describe(const AccessibleNode& node)
{
    std::string said = node.Name;
    if (node.Role == AccessibleRole::Button) said += said.empty() ? "button" : ", button";
    // A negative Checked adds no state.
    if (node.Checked >= 0) said += node.Checked ? ", on" : ", off";
    if (node.Disabled) said += ", unavailable";
    return said;
}

void SelfVoicing::Speak(const AccessibleFrame& frame)
{
    // Announcements go first, since anything said after a Focus utterance cuts it.
    for (const Announcement& a : frame.Announcements)
        theSpeech.Say(a.Text, a.Level == Politeness::Assertive ? Utterance::Assertive : Utterance::Polite);
    const AccessibleNode* focused = nullptr;
    for (const AccessibleNode& n : frame.Nodes)
        if (n.Focused) focused = &n;
    const uint64_t id = focused ? focused->Id : 0;
    if (!focused) {
        // Lets a node with a nonzero Id be said again when focus returns to it unchanged.
        theFocused = 0;
        return;
    }
    std::string described = Describe(*focused);
    if (id == theFocused && described == theSaid) return;
    theFocused = id;
    theSaid = std::move(described);
    theSpeech.Say(theSaid, Utterance::Focus);
}

}  // namespace engine
