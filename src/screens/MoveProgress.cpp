/*
 * Takes progress out of the stored settings as a code, and puts the progress of an entered code in
 * its place. CheckCode decodes the field and parks a good result in `incoming`, the one value
 * Replace acts on; Open, EnterCode, Close and going back from the question empty it. Replace
 * writes to the settings first, and only after that succeeds does ApplyImported bring the running
 * game in line with what was stored. If the code holds no spelling yet, `layOutWhenShown` carries
 * the level's layout over to a later OnActivate.
 */
#include "screens/MoveProgress.h"

#include "levels/Levels.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "screens/CodeField.h"
#include "screens/SoundManager.h"
#include "screens/ThemeHandler.h"
#include "state/GiftPeriod.h"
#include "state/Globals.h"
#include "state/ProgressTransfer.h"

namespace velkaro {

namespace {

void SetText(engine::TextLabel* label, std::string text)
{
    if (label) label->Text = std::move(text);
}

std::string Capitalised(std::string text)
{
    // Only an ASCII lower-case first letter is shifted, so "level 37" becomes "Level 37"; text
    // that is empty or starts with anything else stays as it is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

}  // namespace

void MoveProgress::Open()
{
    SoundManager::PlayClickSound();
    code = TransferCode::Encode(ProgressTransfer::Read(engine::Settings()));
    SetText(CodeText, code);
    SetText(CopyCaption, CopyText);
    incoming.reset();
    if (Field) {
        Field->OnEnter = [this] { CheckCode(); };
        // Any edit clears the message, which was about the text as it stood before.
        Field->OnChange = [this] { SetText(Problem, ""); };
    }
    ShowPage(CodePage);  // before the popup shows, so no page left from last time comes up on the way
    SetActive(Popup, true);
}

void MoveProgress::Copy()
{
    SoundManager::PlayClickSound();
    const bool copied = engine::Services().Clipboard().Copy(code);
    if (!copied) engine::Log::Error("The transfer code could not be put on the clipboard");
    SetText(CopyCaption, copied ? CopiedText : NotCopiedText);
    engine::Announce(copied ? "The code is copied." : "The code could not be copied.");
}

void MoveProgress::EnterCode()
{
    SoundManager::PlayClickSound();
    incoming.reset();
    SetText(Problem, "");
    // Emptied before the page shows, since a field that activates opens the platform's field with
    // the symbols it still holds.
    if (Field) Field->Clear();
    ShowPage(EntryPage);
}

void MoveProgress::CheckCode()
{
    if (!Field) return;
    SoundManager::PlayClickSound();
    TransferCode::Reading read = TransferCode::Decode(Field->Symbols());
    if (!read.Progress) {
        SetText(Problem, read.Message);
        engine::Announce(read.Message);
        return;
    }
    incoming = std::move(read.Progress);
    const TransferredProgress here = ProgressTransfer::Read(engine::Settings());
    SetText(Question,
            Capitalised(ProgressTransfer::Summary(*incoming)) + " -\nreplace " + ProgressTransfer::Summary(here) + "?");
    ShowPage(ConfirmPage);
}

void MoveProgress::Replace()
{
    if (!incoming) return;  // only from the question, once
    SoundManager::PlayClickSound();
    // A copy, because `incoming` is emptied below while the log, ApplyImported and the toast still
    // need the values.
    const TransferredProgress imported = *incoming;
    if (!ProgressTransfer::Write(engine::Settings(), imported)) {
        engine::Log::Error("The progress from a transfer code could not be saved; nothing was changed");
        SetText(Question, NotSavedText);  // Yes stays, to try again
        engine::Announce(NotSavedText);
        return;
    }
    incoming.reset();
    engine::Log::Info("Progress replaced from a transfer code: " + ProgressTransfer::Summary(imported));
    SetActive(Popup, false);
    ApplyImported(imported);
    if (layOutWhenShown) return;  // off to the spelling choice; the level says itself when it shows
    Globals::ToastMessage = "Moved here: " + ProgressTransfer::Summary(imported);
    if (Announce) Announce();
}

void MoveProgress::Back()
{
    SoundManager::PlayClickSound();
    if (ConfirmPage && ConfirmPage->ActiveSelf()) {
        incoming.reset();
        ShowPage(EntryPage);  // what was typed is still there
    } else {
        ShowPage(CodePage);
    }
}

void MoveProgress::Close()
{
    SoundManager::PlayClickSound();
    incoming.reset();
    SetActive(Popup, false);
}

void MoveProgress::ShowPage(engine::Node* page)
{
    for (engine::Node* each : {CodePage, EntryPage, ConfirmPage})
        if (each != page) SetActive(each, false);
    SetActive(page, true);
}

// As a start would show it: each screen reads the stored values again when it is next shown; what
// is already on screen (the level, the theme, the sound) is brought to them here.
void MoveProgress::ApplyImported(const TransferredProgress& imported)
{
    if (Levels::Instance) Levels::Instance->ForgetSpellings();
    if (Theme) Theme->ApplyStoredTheme();
    engine::Services().Audio().SetMasterVolume(imported.IsSoundOn ? 1.0f : 0.0f);
    // Worked out again from the gift period just stored, as the flag still describes the progress
    // that was replaced.
    Globals::IsGiftAvailableNow = GiftPeriod::ReadEnd() - engine::Now() <= Globals::GiftReadyMarginSeconds;
    // Past the last level there is no puzzle left to spell, so a missing spelling does not hold up
    // ShowLevel then.
    if (imported.Language == Globals::LangNotSelected && imported.CurrentLevel <= Globals::NumTotalLevels) {
        layOutWhenShown = true;
        if (ShowRoute) ShowRoute();
    } else if (ShowLevel) {
        ShowLevel();
    }
}

void MoveProgress::OnActivate()
{
    const int language = engine::Settings().GetInt(PrefsName::SelectedLanguage, Globals::LangNotSelected);
    // Without a stored spelling the flag stays set, so coming back without having chosen one
    // leaves the layout waiting for a later activation.
    if (!layOutWhenShown || language == Globals::LangNotSelected) return;
    layOutWhenShown = false;
    if (ShowLevel) ShowLevel();
}

}  // namespace velkaro
